#include "platform/kit/Spline.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/Engine.h"
#include "platform/kit/StreamError.h"

namespace {

// Arc-length table resolution: samples per segment between two control points.
constexpr RwInt32 kSamplesPerSegment = 32;

RwV3d SumOf(const RwV3d& a, const RwV3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
RwV3d Sub(const RwV3d& a, const RwV3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RwV3d Scaled(const RwV3d& a, RwReal s) { return {a.x * s, a.y * s, a.z * s}; }
RwReal Length(const RwV3d& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
RwV3d Cross(const RwV3d& a, const RwV3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Control point i, with mirrored points beyond both ends.
RwV3d Point(const RpSpline& s, RwInt32 i) {
  const RwInt32 n = static_cast<RwInt32>(s.ctrlPoints.size());
  if (i < 0) return Sub(Scaled(s.ctrlPoints[0], 2), s.ctrlPoints[1]);
  if (i >= n) return Sub(Scaled(s.ctrlPoints[n - 1], 2), s.ctrlPoints[n - 2]);
  return s.ctrlPoints[i];
}

// Segment i runs from point i to point i + 1 as a cubic Hermite piece whose
// tangents are half the difference of the neighbours (Catmull-Rom). The
// Hermite form gives the control points exactly at segment ends.
struct Piece {
  RwInt32 seg = -1;
  RwV3d p1{}, p2{}, m1{}, m2{};
};

Piece PieceOf(const RpSpline& s, RwInt32 seg) {
  Piece piece;
  piece.seg = seg;
  piece.p1 = Point(s, seg);
  piece.p2 = Point(s, seg + 1);
  piece.m1 = Scaled(Sub(piece.p2, Point(s, seg - 1)), 0.5f);
  piece.m2 = Scaled(Sub(Point(s, seg + 2), piece.p1), 0.5f);
  return piece;
}

// The segment and the parameter within it of raw parameter `raw` in
// [0, n - 1] (n >= 2).
void Locate(RwInt32 n, RwReal raw, RwInt32* seg, RwReal* u) {
  if (!std::isfinite(raw)) raw = 0;
  *seg = static_cast<RwInt32>(std::clamp(std::floor(raw), -1.0f, static_cast<RwReal>(n)));
  *seg = std::clamp(*seg, 0, n - 2);
  *u = std::clamp(raw - static_cast<RwReal>(*seg), 0.0f, 1.0f);
}

// The Hermite weights of the four terms at u.
struct Weights {
  RwReal h00, h10, h01, h11;
};

Weights WeightsAt(RwReal u) {
  const RwReal u2 = u * u, u3 = u2 * u;
  return {2 * u3 - 3 * u2 + 1, u3 - 2 * u2 + u, -2 * u3 + 3 * u2, u3 - u2};
}

RwV3d PiecePosition(const Piece& piece, const Weights& w) {
  return SumOf(SumOf(Scaled(piece.p1, w.h00), Scaled(piece.m1, w.h10)), SumOf(Scaled(piece.p2, w.h01), Scaled(piece.m2, w.h11)));
}

// Curve point and derivative at raw parameter `raw` in [0, n - 1].
void Evaluate(const RpSpline& s, RwReal raw, RwV3d* position, RwV3d* derivative) {
  const RwInt32 n = static_cast<RwInt32>(s.ctrlPoints.size());
  if (n == 1) {
    if (position) *position = s.ctrlPoints[0];
    if (derivative) *derivative = {0, 0, 0};
    return;
  }
  RwInt32 seg = 0;
  RwReal u = 0;
  Locate(n, raw, &seg, &u);
  const Piece piece = PieceOf(s, seg);
  if (position) *position = PiecePosition(piece, WeightsAt(u));
  if (derivative) {
    const RwV3d &p1 = piece.p1, &p2 = piece.p2, &m1 = piece.m1, &m2 = piece.m2;
    const RwReal u2 = u * u;
    const RwReal d00 = 6 * u2 - 6 * u, d10 = 3 * u2 - 4 * u + 1, d01 = -6 * u2 + 6 * u, d11 = 3 * u2 - 2 * u;
    RwV3d d = SumOf(SumOf(Scaled(p1, d00), Scaled(m1, d10)), SumOf(Scaled(p2, d01), Scaled(m2, d11)));
    // Repeated control points stop the curve for an instant; the next
    // distinct point (else the last distinct one behind) says where it goes.
    for (RwInt32 j = seg + 1; Length(d) == 0 && j < n; ++j) d = Sub(s.ctrlPoints[j], p1);
    for (RwInt32 j = seg; Length(d) == 0 && j >= 0; --j) d = Sub(p1, s.ctrlPoints[j]);
    *derivative = d;
  }
}

// The length at every sample, each segment's points and tangents worked
// out once for its samples and the weights once for all: the same sums as
// Evaluate's, so the same bits. Sample j lies at raw parameter j / 32; below
// 2^24 that parameter, its floor and the rest are exact in floats, so whole
// numbers find the same segment and the same u.
void BuildLengthTable(RpSpline* s) {
  const RwInt32 n = static_cast<RwInt32>(s->ctrlPoints.size());
  const RwInt32 samples = (n - 1) * kSamplesPerSegment;
  s->cumulativeLength.assign(static_cast<size_t>(samples) + 1, 0.0f);
  Weights weights[kSamplesPerSegment + 1];
  for (RwInt32 r = 0; r <= kSamplesPerSegment; ++r) weights[r] = WeightsAt(static_cast<RwReal>(r) / kSamplesPerSegment);
  constexpr RwInt32 kExactSamples = 1 << 24;
  RwV3d previous = s->ctrlPoints[0];
  Piece piece;
  for (RwInt32 j = 1; j <= samples; ++j) {
    RwV3d p;
    if (j < kExactSamples) {
      const RwInt32 seg = std::min(j / kSamplesPerSegment, n - 2);
      if (seg != piece.seg) piece = PieceOf(*s, seg);
      p = PiecePosition(piece, weights[j - seg * kSamplesPerSegment]);
    } else {
      RwInt32 seg = 0;
      RwReal u = 0;
      Locate(n, static_cast<RwReal>(j) / kSamplesPerSegment, &seg, &u);
      if (seg != piece.seg) piece = PieceOf(*s, seg);
      p = PiecePosition(piece, WeightsAt(u));
    }
    s->cumulativeLength[j] = s->cumulativeLength[j - 1] + Length(Sub(p, previous));
    previous = p;
  }
}

// Raw parameter at the fraction `where` of the length.
RwReal RawFromFraction(const RpSpline& s, RwReal where) {
  const RwInt32 n = static_cast<RwInt32>(s.ctrlPoints.size());
  if (n == 1) return 0;
  if (where <= 0) return 0;
  if (where >= 1) return static_cast<RwReal>(n - 1);
  const std::vector<RwReal>& table = s.cumulativeLength;
  const RwReal total = table.back();
  // A curve too long for a float (huge control points) is walked evenly.
  if (!(total > 0) || !std::isfinite(total)) return where * static_cast<RwReal>(n - 1);
  const RwReal target = where * total;
  // First sample at or beyond the target length.
  auto it = std::lower_bound(table.begin(), table.end(), target);
  size_t j = static_cast<size_t>(it - table.begin());
  if (j == 0) return 0;
  if (j >= table.size()) return static_cast<RwReal>(n - 1);
  const RwReal span = table[j] - table[j - 1];
  const RwReal within = span > 0 ? (target - table[j - 1]) / span : 0.0f;
  return (static_cast<RwReal>(j - 1) + within) / kSamplesPerSegment;
}

bool Usable(const RpSpline* spline, RwInt32 path) {
  if (!spline) return false;
  if (path != rpSPLINEPATHSMOOTH) {
    RwErrorRaise(0, E_RW_BADPARAM, "spline path type other than smooth (10)");
    return false;
  }
  return true;
}

}  // namespace

RpSpline* RpSplineCreate(RwInt32 numCtrlPoints, RwInt32 type, const RwV3d* ctrlPoints) {
  if (type != rpSPLINETYPEOPENLOOP || numCtrlPoints < 1 || !ctrlPoints) {
    RwErrorRaise(0, E_RW_BADPARAM, "spline needs type 1 and at least one control point");
    return nullptr;
  }
  for (RwInt32 i = 0; i < numCtrlPoints; ++i) {
    const RwV3d& p = ctrlPoints[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      RwErrorRaise(0, E_RW_BADPARAM, "spline control point is not a number");
      return nullptr;
    }
  }
  auto* s = new RpSpline;
  s->type = type;
  s->ctrlPoints.assign(ctrlPoints, ctrlPoints + numCtrlPoints);
  BuildLengthTable(s);
  return s;
}

RwBool RpSplineDestroy(RpSpline* spline) {
  delete spline;
  return TRUE;
}

RwInt32 RpSplineGetNumControlPoints(const RpSpline* spline) {
  return spline ? static_cast<RwInt32>(spline->ctrlPoints.size()) : 0;
}

RwV3d* RpSplineGetControlPoint(const RpSpline* spline, RwInt32 index, RwV3d* point) {
  if (!spline || !point || index < 0 || index >= RpSplineGetNumControlPoints(spline)) return nullptr;
  *point = spline->ctrlPoints[index];
  return point;
}

RwReal RpSplineGetLength(const RpSpline* spline) { return spline ? spline->cumulativeLength.back() : 0.0f; }

RpSpline* RpSplineFindPosition(RpSpline* spline, RwInt32 path, RwReal where, RwV3d* position, RwV3d* tangent) {
  if (!Usable(spline, path)) return nullptr;
  if (!std::isfinite(where)) where = 0;
  const RwInt32 n = static_cast<RwInt32>(spline->ctrlPoints.size());
  const RwReal raw = RawFromFraction(*spline, where);
  RwV3d d;
  Evaluate(*spline, raw, position, &d);
  // The ends are the control points themselves, not the rounded polynomial.
  if (position && raw <= 0) *position = spline->ctrlPoints[0];
  if (position && raw >= static_cast<RwReal>(n - 1)) *position = spline->ctrlPoints[n - 1];
  if (tangent) {
    RwReal len = Length(d);
    *tangent = len > 0 ? Scaled(d, 1.0f / len) : RwV3d{0, 0, 0};
  }
  return spline;
}

RwMatrix* RpSplineFindMatrix(RpSpline* spline, RwInt32 path, RwReal where, const RwV3d* up, RwMatrix* matrix) {
  if (!matrix || !up) return nullptr;
  RwV3d position, at;
  if (!RpSplineFindPosition(spline, path, where, &position, &at)) return nullptr;
  if (Length(at) == 0) at = {0, 0, 1};
  RwV3d right = Cross(*up, at);
  if (Length(right) == 0) right = Cross(RwV3d{0, 0, 1}, at);
  RwReal len = Length(right);
  right = len > 0 ? Scaled(right, 1.0f / len) : RwV3d{1, 0, 0};
  RwV3d newUp = Cross(at, right);
  RwReal upLen = Length(newUp);
  if (upLen > 0) newUp = Scaled(newUp, 1.0f / upLen);
  *matrix = RwMatrix{};
  matrix->right = right;
  matrix->up = newUp;
  matrix->at = at;
  matrix->pos = position;
  matrix->flags = rwMATRIXTYPEORTHONORMAL;
  return matrix;
}

RwBool RpSplinePluginAttach() { return kit::EngineAttachPlugin("splines") ? TRUE : FALSE; }
