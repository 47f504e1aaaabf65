/*
 * Checks the vector and matrix helpers against values worked out by hand. Headings start at -z and
 * grow toward +x, pitch is positive downward, and matrices are 16 floats in rows that multiply row
 * vectors, with the translation in elements 12 to 14. Many helpers are also called with the output
 * as an input, since they must read what they need before they overwrite it. The last test covers
 * the whole-number ground distance.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/Geometry.h"

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectVec(const RwV3d& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, kTolerance);
  EXPECT_NEAR(v.y, y, kTolerance);
  EXPECT_NEAR(v.z, z, kTolerance);
}

// A quarter turn per axis: -z is 0, +x is pi/2, +z is pi and -x is 3 pi/2. Height plays no part,
// so a vertical vector and the zero vector both give 0.
TEST(Geometry, VectorHeadingTable) {
  struct Case {
    RwV3d v;
    float heading;
  };
  const Case cases[] = {
      {{1, 0, 0}, kPi / 2},  {{0, 0, 1}, kPi},         {{-1, 0, -1}, 7 * kPi / 4},
      {{0, 5, 0}, 0},        {{0, 0, -3}, 0},          {{-2, 0, 0}, 3 * kPi / 2},
      {{1, 0, -1}, kPi / 4}, {{1, 0, 1}, 3 * kPi / 4}, {{-1, 0, 1}, 5 * kPi / 4},
      {{0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(VectorHeading(c.v), c.heading, kTolerance) << c.v.x << "," << c.v.y << "," << c.v.z;
  }
}

TEST(Geometry, HeadingNeverReachesAFullTurn) {
  // Almost straight toward -z from the -x side: the formula lands next to 2pi.
  for (float x : {-1e-3f, -1e-5f, -1e-7f, -1e-9f}) {
    // Floats near 2 pi lie about 5e-7 apart, so an angle of -1e-7 plus a full turn rounds to 2 pi
    // itself. The result must stay below that, as a heading lies in [0, 2 pi).
    const float h = VectorHeading({x, 0.0f, -1.0f});
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, kTwoPi);
  }
}

// Positive is downward: one down and one along gives pi/4, straight up gives -pi/2. The zero
// vector has no direction and counts as level.
TEST(Geometry, VectorPitchTable) {
  struct Case {
    RwV3d v;
    float pitch;
  };
  const Case cases[] = {
      {{0, -1, 1}, kPi / 4}, {{0, 2, 0}, -kPi / 2}, {{0, -2, 0}, kPi / 2}, {{3, 0, 4}, 0}, {{0, 0, 0}, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(VectorPitch(c.v), c.pitch, kTolerance);
}

TEST(Geometry, RotateVectorHeadingKeepsHeightAndHorizontalLength) {
  RwV3d out;
  // A length of 2 toward -z, turned a quarter, points toward +x with the same length; the height
  // of 7 is carried over.
  RotateVectorHeading(&out, {0, 7, -2}, kPi / 2);
  ExpectVec(out, 2, 7, 0);
  // In place.
  RwV3d v = {0, 7, -2};
  RotateVectorHeading(&v, v, kPi / 2);
  ExpectVec(v, 2, 7, 0);
}

TEST(Geometry, RotateVectorPitch) {
  RwV3d out;
  RotateVectorPitch(&out, {0, 0, -1}, kPi);  // over the top, heading kept
  ExpectVec(out, 0, 0, 1);
  // A positive angle tips the vector down, the same sense as VectorPitch.
  RotateVectorPitch(&out, {0, 0, -1}, kPi / 4);
  ExpectVec(out, 0, -0.70710678f, -0.70710678f);
  RwV3d v = {0, 0, -2};
  RotateVectorPitch(&v, v, -kPi / 2);  // in place, length kept
  ExpectVec(v, 0, 2, 0);
}

TEST(Geometry, RotateVectorPitchEndsForAnyAngle) {
  RwV3d out;
  // At 1e30 taking away 2 pi changes nothing in a float, and infinity stays infinite, so an angle
  // reduced by repeated subtraction would loop for ever. The result must be finite for NaN too.
  for (float angle : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    RotateVectorPitch(&out, {0, 0, -1}, angle);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
  }
}

TEST(Geometry, MatrixFromDirection) {
  RwMatrix m{};
  // Set beforehand to show that only the three axes are written and the position is kept.
  m.pos = {5, 6, 7};
  MatrixFromDirection(&m, {0, 0, -1});
  ExpectVec(m.right, -1, 0, 0);
  ExpectVec(m.up, 0, 1, 0);
  ExpectVec(m.at, 0, 0, -1);
  ExpectVec(m.pos, 5, 6, 7);

  // The direction is normalised, 3 becoming 1, and right is up x at: (0,1,0) x (1,0,0) = (0,0,-1).
  MatrixFromDirection(&m, {3, 0, 0});  // facing +x
  ExpectVec(m.at, 1, 0, 0);
  ExpectVec(m.right, 0, 0, -1);
  ExpectVec(m.up, 0, 1, 0);
}

TEST(Geometry, Matrix4Builders) {
  float m[16];
  Matrix4RotationY(m, kPi / 2);
  // The row vector (1, 0, 0, 1) times m.
  const float p[4] = {1, 0, 0, 1};
  float r[4];
  for (int c = 0; c < 4; ++c) r[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
  EXPECT_NEAR(r[0], 0, kTolerance);
  EXPECT_NEAR(r[1], 0, kTolerance);
  EXPECT_NEAR(r[2], 1, kTolerance);
  EXPECT_NEAR(r[3], 1, kTolerance);

  // This quarter turn takes +y to -z, while the one about y above took +x to +z.
  Matrix4RotationX(m, kPi / 2);
  RwV3d v;
  Vec3TransformCoord(&v, {0, 1, 0}, m);
  ExpectVec(v, 0, 0, -1);

  Matrix4Translation(m, {1, 2, 3});
  Vec3TransformCoord(&v, {1, 1, 1}, m);
  ExpectVec(v, 2, 3, 4);
  // The same result by another way: 1 * 2, 1 * 3 and 1 * 4 here, 1 + 1, 1 + 2 and 1 + 3 for the
  // translation.
  Matrix4Scaling(m, {2, 3, 4});
  Vec3TransformCoord(&v, {1, 1, 1}, m);
  ExpectVec(v, 2, 3, 4);

  Matrix4Identity(m);
  // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f);

  // The four vectors become the rows, and the added fourth column is 0, 0, 0, 1, so that points
  // keep w = 1.
  RwMatrix kit{};
  kit.right = {1, 2, 3};
  kit.up = {4, 5, 6};
  kit.at = {7, 8, 9};
  kit.pos = {10, 11, 12};
  Matrix4FromRwMatrix(kit, m);
  const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]);
}

// The values follow no symmetry, so swapped factors or a transposed matrix would show in the
// product. With seed 1.5, element 4 is 1.5 + 1.48 - 1 = 1.98.
void Fill(float* m, float seed) {
  for (int i = 0; i < 16; ++i) m[i] = seed + static_cast<float>(i) * 0.37f - static_cast<float>(i % 3);
}

TEST(Geometry, MultiplyGivesTheSameResultWhateverAliases) {
  float a[16], b[16], separate[16], square[16];
  Fill(a, 1.5f);
  Fill(b, -0.75f);
  // a * b by hand for one element.
  MatrixMultiply(separate, a, b);
  // Row 1 of a times column 2 of b, which fixes both the order of the factors and the row layout.
  EXPECT_FLOAT_EQ(separate[1 * 4 + 2], a[4] * b[2] + a[5] * b[6] + a[6] * b[10] + a[7] * b[14]);
  MatrixMultiply(square, a, a);

  using Multiply = void (*)(float*, const float*, const float*);
  // The lambdas give both functions one pointer type, so the same checks run over each.
  const Multiply both[] = {[](float* o, const float* x, const float* y) { MatrixMultiply(o, x, y); },
                           [](float* o, const float* x, const float* y) { Matrix4Multiply(o, x, y); }};
  for (Multiply multiply : both) {
    float out[16];
    std::memcpy(out, a, sizeof(out));
    multiply(out, out, b);  // out = a
    // Compared bit for bit, without a tolerance: aliasing may not alter even the rounding, and
    // both functions must agree exactly.
    EXPECT_EQ(std::memcmp(out, separate, sizeof(out)), 0);
    std::memcpy(out, b, sizeof(out));
    multiply(out, a, out);  // out = b
    EXPECT_EQ(std::memcmp(out, separate, sizeof(out)), 0);
    std::memcpy(out, a, sizeof(out));
    multiply(out, out, out);  // out = a = b
    EXPECT_EQ(std::memcmp(out, square, sizeof(out)), 0);
    multiply(out, a, b);
    EXPECT_EQ(std::memcmp(out, separate, sizeof(out)), 0);
  }
}

// The dot product of two rows must be 1 for a row with itself and 0 otherwise. The fourth row and
// column are compared exactly, since a rotation has no translation to leave there.
bool IsOrthonormal(const float* m) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float dot = 0;
      for (int k = 0; k < 3; ++k) dot += m[i * 4 + k] * m[j * 4 + k];
      if (std::fabs(dot - (i == j ? 1.0f : 0.0f)) > 1e-5f) return false;
    }
  }
  return m[3] == 0 && m[7] == 0 && m[11] == 0 && m[12] == 0 && m[13] == 0 && m[14] == 0 && m[15] == 1;
}

TEST(Geometry, QuaternionRotations) {
  float m[16];
  MatrixRotationYawPitchRoll(m, 0.3f, -1.1f, 2.2f);
  EXPECT_TRUE(IsOrthonormal(m));

  Quaternion q;
  QuaternionRotationYawPitchRoll(&q, kPi / 2, 0, 0);
  // A quaternion holds half the angle, so a yaw of pi/2 gives the sine and cosine of pi/4.
  EXPECT_NEAR(q.y, std::sin(kPi / 4), kTolerance);
  EXPECT_NEAR(q.w, std::cos(kPi / 4), kTolerance);
  // A yaw alone is the rotation about y of the second set; the first set's
  // Matrix4RotationY turns the other way round.
  float yaw[16], axis[16], rotY[16];
  MatrixRotationYawPitchRoll(yaw, 0.7f, 0, 0);
  MatrixRotationAxis(axis, {0, 5, 0}, 0.7f);  // unnormalised axis
  // The angle is negated because this builder turns the opposite way; with +0.7 the elements
  // holding the sine would differ in sign.
  Matrix4RotationY(rotY, -0.7f);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(yaw[i], axis[i], kTolerance);
    EXPECT_NEAR(yaw[i], rotY[i], kTolerance);
  }
  MatrixRotationAxis(axis, {1, 2, 3}, 1.3f);
  EXPECT_TRUE(IsOrthonormal(axis));
}

TEST(Geometry, TransformCoordDividesByW) {
  float m[16];
  MatrixScaling(m, 1, 1, 1);
  // With the identity in the other elements, (2, 4, 6) comes out with w = 2 and is divided down to
  // (1, 2, 3).
  m[15] = 2;  // w = 2
  RwV3d v = {2, 4, 6};
  Vec3TransformCoord(&v, v, m);  // in place
  ExpectVec(v, 1, 2, 3);
  MatrixTranslation(m, 1, 0, 0);
  Vec3TransformCoord(&v, {0, 0, 0}, m);
  ExpectVec(v, 1, 0, 0);
}

TEST(Geometry, Vec3NormalizeThresholds) {
  RwV3d out;
  Vec3Normalize(&out, {0, 0, 0});
  ExpectVec(out, 0, 0, 0);
  // The squared length, 1 + 1e-12, rounds to exactly 1 in a float, so the vector counts as a unit
  // vector already.
  const RwV3d nearlyUnit = {1, 0, 0.000001f};
  Vec3Normalize(&out, nearlyUnit);
  EXPECT_EQ(out.z, nearlyUnit.z);  // unchanged, not divided
  Vec3Normalize(&out, {3, 0, 4});
  ExpectVec(out, 0.6f, 0, 0.8f);

  // The bound is on the squared length, so the test lengths below are taken from its square root.
  const float bound = std::bit_cast<float>(0x2EDBE6FEu);
  // Squared length just above the bound is divided, at it gives zero.
  const float above = std::sqrt(bound) * 1.001f;
  Vec3Normalize(&out, {above, 0, 0});
  EXPECT_NEAR(out.x, 1.0f, kTolerance);
  // Slightly under the bound, about 0.998 of it when squared, so that rounding in the square root
  // cannot carry it over.
  const float at = std::sqrt(bound) * 0.999f;
  Vec3Normalize(&out, {at, 0, 0});
  EXPECT_EQ(out.x, 0.0f);

  RwV3d v = {0, 10, 0};
  Vec3Normalize(&v, v);  // in place
  ExpectVec(v, 0, 1, 0);
}

TEST(Geometry, SmallHelpers) {
  // A difference of 9e-6 passes and one of 2e-5 does not, so the tolerance lies between them.
  EXPECT_TRUE(FloatsNearlyEqual(1.0f, 1.000009f));
  EXPECT_FALSE(FloatsNearlyEqual(1.0f, 1.00002f));
  EXPECT_FLOAT_EQ(Vec3LengthSquared({1, 2, 3}), 14.0f);
  ExpectVec(Vec3Divide({2, 4, 8}, 2), 1, 2, 4);
  RwV3d v = {2, 4, 8};
  Vec3Divide(&v, 4);
  ExpectVec(v, 0.5f, 1, 2);
}

}  // namespace

namespace {

TEST(ChebyshevDistance, LargerWholeGroundDifferenceHeightIgnored) {
  EXPECT_EQ(ChebyshevDistance(RwV3d{0, 0, 0}, RwV3d{3.9f, 100, -2.5f}), 3);
  EXPECT_EQ(ChebyshevDistance(RwV3d{1, 0, 1}, RwV3d{1, -50, 8.99f}), 7);
  EXPECT_EQ(ChebyshevDistance(RwV3d{0, 0, 0}, RwV3d{0.5f, 0, -0.9f}), 0);
  // Beyond the int32 range, and NaN, count as the farthest.
  EXPECT_EQ(ChebyshevDistance(RwV3d{0, 0, 0}, RwV3d{3e9f, 0, 0}), INT32_MAX);
  // Converting NaN or a value out of range to an integer is undefined in C++, so both must be
  // caught before the conversion. Comparisons with NaN are false, so a plain "too large" check
  // would let it through.
  EXPECT_EQ(ChebyshevDistance(RwV3d{0, 0, 0}, RwV3d{0, 0, std::nanf("")}), INT32_MAX);
}

}  // namespace
