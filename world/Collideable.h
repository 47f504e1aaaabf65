#pragma once
// Collideable: base of everything a line segment can hit - the terrain, the
// divider segments and the clump models. Every instance links itself at the
// head of one global list for its whole lifetime, with a type mask saying
// what kind of object it is. A segment query (FindAgainstLineAll) runs every
// collideable of the wanted kinds against one segment and collects their
// hits in one global hit list; picking, line-of-fire and path tests read it.
// Main thread only.
#include <cstdint>

#include "platform/kit/Math.h"
#include "world/SphereTree.h"

// Type mask bits.
enum CollideableType : int32_t {
  kCollideTerrain = 1,
  kCollideDividerSegment = 2,
  kCollideClump = 8,
  kCollideBuilding = 32,
};

// One hit: the object that was hit (each implementation passes itself), the
// point, in world coordinates, and the type mask of the collideable that
// recorded it during FindAgainstLineAll (0 for a FindAgainstLine called on
// its own), so that a reader knows a unit from the terrain without knowing
// the object.
struct CollisionHit {
  const void* tag = nullptr;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t type = 0;
};

// The hit list: room for 500 hits; further hits of one query are dropped.
inline constexpr int32_t kCollisionHitCapacity = 500;
extern CollisionHit CollisionHitList[kCollisionHitCapacity];
extern int32_t CollisionHitCount;

// Appends a hit unless the list is full; false when it was dropped.
bool AppendCollisionHit(const void* tag, const RwV3d& point);

class Collideable {
 public:
  explicit Collideable(int32_t mask);
  virtual ~Collideable();
  Collideable(const Collideable&) = delete;
  Collideable& operator=(const Collideable&) = delete;

  // Appends every hit of the segment on this object to the hit list; true
  // when there was at least one.
  virtual bool FindAgainstLine(const RwV3d& from, const RwV3d& to) = 0;
  // True as soon as the segment meets the object; records nothing.
  virtual bool HitsLine(const RwV3d& from, const RwV3d& to) = 0;
  // Sphere-tree overlap with another collideable (no caller in the game).
  virtual bool CollideWith(Collideable* other);
  // Sphere-tree contact with another collideable; `pushOut` receives the
  // push-out vector of a pair of leaves in contact (no caller in the game).
  virtual bool FindNearestInTree(Collideable* other, RwV3d* pushOut);
  // Recomputes the root sphere from the object's geometry.
  virtual void UpdateBoundingSphere() = 0;

  // The segment query: clears the hit list, then asks every collideable
  // whose mask shares a bit with `mask`, in list order. True when any hit.
  static bool FindAgainstLineAll(const RwV3d& from, const RwV3d& to, int32_t mask);

  Collideable* Next() const { return next_; }
  int32_t Mask() const { return mask_; }
  void SetMask(int32_t mask) { mask_ = mask; }
  SphereTree& Spheres() { return spheres_; }
  const SphereTree& Spheres() const { return spheres_; }

 private:
  Collideable* next_ = nullptr;
  int32_t mask_;
  SphereTree spheres_;
};

// The newest collideable; the list runs to the oldest.
extern Collideable* CollideableListHead;
