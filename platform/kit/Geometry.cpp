/*
 * Builds, shares, edits and frees geometries. Creation sizes the vertex and triangle arrays from
 * the counts and format flags, and later calls fill or change them in place. Two counters tell
 * other code what went stale: editGeneration moves when drawn data may have changed,
 * sphereGeneration when the bounding spheres may have. Accessors that hand out writable arrays
 * count the edit as they return the pointer, so writes made through a pointer kept for later need
 * RpGeometryUnlock after them. Geometries and materials are both reference counted, and the
 * material list owns one reference per entry.
 */
#include "platform/kit/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/kit/RenderBackend.h"
#include "platform/win32/Debug.h"

namespace kit {
// The registry is built on the first call, so it exists for whichever caller comes first, whatever
// the order of static initialisation.
ExtensionRegistry& GeometryRegistry() {
  static ExtensionRegistry registry("geometry", sizeof(RpGeometry));
  return registry;
}
}  // namespace kit

namespace {

// Triangle vertex indices are 16-bit.
constexpr RwInt32 kMaxVertices = 65536;
// Far more than any model the game draws; refuses absurd counts from files.
constexpr RwInt32 kMaxTriangles = 1 << 20;
constexpr RwInt32 kMaxMorphTargets = 256;

// A count in bits 16 to 23 wins over the two texture flags: 0x20004 gives 2 sets, 0x84 has no
// count and gives 2 from TEXTURED2, and 0x4 gives 1.
RwInt32 TexCoordSetsOf(RwUInt32 format) {
  RwInt32 sets = static_cast<RwInt32>((format & rpGEOMETRYTEXCOORDSETSMASK) >> 16);
  if (sets == 0) {
    if (format & rpGEOMETRYTEXTURED2) {
      sets = 2;
    } else if (format & rpGEOMETRYTEXTURED) {
      sets = 1;
    }
  }
  // texCoords has room for eight sets, so a format asking for 10 gets 8 and loops up to
  // numTexCoordSets stay inside the array.
  return std::min(sets, rwMAXTEXTURECOORDS);
}

// Something drawn may change: the back end's copies are stale.
void Edited(RpGeometry* geometry) {
  if (geometry) ++geometry->editGeneration;
}

// Needs numVertices and flags set beforehand, as both sizes come from them. A native geometry gets
// neither array; otherwise positions are allocated even without the positions flag, while normals
// depend on theirs.
void SizeMorphTarget(RpGeometry* geometry, RpMorphTarget& target) {
  target.parentGeom = geometry;
  size_t n = static_cast<size_t>(geometry->numVertices);
  target.verts.assign((geometry->flags & rpGEOMETRYNATIVE) ? 0 : n, RwV3d{0, 0, 0});
  target.normals.assign((geometry->flags & rpGEOMETRYNORMALS) && !(geometry->flags & rpGEOMETRYNATIVE) ? n : 0,
                        RwV3d{0, 0, 0});
}

}  // namespace

RpGeometry* RpGeometryCreate(RwInt32 numVerts, RwInt32 numTriangles, RwUInt32 format) {
  // 65536 itself is accepted, because the highest index is then 65535, the largest a 16-bit vertex
  // index holds. Zero counts are valid and give empty arrays, for which the accessors return null.
  if (numVerts < 0 || numVerts > kMaxVertices || numTriangles < 0 || numTriangles > kMaxTriangles) {
    char message[128];
    std::snprintf(message, sizeof message, "RpGeometryCreate: refused %d vertices, %d triangles\n", numVerts,
                  numTriangles);
    OutputDebugStringA(message);
    return nullptr;
  }
  RpGeometry* g = kit::GeometryRegistry().Create<RpGeometry>();
  if (!g) return nullptr;
  g->object.type = rpGEOMETRY;
  g->flags = format;
  g->numVertices = numVerts;
  g->numTriangles = numTriangles;
  g->numTexCoordSets = TexCoordSetsOf(format);
  bool native = (format & rpGEOMETRYNATIVE) != 0;
  if (!native) {
    // Each triangle starts with material index 0 although the list is still empty, so
    // RpGeometryTriangleGetMaterial gives null until a first material is added.
    g->triangles.assign(static_cast<size_t>(numTriangles), RpTriangle{{0, 0, 0}, 0});
    // Prelit colours start as opaque black.
    if (format & rpGEOMETRYPRELIT) g->preLitLum.assign(static_cast<size_t>(numVerts), RwRGBA{0, 0, 0, 255});
    for (RwInt32 i = 0; i < g->numTexCoordSets; ++i) {
      g->texCoords[i].assign(static_cast<size_t>(numVerts), RwTexCoords{0, 0});
    }
  }
  g->morphTargets.resize(1);
  SizeMorphTarget(g, g->morphTargets[0]);
  return g;
}

// TRUE also comes back while other holders remain, so the result does not tell whether the
// geometry was freed.
RwBool RpGeometryDestroy(RpGeometry* geometry) {
  if (!geometry) return FALSE;
  if (--geometry->refCount > 0) return TRUE;
  // The back end drops what it keeps for drawing the geometry (it keeps
  // nothing while the engine is closed).
  kit::EngineState state = kit::GetEngineState();
  if (state == kit::EngineState::kOpened || state == kit::EngineState::kStarted) {
    kit::Backend().GeometryDestroyed(geometry);
  }
  // A material listed at two positions was referenced twice, so it is released twice here, once
  // per entry.
  for (RpMaterial* m : geometry->materials) RpMaterialDestroy(m);
  geometry->materials.clear();
  kit::GeometryRegistry().Destroy(geometry);
  return TRUE;
}

RpGeometry* RpGeometryAddRef(RpGeometry* geometry) {
  if (geometry) ++geometry->refCount;
  return geometry;
}

RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32) {
  Edited(geometry);
  return geometry;
}

RpGeometry* RpGeometryUnlock(RpGeometry* geometry) {
  if (geometry) ++geometry->sphereGeneration;
  Edited(geometry);
  return geometry;
}

RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry) { return geometry ? geometry->flags : 0; }

// numTexCoordSets keeps the value worked out at creation, so changing the count bits here does not
// change which sets can be reached.
RpGeometry* RpGeometrySetFlags(RpGeometry* geometry, RwUInt32 flags) {
  if (!geometry) return nullptr;
  // The arrays were sized at creation and stay; the accessors hand out only
  // arrays that exist, so a flag set afterwards never exposes a missing one.
  geometry->flags = flags;
  Edited(geometry);
  return geometry;
}

RwInt32 RpGeometryGetNumVertices(const RpGeometry* geometry) { return geometry ? geometry->numVertices : 0; }
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* geometry) { return geometry ? geometry->numTriangles : 0; }
RwInt32 RpGeometryGetNumMorphTargets(const RpGeometry* geometry) {
  return geometry ? static_cast<RwInt32>(geometry->morphTargets.size()) : 0;
}
RwInt32 RpGeometryGetNumTexCoordSets(const RpGeometry* geometry) { return geometry ? geometry->numTexCoordSets : 0; }

RpTriangle* RpGeometryGetTriangles(RpGeometry* geometry) {
  Edited(geometry);
  return geometry && !geometry->triangles.empty() ? geometry->triangles.data() : nullptr;
}

// Clearing the prelit flag hides the colours without freeing them; setting it again brings the
// same array back.
RwRGBA* RpGeometryGetPreLightColors(RpGeometry* geometry) {
  Edited(geometry);
  return geometry && (geometry->flags & rpGEOMETRYPRELIT) && !geometry->preLitLum.empty() ? geometry->preLitLum.data()
                                                                                          : nullptr;
}

RwTexCoords* RpGeometryGetVertexTexCoords(RpGeometry* geometry, RwInt32 index) {
  if (!geometry || index < 1 || index > geometry->numTexCoordSets) return nullptr;
  Edited(geometry);
  // Kit numbering starts at 1, array numbering at 0: index 2 reads texCoords[1], and index 0 was
  // refused above.
  auto& set = geometry->texCoords[index - 1];
  return set.empty() ? nullptr : set.data();
}

RwInt32 RpGeometryAddMorphTargets(RpGeometry* geometry, RwInt32 count) {
  // The target made at creation counts towards the limit of 256, so a new geometry can take 255
  // more.
  if (!geometry || count < 1 || static_cast<RwInt32>(geometry->morphTargets.size()) + count > kMaxMorphTargets) {
    OutputDebugStringA("RpGeometryAddMorphTargets: refused\n");
    return -1;
  }
  RwInt32 first = static_cast<RwInt32>(geometry->morphTargets.size());
  // Growing the vector may move the targets, so pointers from RpGeometryGetMorphTarget must be
  // fetched again after this call.
  geometry->morphTargets.resize(static_cast<size_t>(first + count));
  for (size_t i = static_cast<size_t>(first); i < geometry->morphTargets.size(); ++i) {
    SizeMorphTarget(geometry, geometry->morphTargets[i]);
  }
  Edited(geometry);
  return first;
}

// Counts no edit by itself; the vertex and normal accessors do that through parentGeom.
RpMorphTarget* RpGeometryGetMorphTarget(RpGeometry* geometry, RwInt32 index) {
  if (!geometry || index < 0 || index >= static_cast<RwInt32>(geometry->morphTargets.size())) return nullptr;
  return &geometry->morphTargets[static_cast<size_t>(index)];
}

RwV3d* RpMorphTargetGetVertices(RpMorphTarget* morphTarget) {
  if (morphTarget) Edited(morphTarget->parentGeom);
  return morphTarget && !morphTarget->verts.empty() ? morphTarget->verts.data() : nullptr;
}

RwV3d* RpMorphTargetGetVertexNormals(RpMorphTarget* morphTarget) {
  if (morphTarget) Edited(morphTarget->parentGeom);
  return morphTarget && !morphTarget->normals.empty() ? morphTarget->normals.data() : nullptr;
}

const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* morphTarget) {
  return morphTarget ? &morphTarget->boundingSphere : nullptr;
}

RpMorphTarget* RpMorphTargetSetBoundingSphere(RpMorphTarget* morphTarget, const RwSphere* sphere) {
  if (!morphTarget || !sphere) return nullptr;
  morphTarget->boundingSphere = *sphere;
  // Only the sphere counter moves, since no drawn array changed.
  if (morphTarget->parentGeom) ++morphTarget->parentGeom->sphereGeneration;
  return morphTarget;
}

// Stores nothing in the target and moves no counter, unless the caller passes the target's own
// sphere as the output. For vertices (0,0,0) and (4,0,0) the centre is (2,0,0), the largest
// squared distance 4 and the radius 2.
const RpMorphTarget* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* morphTarget, RwSphere* sphere) {
  if (!morphTarget || !sphere) return nullptr;
  if (morphTarget->verts.empty()) {
    *sphere = {{0, 0, 0}, 0};
    return morphTarget;
  }
  RwBBox box;
  RwBBoxCalculate(&box, morphTarget->verts.data(), static_cast<RwInt32>(morphTarget->verts.size()));
  RwV3d centre{(box.sup.x + box.inf.x) * 0.5f, (box.sup.y + box.inf.y) * 0.5f, (box.sup.z + box.inf.z) * 0.5f};
  RwReal largest = 0;
  for (const RwV3d& v : morphTarget->verts) {
    RwV3d d{v.x - centre.x, v.y - centre.y, v.z - centre.z};
    // Squared distances order the same way as distances, so one square root after the loop is
    // enough.
    largest = std::max(largest, RwV3dDotProduct(&d, &d));
  }
  *sphere = {centre, std::sqrt(largest)};
  return morphTarget;
}

RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry) {
  return geometry ? static_cast<RwInt32>(geometry->materials.size()) : 0;
}

RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index) {
  if (!geometry || index < 0 || index >= static_cast<RwInt32>(geometry->materials.size())) return nullptr;
  return geometry->materials[static_cast<size_t>(index)];
}

RwInt32 RpGeometryAddMaterial(RpGeometry* geometry, RpMaterial* material) {
  // The last index that can be given out is 0x7FFE, which fits the signed 16-bit matIndex of a
  // triangle.
  if (!geometry || !material || geometry->materials.size() >= 0x7FFF) return -1;
  geometry->materials.push_back(RpMaterialAddRef(material));
  Edited(geometry);
  return static_cast<RwInt32>(geometry->materials.size() - 1);
}

// A callback returning null ends the walk early, and the geometry is returned either way. The
// callback must not add materials to this geometry, because growing the list invalidates the
// running iteration.
RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack callBack, void* data) {
  if (!geometry || !callBack) return geometry;
  for (RpMaterial* m : geometry->materials) {
    if (!callBack(m, data)) break;
  }
  return geometry;
}

RpGeometry* RpGeometryTriangleSetVertexIndices(RpGeometry* geometry, RpTriangle* triangle, RwUInt16 v1, RwUInt16 v2,
                                               RwUInt16 v3) {
  if (!geometry || !triangle) return nullptr;
  triangle->vertIndex[0] = v1;
  triangle->vertIndex[1] = v2;
  triangle->vertIndex[2] = v3;
  Edited(geometry);
  return geometry;
}

RpGeometry* RpGeometryTriangleSetMaterial(RpGeometry* geometry, RpTriangle* triangle, RpMaterial* material) {
  if (!geometry || !triangle || !material) return nullptr;
  // Finds the first match, so a material listed at positions 0 and 3 gives the triangle index 0.
  auto it = std::find(geometry->materials.begin(), geometry->materials.end(), material);
  RwInt32 index = it != geometry->materials.end() ? static_cast<RwInt32>(it - geometry->materials.begin())
                                                  : RpGeometryAddMaterial(geometry, material);
  // With the list full the triangle keeps its previous material.
  if (index < 0) return nullptr;
  triangle->matIndex = static_cast<RwInt16>(index);
  Edited(geometry);
  return geometry;
}

RpMaterial* RpGeometryTriangleGetMaterial(const RpGeometry* geometry, const RpTriangle* triangle) {
  if (!geometry || !triangle) return nullptr;
  return RpGeometryGetMaterial(geometry, triangle->matIndex);
}

RpGeometry* RpGeometryTransform(RpGeometry* geometry, const RwMatrix* matrix) {
  if (!geometry || !matrix) return nullptr;
  for (RpMorphTarget& t : geometry->morphTargets) {
    if (!t.verts.empty()) {
      // Source and destination are the same array, so the points are replaced in place.
      RwV3dTransformPoints(t.verts.data(), t.verts.data(), static_cast<RwInt32>(t.verts.size()), matrix);
    }
    for (RwV3d& n : t.normals) {
      RwV3dTransformVectors(&n, &n, 1, matrix);
      // A matrix that scales would leave the normals longer or shorter than one, hence the
      // renormalising.
      RwV3dNormalize(&n, &n);
    }
    // Must follow the point transform, as it measures the moved vertices. It writes the sphere
    // directly, so the counter is moved once after the loop for all targets.
    RpMorphTargetCalcBoundingSphere(&t, &t.boundingSphere);
  }
  ++geometry->sphereGeneration;
  Edited(geometry);
  return geometry;
}

RwInt32 RpGeometryRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                 RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::GeometryRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RpGeometryGetPluginOffset(RwUInt32 pluginID) { return kit::GeometryRegistry().GetOffset(pluginID); }
