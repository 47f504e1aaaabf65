/*
 * Keeps the live collideables on one list and runs segment and sphere-tree tests over them.
 * FindAgainstLineAll clears the hit count, walks the list and notes the mask of the object being
 * asked in g_queriedType; hits recorded meanwhile through AppendCollisionHit are stamped with that
 * mask. The tree tests walk two sphere trees at once, starting at the roots, and report a hit only
 * for a pair of touching leaves.
 */
#include "world/Collideable.h"

#include <cmath>

Collideable* CollideableListHead = nullptr;
CollisionHit CollisionHitList[kCollisionHitCapacity];
int32_t CollisionHitCount = 0;

namespace {

// The type mask of the collideable FindAgainstLineAll is asking; its hits
// carry it.
int32_t g_queriedType = 0;

bool SpheresOverlap(const SphereTreeNode& a, const SphereTreeNode& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  // Squared form of distance < a.radius + b.radius, which saves the square root and relies on
  // radiusSquared matching radius. Radii 2 and 3 give 12 + 4 + 9 = 25, so centres exactly 5 apart
  // do not overlap.
  return 2.0f * a.radius * b.radius + a.radiusSquared + b.radiusSquared > dx * dx + dy * dy + dz * dz;
}

// Contact of two spheres and the vector that pushes them apart.
bool SpheresTouch(const SphereTreeNode& a, const SphereTreeNode& b, RwV3d* pushOut) {
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(length < a.radius + b.radius)) return false;
  // Negative while the spheres overlap, so the vector points from b towards a: radii 2 and 3 with
  // b 4 units along +x give depth -1 and a push of (-1, 0, 0).
  const float depth = length - a.radius - b.radius;
  if (length > 0.0f) {
    *pushOut = RwV3d{depth * dx / length, depth * dy / length, depth * dz / length};
  } else {
    *pushOut = RwV3d{0.0f, 0.0f, 0.0f};
  }
  return true;
}

bool CollideNodes(const SphereTreeNode* a, const SphereTreeNode* b) {
  if (SpheresOverlap(*a, *b)) {
    if (!a->firstChild && !b->firstChild) return true;
    if (b->firstChild && CollideNodes(a, b->firstChild)) return true;
    if (a->firstChild) return CollideNodes(a->firstChild, b);
    return false;
  }
  if (a->nextSibling && CollideNodes(a->nextSibling, b)) return true;
  if (b->nextSibling) return CollideNodes(a, b->nextSibling);
  return false;
}

bool NearestNodes(const SphereTreeNode* a, const SphereTreeNode* b, RwV3d* pushOut) {
  RwV3d push;
  if (SpheresTouch(*a, *b, &push)) {
    if (!a->firstChild && !b->firstChild) {
      *pushOut = push;
      return true;
    }
    if (b->firstChild && NearestNodes(a, b->firstChild, pushOut)) return true;
    if (a->firstChild) return NearestNodes(a->firstChild, b, pushOut);
    return false;
  }
  if (a->nextSibling && NearestNodes(a->nextSibling, b, pushOut)) return true;
  if (b->nextSibling) return NearestNodes(a, b->nextSibling, pushOut);
  return false;
}

}  // namespace

bool AppendCollisionHit(const void* tag, const RwV3d& point) {
  if (CollisionHitCount < 0) CollisionHitCount = 0;
  if (CollisionHitCount >= kCollisionHitCapacity) return false;
  CollisionHitList[CollisionHitCount++] = CollisionHit{tag, point.x, point.y, point.z, g_queriedType};
  return true;
}

Collideable::Collideable(int32_t mask) : mask_(mask) {
  next_ = CollideableListHead;
  CollideableListHead = this;
}

Collideable::~Collideable() {
  for (Collideable** link = &CollideableListHead; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  next_ = nullptr;
}

bool Collideable::CollideWith(Collideable* other) {
  if (!other) return false;
  return CollideNodes(&spheres_.Root(), &other->spheres_.Root());
}

bool Collideable::FindNearestInTree(Collideable* other, RwV3d* pushOut) {
  // NearestNodes writes its result only for a pair of leaves in contact, so without one this zero
  // vector is what the caller gets.
  RwV3d push{0.0f, 0.0f, 0.0f};
  const bool touching = other && NearestNodes(&spheres_.Root(), &other->spheres_.Root(), &push);
  if (pushOut) *pushOut = push;
  return touching;
}

bool Collideable::FindAgainstLineAll(const RwV3d& from, const RwV3d& to, int32_t mask) {
  CollisionHitCount = 0;
  bool any = false;
  for (Collideable* c = CollideableListHead; c; c = c->next_) {
    if (!(c->mask_ & mask)) continue;
    g_queriedType = c->mask_;
    // The call stands left of || so that it runs even after an earlier hit; the other way round,
    // the first hit would stop the collecting.
    any = c->FindAgainstLine(from, to) || any;
  }
  g_queriedType = 0;
  return any;
}
