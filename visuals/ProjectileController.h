#pragma once
// ProjectileController: hand grenades in flight. A small textured model
// leaves the thrower, tumbles along a ballistic arc and lies on the ground
// until its flight time is up; the throw answers that time, which the
// round in flight takes as its delay before the burst. A fixed pool of 200;
// a new throw takes the first free slot, slot 0 when all are busy. The
// environment creates it at start-up (EnvLib_Projectiles); the world unload
// clears it.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/kit/Math.h"

struct MeshCopy;
namespace TQ_Util {
class Texture;
}

class ProjectileController : public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = 0;
  static constexpr int32_t kUpdatePriority = 2;
  static constexpr int32_t kSlots = 200;
  static constexpr int32_t kSides = 2;
  static constexpr float kGravity = 9.8f;

  struct Grenade {
    // 0 or 1: which model and texture.
    int32_t side = 0;
    RwV3d position{0.0f, 0.0f, 0.0f};
    // Units per second.
    RwV3d velocity{0.0f, 0.0f, 0.0f};
    // The aimed landing point, kept for the caller.
    RwV3d target{0.0f, 0.0f, 0.0f};
    // Radians per second about -z and about the vertical; 0 unless the
    // caller sets them.
    float spin_rate[2] = {0.0f, 0.0f};
    // Angles so far, radians.
    float spin[3] = {0.0f, 0.0f, 0.0f};
    float elapsed = 0.0f;
    float flight_time = 0.0f;
    bool active = false;
  };

  // Loads both grenade models into meshes and both textures.
  ProjectileController();
  ~ProjectileController() override;

  // A grenade thrown from `start` toward `target` over an arc that rises
  // `apexHeight` above the start (or to the target when that is higher);
  // its slot, whose flight_time is the seconds until it comes back to the
  // start height. A throw that would have no flight time (nothing to rise
  // by) lands at once: its time is 0 and its speeds are 0.
  Grenade* ThrowGrenade(int32_t side, float apexHeight, float startX, float startY, float startZ, float targetX,
                        float targetY, float targetZ);
  // The seconds a throw's arc takes to come back to the start height: it
  // rises `apexHeight` above the start, or to the target when that is
  // higher; 0 when there is nothing to rise by.
  static float FlightTime(float apexHeight, float startY, float targetY);
  // Every slot inactive (world unload).
  void ClearAll();

  // Nothing while the session is stalled or paused.
  void Update(float seconds) override;
  void Render() override;
  int32_t Query() override { return 0; }

  Grenade& Slot(int32_t i) { return slots_[i]; }
  const MeshCopy* Mesh(int32_t side) const { return meshes_[side]; }

 private:
  Grenade slots_[kSlots];
  MeshCopy* meshes_[kSides] = {};
  TQ_Util::Texture* textures_[kSides] = {};
};
