/*
 * Tests the frame hierarchy and its cached world matrices. A change to a local matrix marks the
 * frame and its descendants dirty, and RwFrameGetLTM recalculates what is dirty when asked. Most
 * cases use Chain, three frames that each add 1 along x, so expected positions can be summed by
 * hand. Chain destroys only what still hangs below its root, so a test that detaches a frame must
 * put it back or destroy it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/kit/Frame.h"

namespace {

void ExpectV3(const RwV3d& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
  EXPECT_NEAR(v.z, z, 1e-4f);
}

// A root, a child and a grandchild, each moved along x.
struct Chain {
  RwFrame* root = RwFrameCreate();
  RwFrame* child = RwFrameCreate();
  RwFrame* grandchild = RwFrameCreate();
  Chain() {
    RwFrameAddChild(root, child);
    RwFrameAddChild(child, grandchild);
    RwV3d one{1, 0, 0};
    // Each offset is relative to the parent, so the world positions are x = 1, 2 and 3.
    RwFrameTranslate(root, &one, rwCOMBINEREPLACE);
    RwFrameTranslate(child, &one, rwCOMBINEREPLACE);
    RwFrameTranslate(grandchild, &one, rwCOMBINEREPLACE);
  }
  ~Chain() { RwFrameDestroyHierarchy(root); }
};

TEST(KitFrame, WorldMatrixIsTheProductOfLocalMatricesFromTheRoot) {
  Chain c;
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 3, 0, 0);
  // Turning the root swings the whole chain round it.
  RwV3d yAxis{0, 1, 0};
  // PRECONCAT turns before the root's own translation, so the root stays at x = 1. The turn takes
  // +x to -z, which puts the child at z = -1 and the grandchild at z = -2.
  RwFrameRotate(c.root, &yAxis, 90.0f, rwCOMBINEPRECONCAT);
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 1, 0, -2);
  ExpectV3(RwFrameGetLTM(c.child)->pos, 1, 0, -1);
  EXPECT_EQ(RwFrameGetRoot(c.grandchild), c.root);
  EXPECT_EQ(RwFrameCount(c.root), 3);
}

TEST(KitFrame, ChangesMarkTheSubtreeDirtyAndOnlyIt) {
  Chain c;
  // Called for its effect: it brings the chain up to date, so dirty flags seen later come from the
  // change under test.
  RwFrameGetLTM(c.grandchild);
  EXPECT_FALSE(c.root->ltmDirty);
  EXPECT_FALSE(c.grandchild->ltmDirty);
  RwV3d two{0, 2, 0};
  // POSTCONCAT adds to the existing offset, so the child's local position becomes (1, 2, 0) and
  // the grandchild's world position (3, 2, 0).
  RwFrameTranslate(c.child, &two, rwCOMBINEPOSTCONCAT);
  EXPECT_FALSE(c.root->ltmDirty);
  EXPECT_TRUE(c.child->ltmDirty);
  EXPECT_TRUE(c.grandchild->ltmDirty);
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 3, 2, 0);
  // Asking for the grandchild also updated the child above it.
  EXPECT_FALSE(c.child->ltmDirty);
}

TEST(KitFrame, WritingTheMatrixDirectlyNeedsUpdateObjects) {
  Chain c;
  RwFrameGetLTM(c.grandchild);
  RwMatrix* m = RwFrameGetMatrix(c.root);
  m->pos = {10, 0, 0};
  // Not told yet: the cached world matrix stands.
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 3, 0, 0);
  // A write through the pointer sets no dirty flag, so this call has to follow it. Then x is 10 +
  // 1 + 1 = 12.
  RwFrameUpdateObjects(c.root);
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 12, 0, 0);
}

TEST(KitFrame, ReparentingKeepsLocalMatrixAndRefusesCycles) {
  Chain c;
  RwFrame* other = RwFrameCreate();
  RwV3d far{0, 0, 100};
  RwFrameTranslate(other, &far, rwCOMBINEREPLACE);
  // No removal is needed first: adding a frame elsewhere takes it off its old parent. The root's
  // offset drops out, leaving x = 1 + 1 and z = 100.
  RwFrameAddChild(other, c.child);
  EXPECT_EQ(RwFrameGetParent(c.child), other);
  EXPECT_EQ(RwFrameGetRoot(c.grandchild), other);
  EXPECT_EQ(c.root->child, nullptr);
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 2, 0, 100);
  // A frame cannot become a child of its own descendant.
  EXPECT_EQ(RwFrameAddChild(c.grandchild, other), nullptr);
  EXPECT_EQ(RwFrameAddChild(c.child, c.child), nullptr);
  // Without a parent the child becomes a root, and the z offset of 100 goes away.
  RwFrameRemoveChild(c.child);
  EXPECT_EQ(RwFrameGetRoot(c.grandchild), c.child);
  ExpectV3(RwFrameGetLTM(c.grandchild)->pos, 2, 0, 0);
  // Back under the chain's root, so that Chain's destructor frees it and destroying the other
  // frame does not affect it.
  RwFrameAddChild(c.root, c.child);
  RwFrameDestroy(other);
}

TEST(KitFrame, ChildrenAreVisitedInTheOrderAdded) {
  RwFrame* root = RwFrameCreate();
  std::vector<RwFrame*> kids;
  for (int i = 0; i < 4; ++i) {
    kids.push_back(RwFrameCreate());
    RwFrameAddChild(root, kids.back());
  }
  std::vector<RwFrame*> seen;
  RwFrameForAllChildren(
      root,
      [](RwFrame* f, void* data) -> RwFrame* {
        auto* out = static_cast<std::vector<RwFrame*>*>(data);
        out->push_back(f);
        // Returning null ends the walk, but the third frame has already been recorded, so three
        // are seen and the fourth is not.
        return out->size() < 3 ? f : nullptr;  // stop after the third
      },
      &seen);
  EXPECT_EQ(seen, std::vector<RwFrame*>(kids.begin(), kids.begin() + 3));
  RwFrameDestroyHierarchy(root);
}

TEST(KitFrame, DestroyingAFrameFreesItsChildrenAsRoots) {
  Chain c;
  RwFrame* grandchild = c.grandchild;
  // Detached first, so the chain's root no longer points to the frame destroyed next.
  RwFrameRemoveChild(c.child);
  RwFrameDestroy(c.child);
  EXPECT_EQ(RwFrameGetParent(grandchild), nullptr);
  EXPECT_EQ(RwFrameGetRoot(grandchild), grandchild);
  ExpectV3(RwFrameGetLTM(grandchild)->pos, 1, 0, 0);
  // No longer reachable from the chain's root, so the destructor would not free it.
  RwFrameDestroy(grandchild);
}

TEST(KitFrame, CloneCopiesTheHierarchyAndItsMatrices) {
  Chain c;
  RwFrame* copy = RwFrameCloneHierarchy(c.root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(RwFrameCount(copy), 3);
  // The copy keeps the parent links and the local offsets, so its third level is at x = 3 as well.
  ExpectV3(RwFrameGetLTM(copy->child->child)->pos, 3, 0, 0);
  RwFrameDestroyHierarchy(copy);
}

TEST(KitFrame, DeepHierarchiesNeedNoRecursion) {
  RwFrame* root = RwFrameCreate();
  RwFrame* last = root;
  RwV3d step{0, 1, 0};
  // One long line of children, where recursion would need a stack level for each frame. Both the
  // world matrix and the destruction below have to cope with that depth.
  for (int i = 0; i < 20000; ++i) {
    RwFrame* f = RwFrameCreate();
    RwFrameTranslate(f, &step, rwCOMBINEREPLACE);
    RwFrameAddChild(last, f);
    last = f;
  }
  EXPECT_NEAR(RwFrameGetLTM(last)->pos.y, 20000.0f, 1e-1f);
  RwFrameDestroyHierarchy(root);
}

}  // namespace
