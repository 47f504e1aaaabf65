#pragma once
// Splines: a smooth curve through a list of control points, asked for the
// position, tangent or whole frame at a parameter from 0 to 1. Dividers build
// their strips along one, and soldiers follow their paths along one, so the
// maths is fixed once (Plugins.md, "Splines"): a uniform Catmull-Rom curve
// through the points (end tangents from mirrored neighbours), and the "smooth"
// path parameter is the fraction of the curve's length, so equal steps of the
// parameter cover equal distances. Everything is plain float arithmetic in a
// fixed order, so both machines of a game get the same points.
#include <vector>

#include "platform/kit/Math.h"

constexpr RwInt32 rpSPLINETYPEOPENLOOP = 1;  // open: starts at the first point, ends at the last
constexpr RwInt32 rpSPLINEPATHSMOOTH = 10;   // parameter = fraction of the length

struct RpSpline {
  RwInt32 type;
  std::vector<RwV3d> ctrlPoints;
  // Length along the curve at raw parameter j / kSamplesPerSegment.
  std::vector<RwReal> cumulativeLength;
};

// A spline through `numCtrlPoints` points (at least 1); null for another type
// or no points.
RpSpline* RpSplineCreate(RwInt32 numCtrlPoints, RwInt32 type, const RwV3d* ctrlPoints);
RwBool RpSplineDestroy(RpSpline* spline);
RwInt32 RpSplineGetNumControlPoints(const RpSpline* spline);
RwV3d* RpSplineGetControlPoint(const RpSpline* spline, RwInt32 index, RwV3d* point);
// Length of the curve (as the path parameter measures it).
RwReal RpSplineGetLength(const RpSpline* spline);

// Position and unit tangent (either may be null) at `where`, clamped to 0..1:
// 0 is the first control point, 1 the last, exactly. The tangent is (0, 0, 0)
// only where the curve has no direction (all points equal). Null for a path
// type other than rpSPLINEPATHSMOOTH.
RpSpline* RpSplineFindPosition(RpSpline* spline, RwInt32 path, RwReal where, RwV3d* position, RwV3d* tangent);
// The frame at `where`: at = the tangent, right = up x at, up = at x right
// (all unit), pos = the position. A zero tangent gives at = (0, 0, 1); a
// tangent parallel to `up` takes right from (0, 0, 1) x at instead.
RwMatrix* RpSplineFindMatrix(RpSpline* spline, RwInt32 path, RwReal where, const RwV3d* up, RwMatrix* matrix);

// Splines need no data on other objects; attaching only records that the
// plug-in is there.
RwBool RpSplinePluginAttach();
