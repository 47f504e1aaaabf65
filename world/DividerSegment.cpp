/*
 * Tests a line against one divider segment: the bounding sphere rejects misses first, then the
 * triangles picked by its indices from the owner's arrays are tested, so a segment without an
 * owner is never hit.
 */
#include "world/DividerSegment.h"

#include "world/DividerClass.h"
#include "world/SegmentTests.h"

DividerSegment::DividerSegment() : Collideable(kCollideDividerSegment) {}

bool DividerSegment::HitsLine(const RwV3d& from, const RwV3d& to) {
  if (!owner || !LineHitsSphereNode(from, to, Spheres().Root())) return false;
  return SegmentHitsMesh(from, to, owner->Vertices(), sizeof(MeshVertex), indices, indexCount / 3);
}

bool DividerSegment::FindAgainstLine(const RwV3d& from, const RwV3d& to) {
  if (!owner || !LineHitsSphereNode(from, to, Spheres().Root())) return false;
  return RecordSegmentMeshHits(from, to, owner->Positions(), sizeof(RwV3d), indices, indexCount / 3,
                               static_cast<const Collideable*>(this));
}

void DividerSegment::UpdateBoundingSphere() {
  if (!owner) return;
  // Both queries reject by this sphere first, so stale bounds would hide real hits.
  ComputeMeshBoundingSphere(owner->Positions(), sizeof(RwV3d), indices, indexCount / 3, &Spheres().Root());
}
