/*
 * Implements the kit's vector, matrix and bounding-box arithmetic on plain structs, without shared
 * state. Matrix builders make a temporary matrix and pass it to CombineMatrix, which replaces the
 * target or multiplies on either side through RwMatrixMultiply. Because vectors are rows, the left
 * factor of a product acts first. Results are completed in temporaries before being stored, so an
 * output may also be an input, and the type flags travel with the rows and must be updated
 * whenever those change.
 */
#include "platform/kit/Math.h"

#include <cmath>

#include "platform/win32/Debug.h"

namespace {

// Below this squared length a vector has no usable direction.
constexpr RwReal kTinyLengthSquared = 1e-20f;
constexpr RwReal kDegreesToRadians = 3.14159265358979323846f / 180.0f;
// How far a matrix may be from orthonormal and still count as such.
constexpr RwReal kOrthoTolerance = 1e-4f;

// The identity flag holds only while the rows stay untouched, so builders that start from this
// matrix and edit it set the flags anew.
RwMatrix Identity() {
  RwMatrix m{};
  m.right = {1, 0, 0};
  m.up = {0, 1, 0};
  m.at = {0, 0, 1};
  m.pos = {0, 0, 0};
  m.flags = rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY;
  return m;
}

// Row vector v times the 3x3 part of m.
RwV3d MulVector(const RwV3d& v, const RwMatrix& m) {
  // Each component of v weighs one row of m, so v = (0, 1, 0) returns m.up.
  return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y,
          v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

RwV3d MulPoint(const RwV3d& v, const RwMatrix& m) {
  RwV3d r = MulVector(v, m);
  return {r.x + m.pos.x, r.y + m.pos.y, r.z + m.pos.z};
}

void CombineMatrix(RwMatrix* matrix, const RwMatrix& t, RwOpCombineType combine) {
  switch (combine) {
    case rwCOMBINEREPLACE:
      *matrix = t;
      break;
    case rwCOMBINEPRECONCAT:
      // The new transformation goes on the left and so acts before what the matrix already does;
      // the postconcat case below acts after it. Passing matrix as both source and target works
      // because RwMatrixMultiply builds its product in a local.
      RwMatrixMultiply(matrix, &t, matrix);
      break;
    case rwCOMBINEPOSTCONCAT:
      RwMatrixMultiply(matrix, matrix, &t);
      break;
    default:
      OutputDebugStringA("RwMatrix: unknown combine type ignored\n");
      break;
  }
}

RwReal Dot(const RwV3d& a, const RwV3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The tolerance is absolute and inclusive, and a NaN on either side compares as not near.
bool Near(RwReal a, RwReal b) { return std::fabs(a - b) <= kOrthoTolerance; }

}  // namespace

RwV3d* RwV3dAssign(RwV3d* out, const RwV3d* in) {
  *out = *in;
  return out;
}

RwV3d* RwV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  *out = {a->x + b->x, a->y + b->y, a->z + b->z};
  return out;
}

RwV3d* RwV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  *out = {a->x - b->x, a->y - b->y, a->z - b->z};
  return out;
}

RwV3d* RwV3dScale(RwV3d* out, const RwV3d* in, RwReal scale) {
  *out = {in->x * scale, in->y * scale, in->z * scale};
  return out;
}

RwV3d* RwV3dIncrementScaled(RwV3d* out, const RwV3d* in, RwReal scale) {
  *out = {out->x + in->x * scale, out->y + in->y * scale, out->z + in->z * scale};
  return out;
}

RwV3d* RwV3dNegate(RwV3d* out, const RwV3d* in) {
  *out = {-in->x, -in->y, -in->z};
  return out;
}

RwReal RwV3dDotProduct(const RwV3d* a, const RwV3d* b) { return Dot(*a, *b); }

RwV3d* RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b) {
  RwV3d r{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
  *out = r;
  return out;
}

RwReal RwV3dLength(const RwV3d* in) { return std::sqrt(Dot(*in, *in)); }

RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in) {
  RwReal lengthSquared = Dot(*in, *in);
  // Written as a negated comparison so that a NaN length also takes this branch. The limit applies
  // to the square, so vectors of length 1e-10 or less count as zero.
  if (!(lengthSquared > kTinyLengthSquared)) {
    *out = {0, 0, 0};
    return 0;
  }
  RwReal length = std::sqrt(lengthSquared);
  RwReal inverse = 1.0f / length;
  *out = {in->x * inverse, in->y * inverse, in->z * inverse};
  return length;
}

const RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix) {
  // Each point is computed in full before it is stored, so transforming an array in place works; a
  // count of zero or less does nothing.
  for (RwInt32 i = 0; i < count; ++i) out[i] = MulPoint(in[i], *matrix);
  return out;
}

const RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix) {
  for (RwInt32 i = 0; i < count; ++i) out[i] = MulVector(in[i], *matrix);
  return out;
}

RwReal RwV2dLength(const RwV2d* in) { return std::sqrt(in->x * in->x + in->y * in->y); }

RwReal RwV2dNormalize(RwV2d* out, const RwV2d* in) {
  RwReal lengthSquared = in->x * in->x + in->y * in->y;
  // Same cut-off and NaN handling as RwV3dNormalize.
  if (!(lengthSquared > kTinyLengthSquared)) {
    *out = {0, 0};
    return 0;
  }
  RwReal length = std::sqrt(lengthSquared);
  *out = {in->x / length, in->y / length};
  return length;
}

// The caller owns the result and gives it back through RwMatrixDestroy, which accepts null since
// delete does.
RwMatrix* RwMatrixCreate() {
  RwMatrix* m = new RwMatrix;
  *m = Identity();
  return m;
}

RwBool RwMatrixDestroy(RwMatrix* matrix) {
  delete matrix;
  return TRUE;
}

RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix) {
  *matrix = Identity();
  return matrix;
}

// Compares the values exactly and ignores the identity flag, so hand-written rows are recognised,
// while a rounding error as small as 1e-7 in an element near zero gives FALSE.
RwBool RwMatrixIsIdentity(const RwMatrix* m) {
  return m->right.x == 1 && m->right.y == 0 && m->right.z == 0 && m->up.x == 0 && m->up.y == 1 && m->up.z == 0 &&
                 m->at.x == 0 && m->at.y == 0 && m->at.z == 1 && m->pos.x == 0 && m->pos.y == 0 && m->pos.z == 0
             ? TRUE
             : FALSE;
}

RwMatrix* RwMatrixCopy(RwMatrix* dst, const RwMatrix* src) {
  *dst = *src;
  return dst;
}

RwMatrix* RwMatrixMultiply(RwMatrix* dst, const RwMatrix* a, const RwMatrix* b) {
  // The rows of a are carried through b: the three axes as directions, pos as a point so that b's
  // translation is added. The local result keeps a and b readable until the end, even when dst is
  // one of them.
  RwMatrix r{};
  r.right = MulVector(a->right, *b);
  r.up = MulVector(a->up, *b);
  r.at = MulVector(a->at, *b);
  r.pos = MulPoint(a->pos, *b);
  // The product keeps what both factors share.
  RwUInt32 type = (a->flags & b->flags) & rwMATRIXTYPEMASK;
  // The mask covers only the type bits, so a product never carries the identity flag, even for two
  // identity matrices.
  r.flags = type;
  *dst = r;
  return dst;
}

RwMatrix* RwMatrixInvert(RwMatrix* dst, const RwMatrix* src) {
  const RwV3d& r = src->right;
  const RwV3d& u = src->up;
  const RwV3d& a = src->at;
  // Cofactors of the 3x3 part (rows r, u, a).
  RwV3d c0{u.y * a.z - u.z * a.y, u.z * a.x - u.x * a.z, u.x * a.y - u.y * a.x};
  RwV3d c1{a.y * r.z - a.z * r.y, a.z * r.x - a.x * r.z, a.x * r.y - a.y * r.x};
  RwV3d c2{r.y * u.z - r.z * u.y, r.z * u.x - r.x * u.z, r.x * u.y - r.y * u.x};
  // The determinant reuses the first cofactor row: right dotted with up x at.
  RwReal det = Dot(r, c0);
  // Rejects zero, tiny, NaN and infinite determinants before anything is written to dst. The limit
  // is on the determinant, not the scale: a uniform scale of 0.001 gives about 1e-9 and passes,
  // while 0.00001 gives about 1e-15 and is refused.
  if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) {
    OutputDebugStringA("RwMatrixInvert: singular matrix\n");
    return nullptr;
  }
  RwReal inv = 1.0f / det;
  RwMatrix m{};
  // Inverse = transpose of the cofactor matrix / det.
  m.right = {c0.x * inv, c1.x * inv, c2.x * inv};
  m.up = {c0.y * inv, c1.y * inv, c2.y * inv};
  m.at = {c0.z * inv, c1.z * inv, c2.z * inv};
  // Undoing q = p * M + t gives p = q * inverse - t * inverse, so the old translation must go
  // through the new 3x3 part and be negated. With no rotation or scale, (5, 0, 0) becomes (-5, 0,
  // 0).
  RwV3d p = MulVector(src->pos, m);
  m.pos = {-p.x, -p.y, -p.z};
  m.flags = src->flags & rwMATRIXTYPEMASK;
  *dst = m;
  return dst;
}

RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine) {
  RwV3d n;
  if (RwV3dNormalize(&n, axis) == 0) {
    OutputDebugStringA("RwMatrixRotate: zero axis ignored\n");
    // With replace, the old contents must not survive, so a rotation about no axis becomes
    // identity; the other modes leave the matrix as it was.
    if (combine == rwCOMBINEREPLACE) RwMatrixSetIdentity(matrix);
    return matrix;
  }
  RwReal radians = angle * kDegreesToRadians;
  RwReal c = std::cos(radians);
  RwReal s = std::sin(radians);
  RwReal t = 1.0f - c;
  RwMatrix rot{};
  // Axis-angle formula laid out for row vectors. For 90 degrees about (0, 0, 1), c = 0, s = 1 and
  // t = 1, so right becomes (0, 1, 0): x turns towards y.
  rot.right = {t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y};
  rot.up = {t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x};
  rot.at = {t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c};
  rot.pos = {0, 0, 0};
  rot.flags = rwMATRIXTYPEORTHONORMAL;
  CombineMatrix(matrix, rot, combine);
  return matrix;
}

RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine) {
  if (combine == rwCOMBINEPOSTCONCAT) {
    // Adding to the last row is the same product, without rounding the rest.
    matrix->pos = {matrix->pos.x + translation->x, matrix->pos.y + translation->y, matrix->pos.z + translation->z};
    // The type bits stay valid because the 3x3 part did not change, but the matrix can no longer
    // be assumed to be identity.
    matrix->flags &= ~rwMATRIXINTERNALIDENTITY;
    return matrix;
  }
  RwMatrix t = Identity();
  t.pos = *translation;
  t.flags = rwMATRIXTYPEORTHONORMAL;
  // Only replace, preconcat and unknown modes get here. Preconcat sends the offset through the
  // existing matrix: with a scale of 2, moving by (1, 0, 0) adds (2, 0, 0) to pos, where
  // postconcat adds (1, 0, 0).
  CombineMatrix(matrix, t, combine);
  return matrix;
}

RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine) {
  RwMatrix t = Identity();
  t.right.x = scale->x;
  t.up.y = scale->y;
  t.at.z = scale->z;
  // Drops the orthonormal and identity flags taken over from Identity(), which the scaled axes
  // need not satisfy.
  t.flags = rwMATRIXTYPENORMAL;
  CombineMatrix(matrix, t, combine);
  return matrix;
}

RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine) {
  RwMatrix t = *transform;
  CombineMatrix(matrix, t, combine);
  return matrix;
}

RwMatrix* RwMatrixOrthoNormalize(RwMatrix* dst, const RwMatrix* src) {
  RwMatrix m = *src;
  RwV3d at;
  RwV3d up;
  RwV3d right;
  // A missing at axis falls back to +z so that the other two can still be built.
  if (RwV3dNormalize(&at, &src->at) == 0) at = {0, 0, 1};
  // right = up x at, then up = at x right, so the three stay a right-handed
  // set in the kit's order.
  RwV3dCrossProduct(&right, &src->up, &at);
  // Reached when up is zero or parallel to at. The substitute is y unless at lies close to y, then
  // x, so it is never parallel to at. For at = (0, 1, 0), x is used, giving right = (0, 0, 1) and
  // up = (1, 0, 0).
  if (RwV3dNormalize(&right, &right) == 0) {
    RwV3d fallback = std::fabs(at.y) < 0.9f ? RwV3d{0, 1, 0} : RwV3d{1, 0, 0};
    RwV3dCrossProduct(&right, &fallback, &at);
    RwV3dNormalize(&right, &right);
  }
  RwV3dCrossProduct(&up, &at, &right);
  RwV3dNormalize(&up, &up);
  m.right = right;
  m.up = up;
  m.at = at;
  // The rows are now orthonormal but may differ from identity, so both old statements are cleared
  // before the new type is set; other flag bits and pos are kept.
  m.flags = (m.flags & ~rwMATRIXTYPEMASK & ~rwMATRIXINTERNALIDENTITY) | rwMATRIXTYPEORTHONORMAL;
  *dst = m;
  return dst;
}

RwUInt32 RwMatrixGetType(const RwMatrix* matrix) { return matrix->flags & rwMATRIXTYPEMASK; }

RwMatrix* RwMatrixUpdate(RwMatrix* matrix) {
  const RwV3d& r = matrix->right;
  const RwV3d& u = matrix->up;
  const RwV3d& a = matrix->at;
  bool orthogonal = Near(Dot(r, u), 0) && Near(Dot(r, a), 0) && Near(Dot(u, a), 0);
  // These are squared lengths, so an axis may be only about 0.00005 away from unit length.
  // Perpendicular axes of length 2 give 4 here and make the matrix orthogonal, not orthonormal.
  bool normal = Near(Dot(r, r), 1) && Near(Dot(u, u), 1) && Near(Dot(a, a), 1);
  RwUInt32 type = rwMATRIXTYPENORMAL;
  if (orthogonal) type = normal ? rwMATRIXTYPEORTHONORMAL : rwMATRIXTYPEORTHOGONAL;
  // Overwrites the whole word, so the identity flag is lost even if the rows are identity.
  matrix->flags = type;
  return matrix;
}

RwBBox* RwBBoxInitialize(RwBBox* box, const RwV3d* point) {
  box->sup = *point;
  box->inf = *point;
  return box;
}

RwBBox* RwBBoxAddPoint(RwBBox* box, const RwV3d* p) {
  // fmax and fmin return the other operand when one is NaN, so a NaN coordinate does not disturb a
  // valid box.
  box->sup = {std::fmax(box->sup.x, p->x), std::fmax(box->sup.y, p->y), std::fmax(box->sup.z, p->z)};
  box->inf = {std::fmin(box->inf.x, p->x), std::fmin(box->inf.y, p->y), std::fmin(box->inf.z, p->z)};
  return box;
}

RwBBox* RwBBoxCalculate(RwBBox* box, const RwV3d* points, RwInt32 count) {
  if (count <= 0 || !points) return nullptr;
  // Seeding from the first point rather than from zero keeps the origin out of the box: points at
  // x = 5 and x = 7 give 5 to 7, not 0 to 7.
  RwBBoxInitialize(box, &points[0]);
  for (RwInt32 i = 1; i < count; ++i) RwBBoxAddPoint(box, &points[i]);
  return box;
}

RwBool RwBBoxContainsPoint(const RwBBox* box, const RwV3d* p) {
  // The faces belong to the box, so one made from a single point contains that point.
  return p->x >= box->inf.x && p->x <= box->sup.x && p->y >= box->inf.y && p->y <= box->sup.y && p->z >= box->inf.z &&
                 p->z <= box->sup.z
             ? TRUE
             : FALSE;
}
