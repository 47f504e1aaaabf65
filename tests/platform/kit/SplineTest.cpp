/*
 * Checks spline creation, evaluation and destruction on open-loop curves whose answers can be
 * worked out by hand. A spline is built from an array of points, asked for positions, tangents, a
 * length or a frame at parameters from 0 to 1 along the smooth path, and destroyed by the test
 * that made it. Refused input shows as a null result, so a created spline and a filled output are
 * checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/Spline.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

RwReal Distance(const RwV3d& a, const RwV3d& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST(KitSpline, EndsAreTheEndPointsAndTheMiddleOfALineIsItsMiddle) {
  const RwV3d points[] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
  RpSpline* s = RpSplineCreate(3, rpSPLINETYPEOPENLOOP, points);
  ASSERT_NE(s, nullptr);
  RwV3d p, t;
  ASSERT_TRUE(RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 0.0f, &p, &t));
  EXPECT_EQ(p.x, 0.0f);
  // The tangent has unit length: it reads 1 although the whole line is 20 long.
  EXPECT_NEAR(t.x, 1.0f, 1e-6);
  ASSERT_TRUE(RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 1.0f, &p, &t));
  EXPECT_EQ(p.x, 20.0f);
  ASSERT_TRUE(RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 0.5f, &p, &t));
  EXPECT_NEAR(p.x, 10.0f, 1e-4);
  EXPECT_NEAR(p.y, 0.0f, 1e-6);
  // The tangent pointer may be null when only the position is wanted.
  ASSERT_TRUE(RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 0.25f, &p, nullptr));
  EXPECT_NEAR(p.x, 5.0f, 1e-3);
  EXPECT_NEAR(RpSplineGetLength(s), 20.0f, 1e-3);
  // Outside 0..1 the parameter is clamped.
  ASSERT_TRUE(RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 7.0f, &p, nullptr));
  EXPECT_EQ(p.x, 20.0f);
  RpSplineDestroy(s);
}

TEST(KitSpline, TheCurvePassesThroughEveryControlPoint) {
  const RwV3d points[] = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
  RpSpline* s = RpSplineCreate(4, rpSPLINETYPEOPENLOOP, points);
  // Sample densely; each control point lies on the curve.
  for (const RwV3d& c : points) {
    RwReal best = 1e9f;
    // The chords add up to 30, so 4000 steps lie about 0.008 apart and the nearest sample falls
    // well inside the 0.02 allowed.
    for (int i = 0; i <= 4000; ++i) {
      RwV3d p;
      RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, i / 4000.0f, &p, nullptr);
      best = std::fmin(best, Distance(p, c));
    }
    EXPECT_LT(best, 0.02f);
  }
  RpSplineDestroy(s);
}

TEST(KitSpline, EqualStepsCoverEqualDistances) {
  // The spacing is uneven on purpose: the chords are about 3, 17.7 and 25.1 long, so stepping
  // evenly from point to point would fail the test.
  const RwV3d points[] = {{0, 0, 0}, {3, 0, 0}, {20, 0, 5}, {22, 0, 30}};
  RpSpline* s = RpSplineCreate(4, rpSPLINETYPEOPENLOOP, points);
  const RwReal length = RpSplineGetLength(s);
  // The distance along the curve between successive steps, measured finely.
  RwV3d previous;
  RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 0, &previous, nullptr);
  for (int i = 1; i <= 20; ++i) {
    RwReal along = 0;
    for (int j = 1; j <= 200; ++j) {
      RwV3d p;
      // With i = 2 and j = 100 this is (1 + 0.5) / 20 = 0.075, the middle of the second twentieth.
      // At j = 200 it reaches i / 20, where the next round starts from `previous`.
      RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, (i - 1 + j / 200.0f) / 20.0f, &p, nullptr);
      along += Distance(p, previous);
      previous = p;
    }
    EXPECT_NEAR(along, length / 20, length / 20 * 0.01);
  }
  RpSplineDestroy(s);
}

TEST(KitSpline, TheFrameLooksAlongThePathWithUpKeptUp) {
  const RwV3d points[] = {{0, 0, 0}, {10, 0, 0}};
  RpSpline* s = RpSplineCreate(2, rpSPLINETYPEOPENLOOP, points);
  RwMatrix m;
  const RwV3d up = {0, 1, 0};
  ASSERT_TRUE(RpSplineFindMatrix(s, rpSPLINEPATHSMOOTH, 0.5f, &up, &m));
  EXPECT_NEAR(m.at.x, 1.0f, 1e-6);
  EXPECT_NEAR(m.up.y, 1.0f, 1e-6);
  // In numbers, (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
  EXPECT_NEAR(m.right.z, -1.0f, 1e-6);  // right = up x at
  EXPECT_NEAR(m.pos.x, 5.0f, 1e-4);
  // Straight up the path: at stays, right comes from z.
  const RwV3d vertical[] = {{0, 0, 0}, {0, 10, 0}};
  RpSpline* v = RpSplineCreate(2, rpSPLINETYPEOPENLOOP, vertical);
  // Here up is parallel to the path, so up x at is zero and cannot supply the right axis.
  ASSERT_TRUE(RpSplineFindMatrix(v, rpSPLINEPATHSMOOTH, 0.5f, &up, &m));
  EXPECT_NEAR(m.at.y, 1.0f, 1e-6);
  EXPECT_NEAR(std::fabs(m.right.x) + std::fabs(m.right.z), 1.0f, 1e-6);
  RpSplineDestroy(s);
  RpSplineDestroy(v);
}

TEST(KitSpline, DegenerateAndRefusedSplines) {
  kittest::CapturedDiagnostics quiet;
  const RwV3d one[] = {{1, 2, 3}};
  RpSpline* s = RpSplineCreate(1, rpSPLINETYPEOPENLOOP, one);
  RwV3d p, t;
  ASSERT_TRUE(RpSplineFindPosition(s, rpSPLINEPATHSMOOTH, 0.5f, &p, &t));
  // A single point is the position at any parameter, with a zero tangent and no length.
  EXPECT_EQ(p.y, 2.0f);
  EXPECT_EQ(t.x, 0.0f);
  EXPECT_EQ(RpSplineGetLength(s), 0.0f);
  EXPECT_EQ(RpSplineFindPosition(s, 20, 0.5f, &p, &t), nullptr);  // only the smooth path
  RpSplineDestroy(s);
  EXPECT_EQ(RpSplineCreate(0, rpSPLINETYPEOPENLOOP, one), nullptr);
  EXPECT_EQ(RpSplineCreate(1, 2, one), nullptr);
  // One coordinate that is not a number refuses the whole spline.
  const RwV3d bad[] = {{0, 0, 0}, {std::nanf(""), 0, 0}};
  EXPECT_EQ(RpSplineCreate(2, rpSPLINETYPEOPENLOOP, bad), nullptr);
  // Repeated points still give a direction.
  const RwV3d repeated[] = {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}};
  RpSpline* r = RpSplineCreate(3, rpSPLINETYPEOPENLOOP, repeated);
  // The first two points coincide, so the direction at the start has to come from the third.
  ASSERT_TRUE(RpSplineFindPosition(r, rpSPLINEPATHSMOOTH, 0.0f, &p, &t));
  EXPECT_NEAR(t.x, 1.0f, 1e-6);
  RpSplineDestroy(r);
  // Points so far apart that the length overflows a float: the curve is
  // walked evenly by its parameter, and its ends stay the end points.
  const RwV3d huge[] = {{0, 0, 0}, {3e38f, 0, 0}, {-3e38f, 0, 0}};
  // Both coordinates fit a float, whose largest value is about 3.4e38, but the second chord spans
  // 6e38 and does not.
  RpSpline* h = RpSplineCreate(3, rpSPLINETYPEOPENLOOP, huge);
  ASSERT_NE(h, nullptr);
  for (float where : {0.0f, 0.3f, 0.5f, 1.0f}) ASSERT_TRUE(RpSplineFindPosition(h, rpSPLINEPATHSMOOTH, where, &p, &t));
  // `p` still holds the last position asked for, the one at 1.0.
  EXPECT_EQ(p.x, -3e38f);
  RpSplineDestroy(h);
}

}  // namespace
