#include "core/KitGeometry.h"

#include <cmath>

#include "platform/kit/Geometry.h"

int FindSplinePosition(RwMatrix* out, RpSpline* spline, float t) {
  if (!spline || !out) return 0;
  const RwV3d up = {0.0f, 1.0f, 0.0f};
  RpSplineFindMatrix(spline, rpSPLINEPATHSMOOTH, t, &up, out);
  return 1;
}

namespace {

RpAtomic* ScaleAtomicGeometry(RpAtomic* atomic, void* data) {
  const float size = *static_cast<const float*>(data);
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  RpMorphTarget* target = geometry ? RpGeometryGetMorphTarget(geometry, 0) : nullptr;
  if (!target) return atomic;
  RwSphere sphere = *RpMorphTargetGetBoundingSphere(target);
  // A sphere that was never set is measured from the vertices.
  if (!(sphere.radius > 0.0f)) RpMorphTargetCalcBoundingSphere(target, &sphere);
  // A geometry without extent (or a broken sphere) cannot be brought to a
  // size: dividing by its radius would fill it with infinities.
  if (!(sphere.radius > 0.0f) || !std::isfinite(sphere.radius)) return atomic;
  const float factor = size / (2.0f * sphere.radius);
  const RwV3d scale = {factor, factor, factor};
  RwMatrix matrix;
  RwMatrixSetIdentity(&matrix);
  RwMatrixScale(&matrix, &scale, rwCOMBINEREPLACE);
  RpGeometryTransform(geometry, &matrix);
  return atomic;
}

}  // namespace

RpClump* ScaleClumpToSize(RpClump* clump, float size) {
  if (!clump) return nullptr;
  RpClumpForAllAtomics(clump, &ScaleAtomicGeometry, &size);
  return clump;
}
