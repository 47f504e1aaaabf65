/*
 * Tests the scene objects: geometries, atomics, clumps, lights and the world that holds them. Most
 * cases build on MakeBox, whose box has easily checked bounds, and then follow one object through
 * attach, change and destroy. The thread running through them is ownership: geometries and
 * materials are counted references, so a creator may let go once an atomic or a geometry holds
 * them. Atomics and lights only attach to a frame, whereas a destroyed clump takes its atomics and
 * frames along. Bounding spheres are cached, so the cases check when they go stale as well as
 * their values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/kit/Clump.h"
#include "platform/kit/Texture.h"
#include "platform/kit/World.h"

namespace {

// A cube-ish geometry: eight corners of the box (-1..3, 0..2, -1..1).
RpGeometry* MakeBox() {
  // The caller owns the one reference this returns. Only the vertices and the sphere are filled in
  // here; the normals, texture coordinates and triangles are not.
  RpGeometry* g = RpGeometryCreate(8, 2, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED);
  RpMorphTarget* t = RpGeometryGetMorphTarget(g, 0);
  RwV3d* v = RpMorphTargetGetVertices(t);
  int i = 0;
  // z runs fastest, so vertex 0 is (-1, 0, -1), vertex 1 is (-1, 0, 1) and vertex 7 is (3, 2, 1).
  for (float x : {-1.0f, 3.0f})
    for (float y : {0.0f, 2.0f})
      for (float z : {-1.0f, 1.0f}) v[i++] = {x, y, z};
  RwSphere s;
  // Calculating only fills the local sphere; the Set call after it is what stores the result in
  // the morph target, where the tests read it.
  RpMorphTargetCalcBoundingSphere(t, &s);
  RpMorphTargetSetBoundingSphere(t, &s);
  return g;
}

TEST(KitGeometry, CreateSizesTheArraysTheFormatAsksFor) {
  RpGeometry* g = RpGeometryCreate(4, 2, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(RpGeometryGetNumVertices(g), 4);
  EXPECT_EQ(RpGeometryGetNumTriangles(g), 2);
  EXPECT_EQ(RpGeometryGetNumTexCoordSets(g), 2);
  EXPECT_NE(RpGeometryGetPreLightColors(g), nullptr);
  EXPECT_NE(RpGeometryGetVertexTexCoords(g, rwTEXTURECOORDINATEINDEX1), nullptr);
  // The format asks for two sets, so index 3 names none and gives null.
  EXPECT_EQ(RpGeometryGetVertexTexCoords(g, 3), nullptr);
  // The format leaves out rpGEOMETRYNORMALS, so no normal array exists.
  EXPECT_EQ(RpMorphTargetGetVertexNormals(RpGeometryGetMorphTarget(g, 0)), nullptr);
  // The return value is the index of the first target added: one existed, so the new ones are 1
  // and 2, and 3 is past the end.
  EXPECT_EQ(RpGeometryAddMorphTargets(g, 2), 1);
  EXPECT_EQ(RpGeometryGetNumMorphTargets(g), 3);
  EXPECT_NE(RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 2)), nullptr);
  EXPECT_EQ(RpGeometryGetMorphTarget(g, 3), nullptr);
  // The count in bits 16-23 overrides the one- and two-set bits.
  RpGeometry* h = RpGeometryCreate(1, 0, rpGEOMETRYTEXTURED | (3u << 16));
  EXPECT_EQ(RpGeometryGetNumTexCoordSets(h), 3);
  RpGeometryDestroy(h);
  RpGeometryDestroy(g);
  // Counts out of range give null instead of a geometry, both below zero and, as with 70000
  // vertices, too high.
  EXPECT_EQ(RpGeometryCreate(-1, 0, 0), nullptr);
  EXPECT_EQ(RpGeometryCreate(70000, 0, 0), nullptr);
}

TEST(KitGeometry, BoundingSphereHoldsEveryVertex) {
  RpGeometry* g = MakeBox();
  const RwSphere* s = RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(g, 0));
  // The box spans 4 by 2 by 2, so its middle is (1, 1, 0) and the half sizes are 2, 1 and 1. A
  // corner is therefore sqrt(4 + 1 + 1) away, about 2.449.
  EXPECT_NEAR(s->center.x, 1, 1e-5f);
  EXPECT_NEAR(s->center.y, 1, 1e-5f);
  EXPECT_NEAR(s->center.z, 0, 1e-5f);
  EXPECT_NEAR(s->radius, std::sqrt(4.0f + 1.0f + 1.0f), 1e-5f);
  RpGeometryDestroy(g);
}

TEST(KitGeometry, MaterialsAreSharedByReferenceAndListsMayRepeat) {
  RpGeometry* g = MakeBox();
  RpMaterial* m = RpMaterialCreate();
  EXPECT_EQ(RpGeometryAddMaterial(g, m), 0);
  EXPECT_EQ(RpGeometryAddMaterial(g, m), 1);  // a model file may name it twice
  // One reference belongs to the creator and one to each of the two list entries, even though both
  // entries name the same material.
  EXPECT_EQ(m->refCount, 3);
  RpTriangle* tris = RpGeometryGetTriangles(g);
  // Setting a material that is already listed reuses its first entry, so the index is 0 and not 1.
  RpGeometryTriangleSetMaterial(g, &tris[1], m);
  EXPECT_EQ(tris[1].matIndex, 0);
  RpMaterial* other = RpMaterialCreate();
  // A material not yet in the list is appended behind the two entries of m, which gives index 2.
  RpGeometryTriangleSetMaterial(g, &tris[0], other);
  EXPECT_EQ(tris[0].matIndex, 2);
  EXPECT_EQ(RpGeometryTriangleGetMaterial(g, &tris[0]), other);
  // This drops the creator's reference only. The geometry's list still holds the material.
  RpMaterialDestroy(other);
  RpMaterialDestroy(m);
  // Reading m after its destroy call is valid because the two list entries keep it alive: 3 - 1 =
  // 2.
  EXPECT_EQ(m->refCount, 2);
  RpGeometryDestroy(g);
}

TEST(KitGeometry, TransformScalesPositionsAndTheSphere) {
  RpGeometry* g = MakeBox();
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  RwV3d half{0.5f, 0.5f, 0.5f};
  // REPLACE discards what the matrix held, leaving a pure scale by one half.
  RwMatrixScale(&m, &half, rwCOMBINEREPLACE);
  RpGeometryTransform(g, &m);
  const RwSphere* s = RpMorphTargetGetBoundingSphere(RpGeometryGetMorphTarget(g, 0));
  // The stored sphere has to follow the vertices: half of sqrt(6) is about 1.225.
  EXPECT_NEAR(s->radius, 0.5f * std::sqrt(6.0f), 1e-5f);
  RpGeometryDestroy(g);
}

TEST(KitAtomic, FlagsCallbackAndSpheres) {
  RpAtomic* a = RpAtomicCreate();
  EXPECT_EQ(RpAtomicGetFlags(a), static_cast<RwUInt32>(rpATOMICRENDER | rpATOMICCOLLISIONTEST));
  EXPECT_EQ(RpAtomicGetRenderCallBack(a), AtomicDefaultRenderCallBack);
  RpAtomicSetRenderCallBack(a, [](RpAtomic* x) { return x; });
  EXPECT_NE(RpAtomicGetRenderCallBack(a), AtomicDefaultRenderCallBack);
  // Null does not leave the atomic without a callback; it restores the default one.
  RpAtomicSetRenderCallBack(a, nullptr);
  EXPECT_EQ(RpAtomicGetRenderCallBack(a), AtomicDefaultRenderCallBack);

  RpGeometry* g = MakeBox();
  RpAtomicSetGeometry(a, g, 0);
  RpGeometryDestroy(g);  // the atomic keeps it alive
  // Setting a geometry only marks the sphere stale. The getter below brings it up to date and
  // clears the mark, so the order of these three checks matters.
  EXPECT_TRUE(RpAtomicBoundingSphereIsStale(a));
  EXPECT_NEAR(RpAtomicGetBoundingSphere(a)->radius, std::sqrt(6.0f), 1e-5f);
  EXPECT_FALSE(RpAtomicBoundingSphereIsStale(a));

  RwFrame* f = RwFrameCreate();
  RwV3d t{10, 0, 0};
  RwV3d twice{2, 2, 2};
  // The scale goes in first and the translation is concatenated after it, so the offset of 10 is
  // not doubled. The local centre (1, 1, 0) becomes (2, 2, 0) and then (12, 2, 0), and the radius
  // doubles.
  RwFrameScale(f, &twice, rwCOMBINEREPLACE);
  RwFrameTranslate(f, &t, rwCOMBINEPOSTCONCAT);
  RpAtomicSetFrame(a, f);
  // The frame lists what is attached to it, which lets the test see the atomic leave again on
  // destroy.
  EXPECT_EQ(f->objects.size(), 1u);
  const RwSphere* w = RpAtomicGetWorldBoundingSphere(a);
  EXPECT_NEAR(w->center.x, 12, 1e-5f);
  EXPECT_NEAR(w->center.y, 2, 1e-5f);
  EXPECT_NEAR(w->radius, 2 * std::sqrt(6.0f), 1e-4f);

  // Scaling the geometry makes the atomic's sphere stale.
  RwMatrix m;
  RwMatrixSetIdentity(&m);
  RwV3d half{0.5f, 0.5f, 0.5f};
  RwMatrixScale(&m, &half, rwCOMBINEREPLACE);
  RpGeometryTransform(RpAtomicGetGeometry(a), &m);
  EXPECT_TRUE(RpAtomicBoundingSphereIsStale(a));
  EXPECT_NEAR(RpAtomicGetBoundingSphere(a)->radius, 0.5f * std::sqrt(6.0f), 1e-5f);

  RpAtomicDestroy(a);
  // Destroying the atomic takes it off the frame's list but leaves the frame itself, which the
  // test still has to destroy.
  EXPECT_TRUE(f->objects.empty());
  RwFrameDestroy(f);
}

TEST(KitClump, AtomicsKeepTheOrderTheyWereAddedIn) {
  RpClump* clump = RpClumpCreate();
  RwFrame* root = RwFrameCreate();
  RpClumpSetFrame(clump, root);
  std::vector<RpAtomic*> atomics;
  for (int i = 0; i < 5; ++i) {
    RpAtomic* a = RpAtomicCreate();
    RwFrame* f = RwFrameCreate();
    // Each atomic gets a frame below the clump's root, so destroying the clump at the end reaches
    // these frames too.
    RwFrameAddChild(root, f);
    RpAtomicSetFrame(a, f);
    RpClumpAddAtomic(clump, a);
    atomics.push_back(a);
  }
  std::vector<RpAtomic*> seen;
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* a, void* d) {
        static_cast<std::vector<RpAtomic*>*>(d)->push_back(a);
        return a;
      },
      &seen);
  EXPECT_EQ(seen, atomics);
  // A callback may destroy the atomic it is handed.
  RpClumpForAllAtomics(
      clump,
      [](RpAtomic* a, void* d) {
        // The walk has to survive its list shrinking under it. The vector keeps the freed pointer
        // at index 2, which from here on may not be dereferenced.
        if (a == static_cast<std::vector<RpAtomic*>*>(d)->at(2)) RpAtomicDestroy(a);
        return a;
      },
      &atomics);
  EXPECT_EQ(RpClumpGetNumAtomics(clump), 4);
  // The gap closes without reordering: the atomic that was at index 3 moves down to 2.
  EXPECT_EQ(clump->atomics[2], atomics[3]);
  EXPECT_EQ(RpAtomicGetClump(atomics[0]), clump);
  RpClumpDestroy(clump);  // atomics and frames go with it
}

TEST(KitClump, CloneSharesGeometryAndCopiesTheHierarchy) {
  RpClump* clump = RpClumpCreate();
  RwFrame* root = RwFrameCreate();
  RwFrame* child = RwFrameCreate();
  RwFrameAddChild(root, child);
  RwV3d t{0, 5, 0};
  // The offset sits on the child and not on the root, so the copy can only reach y = 5 if the
  // child's matrix was cloned and linked below the new root.
  RwFrameTranslate(child, &t, rwCOMBINEREPLACE);
  RpClumpSetFrame(clump, root);
  RpAtomic* a = RpAtomicCreate();
  RpGeometry* g = MakeBox();
  RpAtomicSetGeometry(a, g, 0);
  // After this the atomic holds the only reference, so the counts below show exactly what cloning
  // adds and removes.
  RpGeometryDestroy(g);
  RpAtomicSetFrame(a, child);
  RpClumpAddAtomic(clump, a);

  RpClump* copy = RpClumpClone(clump);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(RpClumpGetNumAtomics(copy), 1);
  RpAtomic* ca = copy->atomics[0];
  EXPECT_EQ(RpAtomicGetGeometry(ca), g);
  // One reference for each of the two atomics: the clone shares the geometry and does not copy its
  // vertices.
  EXPECT_EQ(g->refCount, 2);
  EXPECT_NE(RpAtomicGetFrame(ca), child);
  // The cloned atomic must hang in the cloned hierarchy. If it still used the old child, moving
  // the copy would have no effect on it.
  EXPECT_EQ(RwFrameGetRoot(RpAtomicGetFrame(ca)), RpClumpGetFrame(copy));
  EXPECT_NEAR(RwFrameGetLTM(RpAtomicGetFrame(ca))->pos.y, 5, 1e-5f);
  RpClumpDestroy(copy);
  EXPECT_EQ(g->refCount, 1);
  RpClumpDestroy(clump);
}

TEST(KitClump, DestroyLeavesTheWorld) {
  // The upper corner comes first in the box, then the lower one.
  RwBBox box{{10, 10, 10}, {0, 0, 0}};
  RpWorld* world = RpWorldCreate(&box);
  RpClump* clump = RpClumpCreate();
  RpWorldAddClump(world, clump);
  EXPECT_EQ(RpClumpGetWorld(clump), world);
  // The clump is still in the world here. Its destruction has to take it off the world's list, or
  // the world would keep a pointer to freed memory.
  RpClumpDestroy(clump);
  EXPECT_EQ(RpWorldGetNumClumps(world), 0);
  RpWorldDestroy(world);
}

TEST(KitLight, KindsAndProperties) {
  // An unknown type gives null.
  EXPECT_EQ(RpLightCreate(42), nullptr);
  for (RwInt32 type : {rpLIGHTAMBIENT, rpLIGHTDIRECTIONAL, rpLIGHTPOINT, rpLIGHTSPOT}) {
    RpLight* l = RpLightCreate(type);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(RpLightGetType(l), type);
    RwRGBAReal c{0.5f, 0.25f, 1, 1};
    RpLightSetColor(l, &c);
    // Radius and cone angle are stored for each of the four types, also for those such as ambient
    // that have no cone.
    RpLightSetRadius(l, 30);
    RpLightSetConeAngle(l, 0.5f);
    EXPECT_EQ(RpLightGetColor(l)->green, 0.25f);
    EXPECT_EQ(RpLightGetRadius(l), 30);
    EXPECT_EQ(RpLightGetConeAngle(l), 0.5f);
    RwFrame* f = RwFrameCreate();
    RpLightSetFrame(l, f);
    EXPECT_EQ(RpLightGetFrame(l), f);
    RwBBox box{{1, 1, 1}, {0, 0, 0}};
    RpWorld* w = RpWorldCreate(&box);
    RpWorldAddLight(w, l);
    EXPECT_EQ(RpLightGetWorld(l), w);
    // The light is attached to both a world and a frame. Destroying it must unlink it from both
    // while leaving them alive, which is why they are destroyed separately afterwards.
    RpLightDestroy(l);
    EXPECT_TRUE(w->lights.empty());
    EXPECT_TRUE(f->objects.empty());
    RpWorldDestroy(w);
    RwFrameDestroy(f);
  }
}

}  // namespace
