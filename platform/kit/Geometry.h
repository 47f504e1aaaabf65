#pragma once
// Geometries: vertex data (positions and normals per morph target, prelit
// colours, texture-coordinate sets), triangles with a material index each,
// and the material list those indices point into. Shared between atomics by
// reference count.
#include <vector>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Material.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"
#include "platform/kit/Stream.h"

// Format flags (the same bits the model files carry).
enum RpGeometryFlag : RwUInt32 {
  rpGEOMETRYTRISTRIP = 0x1,
  rpGEOMETRYPOSITIONS = 0x2,
  rpGEOMETRYTEXTURED = 0x4,  // one texture-coordinate set
  rpGEOMETRYPRELIT = 0x8,
  rpGEOMETRYNORMALS = 0x10,
  rpGEOMETRYLIGHT = 0x20,
  rpGEOMETRYMODULATEMATERIALCOLOR = 0x40,
  rpGEOMETRYTEXTURED2 = 0x80,             // two texture-coordinate sets
  rpGEOMETRYTEXCOORDSETSMASK = 0xFF0000,  // a count here overrides TEXTURED/TEXTURED2
  rpGEOMETRYNATIVE = 0x1000000,
};

// Texture-coordinate sets are numbered from 1 in the kit's accessors.
constexpr RwInt32 rwMAXTEXTURECOORDS = 8;
enum RwTextureCoordinateIndex : RwInt32 {
  rwTEXTURECOORDINATEINDEX0 = 1,
  rwTEXTURECOORDINATEINDEX1 = 2,
};

struct RwTexCoords {
  RwReal u;
  RwReal v;
};

// Three vertex indices (in drawing order) and a material list index.
struct RpTriangle {
  RwUInt16 vertIndex[3];
  RwInt16 matIndex;
};

struct RpGeometry;

struct RpMorphTarget {
  RpGeometry* parentGeom = nullptr;
  RwSphere boundingSphere{{0, 0, 0}, 0};
  std::vector<RwV3d> verts;    // numVertices entries when the geometry has positions
  std::vector<RwV3d> normals;  // numVertices entries when it has normals
};

struct RpGeometry {
  RwObject object;  // type rpGEOMETRY
  RwUInt32 flags = 0;
  RwInt16 refCount = 1;
  RwInt32 numTriangles = 0;
  RwInt32 numVertices = 0;
  RwInt32 numTexCoordSets = 0;
  // Lighting factors the model file gives the geometry; 16-byte material
  // records take theirs from here.
  RwSurfaceProperties surfaceProps{1.0f, 1.0f, 1.0f};
  std::vector<RpMaterial*> materials;  // one reference per entry; entries may repeat
  std::vector<RpTriangle> triangles;
  std::vector<RwRGBA> preLitLum;  // numVertices entries when prelit
  std::vector<RwTexCoords> texCoords[rwMAXTEXTURECOORDS];
  std::vector<RpMorphTarget> morphTargets;
  // Counts changes of the vertex positions, so atomics know their bounding
  // sphere is stale.
  RwUInt32 sphereGeneration = 0;
  // Counts possible changes of anything drawn (vertex arrays, triangles,
  // materials, flags): every editing call and every accessor that hands out
  // a writable array counts one, so a drawing back end that keeps copies of
  // the data knows to take them again. Code writing the members directly
  // must end its edit with RpGeometryUnlock.
  RwUInt32 editGeneration = 0;
};

using RpGeometryCallBack = RpGeometry* (*)(RpGeometry* geometry, void* data);

// A geometry of `numVerts` vertices and `numTriangles` triangles with one
// morph target; `format` says which vertex arrays exist (flags above).
// Null (with a diagnostic) for negative counts or more than 65536 vertices.
RpGeometry* RpGeometryCreate(RwInt32 numVerts, RwInt32 numTriangles, RwUInt32 format);
// Drops one reference; the last one frees the geometry and its material
// references.
RwBool RpGeometryDestroy(RpGeometry* geometry);
RpGeometry* RpGeometryAddRef(RpGeometry* geometry);
// Present for code written against the kit; vertex data here is always
// writable. Unlock recounts the generations so atomics resync their spheres
// and the back end takes the edited data again.
RpGeometry* RpGeometryLock(RpGeometry* geometry, RwInt32 lockMode);
RpGeometry* RpGeometryUnlock(RpGeometry* geometry);

RwUInt32 RpGeometryGetFlags(const RpGeometry* geometry);
RpGeometry* RpGeometrySetFlags(RpGeometry* geometry, RwUInt32 flags);
RwInt32 RpGeometryGetNumVertices(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumTriangles(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumMorphTargets(const RpGeometry* geometry);
RwInt32 RpGeometryGetNumTexCoordSets(const RpGeometry* geometry);
RpTriangle* RpGeometryGetTriangles(RpGeometry* geometry);
RwRGBA* RpGeometryGetPreLightColors(RpGeometry* geometry);
// index is rwTEXTURECOORDINATEINDEX0 (1) for the first set; null when the set
// does not exist.
RwTexCoords* RpGeometryGetVertexTexCoords(RpGeometry* geometry, RwInt32 index);

// Adds `count` morph targets (copies of nothing: positions and normals sized
// as the geometry says, zeroed); returns the index of the first, -1 on bad
// input.
RwInt32 RpGeometryAddMorphTargets(RpGeometry* geometry, RwInt32 count);
RpMorphTarget* RpGeometryGetMorphTarget(RpGeometry* geometry, RwInt32 index);
RwV3d* RpMorphTargetGetVertices(RpMorphTarget* morphTarget);
RwV3d* RpMorphTargetGetVertexNormals(RpMorphTarget* morphTarget);
const RwSphere* RpMorphTargetGetBoundingSphere(const RpMorphTarget* morphTarget);
RpMorphTarget* RpMorphTargetSetBoundingSphere(RpMorphTarget* morphTarget, const RwSphere* sphere);
// The sphere around the box of the target's positions (centre = box centre,
// radius = largest distance from it to a vertex). A target without vertices
// gets the zero sphere.
const RpMorphTarget* RpMorphTargetCalcBoundingSphere(const RpMorphTarget* morphTarget, RwSphere* sphere);

// Materials: the list a triangle's matIndex points into.
RwInt32 RpGeometryGetNumMaterials(const RpGeometry* geometry);
RpMaterial* RpGeometryGetMaterial(const RpGeometry* geometry, RwInt32 index);
// Appends the material (taking a reference) even when the list already holds
// it - model files may name one material at two positions. Returns its index.
RwInt32 RpGeometryAddMaterial(RpGeometry* geometry, RpMaterial* material);
RpGeometry* RpGeometryForAllMaterials(RpGeometry* geometry, RpMaterialCallBack callBack, void* data);
RpGeometry* RpGeometryTriangleSetVertexIndices(RpGeometry* geometry, RpTriangle* triangle, RwUInt16 v1, RwUInt16 v2,
                                               RwUInt16 v3);
// Sets the triangle's material, adding it to the list when not there yet.
RpGeometry* RpGeometryTriangleSetMaterial(RpGeometry* geometry, RpTriangle* triangle, RpMaterial* material);
RpMaterial* RpGeometryTriangleGetMaterial(const RpGeometry* geometry, const RpTriangle* triangle);

// Transforms every morph target's positions (and normals, by the matrix's
// 3x3 part, renormalised) and recomputes their bounding spheres.
RpGeometry* RpGeometryTransform(RpGeometry* geometry, const RwMatrix* matrix);

// Reads a geometry chunk's body; the stream is bounded to it (entered with
// RwStreamEnterChunk after RwStreamFindChunk(stream, rwID_GEOMETRY, ...)).
// Null, with the kit's error set, on bad data (an index past its list, counts
// larger than the chunk, pre-instanced native data) or a short read.
RpGeometry* RpGeometryStreamRead(RwStream* stream);

RwInt32 RpGeometryRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                 RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RpGeometryGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& GeometryRegistry();
}  // namespace kit
