/*
 * Answers where and whether a segment meets triangles, meshes, spheres or another segment on the
 * ground plane. The mesh functions fetch each triangle's corners and hand them to
 * SegmentHitsTriangle, which prepares the triangle and runs the one shared test, so single,
 * prepared and mesh queries agree. The sphere tests use the endless line, so they suit only a
 * first rejection: a sphere beyond the segment's ends can still pass.
 */
#include "world/SegmentTests.h"

#include <cmath>
#include <cstring>

#include "world/Collideable.h"

namespace {

// The box a mesh's bounding sphere starts from, before any vertex.
constexpr float kEmptyBoxBound = 9999999.0f;

RwV3d Difference(const RwV3d& a, const RwV3d& b) { return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const RwV3d& a, const RwV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RwV3d Cross(const RwV3d& a, const RwV3d& b) {
  return RwV3d{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

RwV3d VertexAt(const void* vertices, size_t stride, uint32_t index) {
  float xyz[3];
  // Copying the bytes avoids any alignment demand on the vertex data. The index is not checked
  // against the vertex count, which the callers do not supply.
  std::memcpy(xyz, static_cast<const uint8_t*>(vertices) + stride * index, sizeof xyz);
  return RwV3d{xyz[0], xyz[1], xyz[2]};
}

// The three vertex numbers of triangle t.
void TriangleCorners(const uint16_t* indices, int32_t t, uint32_t corner[3]) {
  for (int32_t k = 0; k < 3; ++k) {
    // Without indices, triangle 2 is made of vertices 6, 7 and 8.
    corner[k] = indices ? indices[3 * t + k] : static_cast<uint32_t>(3 * t + k);
  }
}

// Squared distance from `centre` to the infinite line through from and to
// (to `from` when the two are the same point).
float LineDistanceSquared(const RwV3d& from, const RwV3d& to, const RwV3d& centre) {
  const RwV3d d = Difference(to, from);
  const float dd = Dot(d, d);
  RwV3d nearest = from;
  if (dd != 0.0f) {
    // k is not limited to 0..1, which is what makes the line endless: from (0,0,0) to (10,0,0)
    // with centre (20,3,0) gives k = 2, nearest point (20,0,0) and result 9.
    const float k = Dot(d, Difference(centre, from)) / dd;
    nearest = RwV3d{from.x + k * d.x, from.y + k * d.y, from.z + k * d.z};
  }
  const RwV3d off = Difference(nearest, centre);
  return Dot(off, off);
}

}  // namespace

PreparedTriangle PrepareTriangle(const RwV3d& a, const RwV3d& b, const RwV3d& c) {
  return PreparedTriangle{a, Difference(b, a), Difference(c, a)};
}

// The Möller-Trumbore test: it solves from + t*d = a + u*e1 + v*e2 and leaves as soon as one value
// is out of range. With a at the origin, e1 = (1,0,0), e2 = (0,0,1), from = (0.25,1,0.25) and d =
// (0,-2,0), det is -2, u and v are 0.25, t is 0.5 and the hit is (0.25,0,0.25). On a miss `point`
// is left untouched.
bool SegmentHitsPreparedTriangle(const RwV3d& from, const RwV3d& d, const PreparedTriangle& triangle, RwV3d* point) {
  const RwV3d p = Cross(d, triangle.e2);
  const float det = Dot(triangle.e1, p);
  // Either sign of det passes, so both faces count. A segment of no length or a triangle with no
  // area gives det 0 and misses, which also keeps the division below from dividing by zero.
  if (det > -kParallelEpsilon && det < kParallelEpsilon) return false;
  const float inv = 1.0f / det;
  const RwV3d s = Difference(from, triangle.a);
  const float u = Dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const RwV3d q = Cross(s, triangle.e1);
  const float v = Dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  const float t = Dot(triangle.e2, q) * inv;
  if (t < 0.0f || t > 1.0f) return false;
  if (point) *point = RwV3d{from.x + t * d.x, from.y + t * d.y, from.z + t * d.z};
  return true;
}

bool SegmentHitsTriangle(const RwV3d& from, const RwV3d& to, const RwV3d& a, const RwV3d& b, const RwV3d& c,
                         RwV3d* point) {
  return SegmentHitsPreparedTriangle(from, Difference(to, from), PrepareTriangle(a, b, c), point);
}

bool RecordSegmentMeshHits(const RwV3d& from, const RwV3d& to, const void* vertices, size_t stride,
                           const uint16_t* indices, int32_t triangleCount, const void* tag) {
  if (!vertices || !indices) return false;
  bool any = false;
  for (int32_t t = 0; t < triangleCount; ++t) {
    uint32_t corner[3];
    TriangleCorners(indices, t, corner);
    RwV3d hit;
    if (SegmentHitsTriangle(from, to, VertexAt(vertices, stride, corner[0]), VertexAt(vertices, stride, corner[1]),
                            VertexAt(vertices, stride, corner[2]), &hit)) {
      // The loop goes on after a hit, and edges count as inside, so a segment through an edge
      // shared by two triangles can be recorded once for each.
      AppendCollisionHit(tag, hit);
      any = true;
    }
  }
  return any;
}

bool SegmentHitsMesh(const RwV3d& from, const RwV3d& to, const void* vertices, size_t stride, const uint16_t* indices,
                     int32_t triangleCount) {
  if (!vertices) return false;
  for (int32_t t = 0; t < triangleCount; ++t) {
    uint32_t corner[3];
    TriangleCorners(indices, t, corner);
    if (SegmentHitsTriangle(from, to, VertexAt(vertices, stride, corner[0]), VertexAt(vertices, stride, corner[1]),
                            VertexAt(vertices, stride, corner[2]), nullptr)) {
      return true;
    }
  }
  return false;
}

bool LineHitsSphere(const RwV3d& from, const RwV3d& to, const RwV3d& centre, float radius) {
  // The comparison is strict: a line that just touches the sphere misses, and a radius of 0 is
  // never hit.
  return LineDistanceSquared(from, to, centre) < radius * radius;
}

bool LineHitsSphereNode(const RwV3d& from, const RwV3d& to, const SphereTreeNode& node) {
  return LineDistanceSquared(from, to, RwV3d{node.x, node.y, node.z}) < node.radiusSquared;
}

void ComputeMeshBoundingSphere(const void* vertices, size_t stride, const uint16_t* indices, int32_t triangleCount,
                               SphereTreeNode* node) {
  if (!node) return;
  if (!vertices || triangleCount <= 0) {
    node->Set(0.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  RwV3d low{kEmptyBoxBound, kEmptyBoxBound, kEmptyBoxBound};
  RwV3d high{-kEmptyBoxBound, -kEmptyBoxBound, -kEmptyBoxBound};
  for (int32_t t = 0; t < triangleCount; ++t) {
    uint32_t corner[3];
    TriangleCorners(indices, t, corner);
    // Only vertices that a triangle uses widen the box; others in the buffer have no effect.
    for (uint32_t index : corner) {
      const RwV3d v = VertexAt(vertices, stride, index);
      low = RwV3d{std::fmin(low.x, v.x), std::fmin(low.y, v.y), std::fmin(low.z, v.z)};
      high = RwV3d{std::fmax(high.x, v.x), std::fmax(high.y, v.y), std::fmax(high.z, v.z)};
    }
  }
  // Half the box's diagonal is the radius. A box of 6 by 8 by 0 gives half = (3,4,0), squared
  // radius 25 and radius 5, which encloses the mesh but need not be the tightest sphere.
  const RwV3d half{(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f};
  node->x = (low.x + high.x) * 0.5f;
  node->y = (low.y + high.y) * 0.5f;
  node->z = (low.z + high.z) * 0.5f;
  node->radiusSquared = Dot(half, half);
  node->radius = std::sqrt(node->radiusSquared);
}

bool IntersectSegments2D(const RwV3d& a1, const RwV3d& a2, const RwV3d& b1, const RwV3d& b2, RwV3d* point) {
  if (a1.x == a2.x && a1.z == a2.z) return false;
  if (b1.x == b2.x && b1.z == b2.z) return false;
  const float dax = a2.x - a1.x, daz = a2.z - a1.z;
  const float dbx = b2.x - b1.x, dbz = b2.z - b1.z;
  // The cross product of the two directions on the x-z plane. It is 0 for parallel segments, so
  // overlapping ones on the same line report no crossing.
  const float den = dbz * dax - dbx * daz;
  if (den == 0.0f) return false;
  // s is the fraction along a, t the fraction along b. For a from (0,0) to (4,0) and b from (1,-1)
  // to (1,3) in x and z, den is 16 and both are 0.25, meeting at (1,0).
  const float s = (dbx * (a1.z - b1.z) - dbz * (a1.x - b1.x)) / den;
  // Written as a negated range so that a NaN is refused too. Leaving out the end means a crossing
  // at the joint of two chained edges counts only for the edge that starts there.
  if (!(s >= 0.0f && s < 1.0f)) return false;
  const float t = (dax * (a1.z - b1.z) - daz * (a1.x - b1.x)) / den;
  if (!(t >= 0.0f && t < 1.0f)) return false;
  if (point) *point = RwV3d{b1.x + t * (b2.x - b1.x), b1.y + t * (b2.y - b1.y), b1.z + t * (b2.z - b1.z)};
  return true;
}
