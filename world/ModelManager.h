#pragma once
// ModelManager: the one owner of the world objects a world file places
// (crates, trees, ruins...): one placed model each, read without collision
// parts and never met by segment queries, all deleted when the battle world
// unloads. Once a frame (in the later update pass, also while paused) it
// shows or hides the models it marked hideable by their distance from the
// viewer. The manager is a static object; its functions are static.
#include "core/String.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"
#include "world/ClumpWrapperClass.h"

class ModelManager : public Updateable {
 public:
  static constexpr float kHideDistanceSquared = 2500.0f;  // 50 units

  ModelManager();
  ~ModelManager() override;

  // Places the model file `name` (a game path) at `position` turned by
  // `heading` (radians). False when it cannot be read: nothing is kept.
  static bool AddModel(const String& name, const RwV3d& position, float heading);
  // Deletes every model.
  static void Clear();
  // The newest model; the list runs through managerNext.
  static ClumpWrapperClass* Models();
  // Takes a wrapper that is being destroyed out of the list.
  static void Forget(ClumpWrapperClass* wrapper);

  void Update(float seconds) override;

 private:
  ClumpWrapperClass* models_ = nullptr;
};
