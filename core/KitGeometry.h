#pragma once
// The geometry helpers that work through the rendering kit's own objects:
// placing a frame along a spline (path following) and scaling a model to a
// size (thrown grenades). Kept apart from core/Geometry.h so that plain
// vector and matrix users need not see the kit's model types.
#include "platform/kit/Clump.h"
#include "platform/kit/Math.h"
#include "platform/kit/Spline.h"

// The frame at parameter t (0..1, by length) along the spline, with up
// (0, 1, 0), written into `out`. 0 when the spline or the matrix is null,
// otherwise 1.
int FindSplinePosition(RwMatrix* out, RpSpline* spline, float t);

// Scales the geometry of every atomic of the clump uniformly so that its
// bounding sphere's diameter becomes `size`. Returns the clump.
RpClump* ScaleClumpToSize(RpClump* clump, float size);
