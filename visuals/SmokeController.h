#pragma once
// SmokeController: up to 25 smoke or fire emitters, each a small particle
// system of camera-facing sprites - smoke screens, the smoke and flames of
// burning vehicles and buildings, support-fire smoke. Unlike the other
// effects an emitter acts on the battle: while it runs the terrain cells
// around it carry smoke (which blocks sight), and a fire emitter sets cells
// burning, damages the units there and the nearest building when it starts,
// and the building again with every flame it emits. Its draws come from the
// run-time generator in the same order on both machines. The environment
// creates it at start-up (EnvLib_Smokes); the world unload ends every
// emitter.
#include <cstdint>
#include <vector>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"
#include "platform/kit/Texture.h"
#include "visuals/EffectDrawing.h"

class SmokeController : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = 122;
  static constexpr int32_t kUpdatePriority = -890;
  static constexpr int32_t kEmitters = 25;
  static constexpr int32_t kTypes = 5;
  static constexpr int32_t kRowTextures = 16;
  // Emitter types.
  static constexpr int32_t kBrownSmoke = 0;
  static constexpr int32_t kWhiteSmoke = 1;
  static constexpr int32_t kBrownSmokeTall = 2;
  static constexpr int32_t kFire = 3;
  static constexpr int32_t kWhiteSmokeTall = 4;
  // Particles of one emitter, at most.
  static constexpr int32_t kMaxParticles = 2000;
  static constexpr float kFrameSeconds = 1.0f / 15.0f;

  struct Particle {
    bool free = true;
    float age = 0.0f;
    float frame_timer = 0.0f;
    float lifetime = 0.0f;
    RwV3d position{0.0f, 0.0f, 0.0f};
    // Fire: the emitter's position, and the sideways speed (+-0.0291).
    RwV3d anchor{0.0f, 0.0f, 0.0f};
    float sway = 0.0f;
    int32_t start_frame = 0;
    // Its magnitude is the texture column (smoke plays its frames back and forth).
    int32_t frame = 0;
    int32_t type = 0;
  };

  struct Emitter {
    std::vector<Particle> particles;
    RwV3d position{0.0f, 0.0f, 0.0f};
    // Particles still to emit.
    int32_t remaining = 0;
    float emit_timer = 0.0f;
    float emit_interval = 0.0f;
    // Of each particle.
    float lifetime = 0.0f;
    float start_size = 0.0f;
    // Also the emitter's radius.
    float end_size = 0.0f;
    int32_t type = 0;
    bool running = false;
    bool finished = false;
  };

  SmokeController();
  ~SmokeController() override;

  // Starts an emitter of n particle places that emits `total` particles,
  // one each lifetime / n seconds; its slot. The first emitter not running,
  // or slot 0 when all 25 run (the emitter there is ended first). A fire
  // (type 3) damages the nearest building and the units around it and sets
  // its cells burning. The smoke marks of all running emitters are then
  // laid again. n below 1 is taken as 1, above 2,000 as 2,000; an unknown
  // type as type 0.
  int32_t AddSmoke(int32_t n, float x, float y, float z, float lifetime, int32_t total, float startSize,
                   float endSize, int32_t type);
  // Every emitter ended (world unload).
  void ClearAll();

  // Nothing while the session is stalled or paused.
  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return 0; }

  const Emitter& Slot(int32_t i) const { return emitters_[i]; }
  int32_t RunningCount() const { return count_; }
  // Frames of the sprite rows by type: 8 or 16.
  static int32_t FrameCount(int32_t type);

 private:
  void UpdateEmitter(Emitter& e, float seconds);
  void UpdateParticle(Particle& p, float seconds) const;
  void Emit(Emitter& e, Particle& p);
  void End(Emitter& e);
  void ClearAllMarks();
  void MarkAll();

  Emitter emitters_[kEmitters];
  int32_t count_ = 0;
  RwTexture* textures_[kTypes][kRowTextures] = {};
  EffectVertex quad_[4];
};
