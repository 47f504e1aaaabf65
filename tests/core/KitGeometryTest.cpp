/*
 * Tests the clump scaling and spline sampling helpers on small shapes built in memory. MakeClump
 * builds the clump for the scaling tests and also hands out the geometry inside it, so that a test
 * can read vertices and the bounding sphere back after the call. The spline test builds its own
 * three-point path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/KitGeometry.h"
#include "platform/kit/Geometry.h"

namespace {

constexpr float kKitTolerance = 1e-4f;

// A clump with one atomic whose geometry holds the given positions.
RpClump* MakeClump(const std::vector<RwV3d>& points, RpGeometry** geometryOut) {
  RpGeometry* geometry = RpGeometryCreate(static_cast<RwInt32>(points.size()), 0, rpGEOMETRYPOSITIONS);
  RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
  RwV3d* verts = RpMorphTargetGetVertices(target);
  for (size_t i = 0; i < points.size(); ++i) verts[i] = points[i];
  RwSphere sphere;
  // The sphere is worked out and stored by hand, so the clump starts with a radius that matches
  // its positions.
  RpMorphTargetCalcBoundingSphere(target, &sphere);
  RpMorphTargetSetBoundingSphere(target, &sphere);
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetGeometry(atomic, geometry, 0);
  RpGeometryDestroy(geometry);  // the atomic holds it now
  RpClump* clump = RpClumpCreate();
  // RpClumpDestroy then frees the atomic too, so geometryOut is only borrowed and must not be used
  // after it.
  RpClumpAddAtomic(clump, atomic);
  *geometryOut = geometry;
  return clump;
}

TEST(KitGeometry, ScaleClumpToSizeMakesTheSphereDiameterTheSize) {
  RpGeometry* geometry = nullptr;
  RpClump* clump = MakeClump({{-1, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}, {0, -0.5f, 0}}, &geometry);  // radius 1
  EXPECT_EQ(ScaleClumpToSize(clump, 0.5f), clump);
  RpMorphTarget* target = RpGeometryGetMorphTarget(geometry, 0);
  const RwV3d* verts = RpMorphTargetGetVertices(target);
  // The diameter goes from 2 to 0.5, a factor of 0.25: x = -1 becomes -0.25 and y = 0.5 becomes
  // 0.125.
  EXPECT_NEAR(verts[0].x, -0.25f, kKitTolerance);
  EXPECT_NEAR(verts[1].x, 0.25f, kKitTolerance);
  EXPECT_NEAR(verts[2].y, 0.125f, kKitTolerance);
  EXPECT_NEAR(RpMorphTargetGetBoundingSphere(target)->radius, 0.25f, kKitTolerance);
  RpClumpDestroy(clump);
}

TEST(KitGeometry, ScaleClumpToSizeLeavesAPointAlone) {
  RpGeometry* geometry = nullptr;
  RpClump* clump = MakeClump({{0, 0, 0}, {0, 0, 0}}, &geometry);  // no extent: radius 0
  ScaleClumpToSize(clump, 2.0f);
  const RwV3d* verts = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(geometry, 0));
  EXPECT_EQ(verts[0].x, 0.0f);
  // Dividing the size by a zero diameter gives infinity, and infinity times 0 is NaN, which this
  // would catch.
  EXPECT_TRUE(std::isfinite(verts[1].y));
  RpClumpDestroy(clump);
  EXPECT_EQ(ScaleClumpToSize(nullptr, 1.0f), nullptr);
}

TEST(KitGeometry, FindSplinePosition) {
  const RwV3d points[] = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
  RpSpline* spline = RpSplineCreate(3, rpSPLINETYPEOPENLOOP, points);
  ASSERT_NE(spline, nullptr);
  RwMatrix m{};
  EXPECT_EQ(FindSplinePosition(nullptr, spline, 0.5f), 0);
  EXPECT_EQ(FindSplinePosition(&m, nullptr, 0.5f), 0);
  ASSERT_EQ(FindSplinePosition(&m, spline, 0.5f), 1);
  EXPECT_NEAR(m.pos.z, 5.0f, kKitTolerance);
  EXPECT_NEAR(m.at.z, 1.0f, kKitTolerance);
  EXPECT_NEAR(m.up.y, 1.0f, kKitTolerance);
  EXPECT_NEAR(m.right.x, 1.0f, kKitTolerance);
  RpSplineDestroy(spline);
}

}  // namespace
