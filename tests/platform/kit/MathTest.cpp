/*
 * Checks the vector, matrix and bounding-box functions against values worked out by hand. Most
 * matrix tests build a matrix from rotate, scale and translate steps and send a point through it,
 * so a wrong combine order shows up as a wrong position. Several functions are also called with
 * the output aliasing an input, which callers may rely on. Results that pass through trigonometry
 * or division are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/Math.h"

namespace {

// Enough for a single operation; matrix products use the looser 1e-4 because rounding builds up
// over several steps.
constexpr float kEps = 1e-5f;

void ExpectVector(const RwV3d& v, float x, float y, float z, float eps = kEps) {
  EXPECT_NEAR(v.x, x, eps);
  EXPECT_NEAR(v.y, y, eps);
  EXPECT_NEAR(v.z, z, eps);
}

// Compares just the four vectors. Type flags and the padding between vectors are left out, so
// matrices that move points alike count as equal.
void ExpectMatrixNear(const RwMatrix& a, const RwMatrix& b, float eps = 1e-4f) {
  ExpectVector(a.right, b.right.x, b.right.y, b.right.z, eps);
  ExpectVector(a.up, b.up.x, b.up.y, b.up.z, eps);
  ExpectVector(a.at, b.at.x, b.at.y, b.at.z, eps);
  ExpectVector(a.pos, b.pos.x, b.pos.y, b.pos.z, eps);
}

RwMatrix Identity() {
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  return m;
}

// Each vector is 12 bytes followed by 4 more, so the vectors start 16 bytes apart and four of them
// make 64. Code that copies a matrix as raw bytes depends on this layout.
TEST(KitMath, MatrixLayoutIsRightUpAtPosInSixtyFourBytes) {
  EXPECT_EQ(sizeof(RwMatrix), 64u);
  EXPECT_EQ(offsetof(RwMatrix, right), 0u);
  EXPECT_EQ(offsetof(RwMatrix, up), 16u);
  EXPECT_EQ(offsetof(RwMatrix, at), 32u);
  EXPECT_EQ(offsetof(RwMatrix, pos), 48u);
}

TEST(KitMath, NormaliseReturnsLengthAndZeroVectorStaysZero) {
  RwV3d v{3, 0, 4};
  // The length is sqrt(9 + 16) = 5, and 3/5 and 4/5 give the 0.6 and 0.8 below.
  EXPECT_FLOAT_EQ(RwV3dNormalize(&v, &v), 5.0f);
  ExpectVector(v, 0.6f, 0, 0.8f);
  RwV3d zero{0, 0, 0};
  // Starts as nines to prove that the zero result is really written, not just left over.
  RwV3d out{9, 9, 9};
  EXPECT_EQ(RwV3dNormalize(&out, &zero), 0.0f);
  ExpectVector(out, 0, 0, 0);
  EXPECT_FLOAT_EQ(RwV3dLength(&v), 1.0f);
}

TEST(KitMath, DotAndCrossFollowTheRightHand) {
  RwV3d x{1, 0, 0}, y{0, 1, 0}, out;
  EXPECT_EQ(RwV3dDotProduct(&x, &y), 0.0f);
  RwV3dCrossProduct(&out, &x, &y);
  ExpectVector(out, 0, 0, 1);
  // The frame the game sets on deactivation: right x up = at.
  RwV3d right{-1, 0, 0}, up{0, 1, 0};
  RwV3dCrossProduct(&out, &right, &up);
  ExpectVector(out, 0, 0, -1);
  // out may alias an input.
  RwV3dCrossProduct(&x, &x, &y);
  ExpectVector(x, 0, 0, 1);
}

TEST(KitMath, RotationIsCounterClockwiseInDegrees) {
  RwMatrix m = Identity();
  RwV3d zAxis{0, 0, 1};
  RwMatrixRotate(&m, &zAxis, 90.0f, rwCOMBINEREPLACE);
  RwV3d p{1, 0, 0}, out;
  RwV3dTransformPoints(&out, &p, 1, &m);
  ExpectVector(out, 0, 1, 0);
  RwV3d yAxis{0, 1, 0};
  // REPLACE discards the z rotation, so the point is turned about y alone and +x goes to -z.
  RwMatrixRotate(&m, &yAxis, 90.0f, rwCOMBINEREPLACE);
  RwV3dTransformPoints(&out, &p, 1, &m);
  ExpectVector(out, 0, 0, -1);
}

TEST(KitMath, CombineOrderPreAndPostConcat) {
  RwV3d t{10, 0, 0};
  RwV3d zAxis{0, 0, 1};
  RwV3d p{1, 0, 0}, out;

  // POSTCONCAT: rotate first, then translate.
  RwMatrix post = Identity();
  RwMatrixRotate(&post, &zAxis, 90.0f, rwCOMBINEREPLACE);
  RwMatrixTranslate(&post, &t, rwCOMBINEPOSTCONCAT);
  // (1,0,0) turns to (0,1,0), then moves by 10 to (10,1,0).
  RwV3dTransformPoints(&out, &p, 1, &post);
  ExpectVector(out, 10, 1, 0);

  // PRECONCAT: the new translation is applied before the rotation.
  RwMatrix pre = Identity();
  RwMatrixRotate(&pre, &zAxis, 90.0f, rwCOMBINEREPLACE);
  RwMatrixTranslate(&pre, &t, rwCOMBINEPRECONCAT);
  // (1,0,0) first moves to (11,0,0), then turns to (0,11,0).
  RwV3dTransformPoints(&out, &p, 1, &pre);
  ExpectVector(out, 0, 11, 0);

  // REPLACE drops what was there.
  RwMatrixTranslate(&pre, &t, rwCOMBINEREPLACE);
  RwV3dTransformPoints(&out, &p, 1, &pre);
  ExpectVector(out, 11, 0, 0);

  // Scale PRECONCAT scales in the object's own space, before its placement.
  RwMatrix m = Identity();
  RwMatrixTranslate(&m, &t, rwCOMBINEREPLACE);
  RwV3d s{2, 2, 2};
  RwMatrixScale(&m, &s, rwCOMBINEPRECONCAT);
  // The point is doubled to 2 and then moved by 10, giving 12.
  RwV3dTransformPoints(&out, &p, 1, &m);
  ExpectVector(out, 12, 0, 0);
  // POSTCONCAT scales the finished placement too, so 12 becomes 24.
  RwMatrixScale(&m, &s, rwCOMBINEPOSTCONCAT);
  RwV3dTransformPoints(&out, &p, 1, &m);
  ExpectVector(out, 24, 0, 0);
}

TEST(KitMath, MultiplyAppliesTheFirstFactorFirstAndMayAlias) {
  RwMatrix a = Identity(), b = Identity(), ab, alias;
  RwV3d xAxis{1, 0, 0};
  RwV3d t{0, 5, 0};
  RwMatrixRotate(&a, &xAxis, 30.0f, rwCOMBINEREPLACE);
  RwMatrixTranslate(&b, &t, rwCOMBINEREPLACE);
  // PRECONCAT makes b rotate first and then lift by 5. Both factors rotate and one translates, so
  // swapping them would change the result.
  RwMatrixRotate(&b, &xAxis, 45.0f, rwCOMBINEPRECONCAT);
  RwMatrixMultiply(&ab, &a, &b);
  RwV3d p{1, 2, 3}, viaProduct, stepwise;
  RwV3dTransformPoints(&viaProduct, &p, 1, &ab);
  RwV3dTransformPoints(&stepwise, &p, 1, &a);
  RwV3dTransformPoints(&stepwise, &stepwise, 1, &b);
  ExpectVector(viaProduct, stepwise.x, stepwise.y, stepwise.z, 1e-4f);
  // The output is tried as the first factor and then as the second, since each overwrites a
  // different input during the product.
  alias = a;
  RwMatrixMultiply(&alias, &alias, &b);
  ExpectMatrixNear(alias, ab);
  alias = b;
  RwMatrixMultiply(&alias, &a, &alias);
  ExpectMatrixNear(alias, ab);
}

TEST(KitMath, InvertUndoesAnAffineMatrix) {
  RwMatrix m = Identity();
  RwV3d axis{1, 2, 3};
  RwV3d s{2, 0.5f, 3};
  RwV3d t{4, -5, 6};
  RwMatrixRotate(&m, &axis, 37.0f, rwCOMBINEREPLACE);
  // Unequal scales make the rotation part non-orthogonal, so a plain transpose would not pass as
  // the inverse.
  RwMatrixScale(&m, &s, rwCOMBINEPRECONCAT);
  RwMatrixTranslate(&m, &t, rwCOMBINEPOSTCONCAT);
  RwMatrix inv;
  ASSERT_NE(RwMatrixInvert(&inv, &m), nullptr);
  RwMatrix product;
  RwMatrixMultiply(&product, &m, &inv);
  ExpectMatrixNear(product, Identity());
  // dst may be src.
  RwMatrix self = m;
  RwMatrixInvert(&self, &self);
  ExpectMatrixNear(self, inv);
}

TEST(KitMath, InvertRefusesASingularMatrix) {
  RwMatrix m = Identity();
  // A zero at vector flattens space onto a plane, so the determinant is 0 and no inverse exists.
  // The sevens below show whether a refused call wrote to its output.
  m.at = {0, 0, 0};
  RwMatrix out = Identity();
  out.pos = {7, 7, 7};
  EXPECT_EQ(RwMatrixInvert(&out, &m), nullptr);
  EXPECT_EQ(out.pos.x, 7.0f);  // untouched
}

TEST(KitMath, TransformVectorsIgnoresTranslation) {
  RwMatrix m = Identity();
  RwV3d t{1, 2, 3};
  RwMatrixTranslate(&m, &t, rwCOMBINEREPLACE);
  RwV3d v[2] = {{1, 0, 0}, {0, 1, 0}};
  RwV3d out[2];
  RwV3dTransformVectors(out, v, 2, &m);
  ExpectVector(out[0], 1, 0, 0);
  // Points do take the translation: (0,1,0) + (1,2,3) = (1,3,3).
  RwV3dTransformPoints(out, v, 2, &m);
  ExpectVector(out[1], 1, 3, 3);
}

TEST(KitMath, OrthoNormalizeAndUpdateClassify) {
  RwMatrix m = Identity();
  m.right = {2, 0.1f, 0};
  m.up = {0, 3, 0};
  m.at = {0, 0.1f, 5};
  // The vectors were written directly, so the type has to be worked out again from them before it
  // is read.
  RwMatrixUpdate(&m);
  EXPECT_EQ(RwMatrixGetType(&m), static_cast<RwUInt32>(rwMATRIXTYPENORMAL));
  RwMatrixOrthoNormalize(&m, &m);
  EXPECT_EQ(RwMatrixGetType(&m), static_cast<RwUInt32>(rwMATRIXTYPEORTHONORMAL));
  EXPECT_NEAR(RwV3dLength(&m.right), 1, kEps);
  EXPECT_NEAR(RwV3dDotProduct(&m.right, &m.up), 0, kEps);
  EXPECT_NEAR(RwV3dDotProduct(&m.up, &m.at), 0, kEps);
  // Unit length and right angles would also hold for a mirrored basis; right x up = at rules that
  // out.
  RwV3d cross;
  RwV3dCrossProduct(&cross, &m.right, &m.up);
  ExpectVector(cross, m.at.x, m.at.y, m.at.z);
}

TEST(KitMath, BoundingBoxFromPoints) {
  RwBBox box;
  RwV3d origin{0, 0, 0}, corner{3000, 3000, 3000};
  RwBBoxInitialize(&box, &origin);
  RwBBoxAddPoint(&box, &corner);
  ExpectVector(box.inf, 0, 0, 0);
  ExpectVector(box.sup, 3000, 3000, 3000);
  RwV3d pts[3] = {{1, -2, 3}, {-4, 5, 0}, {0, 0, -6}};
  // Calculate starts afresh from the points, so nothing of the 3000 corner remains.
  ASSERT_NE(RwBBoxCalculate(&box, pts, 3), nullptr);
  ExpectVector(box.inf, -4, -2, -6);
  ExpectVector(box.sup, 1, 5, 3);
  EXPECT_TRUE(RwBBoxContainsPoint(&box, &origin));
  // No points means no box, reported as null.
  EXPECT_EQ(RwBBoxCalculate(&box, pts, 0), nullptr);
}

}  // namespace
