/*
 * Turns directions into headings and pitches and back, and builds and multiplies 4 x 4 matrices,
 * without state between calls. The direction functions rest on VectorHeading and VectorPitch: a
 * vector is split into angles and a length, an angle is changed, and sine and cosine rebuild the
 * vector. MatrixFromDirection uses the same path to find a level right vector. The matrix builders
 * start from the identity and overwrite the elements they need, while the products share one
 * summing order. The two matrix sets turn in opposite senses for the same positive angle, so their
 * rotations cannot be swapped.
 */
#include "core/Geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kHalfPi = kPi / 2.0f;

// Below this squared length a vector is too short to divide by.
constexpr float kMinNormalizeLengthSquared = std::bit_cast<float>(0x2EDBE6FEu);  // 9.9999994e-11

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Row order puts element (3, 0), the x translation, at index 3 * 4 + 0 = 12.
float& At(float* m, int row, int column) { return m[row * 4 + column]; }
float At(const float* m, int row, int column) { return m[row * 4 + column]; }

// One difference of the ground plane, truncated toward zero to a whole
// number; values beyond the int32 range (and NaN) count as the farthest.
int64_t GroundDifference(float from, float to) {
  float d = to - from;
  // The limit rounds to 2^31 as a float, so whatever passes fits the cast. The negated test also
  // catches NaN, for which every comparison is false.
  if (!(std::fabs(d) < 2147483647.0f)) return INT32_MAX;
  return std::llabs(static_cast<int64_t>(d));
}

// One element of a * b; every path of the multiplications sums in this order,
// so they give identical results whatever aliases what.
float Dot(const float* a, int row, const float* b, int column) {
  return At(a, row, 0) * At(b, 0, column) + At(a, row, 1) * At(b, 1, column) + At(a, row, 2) * At(b, 2, column) +
         At(a, row, 3) * At(b, 3, column);
}

// out may be a (each row is finished before it is written), not b.
void MultiplyRowByRow(float* out, const float* a, const float* b) {
  for (int row = 0; row < 4; ++row) {
    float r[4];
    for (int column = 0; column < 4; ++column) r[column] = Dot(a, row, b, column);
    for (int column = 0; column < 4; ++column) At(out, row, column) = r[column];
  }
}

// out may be b (each column is finished before it is written), not a.
void MultiplyColumnByColumn(float* out, const float* a, const float* b) {
  for (int column = 0; column < 4; ++column) {
    float c[4];
    for (int row = 0; row < 4; ++row) c[row] = Dot(a, row, b, column);
    for (int row = 0; row < 4; ++row) At(out, row, column) = c[row];
  }
}

}  // namespace

// The tolerance is absolute: from 128 up, neighbouring floats lie further apart than 0.00001, so
// only identical values pass. NaN never does.
bool FloatsNearlyEqual(float a, float b) { return std::fabs(a - b) <= 0.00001f; }

// ---- Directions ----

float VectorHeading(const RwV3d& v) {
  RwV3d n;
  RwV3dNormalize(&n, &v);
  float heading;
  // The axes are settled first, which keeps zero out of the divisors below. A vertical vector also
  // ends here, with heading 0.
  if (n.x == 0.0f) {
    heading = n.z <= 0.0f ? 0.0f : kPi;
  } else if (n.z == 0.0f) {
    heading = n.x > 0.0f ? kHalfPi : 3.0f * kHalfPi;
  } else if (n.x > 0.0f && n.z < 0.0f) {
    heading = std::atan(-n.x / n.z);
  } else if (n.x > 0.0f) {
    heading = kHalfPi + std::atan(n.z / n.x);
  } else if (n.z > 0.0f) {
    heading = kPi + std::atan(-n.x / n.z);
  } else {
    heading = 3.0f * kHalfPi + std::atan(n.z / n.x);
  }
  // Rounding can land a heading just short of a full turn on 2pi itself.
  if (heading >= kTwoPi) heading -= kTwoPi;
  return heading;
}

// From (0, 0, 0) to (3.9, 7, -5.2) the differences become 3 and 5, so the distance is 5.
int32_t ChebyshevDistance(const RwV3d& a, const RwV3d& b) {
  const int64_t dx = GroundDifference(a.x, b.x);
  const int64_t dz = GroundDifference(a.z, b.z);
  return static_cast<int32_t>(std::min<int64_t>(std::max(dx, dz), INT32_MAX));
}

void RotateVectorHeading(RwV3d* out, const RwV3d& in, float angle) {
  // Length and heading are taken from the flattened vector, so the height cannot shorten the
  // horizontal part. For example (0, 5, -2) turned by pi/2 has heading 0 and length 2 and becomes
  // about (2, 5, 0).
  const RwV3d flat = {in.x, 0.0f, in.z};
  const float length = RwV3dLength(&flat);
  const float heading = VectorHeading(flat) + angle;
  // Saved before the first write, because out may be the input.
  const float y = in.y;
  out->x = std::sin(heading) * length;
  out->y = y;
  out->z = -std::cos(heading) * length;
}

float VectorPitch(const RwV3d& v) {
  const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
  // Straight up or down has no horizontal length to divide by, so the sign of y alone decides.
  if (horizontal == 0.0f) {
    if (v.y > 0.0f) return -kHalfPi;
    if (v.y < 0.0f) return kHalfPi;
    return 0.0f;
  }
  if (v.y == 0.0f) return 0.0f;
  return -std::atan(v.y / horizontal);
}

void RotateVectorPitch(RwV3d* out, const RwV3d& in, float angle) {
  // Heading, length and pitch are all read before out is written. A vertical input has heading 0
  // and therefore tilts within the y-z plane.
  const float heading = VectorHeading(in);
  const float length = RwV3dLength(&in);
  float pitch = VectorPitch(in) + angle;
  // Subtracting whole turns one at a time never ends for an infinite angle or
  // one so large that 2pi is lost in its rounding: reduce those first.
  if (!std::isfinite(pitch)) pitch = 0.0f;
  // fmod leaves less than one whole turn, so the loops below then need at most one step.
  if (std::fabs(pitch) > 64.0f * kPi) pitch = std::fmod(pitch, kTwoPi);
  while (pitch > kPi) pitch -= kTwoPi;
  while (pitch < -kPi) pitch += kTwoPi;
  // The vector is rebuilt as if its heading were 0, then turned to the old one. Past pi/2 the
  // cosine is negative and z becomes positive: (0, 0, -1) pitched by 3pi/4 becomes about (0,
  // -0.71, 0.71), over the top and facing back.
  const RwV3d turned = {0.0f, -std::sin(pitch) * length, -std::cos(pitch) * length};
  RotateVectorHeading(out, turned, heading);
}

// For a direction of (0, 0, -1) the heading is 0, right stays (-1, 0, 0) and the cross product
// gives up = (0, 1, 0). Right is always level, so the frame has no roll. A vertical direction
// counts as heading 0 and still gets a right vector perpendicular to it.
void MatrixFromDirection(RwMatrix* frame, const RwV3d& direction) {
  RwV3d at;
  RwV3dNormalize(&at, &direction);
  RwV3d right = {-1.0f, 0.0f, 0.0f};
  RotateVectorHeading(&right, right, VectorHeading(at));
  RwV3dNormalize(&right, &right);
  RwV3d up;
  RwV3dCrossProduct(&up, &at, &right);
  RwV3dNormalize(&up, &up);
  frame->right = right;
  frame->up = up;
  frame->at = at;
  // The vectors were written directly, so the kit has to be told that the matrix changed.
  RwMatrixUpdate(frame);
}

// ---- 4 x 4 matrices, first set ----

void Matrix4Identity(float out[16]) { std::memcpy(out, kIdentity, sizeof(kIdentity)); }

void Matrix4Translation(float out[16], const RwV3d& v) {
  Matrix4Identity(out);
  out[12] = v.x;
  out[13] = v.y;
  out[14] = v.z;
}

void Matrix4Scaling(float out[16], const RwV3d& v) {
  Matrix4Identity(out);
  out[0] = v.x;
  out[5] = v.y;
  out[10] = v.z;
}

// A positive angle raises the heading, as in RotateVectorHeading: (0, 0, -1) becomes (sin, 0,
// -cos).
void Matrix4RotationY(float out[16], float angle) {
  Matrix4Identity(out);
  const float c = std::cos(angle), s = std::sin(angle);
  At(out, 0, 0) = c;
  At(out, 0, 2) = s;
  At(out, 2, 0) = -s;
  At(out, 2, 2) = c;
}

// A positive angle raises the pitch, so it points downward: (0, 0, -1) becomes (0, -sin, -cos).
void Matrix4RotationX(float out[16], float angle) {
  Matrix4Identity(out);
  const float c = std::cos(angle), s = std::sin(angle);
  At(out, 1, 1) = c;
  At(out, 1, 2) = -s;
  At(out, 2, 1) = s;
  At(out, 2, 2) = c;
}

void Matrix4Multiply(float out[16], const float a[16], const float b[16]) {
  // Elements of a and b are needed until the last sum, so the product is collected apart from out.
  float result[16];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) At(result, row, column) = Dot(a, row, b, column);
  }
  std::memcpy(out, result, sizeof(result));
}

void Matrix4FromRwMatrix(const RwMatrix& kit, float out[16]) {
  const RwV3d* rows[4] = {&kit.right, &kit.up, &kit.at, &kit.pos};
  for (int row = 0; row < 4; ++row) {
    At(out, row, 0) = rows[row]->x;
    At(out, row, 1) = rows[row]->y;
    At(out, row, 2) = rows[row]->z;
    // The kit's vectors have three components; the 1 belongs to the position row, so points are
    // translated.
    At(out, row, 3) = row == 3 ? 1.0f : 0.0f;
  }
}

// ---- 4 x 4 matrices, second set ----

float* MatrixMultiply(float out[16], const float a[16], const float b[16]) {
  // When all three are one matrix, neither writing order spares both inputs, so b is copied first.
  // Only equal addresses are recognised: the arrays must coincide or not overlap at all.
  if (out == a && out == b) {
    float copy[16];
    std::memcpy(copy, b, sizeof(copy));
    MultiplyRowByRow(out, a, copy);
  } else if (out == b) {
    MultiplyColumnByColumn(out, a, b);
  } else {
    MultiplyRowByRow(out, a, b);
  }
  return out;
}

float* MatrixScaling(float out[16], float sx, float sy, float sz) {
  Matrix4Identity(out);
  out[0] = sx;
  out[5] = sy;
  out[10] = sz;
  return out;
}

float* MatrixTranslation(float out[16], float x, float y, float z) {
  Matrix4Identity(out);
  out[12] = x;
  out[13] = y;
  out[14] = z;
  return out;
}

// With row vectors the roll acts first, then the pitch, then the yaw.
float* MatrixRotationYawPitchRoll(float out[16], float yaw, float pitch, float roll) {
  Quaternion q;
  QuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
  return MatrixRotationQuaternion(out, q);
}

Quaternion* QuaternionRotationYawPitchRoll(Quaternion* out, float yaw, float pitch, float roll) {
  // A quaternion holds half angles: a yaw of pi alone gives (0, 1, 0, 0), which becomes a matrix
  // with diagonal -1, 1, -1.
  const float cy = std::cos(yaw / 2.0f), sy = std::sin(yaw / 2.0f);
  const float cp = std::cos(pitch / 2.0f), sp = std::sin(pitch / 2.0f);
  const float cr = std::cos(roll / 2.0f), sr = std::sin(roll / 2.0f);
  out->x = cy * sp * cr + sy * cp * sr;
  out->y = sy * cp * cr - cy * sp * sr;
  out->z = cy * cp * sr - sy * sp * cr;
  out->w = cy * cp * cr + sy * sp * sr;
  return out;
}

// The quaternion must have unit length; it is not normalised here, and another length would
// distort the matrix. Positive yaw lowers a heading, the reverse of Matrix4RotationY.
float* MatrixRotationQuaternion(float out[16], const Quaternion& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4Identity(out);
  At(out, 0, 0) = 1.0f - 2.0f * (y * y + z * z);
  At(out, 0, 1) = 2.0f * (x * y + z * w);
  At(out, 0, 2) = 2.0f * (x * z - y * w);
  At(out, 1, 0) = 2.0f * (x * y - z * w);
  At(out, 1, 1) = 1.0f - 2.0f * (x * x + z * z);
  At(out, 1, 2) = 2.0f * (y * z + x * w);
  At(out, 2, 0) = 2.0f * (x * z + y * w);
  At(out, 2, 1) = 2.0f * (y * z - x * w);
  At(out, 2, 2) = 1.0f - 2.0f * (x * x + y * y);
  return out;
}

// Turns in the same sense as MatrixRotationQuaternion. The axis must be long enough for
// Vec3Normalize: a zero axis leaves cos(angle) on the diagonal, which scales instead of rotating.
float* MatrixRotationAxis(float out[16], const RwV3d& axis, float angle) {
  RwV3d n;
  Vec3Normalize(&n, axis);
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  const float x = n.x, y = n.y, z = n.z;
  Matrix4Identity(out);
  At(out, 0, 0) = t * x * x + c;
  At(out, 0, 1) = t * x * y + s * z;
  At(out, 0, 2) = t * x * z - s * y;
  At(out, 1, 0) = t * x * y - s * z;
  At(out, 1, 1) = t * y * y + c;
  At(out, 1, 2) = t * y * z + s * x;
  At(out, 2, 0) = t * x * z + s * y;
  At(out, 2, 1) = t * y * z - s * x;
  At(out, 2, 2) = t * z * z + c;
  return out;
}

RwV3d* Vec3TransformCoord(RwV3d* out, const RwV3d& v, const float m[16]) {
  const float in[4] = {v.x, v.y, v.z, 1.0f};
  float r[4];
  for (int column = 0; column < 4; ++column) {
    r[column] = in[0] * At(m, 0, column) + in[1] * At(m, 1, column) + in[2] * At(m, 2, column) + At(m, 3, column);
  }
  // Matrices without projection give w = 1 and skip the division, which keeps their results free
  // of extra rounding.
  if (!FloatsNearlyEqual(r[3], 1.0f)) {
    r[0] /= r[3];
    r[1] /= r[3];
    r[2] /= r[3];
  }
  out->x = r[0];
  out->y = r[1];
  out->z = r[2];
  return out;
}

// For (3, 0, 4) the squared length is 25, so the result is about (0.6, 0, 0.8).
RwV3d* Vec3Normalize(RwV3d* out, const RwV3d& v) {
  const float s = Vec3LengthSquared(v);
  if (FloatsNearlyEqual(s, 1.0f)) {
    *out = v;
  } else if (s > kMinNormalizeLengthSquared) {
    *out = Vec3Divide(v, std::sqrt(s));
  } else {
    *out = {0.0f, 0.0f, 0.0f};
  }
  return out;
}

float Vec3LengthSquared(const RwV3d& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

RwV3d Vec3Divide(const RwV3d& v, float d) {
  // One division serves three products; the last bit can differ from dividing each component.
  const float inverse = 1.0f / d;
  return {v.x * inverse, v.y * inverse, v.z * inverse};
}

void Vec3Divide(RwV3d* v, float d) { *v = Vec3Divide(*v, d); }
