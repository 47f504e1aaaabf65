#pragma once
// GrenadeExplosionController: the explosions where rounds and grenades burst.
// A fixed pool of 20 explosions, each a camera-facing sprite sequence of 45
// frames with a smoke puff that rises and fades over 90 frames; at its first
// frame it throws debris and at its fifth it leaves a crater (ShellHole).
// Starting one draws twice from the run-time generator, so it runs in the
// same order on both machines. The environment creates it at start-up
// (EnvLib_GrenadeExplosions); the rounds in flight start explosions.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"
#include "platform/kit/Texture.h"
#include "visuals/EffectDrawing.h"

class GrenadeExplosionController : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = 123;
  static constexpr int32_t kUpdatePriority = -890;
  static constexpr int32_t kSlots = 20;
  static constexpr int32_t kKinds = 4;  // 0 AP, 1 HE, 2 fire, 3 smoke
  static constexpr int32_t kSequenceFrames = 45;
  static constexpr int32_t kSmokeFrames = 16;
  // Textures of one kind: two explosion sequences, then the smoke sequence.
  static constexpr int32_t kTexturesPerKind = 135;
  static constexpr int32_t kSmokeSequence = 2;
  static constexpr int32_t kFrameCount = 90;
  static constexpr float kSmokeRise = 0.2f;
  static constexpr int32_t kDebrisFrame = 1;
  static constexpr int32_t kCraterFrame = 5;
  static constexpr float kDefaultSecondsPerFrame = 1.0f / 15.0f;

  struct Explosion {
    float size = 0.0f;
    float frame_timer = 0.0f;
    // Centre of the sprite; lifted to a building's floor when it lies on one.
    RwV3d position{0.0f, 0.0f, 0.0f};
    int32_t frame = 0;
    int32_t smoke_frame = 0;
    RwV3d smoke_position{0.0f, 0.0f, 0.0f};
    float seconds_per_frame = kDefaultSecondsPerFrame;
    int32_t kind = 0;
    int32_t sequence = 0;
    // Whole radians.
    int32_t crater_heading = 0;
    bool crater = false;
    bool active = false;
    bool crater_done = false;
    bool debris_done = false;
    int32_t weapon = -1;
  };

  GrenadeExplosionController();
  ~GrenadeExplosionController() override;

  // Starts an explosion in the first free slot (slot 0 when all 20 run):
  // sequence = rand() & 1, then smoke frame = rand() & 15. The heading is
  // kept truncated to whole radians. A kind outside 0-3 is drawn as HE; a
  // frame time that is not above 0 takes 1/15 s.
  void AddExplosion(int32_t weapon, float x, float y, float z, float size, int32_t kind, float heading, bool crater,
                    float secondsPerFrame);
  // Every slot inactive (world unload).
  void ClearAll();

  // Nothing while the session is stalled or paused or no element map exists.
  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return 0; }

  Explosion& Slot(int32_t i) { return slots_[i]; }
  const Explosion& Slot(int32_t i) const { return slots_[i]; }
  // Kind x 135 + sequence x 45 + frame (sequence 2 the smoke).
  static int32_t TextureIndex(int32_t kind, int32_t sequence, int32_t frame) {
    return kind * kTexturesPerKind + sequence * kSequenceFrames + frame;
  }

 private:
  void Advance(Explosion& e, float seconds);

  Explosion slots_[kSlots];
  RwTexture* textures_[kKinds * kTexturesPerKind] = {};
  EffectVertex quad_[4];
};
