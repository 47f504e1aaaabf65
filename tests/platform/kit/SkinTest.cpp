/*
 * Checks skinning of a small two-bone arm against positions worked out by hand, then reads and
 * writes skin data as geometry and atomic extension chunks. A pose flows from the animation to the
 * hierarchy, whose update fills one matrix per bone; computing vertices then blends those matrices
 * by each vertex's weights. The matrices must therefore be updated after the pose or the hierarchy
 * flags change and before vertices are computed. The chunk tests cover a round trip, an older
 * layout and malformed data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/Plugin.h"
#include "platform/kit/Skin.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;
using kittest::WriteToMemory;

// A two-bone arm: bone 0 at the origin, bone 1 one unit up, hanging on a
// root frame that also carries the skinned atomic. Three vertices: one on
// each bone and one at the joint weighted half and half.
class KitSkin : public kittest::KitPluginTest {
 protected:
  void SetUp() override {
    kittest::KitPluginTest::SetUp();
    root_ = RwFrameCreate();
    bone0_ = RwFrameCreate();
    bone1_ = RwFrameCreate();
    RwFrameAddChild(root_, bone0_);
    RwFrameAddChild(bone0_, bone1_);
    const RwV3d up = {0, 1, 0};
    // The offset is relative to bone0_, the parent, so the joint lies at y = 1 in the root's
    // space.
    RwFrameTranslate(bone1_, &up, rwCOMBINEREPLACE);
    RpHAnimFrameSetID(bone0_, 0);
    RpHAnimFrameSetID(bone1_, 1);
    const RwInt32 flags[] = {0, rpHANIMPOPPARENTMATRIX};
    hierarchy_ = RpHAnimHierarchyCreate(2, flags, nullptr, 0, 36);
    RpHAnimFrameSetHierarchy(bone0_, hierarchy_);
    RpHAnimHierarchySetFlags(hierarchy_, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
    // Attached last, once the frames carry their ids and the hierarchy has its flags.
    RpHAnimHierarchyAttach(hierarchy_);

    geometry_ = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
    RpMorphTarget* target = RpGeometryGetMorphTarget(geometry_, 0);
    const RwV3d verts[] = {{0, 0.5f, 0}, {0, 1.5f, 0}, {0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
      RpMorphTargetGetVertices(target)[i] = verts[i];
      // The normals point along x so that a bend about z visibly turns them.
      RpMorphTargetGetVertexNormals(target)[i] = {1, 0, 0};
    }
    const RwMatrixWeights weights[] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    // One byte per weight, lowest byte first: 0x0100 pairs the first weight with bone 0 and the
    // second with bone 1.
    const RwUInt32 indices[] = {0x00, 0x01, 0x0100};
    RwMatrix inverse[2];
    RwMatrixSetIdentity(&inverse[0]);
    const RwV3d down = {0, -1, 0};
    // Undoes bone 1's rest position: the vertex at y = 1.5 becomes 0.5 in the bone's own space.
    RwMatrixTranslate(RwMatrixSetIdentity(&inverse[1]), &down, rwCOMBINEREPLACE);
    skin_ = RpSkinCreate(3, 2, weights, indices, inverse);
    ASSERT_NE(skin_, nullptr);
    // The geometry takes the skin over, so TearDown destroys geometry_ and not skin_.
    ASSERT_TRUE(RpSkinGeometrySetSkin(geometry_, skin_));

    atomic_ = RpAtomicCreate();
    RpAtomicSetGeometry(atomic_, geometry_, 0);
    RpAtomicSetFrame(atomic_, root_);
    RpSkinAtomicSetHAnimHierarchy(atomic_, hierarchy_);
  }

  void TearDown() override {
    RpAtomicDestroy(atomic_);
    RpGeometryDestroy(geometry_);
    RwFrameDestroyHierarchy(root_);
    // Destroyed after the frames that carry the hierarchy using it. It is still null in tests that
    // never call Bend.
    RpHAnimAnimationDestroy(animation_);
    kittest::KitPluginTest::TearDown();
  }

  // Bone 1 bent by `degrees` about z at its joint.
  void Bend(float degrees) {
    // Call this at most once per test: animation_ keeps a single animation and TearDown frees that
    // one. It has one key frame per bone.
    animation_ = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 2, 0, 1.0f);
    const RwV3d z = {0, 0, 1};
    RtQuatSetFromAxisAngle(&animation_->frames[1].q, &z, degrees);
    // The key frame's translation takes the place of the frame's own, so bone 1's offset from bone
    // 0 has to be repeated here.
    animation_->frames[1].t = {0, 1, 0};
    ASSERT_TRUE(RpHAnimHierarchySetCurrentAnim(hierarchy_, animation_));
    ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(hierarchy_));
  }

  static void ExpectNear(const RwV3d& a, RwV3d b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
  }

  RwFrame* root_ = nullptr;
  RwFrame* bone0_ = nullptr;
  RwFrame* bone1_ = nullptr;
  RpHAnimHierarchy* hierarchy_ = nullptr;
  RpHAnimAnimation* animation_ = nullptr;
  RpGeometry* geometry_ = nullptr;
  RpSkin* skin_ = nullptr;
  RpAtomic* atomic_ = nullptr;
};

TEST_F(KitSkin, ATwoBoneArmBentNinetyDegrees) {
  const RwV3d far = {10, 0, 0};  // the model's place in the world does not matter
  RwFrameTranslate(root_, &far, rwCOMBINEREPLACE);
  Bend(90);
  RwV3d positions[3], normals[3];
  ASSERT_TRUE(RpSkinAtomicComputeVertices(atomic_, positions, normals));
  ExpectNear(positions[0], {0, 0.5f, 0});
  // In bone space the vertex is (0,0.5,0); the bend makes it (-0.5,0,0), and the joint's height
  // lifts it to (-0.5,1,0).
  ExpectNear(positions[1], {-0.5f, 1, 0});
  // The joint does not move under either bone, so blending the two leaves it in place.
  ExpectNear(positions[2], {0, 1, 0});
  ExpectNear(normals[0], {1, 0, 0});
  ExpectNear(normals[1], {0, 1, 0});
  // Half of (1,0,0) plus half of (0,1,0) is (0.5,0.5,0), which must be brought back to unit
  // length.
  ExpectNear(normals[2], {std::sqrt(0.5f), std::sqrt(0.5f), 0});
}

TEST_F(KitSkin, VerticesComeOutInTheAtomicsOwnSpace) {
  RwFrame* beside = RwFrameCreate();
  const RwV3d offset = {0, 0, 3};
  RwFrameTranslate(beside, &offset, rwCOMBINEREPLACE);
  // As a child of root_ the frame is freed with the hierarchy in TearDown.
  RwFrameAddChild(root_, beside);
  RpAtomicSetFrame(atomic_, beside);
  Bend(90);
  RwV3d positions[3];
  ASSERT_TRUE(RpSkinAtomicComputeVertices(atomic_, positions, nullptr));
  // The arm stays at z = 0 under the root while the atomic sits at z = 3, so seen from the atomic
  // it is at -3.
  ExpectNear(positions[1], {-0.5f, 1, -3});
  // The same with the bone array in hierarchy space.
  RpHAnimHierarchySetFlags(hierarchy_, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES);
  // The array still holds world matrices until this update, and reading those as hierarchy-space
  // ones would misplace the vertices.
  RpHAnimHierarchyUpdateMatrices(hierarchy_);
  ASSERT_TRUE(RpSkinAtomicComputeVertices(atomic_, positions, nullptr));
  ExpectNear(positions[1], {-0.5f, 1, -3});
}

TEST_F(KitSkin, AScaledBoneMatrixHidesItsVertices) {
  Bend(0);
  const RwV3d zero = {0, 0, 0};
  // Must follow Bend, because another update would overwrite the scaled matrix. PRECONCAT shrinks
  // in bone space, so (0,0.5,0) becomes the bone's origin and lands on the joint.
  RwMatrixScale(&RpHAnimHierarchyGetMatrixArray(hierarchy_)[1], &zero, rwCOMBINEPRECONCAT);
  RwV3d positions[3];
  ASSERT_TRUE(RpSkinAtomicComputeVertices(atomic_, positions, nullptr));
  ExpectNear(positions[1], {0, 1, 0});  // collapsed onto the joint
}

TEST_F(KitSkin, WithoutAHierarchyTheBindPoseIsDrawn) {
  RpSkinAtomicSetHAnimHierarchy(atomic_, nullptr);
  RwV3d positions[3];
  // False means no skinning took place, yet the positions are still filled with the unposed
  // vertices.
  EXPECT_FALSE(RpSkinAtomicComputeVertices(atomic_, positions, nullptr));
  ExpectNear(positions[1], {0, 1.5f, 0});
  RpAtomic* bare = RpAtomicCreate();
  // This atomic has no geometry at all, so there is nothing to compute.
  EXPECT_FALSE(RpSkinAtomicComputeVertices(bare, positions, nullptr));
  RpAtomicDestroy(bare);
}

TEST_F(KitSkin, GeometryChunkRoundTrip) {
  std::vector<uint8_t> bytes =
      WriteToMemory([&](RwStream* s) { return kit::GeometryPluginStreams().WriteExtension(s, geometry_) != FALSE; });
  // Two 12-byte chunk headers and a 4-byte bone count, then 4 + 16 bytes of indices and weights
  // per vertex and 4 + 64 bytes per bone: 224 in total.
  ASSERT_EQ(bytes.size(), 12u + 12u + 4u + 3u * 20u + 2u * 68u);
  // The chunk stores no vertex count, so the receiving geometry must already have the same three
  // vertices.
  RpGeometry* back = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS);
  RwStream* s = OpenRead(bytes);
  ASSERT_TRUE(kit::GeometryPluginStreams().ReadExtension(s, back));
  RwStreamClose(s, nullptr);
  const RpSkin* skin = RpSkinGeometryGetSkin(back);
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(RpSkinGetNumBones(skin), 2);
  EXPECT_EQ(RpSkinGetVertexBoneIndices(skin)[2], 0x0100u);
  EXPECT_EQ(RpSkinGetVertexBoneWeights(skin)[2].w1, 0.5f);
  EXPECT_EQ(RpSkinGetSkinToBoneMatrices(skin)[1].pos.y, -1.0f);
  RpGeometryDestroy(back);
}

TEST_F(KitSkin, TheOlderAtomicFormFillsOnlyAnUnskinnedGeometry) {
  Bytes older;
  older.I32(1).I32(0);                       // one bone, 4 skipped bytes
  for (int v = 0; v < 3; ++v) older.U32(0);  // indices
  for (int v = 0; v < 3; ++v) older.F32(1).F32(0).F32(0).F32(0);
  older.I32(0).I32(0).I32(0);  // tag, 8 skipped bytes
  // A matrix of 16 floats, four per vector; the fourth of each group is padding, which is why the
  // last value can be 0.
  for (float f : {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.f}) older.F32(f);
  std::vector<uint8_t> bytes = Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_SKINPLUGIN, older)).data;

  RwStream* s = OpenRead(bytes);
  ASSERT_TRUE(kit::AtomicPluginStreams().ReadExtension(s, atomic_));  // already skinned: skipped
  RwStreamClose(s, nullptr);
  // The read succeeds but must leave the existing skin object in place.
  EXPECT_EQ(RpSkinGeometryGetSkin(geometry_), skin_);

  RpGeometry* plain = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS);
  RpAtomic* other = RpAtomicCreate();
  RpAtomicSetGeometry(other, plain, 0);
  s = OpenRead(bytes);
  ASSERT_TRUE(kit::AtomicPluginStreams().ReadExtension(s, other));
  RwStreamClose(s, nullptr);
  ASSERT_NE(RpSkinGeometryGetSkin(plain), nullptr);
  EXPECT_EQ(RpSkinGetNumBones(RpSkinGeometryGetSkin(plain)), 1);
  RpAtomicDestroy(other);
  RpGeometryDestroy(plain);
}

TEST_F(KitSkin, BadSkinChunksFail) {
  auto chunk = [](int32_t bones, RwUInt32 index, float weight) {
    Bytes body;
    body.I32(bones);
    for (int v = 0; v < 3; ++v) body.U32(index);
    for (int v = 0; v < 3; ++v) body.F32(weight).F32(0).F32(0).F32(0);
    // Writes at most four bones whatever count was declared, so 300 promises more data than
    // follows and -1 has none.
    for (int b = 0; b < bones && b < 4; ++b) {
      body.I32(b);
      // Elements 0, 5, 10 and 15 are the diagonal, so this is an identity matrix.
      for (int i = 0; i < 16; ++i) body.F32(i % 5 == 0 ? 1.0f : 0.0f);
    }
    return Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_SKINPLUGIN, body)).data;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool ok;
  };
  // With two bones the valid indices are 0 and 1. In 0x0500 the second byte names bone 5, but its
  // weight is 0, so it is accepted; index 2 carries weight 1 and is refused.
  const Case cases[] = {
      {"good", chunk(2, 1, 1), true},
      {"an unweighted index may be anything", chunk(2, 0x0500, 1), true},
      {"weighted bone index past the bones", chunk(2, 2, 1), false},
      {"more bones than the chunk holds", chunk(300, 0, 1), false},
      {"negative bone count", chunk(-1, 0, 1), false},
      {"weight not a number", chunk(2, 0, std::nanf("")), false},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new geometry for each case, so a skin from an earlier one cannot hide a failure.
    RpGeometry* g = RpGeometryCreate(3, 0, rpGEOMETRYPOSITIONS);
    std::vector<uint8_t> bytes = c.bytes;
    RwStream* s = OpenRead(bytes);
    EXPECT_EQ(kit::GeometryPluginStreams().ReadExtension(s, g) != FALSE, c.ok);
    // A refused chunk must leave no skin attached, not even a partly read one.
    EXPECT_EQ(RpSkinGeometryGetSkin(g) != nullptr, c.ok);
    RwStreamClose(s, nullptr);
    RpGeometryDestroy(g);
  }
}

}  // namespace
