#pragma once
// DirtKickupController: the short dust sprites where bullets hit the ground.
// A fixed pool of 200 kick-ups, each playing 15 frames of a camera-facing
// sprite; a kick-up may spawn follow-ups (a burst's later rounds landing
// beside the first), which draw from the run-time generator, so the update
// runs in the same order on both machines. The environment creates it at
// start-up (EnvLib_DirtKickups) and the world unload clears it; tracers
// start kick-ups where they land.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"
#include "platform/kit/Texture.h"
#include "visuals/EffectDrawing.h"

class DirtKickupController : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = 1;
  static constexpr int32_t kUpdatePriority = -890;
  static constexpr int32_t kSlots = 200;
  static constexpr int32_t kFrames = 15;
  static constexpr float kDefaultSecondsPerFrame = 1.0f / 33.0f;

  struct Kickup {
    float size = 1.0f;
    float frame_timer = 0.0f;
    RwV3d position{0.0f, 0.0f, 0.0f};
    int32_t frame = 0;
    float seconds_per_frame = kDefaultSecondsPerFrame;
    // Added as row x 15 to the frame's texture index.
    int32_t texture_row = 0;
    bool active = false;
    // Above 0: the kick-up spawns one follow-up per update once chain_timer
    // reaches chain_interval, for as long as it runs.
    int32_t chain_count = 0;
    float chain_interval = -1.0f;
    float chain_timer = 0.0f;
    // Offset of a follow-up from this kick-up.
    RwV3d chain_step{0.0f, 0.0f, 0.0f};
  };

  DirtKickupController();
  ~DirtKickupController() override;

  // Starts a kick-up in the first free slot (slot 0 when every one runs) and
  // returns the slot; its chain fields start empty (no follow-ups), for the
  // caller to set. A frame time that is not above 0 takes the default 1/33 s.
  int32_t AddKickup(float x, float y, float z, float size, int32_t textureRow, float secondsPerFrame);
  // Every slot inactive (world unload).
  void ClearAll();

  // Nothing while the session is stalled or paused.
  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return 0; }

  Kickup& Slot(int32_t i) { return slots_[i]; }
  const Kickup& Slot(int32_t i) const { return slots_[i]; }

 private:
  void SpawnFollowUp(const Kickup& parent);

  Kickup slots_[kSlots];
  RwTexture* textures_[kFrames] = {};
  EffectVertex quad_[4];
};
