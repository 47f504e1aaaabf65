#pragma once
// The segment tests every collideable shares. A segment runs from `from` to
// `to`; triangle meshes are given as vertex positions (three floats at the
// start of each vertex, vertices `stride` bytes apart) and index triples.
// Nothing here allocates.
#include <cstddef>
#include <cstdint>

#include "platform/kit/Math.h"
#include "world/SphereTree.h"

// Below this |determinant| a segment counts as lying in a triangle's plane.
inline constexpr float kParallelEpsilon = 0.000001f;

// The segment against one triangle A, B, C (both faces count); on a hit
// `point` receives where it meets the triangle. Edges, corners and the
// segment's ends count as hits.
bool SegmentHitsTriangle(const RwV3d& from, const RwV3d& to, const RwV3d& a, const RwV3d& b, const RwV3d& c,
                         RwV3d* point);

// A triangle made ready for many segment tests: its first corner and the
// edges from it to the other two, as the test computes them.
struct PreparedTriangle {
  RwV3d a, e1, e2;
};
PreparedTriangle PrepareTriangle(const RwV3d& a, const RwV3d& b, const RwV3d& c);
// SegmentHitsTriangle on a prepared triangle, the segment given by its start
// and d = to - from: the same arithmetic, the same answers.
bool SegmentHitsPreparedTriangle(const RwV3d& from, const RwV3d& d, const PreparedTriangle& triangle, RwV3d* point);

// Appends every triangle the segment meets to the hit list, with `tag`, in
// triangle order; true when any was met. Without indices: false.
bool RecordSegmentMeshHits(const RwV3d& from, const RwV3d& to, const void* vertices, size_t stride,
                           const uint16_t* indices, int32_t triangleCount, const void* tag);

// True at the first triangle met. Without indices the vertices are taken as
// consecutive triples.
bool SegmentHitsMesh(const RwV3d& from, const RwV3d& to, const void* vertices, size_t stride, const uint16_t* indices,
                     int32_t triangleCount);

// The infinite line through from and to against a sphere: true when the
// line's nearest point to the centre is closer than the radius.
bool LineHitsSphere(const RwV3d& from, const RwV3d& to, const RwV3d& centre, float radius);
// The same against a sphere node, with its stored squared radius.
bool LineHitsSphereNode(const RwV3d& from, const RwV3d& to, const SphereTreeNode& node);

// The bounding sphere of a mesh (the centre of the box of its triangles'
// vertices; the radius reaches the box's corners) written into `node`.
void ComputeMeshBoundingSphere(const void* vertices, size_t stride, const uint16_t* indices, int32_t triangleCount,
                               SphereTreeNode* node);

// Where the segment b1 - b2 crosses the edge a1 - a2 on the x-z plane, with
// both start points included and both end points excluded; `point` gets y
// interpolated along the segment.
bool IntersectSegments2D(const RwV3d& a1, const RwV3d& a2, const RwV3d& b1, const RwV3d& b2, RwV3d* point);
