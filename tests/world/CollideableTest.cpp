// The segment tests the collideables share, the global list with its segment
// query and hit list, the sphere tree and its overlap walk.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "world/Collideable.h"
#include "world/SegmentTests.h"

namespace {

// A collideable of one triangle list that records its hits.
class Mesh : public Collideable {
 public:
  // The sphere is worked out in the body, after the vertices and indices have been moved into the
  // members it reads. The base constructor could not do this, because a virtual call made there
  // would not reach this class's override.
  Mesh(int32_t mask, std::vector<RwV3d> vertices, std::vector<uint16_t> indices)
      : Collideable(mask), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    UpdateBoundingSphere();
  }
  // The call is counted before the test, so asked tells a mesh that was skipped from one that was
  // asked and missed. The mesh passes itself as the tag, which is how the tests know whose hit an
  // entry is.
  bool FindAgainstLine(const RwV3d& from, const RwV3d& to) override {
    ++asked;
    return RecordSegmentMeshHits(from, to, vertices_.data(), sizeof(RwV3d), indices_.data(),
                                 static_cast<int32_t>(indices_.size() / 3), this);
  }
  bool HitsLine(const RwV3d& from, const RwV3d& to) override {
    return SegmentHitsMesh(from, to, vertices_.data(), sizeof(RwV3d), indices_.data(),
                           static_cast<int32_t>(indices_.size() / 3));
  }
  void UpdateBoundingSphere() override {
    ComputeMeshBoundingSphere(vertices_.data(), sizeof(RwV3d), indices_.data(),
                              static_cast<int32_t>(indices_.size() / 3), &Spheres().Root());
  }
  int asked = 0;

 private:
  std::vector<RwV3d> vertices_;
  std::vector<uint16_t> indices_;
};

// The unit triangle A (0,0,0), B (1,0,0), C (0,0,1) on the ground.
const RwV3d A{0, 0, 0}, B{1, 0, 0}, C{0, 0, 1};

struct SegmentCase {
  const char* what;
  RwV3d from, to;
  bool hit;
  RwV3d point;
};

// On this triangle u is x and v is z, so a hit needs both to be at least 0 and x + z at most 1.
// The near miss has 0.51 + 0.5 = 1.01. The slanted segment reaches y 0 halfway, at x (0.5 + 0) / 2
// = 0.25 and z (-0.5 + 1) / 2 = 0.25. A segment within the plane counts as a miss.
TEST(SegmentTriangle, TableOfSegments) {
  const SegmentCase cases[] = {
      {"straight down through the middle", {0.25f, 1, 0.25f}, {0.25f, -1, 0.25f}, true, {0.25f, 0, 0.25f}},
      {"through corner A (u = v = 0)", {0, 1, 0}, {0, -1, 0}, true, {0, 0, 0}},
      {"through corner B (u = 1)", {1, 1, 0}, {1, -1, 0}, true, {1, 0, 0}},
      {"through corner C (v = 1)", {0, 1, 1}, {0, -1, 1}, true, {0, 0, 1}},
      {"through the long edge (u + v = 1)", {0.5f, 1, 0.5f}, {0.5f, -1, 0.5f}, true, {0.5f, 0, 0.5f}},
      {"just outside the long edge", {0.51f, 1, 0.5f}, {0.51f, -1, 0.5f}, false, {}},
      {"ends exactly on the triangle (t = 1)", {0.2f, 1, 0.2f}, {0.2f, 0, 0.2f}, true, {0.2f, 0, 0.2f}},
      {"starts exactly on the triangle (t = 0)", {0.2f, 0, 0.2f}, {0.2f, 3, 0.2f}, true, {0.2f, 0, 0.2f}},
      {"stops short of it", {0.2f, 1, 0.2f}, {0.2f, 0.01f, 0.2f}, false, {}},
      {"from below: both faces count", {0.2f, -1, 0.2f}, {0.2f, 1, 0.2f}, true, {0.2f, 0, 0.2f}},
      {"lying in its plane", {-1, 0, 0.2f}, {2, 0, 0.2f}, false, {}},
      {"slanted through", {0.5f, 2, -0.5f}, {0, -2, 1}, true, {0.25f, 0, 0.25f}},
  };
  for (const SegmentCase& c : cases) {
    // Starts at a value no case expects, so a hit that leaves its point unwritten fails the
    // comparison.
    RwV3d point{-9, -9, -9};
    EXPECT_EQ(SegmentHitsTriangle(c.from, c.to, A, B, C, &point), c.hit) << c.what;
    if (c.hit) {
      EXPECT_NEAR(point.x, c.point.x, 1e-6f) << c.what;
      EXPECT_NEAR(point.y, c.point.y, 1e-6f) << c.what;
      EXPECT_NEAR(point.z, c.point.z, 1e-6f) << c.what;
    }
  }
}

struct SphereCase {
  const char* what;
  RwV3d from, to, centre;
  float radius;
  bool hit;
};

// The two ends stand for an endless line: the sphere at x 10 is hit although the segment stops at
// x -4. The distance must be less than the radius, so 0.9 hits and exactly 1 misses. When both
// ends coincide there is no direction, and the answer is whether that point lies inside the
// sphere.
TEST(LineSphere, TableOfLines) {
  const SphereCase cases[] = {
      {"through the centre", {-5, 0, 0}, {5, 0, 0}, {0, 0, 0}, 1, true},
      {"passing at 0.9 of the radius", {-5, 0.9f, 0}, {5, 0.9f, 0}, {0, 0, 0}, 1, true},
      {"passing exactly at the radius", {-5, 1, 0}, {5, 1, 0}, {0, 0, 0}, 1, false},
      {"beside the extension beyond the end", {-5, 0, 0}, {-4, 0, 0}, {10, 0.5f, 0}, 1, true},
      {"beside the extension before the start", {4, 0, 0}, {5, 0, 0}, {-10, 0.5f, 0}, 1, true},
      {"missing wide", {-5, 3, 0}, {5, 3, 0}, {0, 0, 0}, 1, false},
      {"a point segment inside", {0.2f, 0, 0}, {0.2f, 0, 0}, {0, 0, 0}, 1, true},
      {"a point segment outside", {2, 0, 0}, {2, 0, 0}, {0, 0, 0}, 1, false},
  };
  for (const SphereCase& c : cases) {
    EXPECT_EQ(LineHitsSphere(c.from, c.to, c.centre, c.radius), c.hit) << c.what;
    SphereTreeNode node;
    node.Set(c.centre.x, c.centre.y, c.centre.z, c.radius);
    EXPECT_EQ(LineHitsSphereNode(c.from, c.to, node), c.hit) << c.what;
  }
}

struct CrossingCase {
  const char* what;
  RwV3d a1, a2, b1, b2;
  bool hit;
  RwV3d point;
};

// The crossing is found in x and z alone. The height comes from the second segment, so the plain
// case gives y 3, halfway between 2 and 4, although the edge lies at 0. Each start is included and
// each end excluded, so a crossing at the corner of two edges laid end to end counts once. The
// point edge differs only in height and has no length in this plane.
TEST(Segments2D, HalfOpenEndsAndInterpolatedHeight) {
  const CrossingCase cases[] = {
      {"a plain crossing", {0, 0, 0}, {10, 0, 0}, {5, 2, -5}, {5, 4, 5}, true, {5, 3, 0}},
      {"the segment starts on the edge", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 0, 5}, true, {5, 0, 0}},
      {"the segment ends on the edge", {0, 0, 0}, {10, 0, 0}, {5, 0, -5}, {5, 0, 0}, false, {}},
      {"through the edge's start", {0, 0, 0}, {10, 0, 0}, {0, 0, -5}, {0, 0, 5}, true, {0, 0, 0}},
      {"through the edge's end", {0, 0, 0}, {10, 0, 0}, {10, 0, -5}, {10, 0, 5}, false, {}},
      {"parallel", {0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {10, 0, 1}, false, {}},
      {"a point edge", {3, 0, 3}, {3, 9, 3}, {0, 0, 0}, {5, 0, 5}, false, {}},
      {"missing past the edge's end", {0, 0, 0}, {10, 0, 0}, {12, 0, -5}, {12, 0, 5}, false, {}},
  };
  for (const CrossingCase& c : cases) {
    RwV3d point{};
    EXPECT_EQ(IntersectSegments2D(c.a1, c.a2, c.b1, c.b2, &point), c.hit) << c.what;
    if (c.hit) {
      EXPECT_NEAR(point.x, c.point.x, 1e-5f) << c.what;
      EXPECT_NEAR(point.y, c.point.y, 1e-5f) << c.what;
      EXPECT_NEAR(point.z, c.point.z, 1e-5f) << c.what;
    }
  }
}

TEST(MeshTests, RecordEveryTriangleMetAndFirstHitWithoutIndices) {
  // Two stacked ground triangles at y 0 and y 1.
  const std::vector<RwV3d> v = {A, B, C, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}};
  const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
  // The hit list is global and this call does not go through the query, so the count is cleared by
  // hand.
  CollisionHitCount = 0;
  int tag = 0;
  EXPECT_TRUE(RecordSegmentMeshHits({0.2f, 5, 0.2f}, {0.2f, -5, 0.2f}, v.data(), sizeof(RwV3d), indices, 2, &tag));
  ASSERT_EQ(CollisionHitCount, 2);
  EXPECT_EQ(CollisionHitList[0].tag, &tag);
  EXPECT_FLOAT_EQ(CollisionHitList[0].y, 0.0f);  // triangle order, not distance order
  EXPECT_FLOAT_EQ(CollisionHitList[1].y, 1.0f);
  // Without an index list the recording test finds nothing, the first-hit
  // test takes consecutive triples.
  EXPECT_FALSE(RecordSegmentMeshHits({0.2f, 5, 0.2f}, {0.2f, -5, 0.2f}, v.data(), sizeof(RwV3d), nullptr, 2, &tag));
  // From y 0.5 to 2 only the second triangle can be met, so the hit shows that vertices 3 to 5 are
  // taken as a triple too. The next segment ends at 0.9, between the two.
  EXPECT_TRUE(SegmentHitsMesh({0.2f, 0.5f, 0.2f}, {0.2f, 2, 0.2f}, v.data(), sizeof(RwV3d), nullptr, 2));
  EXPECT_FALSE(SegmentHitsMesh({0.2f, 0.5f, 0.2f}, {0.2f, 0.9f, 0.2f}, v.data(), sizeof(RwV3d), indices, 2));
}

TEST(MeshTests, BoundingSphereReachesTheBoxCorners) {
  const std::vector<RwV3d> v = {{-1, 0, 0}, {3, 2, 0}, {1, 0, 4}};
  const uint16_t indices[] = {0, 1, 2};
  SphereTreeNode node;
  // The box runs from (-1, 0, 0) to (3, 2, 4), so its centre is (1, 1, 2) and its half sizes are
  // 2, 1 and 2.
  ComputeMeshBoundingSphere(v.data(), sizeof(RwV3d), indices, 1, &node);
  EXPECT_FLOAT_EQ(node.x, 1.0f);
  EXPECT_FLOAT_EQ(node.y, 1.0f);
  EXPECT_FLOAT_EQ(node.z, 2.0f);
  EXPECT_FLOAT_EQ(node.radiusSquared, 4.0f + 1.0f + 4.0f);
  EXPECT_FLOAT_EQ(node.radius, 3.0f);
}

TEST(SegmentQuery, AsksOnlyTheWantedKindsAndKeepsListOrder) {
  Mesh ground(kCollideTerrain, {{-1, 0, -1}, {-1, 0, 3}, {3, 0, -1}}, {0, 1, 2});
  Mesh wall(kCollideDividerSegment, {{-1, -1, 0.5f}, {3, -1, 0.5f}, {-1, 3, 0.5f}}, {0, 1, 2});
  EXPECT_EQ(CollideableListHead, &wall);  // newest first
  EXPECT_EQ(wall.Next(), &ground);

  // Along the segment y is 2 - 3t and z is t. It crosses the wall at t 0.5, where y is 0.5, and
  // the ground at t 2/3, where z is 0.67; both points lie inside their triangles.
  const RwV3d from{0.2f, 2, 0}, to{0.2f, -1, 1};
  EXPECT_TRUE(Collideable::FindAgainstLineAll(from, to, kCollideTerrain | kCollideDividerSegment));
  ASSERT_EQ(CollisionHitCount, 2);
  EXPECT_EQ(CollisionHitList[0].tag, &wall);
  EXPECT_EQ(CollisionHitList[0].type, kCollideDividerSegment);
  EXPECT_EQ(CollisionHitList[1].tag, &ground);
  EXPECT_EQ(CollisionHitList[1].type, kCollideTerrain);
  // Asked on its own, a collideable's hits carry no type.
  CollisionHitCount = 0;
  // Entry 0 held the wall's kind after the query above, so finding 0 there shows that recording
  // overwrites the field.
  EXPECT_TRUE(wall.FindAgainstLine(from, to));
  EXPECT_EQ(CollisionHitList[0].type, 0);

  // The count still stands at 1 from the direct call, so getting 1 and not 2 shows that the query
  // empties the list itself.
  EXPECT_TRUE(Collideable::FindAgainstLineAll(from, to, kCollideTerrain));
  ASSERT_EQ(CollisionHitCount, 1);
  EXPECT_EQ(CollisionHitList[0].tag, &ground);

  // With no kind wanted the list is still emptied, and the counters show that neither mesh was
  // asked.
  ground.asked = wall.asked = 0;
  EXPECT_FALSE(Collideable::FindAgainstLineAll(from, to, 0));
  EXPECT_EQ(CollisionHitCount, 0);
  EXPECT_EQ(ground.asked + wall.asked, 0);
}

TEST(SegmentQuery, HitsPastTheListsRoomAreDropped) {
  // 600 triangles stacked along y, all met by one vertical segment.
  std::vector<RwV3d> v;
  std::vector<uint16_t> indices;
  for (int i = 0; i < 600; ++i) {
    const float y = static_cast<float>(i) * 0.01f;
    for (const RwV3d& corner : {A, B, C}) v.push_back({corner.x, y, corner.z});
    for (int k = 0; k < 3; ++k) indices.push_back(static_cast<uint16_t>(3 * i + k));
  }
  Mesh stack(kCollideClump, v, indices);
  EXPECT_TRUE(Collideable::FindAgainstLineAll({0.2f, 10, 0.2f}, {0.2f, -1, 0.2f}, kCollideClump));
  // Hits are kept in triangle order until the list is full, so the last one kept, at y 4.99, is
  // triangle 499. The 100 after it are dropped, yet the query still returns true.
  EXPECT_EQ(CollisionHitCount, kCollisionHitCapacity);
  EXPECT_FLOAT_EQ(CollisionHitList[kCollisionHitCapacity - 1].y, 4.99f);
}

TEST(SphereTrees, ResizeNodesAndOverlapWalk) {
  Mesh a(kCollideClump, {A, B, C}, {0, 1, 2});
  EXPECT_EQ(a.Spheres().Count(), 1);
  EXPECT_EQ(a.Spheres().GetNode(1), nullptr);
  a.Spheres().Resize(3);
  EXPECT_EQ(a.Spheres().Count(), 3);
  ASSERT_NE(a.Spheres().GetNode(2), nullptr);
  EXPECT_EQ(a.Spheres().GetNode(2)->tree, &a.Spheres());
  EXPECT_EQ(a.Spheres().GetNode(3), nullptr);
  // Clearing goes back to the root alone, not to an empty tree. The root's sphere has to survive
  // it, since the overlap checks below depend on it.
  a.Spheres().Clear();
  EXPECT_EQ(a.Spheres().Count(), 1);

  Mesh far(kCollideClump, {{50, 0, 50}, {51, 0, 50}, {50, 0, 51}}, {0, 1, 2});
  Mesh near(kCollideClump, {{0.5f, 0, 0.5f}, {1.5f, 0, 0.5f}, {0.5f, 0, 1.5f}}, {0, 1, 2});
  EXPECT_FALSE(a.CollideWith(&far));  // apart, no siblings
  EXPECT_TRUE(a.CollideWith(&near));

  // The nines show that a miss still writes the push, as zero.
  RwV3d push{9, 9, 9};
  EXPECT_FALSE(a.FindNearestInTree(&far, &push));
  EXPECT_FLOAT_EQ(push.x, 0.0f);
  EXPECT_TRUE(a.FindNearestInTree(&near, &push));
  // Pushed apart along the line between the centres, by the overlap.
  const SphereTreeNode& ra = a.Spheres().Root();
  const SphereTreeNode& rb = near.Spheres().Root();
  // The centres are (0.5, 0, 0.5) and (1, 0, 1), 0.707 apart, and both radii are 0.707, so the
  // push is 1.414 - 0.707 = 0.707 long.
  const float length = std::sqrt((rb.x - ra.x) * (rb.x - ra.x) + (rb.z - ra.z) * (rb.z - ra.z));
  EXPECT_NEAR(std::sqrt(push.x * push.x + push.z * push.z), ra.radius + rb.radius - length, 1e-5f);
  // The other mesh lies towards greater x, so the push is the way the asked mesh has to move, not
  // its argument.
  EXPECT_LT(push.x, 0.0f);
}

TEST(SphereTrees, ChildrenDecideOnceTheRootsOverlap) {
  Mesh a(kCollideClump, {A, B, C}, {0, 1, 2});
  Mesh b(kCollideClump, {{0.5f, 0, 0.5f}, {1.5f, 0, 0.5f}, {0.5f, 0, 1.5f}}, {0, 1, 2});
  // b's root overlaps a's, but b's only child lies far away.
  b.Spheres().Resize(2);
  SphereTreeNode* child = b.Spheres().GetNode(1);
  child->Set(40, 0, 40, 0.5f);
  child->parent = &b.Spheres().Root();
  b.Spheres().Root().firstChild = child;
  // The two roots overlap, yet the answer is no: the child, some 56 away from a, is tested in
  // place of its root.
  EXPECT_FALSE(a.CollideWith(&b));
  // The child's centre is now 0.28 from a's, less than the radii's sum of 1.207.
  child->Set(0.3f, 0, 0.3f, 0.5f);
  EXPECT_TRUE(a.CollideWith(&b));
}

}  // namespace
