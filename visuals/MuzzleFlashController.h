#pragma once
// MuzzleFlashController: the flame at a vehicle gun's model frame when it
// fires - two quick frames of a side flash and a front flash. A fixed pool of
// 200 flashes; a full pool refuses a new one. A placed flash ends after its
// two frames; one that is not placed repeats after its pause. The
// environment creates it at start-up (EnvLib_MuzzleFlashes); fire control
// adds flashes, then sets their period and switches them on.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Texture.h"
#include "visuals/EffectDrawing.h"

class MuzzleFlashController : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = 1;
  static constexpr int32_t kUpdatePriority = -890;
  static constexpr int32_t kFlashes = 200;
  // Seconds each of the two frames shows.
  static constexpr float kPhaseSeconds = 0.0666667f;

  struct Flash {
    // World placement, built when a placed flash is added.
    float transform[16] = {};
    // Seconds since the last phase change.
    float timer = 0.0f;
    // Pause between repeats of a flash that is not placed.
    float period = 1.0f;
    // 0 first frame, 1 second frame, -1 pausing.
    int32_t phase = 0;
    bool on = false;
    bool active = false;
    RwFrame* frame = nullptr;
    // The block AddFlashAt was given; kept, not read.
    const void* data = nullptr;
    bool placed = false;
    // Distance ahead of the frame (AddFlash).
    float offset = 0.0f;
  };

  MuzzleFlashController();
  ~MuzzleFlashController() override;

  // A flash at the frame, `offset` ahead of it along its forward axis; its
  // slot, or -1 for a null frame or a full pool.
  int32_t AddFlash(RwFrame* frame, float offset, float size, bool place);
  // A flash at the frame's own position; -1 for a null frame or data, or a
  // full pool.
  int32_t AddFlashAt(RwFrame* frame, const void* data, bool place, float size);
  // Every record inactive.
  void ClearAll();

  // Nothing while the session is stalled or paused.
  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return 0; }

  Flash& Record(int32_t i) { return flashes_[i]; }
  const Flash& Record(int32_t i) const { return flashes_[i]; }
  // The scale of a flash of this size: size x 0.5 up to 20, else size x 0.2857143.
  static float FlashScale(float size);

 private:
  int32_t TakeSlot(RwFrame* frame, bool place);
  void Place(Flash& f, float size, bool ahead);

  Flash flashes_[kFlashes];
  RwTexture* textures_[3] = {};
  EffectVertex side_[8];
  EffectVertex front_[4];
};
