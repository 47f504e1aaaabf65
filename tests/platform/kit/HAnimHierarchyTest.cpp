/*
 * Builds small skeletons of frames and nodes and checks how the hierarchy API links them, poses
 * them and stores them. A typical test makes frames with node ids, creates a hierarchy from
 * parallel id and flag arrays, hangs it on a bone frame and attaches it, so that nodes find their
 * frames. It then sets an animation and a time, updates, and reads the results from the matrix
 * array and the frames. The order matters: the animation must be set before time can advance, and
 * matrices are read after an update. Frame trees take their hierarchy with them when destroyed,
 * while animations are destroyed separately.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Plugin.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;
using kittest::WriteToMemory;

// Frame and Pose hand out raw objects that the fixture does not track, so each test destroys what
// it made.
class KitHAnimHierarchy : public kittest::KitPluginTest {
 protected:
  // Makes a frame whose position is relative to its parent, because the translation replaces the
  // frame's own matrix. With a parent given, the new frame is freed along with that parent's tree.
  RwFrame* Frame(RwFrame* parent, RwInt32 id, RwV3d at = {0, 0, 0}) {
    RwFrame* f = RwFrameCreate();
    RpHAnimFrameSetID(f, id);
    RwFrameTranslate(f, &at, rwCOMBINEREPLACE);
    if (parent) RwFrameAddChild(parent, f);
    return f;
  }

  // One key per node at time 0: a constant pose of translations.
  static RpHAnimAnimation* Pose(const std::vector<RwV3d>& translations) {
    // The key count equals the node count here, which a hierarchy checks: the two-key pose further
    // down is refused by a one-node hierarchy.
    auto* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, static_cast<RwInt32>(translations.size()), 0, 1.0f);
    // Just the translation is written. Time and rotation stay as creation left them, and the sums
    // in the tree test need that rotation to turn nothing.
    for (size_t i = 0; i < translations.size(); ++i) a->frames[i].t = translations[i];
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(RpHAnimAnimationMakeIndex(a));
    return a;
  }
};

TEST_F(KitHAnimHierarchy, NodesAttachToFramesByNodeId) {
  RwFrame* root = Frame(nullptr, rpHANIMNOID);
  RwFrame* bone = Frame(root, 10);
  RwFrame* third = Frame(bone, 30);  // added before the node with id 20
  RwFrame* second = Frame(bone, 20);
  Frame(second, 99);  // a frame with an id the hierarchy does not have
  const RwInt32 ids[] = {10, 20, 30, 40};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(4, nullptr, ids, 0, 36);
  // The hierarchy sits on the bone, not on the root. The finds below show the search running down
  // the tree: root reaches it through its child, but third gets null although its parent owns one.
  RpHAnimFrameSetHierarchy(bone, h);
  EXPECT_EQ(RpHAnimFrameFindHierarchy(root), h);
  EXPECT_EQ(RpHAnimFrameFindHierarchy(bone), h);
  EXPECT_EQ(RpHAnimFrameFindHierarchy(third), nullptr);

  ASSERT_EQ(RpHAnimHierarchyAttach(h), h);
  EXPECT_EQ(h->nodeInfo[0].pFrame, bone);
  // Node order comes from the ids array, not from the order of the frames: id 20 is node 1 though
  // its frame was added after the one with id 30.
  EXPECT_EQ(h->nodeInfo[1].pFrame, second);
  EXPECT_EQ(h->nodeInfo[2].pFrame, third);
  // No frame carries id 40, so the node stays without one and the attach still succeeds.
  EXPECT_EQ(h->nodeInfo[3].pFrame, nullptr);
  EXPECT_EQ(RpHAnimIDGetIndex(h, 30), 2);
  // 99 is on a frame but is no node, and the lookup goes by nodes.
  EXPECT_EQ(RpHAnimIDGetIndex(h, 99), -1);

  // A bone frame that goes leaves no dangling link; the owner frame takes the
  // hierarchy with it.
  RwFrameDestroy(third);
  EXPECT_EQ(h->nodeInfo[2].pFrame, nullptr);
  RwFrameDestroyHierarchy(root);
}

TEST_F(KitHAnimHierarchy, UpdateWritesBoneFramesAndWorldMatrices) {
  // The root lies outside the hierarchy and is moved to x = 5, so world matrices can be told from
  // those relative to the root.
  RwFrame* root = Frame(nullptr, rpHANIMNOID, {5, 0, 0});
  RwFrame* bone0 = Frame(root, 1);
  RwFrame* bone1 = Frame(bone0, 2);
  const RwInt32 ids[] = {1, 2};
  const RwInt32 flags[] = {0, rpHANIMPOPPARENTMATRIX};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(2, flags, ids, 0, 36);
  RpHAnimFrameSetHierarchy(bone0, h);
  RpHAnimHierarchySetFlags(h, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  RpHAnimHierarchyAttach(h);

  // Node 1 sits one unit up and turns 90 degrees about z over one second.
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 4, 0, 1.0f);
  const RwV3d z = {0, 0, 1};
  a->frames[1].t = {0, 1, 0};
  // The first value in a key is the index of the same node's previous key: key 2 follows key 0,
  // and key 3 follows key 1. The first two keys are the start poses at time 0.
  a->frames[2] = {0, 1.0f, {{0, 0, 0}, 1}, {0, 0, 0}};
  a->frames[3] = {1, 1.0f, {}, {0, 1, 0}};
  RtQuatSetFromAxisAngle(&a->frames[3].q, &z, 90);
  ASSERT_TRUE(RpHAnimHierarchySetCurrentAnim(h, a));
  // Time 1 is the end of the animation, so the last keys apply in full with no blending.
  ASSERT_TRUE(RpHAnimHierarchySetCurrentAnimTime(h, 1.0f));
  ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(h));

  const RwMatrix* bones = RpHAnimHierarchyGetMatrixArray(h);
  // World position of node 1: 5 from the root, 0 from node 0 and (0, 1, 0) of its own give (5, 1,
  // 0). The quarter turn about z takes the right vector from (1, 0, 0) to (0, 1, 0).
  EXPECT_NEAR(bones[1].pos.x, 5.0f, 1e-6);
  EXPECT_NEAR(bones[1].pos.y, 1.0f, 1e-6);
  EXPECT_NEAR(bones[1].right.y, 1.0f, 1e-6);
  // The same pose must also arrive through the frames: the update writes each bone's local matrix,
  // and the frame tree then works out the world matrix from those.
  const RwMatrix* ltm = RwFrameGetLTM(bone1);
  EXPECT_NEAR(ltm->pos.x, 5.0f, 1e-6);
  EXPECT_NEAR(ltm->right.y, 1.0f, 1e-6);
  EXPECT_NEAR(RwFrameGetMatrix(bone1)->pos.y, 1.0f, 1e-6);

  // Without the world flag the array is relative to the hierarchy frame's parent.
  RpHAnimHierarchySetFlags(h, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES);
  RpHAnimHierarchyUpdateMatrices(h);
  // The root's 5 has dropped out. The pointer fetched before is read again, so the array must stay
  // in place between updates.
  EXPECT_NEAR(bones[1].pos.x, 0.0f, 1e-6);
  RwFrameDestroyHierarchy(root);
  RpHAnimAnimationDestroy(a);
}

TEST_F(KitHAnimHierarchy, PushAndPopFlagsGiveTheTree) {
  // A(B(D), C): B has a later sibling (push), D and C end branches (pop).
  const RwInt32 flags[] = {0, rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(4, flags, nullptr, 0, 36);
  // Keys follow node order A, B, D, C. Summed down the tree they give B (1, 1, 0), D (1, 1, 1) and
  // C (1, 2, 0).
  RpHAnimAnimation* a = Pose({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 2, 0}});
  ASSERT_TRUE(RpHAnimHierarchySetCurrentAnim(h, a));
  ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(h));
  const RwMatrix* m = RpHAnimHierarchyGetMatrixArray(h);
  EXPECT_EQ(m[1].pos.y, 1.0f);
  EXPECT_EQ(m[2].pos.z, 1.0f);
  EXPECT_EQ(m[2].pos.y, 1.0f);
  // The push at B saves A's matrix and the pop after D brings it back. Hung on D, C would end up
  // at y = 3 and z = 1.
  EXPECT_EQ(m[3].pos.x, 1.0f);  // C hangs on A, not on D
  EXPECT_EQ(m[3].pos.y, 2.0f);
  EXPECT_EQ(m[3].pos.z, 0.0f);
  RpHAnimHierarchyDestroy(h);
  RpHAnimAnimationDestroy(a);
}

// Compares the four vectors one by one, so other data in the matrix does not count. Bytes are
// stricter than float equality: 0 and -0 differ.
bool SameBits(const RwMatrix& a, const RwMatrix& b) {
  const RwV3d* x[4] = {&a.right, &a.up, &a.at, &a.pos};
  const RwV3d* y[4] = {&b.right, &b.up, &b.at, &b.pos};
  for (int k = 0; k < 4; ++k) {
    if (std::memcmp(x[k], y[k], sizeof(RwV3d)) != 0) return false;
  }
  return true;
}

// The pose update that works out only some nodes' matrices at once gives
// those exactly what the full update gives, and the others the same once
// completed, even when the model has moved in between.
TEST_F(KitHAnimHierarchy, APoseUpdateCompletesToTheFullUpdate) {
  RwFrame* root = Frame(nullptr, rpHANIMNOID, {5, 1, -2});
  RwFrame* bones[4] = {};
  bones[0] = Frame(root, 1);
  bones[1] = Frame(bones[0], 2);
  bones[2] = Frame(bones[1], 3);
  bones[3] = Frame(bones[0], 4);
  // A(B(C), D): B has a later sibling, C and D end branches.
  const RwInt32 ids[] = {1, 2, 3, 4};
  const RwInt32 flags[] = {0, rpHANIMPUSHPARENTMATRIX, rpHANIMPOPPARENTMATRIX, rpHANIMPOPPARENTMATRIX};
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(4, flags, ids, 0, 36);
  RpHAnimFrameSetHierarchy(bones[0], h);
  RpHAnimHierarchySetFlags(h, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  RpHAnimHierarchyAttach(h);
  // Every node turns about its own axis from its first key to its second.
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 8, 0, 1.0f);
  const RwV3d axes[4] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (int n = 0; n < 4; ++n) {
    a->frames[n].t = {0.1f * n, 0.7f, 0.3f};
    // Node 2, for example, goes from (0.2, 0.7, 0.3) without a turn to (0.2, 0.7, 0.1) turned 75
    // degrees about y.
    a->frames[4 + n] = {n, 1.0f, {}, {0.2f, 0.9f - 0.1f * n, 0.1f}};
    RtQuatSetFromAxisAngle(&a->frames[4 + n].q, &axes[n], 35.0f + 20.0f * n);
  }
  ASSERT_TRUE(RpHAnimAnimationMakeIndex(a));
  ASSERT_TRUE(RpHAnimHierarchySetCurrentAnim(h, a));
  // A time between the keys, so that both updates have to interpolate.
  ASSERT_TRUE(RpHAnimHierarchySetCurrentAnimTime(h, 0.37f));
  ASSERT_TRUE(RpHAnimHierarchyUpdateMatrices(h));
  // Copies, because the updates below overwrite the array and the frames.
  std::vector<RwMatrix> full(h->pMatrixArray, h->pMatrixArray + 4);
  std::vector<RwMatrix> frames;
  for (RwFrame* b : bones) frames.push_back(*RwFrameGetMatrix(b));

  // Stale matrices first, so that what is not worked out shows.
  for (int n = 0; n < 4; ++n) RwMatrixSetIdentity(&h->pMatrixArray[n]);
  // Node 2 hangs on node 1, which hangs on node 0, so asking for 2 brings in all three. Node 3 is
  // on another branch.
  const RwInt32 needed[] = {2};
  ASSERT_TRUE(kit::HAnimHierarchyUpdatePose(h, needed, 1));
  for (int n : {0, 1, 2}) EXPECT_TRUE(SameBits(h->pMatrixArray[n], full[n])) << "node " << n << " and its ancestors";
  EXPECT_FALSE(SameBits(h->pMatrixArray[3], full[3])) << "waits for drawing";
  // Even node 3's frame must hold the full update's local matrix, while its entry in the array is
  // still the identity.
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(SameBits(*RwFrameGetMatrix(bones[n]), frames[n])) << "bone frame " << n;
  const RwV3d moved{40, 0, 3};
  // Moves the root from x = 5 to 45 before completion. Node 3 must still come out for the old
  // place, or it would stand 40 units away from the nodes already worked out.
  RwFrameTranslate(root, &moved, rwCOMBINEPOSTCONCAT);
  kit::HAnimHierarchyCompleteMatrices(h);
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(SameBits(h->pMatrixArray[n], full[n])) << "node " << n;
  RwFrameDestroyHierarchy(root);
  RpHAnimAnimationDestroy(a);
}

TEST_F(KitHAnimHierarchy, TimeWrapsBothWaysAndSetClamps) {
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(1, nullptr, nullptr, 0, 36);
  RpHAnimAnimation* a = Pose({{0, 0, 0}});
  a->duration = 2.0f;
  EXPECT_FALSE(RpHAnimHierarchyAddAnimTime(h, 1.0f));  // nothing to play yet
  ASSERT_TRUE(RpHAnimHierarchySetCurrentAnim(h, a));
  // 2.5 is past the duration of 2 and wraps to 0.5. Taking 1 away then gives -0.5, which wraps to
  // 1.5.
  EXPECT_TRUE(RpHAnimHierarchyAddAnimTime(h, 2.5f));
  EXPECT_FLOAT_EQ(RpHAnimHierarchyGetCurrentAnimTime(h), 0.5f);
  EXPECT_TRUE(RpHAnimHierarchySubAnimTime(h, 1.0f));
  EXPECT_FLOAT_EQ(RpHAnimHierarchyGetCurrentAnimTime(h), 1.5f);
  EXPECT_TRUE(RpHAnimHierarchyAddAnimTime(h, 0.5f));
  EXPECT_FLOAT_EQ(RpHAnimHierarchyGetCurrentAnimTime(h), 2.0f);  // the end itself is kept
  // Setting a time clamps instead of wrapping: 5 becomes 2, not 1.
  RpHAnimHierarchySetCurrentAnimTime(h, 5.0f);
  EXPECT_EQ(RpHAnimHierarchyGetCurrentAnimTime(h), 2.0f);
  RpHAnimHierarchySetCurrentAnimTime(h, -1.0f);
  EXPECT_EQ(RpHAnimHierarchyGetCurrentAnimTime(h), 0.0f);

  RpHAnimAnimation* wrongSize = Pose({{0, 0, 0}, {0, 0, 0}});
  kittest::CapturedDiagnostics quiet;
  EXPECT_FALSE(RpHAnimHierarchySetCurrentAnim(h, wrongSize));
  // A refused animation leaves the current one in place, and the caller still has to destroy it.
  EXPECT_EQ(RpHAnimHierarchyGetCurrentAnim(h), a);
  RpHAnimHierarchyDestroy(h);
  RpHAnimAnimationDestroy(a);
  RpHAnimAnimationDestroy(wrongSize);
}

TEST_F(KitHAnimHierarchy, FrameChunksRoundTrip) {
  RwFrame* bone = Frame(nullptr, 7);
  const RwInt32 ids[] = {7, 8};
  const RwInt32 flags[] = {0, rpHANIMPOPPARENTMATRIX};
  RpHAnimFrameSetHierarchy(bone, RpHAnimHierarchyCreate(2, flags, ids, rpHANIMHIERARCHYNOMATRICES, 36));
  RwFrame* plain = Frame(nullptr, 8);
  RwFrame* noBone = Frame(nullptr, rpHANIMNOID);
  auto write = [](RwFrame* f) {
    return WriteToMemory([&](RwStream* s) { return kit::FramePluginStreams().WriteExtension(s, f) != FALSE; });
  };
  std::vector<uint8_t> withHierarchy = write(bone);
  // A frame with an id but no hierarchy stores three values: the version, its id and a node count
  // of 0.
  EXPECT_EQ(write(plain),
            Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_HANIMPLUGIN, Bytes().I32(0x100).I32(8).I32(0))).data);
  // Without an id or a hierarchy the extension is written empty.
  EXPECT_EQ(write(noBone), Bytes().Chunk(rwID_EXTENSION, Bytes()).data);

  RwFrame* back = RwFrameCreate();
  RwStream* s = OpenRead(withHierarchy);
  ASSERT_TRUE(kit::FramePluginStreams().ReadExtension(s, back));
  RwStreamClose(s, nullptr);
  EXPECT_EQ(RpHAnimFrameGetID(back), 7);
  RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(back);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->parentFrame, back);
  EXPECT_EQ(h->numNodes, 2);
  EXPECT_EQ(h->nodeInfo[1].nodeID, 8);
  EXPECT_EQ(h->nodeInfo[1].flags, rpHANIMPOPPARENTMATRIX);
  EXPECT_EQ(RpHAnimHierarchyGetMatrixArray(h), nullptr);  // the file asked for none
  for (RwFrame* f : {bone, plain, noBone, back}) RwFrameDestroy(f);
}

TEST_F(KitHAnimHierarchy, BadHierarchyChunksFail) {
  auto chunk = [](const Bytes& body) {
    return Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_HANIMPLUGIN, body)).data;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The values in a body run: version, frame id, node count, flags, key size, then id, index and
  // flags for each node. The out-of-order case gives its first node index 1 where 0 is due.
  const Case cases[] = {
      {"version 0x101", chunk(Bytes().I32(0x101).I32(1).I32(0))},
      {"negative node count", chunk(Bytes().I32(0x100).I32(1).I32(-1))},
      {"node count past the chunk", chunk(Bytes().I32(0x100).I32(1).I32(1000).I32(0).I32(36))},
      {"node index out of order",
       chunk(Bytes().I32(0x100).I32(1).I32(2).I32(0).I32(36).I32(1).I32(1).I32(0).I32(2).I32(0).I32(1))},
      {"cut short", chunk(Bytes().I32(0x100).I32(1))},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwFrame* f = RwFrameCreate();
    std::vector<uint8_t> bytes = c.bytes;
    RwStream* s = OpenRead(bytes);
    EXPECT_FALSE(kit::FramePluginStreams().ReadExtension(s, f));
    // A failed read must not leave a half-built hierarchy on the frame.
    EXPECT_EQ(RpHAnimFrameGetHierarchy(f), nullptr);
    RwStreamClose(s, nullptr);
    RwFrameDestroy(f);
  }
}

}  // namespace
