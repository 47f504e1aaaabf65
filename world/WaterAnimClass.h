#pragma once
// The water of a world: placed objects whose model is a known water model
// become animated water patches instead of placed models. The first
// placement of a water type loads its model once as a plain mesh together
// with its frame pictures; every placement adds an instance (position and
// heading) to that type. All instances are drawn in the pass before the kit
// world, their pictures cycling on a real-time clock of 100 ms ticks (it
// runs on while the game is paused). The battle-world load creates the one
// instance (GameWaterAnim, world/GameWorldHandles.h) and the unload deletes
// it. Main thread only.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "core/String.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"
#include "world/MeshCopy.h"

// One water type's record: its mesh, frame pictures and placements.
struct WaterType {
  static constexpr int32_t kMaxInstances = 20;
  static constexpr int32_t kHeadingRoom = 22;
  static constexpr int32_t kMaxFrames = 100;

  MeshCopy* meshes[4] = {};  // only the first is filled
  int32_t currentFrame = 0;  // counts ticks; the picture is counter / WaterFrameDivider
  int32_t frameCount = 0;
  bool active = false;
  float modelOffset[3] = {0.0f, 0.0f, 0.0f};  // the model's atomic frame inside its file
  float instancePositions[kMaxInstances][3] = {};
  float instanceHeadings[kHeadingRoom] = {};  // degrees, 180 already added
  bool framesLoaded = false;
  int32_t typeIndex = -1;
  int32_t instanceCount = 0;
  ObjectRef frames[kMaxFrames];
};

class WaterAnimClass : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = -899;
  static constexpr int32_t kUpdatePriority = -899;
  static constexpr int32_t kTypeCount = 30;
  static constexpr int32_t kRecordCount = 50;

  // Resets every record and the water level (a world without water has none
  // from an earlier world).
  WaterAnimClass();
  // Frees the meshes and frame pictures of the active records.
  ~WaterAnimClass() override;

  // Takes the object as water when `name` (relative to "models\") is a
  // water model: "still_water.DFF", "80_80water.DFF" or "water_<2..29>.DFF",
  // compared exactly. `heading` in degrees. True when taken: also when the
  // model cannot be read (nothing is placed) and for placements past the
  // 20th of a type (left out). False for other names and for a water type
  // without frame pictures (the caller places it as a model).
  bool AddWater(const String& name, const RwV3d& position, float heading);
  // Loads "water_<type>_<NN>.bmp" for NN = 00, 01, ... up to the first that
  // does not load (at most WaterMaxFrames, at most 100); returns the count.
  int32_t LoadFrames(int32_t type);

  void Render() override;
  int32_t Query() override { return 0; }
  void Update(float) override {}

  // The model name of a water type (0..29).
  static String TypeName(int32_t type);
  // The file name of frame n of a type.
  static String FrameName(int32_t type, int32_t frame);
  // The record of type i (0..49).
  static WaterType& Record(int32_t i);
  int32_t LoadedTypeCount() const { return loadedTypes_; }

 private:
  int32_t loadedTypes_ = 0;
};

// The picture shown is a type's tick counter / WaterFrameDivider (2; the
// console's "dv" sets it, 1..12).
extern int32_t WaterFrameDivider;
// The most frame pictures looked for (100; the console's "fc" sets it).
extern int32_t WaterMaxFrames;
// Milliseconds accumulated towards the next 100 ms tick.
extern int32_t WaterAnimClock;
// The height of the water's surface, given by the newest water type's first
// placement; the camera and the order markers take it as the ground over
// water. 0 after each new WaterAnimClass.
extern float WaterLevel;

namespace water_testing {
// The real-millisecond clock the animation reads (null: the program's own
// millisecond timer), and a fresh start for the next render's first reading.
void SetClock(uint32_t (*clock)());
}  // namespace water_testing
