#pragma once
// Geometry helpers shared by the whole program: headings and pitches of
// directions, orientation frames built from a direction, and 4 x 4 matrix
// builders for drawing with the graphics device. They hold no state.
//
// Conventions:
// - y is up; the ground plane is x-z. Angles are radians.
// - Heading: 0 toward -z, pi/2 toward +x, pi toward +z, 3pi/2 toward -x;
//   headings returned lie in [0, 2pi).
// - Pitch: the angle below the horizontal, positive when pointing down.
// - Orientation frames use the rendering kit's layout: right, up, at, pos.
// - A 4 x 4 matrix is 16 floats in row order, used with row vectors: a point
//   (x, y, z, 1) is multiplied from the left; the translation is the fourth
//   row (elements 12, 13, 14).
#include <cstdint>

#include "platform/kit/Math.h"

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 6.28318530717959f;

// |a - b| <= 0.00001.
bool FloatsNearlyEqual(float a, float b);

// max(|ax - bx|, |az - bz|), each difference truncated toward zero to a whole
// number first; the height is ignored. Differences beyond the int32 range
// (and NaN) count as the farthest, INT32_MAX. The sound player's distances
// and the soldier behaviour's ranges are both measured so.
int32_t ChebyshevDistance(const RwV3d& a, const RwV3d& b);

// ---- Directions ----

// Heading of v, from the kit-normalised v; 0 for a vertical or zero vector.
float VectorHeading(const RwV3d& v);
// Turns `in` about the y axis by `angle`, keeping y and the horizontal length.
// out may be in.
void RotateVectorHeading(RwV3d* out, const RwV3d& in, float angle);
// -atan(y / horizontal length); -pi/2 straight up, pi/2 straight down.
float VectorPitch(const RwV3d& v);
// Adds `angle` to the pitch of `in` (over the top when it passes pi),
// keeping its heading and length. out may be in.
void RotateVectorPitch(RwV3d* out, const RwV3d& in, float angle);
// Writes right, up and at (the normalised direction) into `frame`; its
// position is left as it is.
void MatrixFromDirection(RwMatrix* frame, const RwV3d& direction);

// ---- 4 x 4 matrices, first set ----

void Matrix4Identity(float out[16]);
void Matrix4Translation(float out[16], const RwV3d& v);
void Matrix4Scaling(float out[16], const RwV3d& v);
void Matrix4RotationY(float out[16], float angle);
void Matrix4RotationX(float out[16], float angle);
// out = a * b; out may be a or b.
void Matrix4Multiply(float out[16], const float a[16], const float b[16]);
// Rows right, up, at, pos of the kit matrix, with 0, 0, 0, 1 as the fourth column.
void Matrix4FromRwMatrix(const RwMatrix& kit, float out[16]);

// ---- 4 x 4 matrices, second set (each returns out) ----

struct Quaternion {
  float x, y, z, w;
};

// out = a * b; out may be a, b or both.
float* MatrixMultiply(float out[16], const float a[16], const float b[16]);
float* MatrixScaling(float out[16], float sx, float sy, float sz);
float* MatrixTranslation(float out[16], float x, float y, float z);
// Yaw about y, pitch about x, roll about z, through a quaternion.
float* MatrixRotationYawPitchRoll(float out[16], float yaw, float pitch, float roll);
Quaternion* QuaternionRotationYawPitchRoll(Quaternion* out, float yaw, float pitch, float roll);
float* MatrixRotationQuaternion(float out[16], const Quaternion& q);
// Rotation by `angle` about `axis` (normalised here with Vec3Normalize).
float* MatrixRotationAxis(float out[16], const RwV3d& axis, float angle);
// (v, 1) * m, divided by the resulting w unless w is nearly 1. out may be v.
RwV3d* Vec3TransformCoord(RwV3d* out, const RwV3d& v, const float m[16]);
// v unchanged when its squared length is nearly 1; v / length when the
// squared length exceeds 9.9999994e-11; otherwise (0, 0, 0). out may be v.
RwV3d* Vec3Normalize(RwV3d* out, const RwV3d& v);
float Vec3LengthSquared(const RwV3d& v);
// v * (1 / d), as a new vector or in place.
RwV3d Vec3Divide(const RwV3d& v, float d);
void Vec3Divide(RwV3d* v, float d);
