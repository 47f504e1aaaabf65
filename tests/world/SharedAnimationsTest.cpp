// Animation files read once and shared: one copy per host file, whatever the
// spelling of its game path, kept until the world unloads or the environment
// shuts down.
#include <gtest/gtest.h>

#include <string>

#include "platform/kit/HAnimAnimation.h"
#include "support/TempDir.h"
#include "world/EnvironmentSystem.h"
#include "world/SharedAnimations.h"
#include "world/WorldTestSupport.h"

namespace {

// One node, two keys, lasting `duration` seconds.
void WriteAnimation(const char* gamePath, float duration) {
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 2, 0, duration);
  // Two keys are the whole clip: key 1 points back to key 0 and sits at the full duration, so the
  // last key falls exactly on the end.
  a->frames[1].prevFrame = 0;
  a->frames[1].time = duration;
  a->frames[1].t = {1.0f, 2.0f, 3.0f};
  // A failed ASSERT returns from this helper only, and the calling test carries on.
  ASSERT_TRUE(RpHAnimAnimationMakeIndex(a));
  ASSERT_TRUE(RpHAnimAnimationWrite(a, gamePath));
  RpHAnimAnimationDestroy(a);
}

class SharedAnimations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared copies outlive a single test, so they are dropped before as well as after; a
    // leftover would upset the counts checked below.
    FreeSharedAnimations();
    // The empty file is there to bring the models directory into being, for WriteAnimation to
    // write into.
    dir_.Write("models/keep", "");
  }
  void TearDown() override { FreeSharedAnimations(); }

  testing_support::TempDir dir_;
};

TEST_F(SharedAnimations, EverySpellingOfAFileSharesTheCopyReadFirst) {
  testing_support::ScopedCurrentDir cwd(dir_.path());
  WriteAnimation("models\\walk.anm", 1.5f);
  RpHAnimAnimation* first = SharedAnimation("models\\walk.anm");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->duration, 1.5f);
  EXPECT_EQ(first->frames[1].t.z, 3.0f);
  // Comparing pointers proves it is the same copy, not just one with equal contents.
  EXPECT_EQ(SharedAnimation("MODELS\\Walk.ANM"), first);
  // The file changing on disk does not change the copy kept.
  WriteAnimation("models\\walk.anm", 4.0f);
  EXPECT_EQ(SharedAnimation("models\\walk.anm"), first);
  EXPECT_EQ(first->duration, 1.5f);
  EXPECT_EQ(SharedAnimationCount(), 1);
  // Once freed, the file is read again.
  FreeSharedAnimations();
  EXPECT_EQ(SharedAnimationCount(), 0);
  // The pointer in `first` is dead after the free. The duration, 4.0 instead of 1.5, proves the
  // new read, since a new copy could land at the old address.
  RpHAnimAnimation* again = SharedAnimation("models\\walk.anm");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->duration, 4.0f);
}

TEST_F(SharedAnimations, TheSameGamePathInAnotherDirectoryIsAnotherFile) {
  testing_support::TempDir other;
  other.Write("models/keep", "");
  RpHAnimAnimation* here = nullptr;
  RpHAnimAnimation* there = nullptr;
  {
    // The scope puts the current directory back before the next one is entered, so the same
    // relative path names two host files.
    testing_support::ScopedCurrentDir cwd(dir_.path());
    WriteAnimation("models\\walk.anm", 1.0f);
    here = SharedAnimation("models\\walk.anm");
  }
  {
    testing_support::ScopedCurrentDir cwd(other.path());
    WriteAnimation("models\\walk.anm", 2.0f);
    there = SharedAnimation("models\\walk.anm");
  }
  ASSERT_NE(here, nullptr);
  ASSERT_NE(there, nullptr);
  EXPECT_NE(here, there);
  EXPECT_EQ(here->duration, 1.0f);
  EXPECT_EQ(there->duration, 2.0f);
  EXPECT_EQ(SharedAnimationCount(), 2);
}

TEST_F(SharedAnimations, AFileThatCannotBeReadIsNotKeptAndIsTriedAgain) {
  testing_support::ScopedCurrentDir cwd(dir_.path());
  dir_.Write("models/bad.anm", "not an animation");
  EXPECT_EQ(SharedAnimation("models\\bad.anm"), nullptr);
  EXPECT_EQ(SharedAnimation("models\\missing.anm"), nullptr);
  EXPECT_EQ(SharedAnimation(nullptr), nullptr);
  EXPECT_EQ(SharedAnimationCount(), 0);
  // This path has just failed, so finding it now shows that the failure was not remembered.
  WriteAnimation("models\\missing.anm", 3.0f);
  RpHAnimAnimation* found = SharedAnimation("models\\missing.anm");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->duration, 3.0f);
}

class SharedAnimationsWithTheWorld : public world_testing::WorldTest {};

TEST_F(SharedAnimationsWithTheWorld, GoWhenTheWorldUnloadsAndAtShutdown) {
  ASSERT_TRUE(StartEnvironment());
  dir_->Write("models/keep", "");
  WriteAnimation("models\\walk.anm", 1.0f);
  ASSERT_NE(SharedAnimation("models\\walk.anm"), nullptr);
  EXPECT_TRUE(UnloadEnvironment());
  EXPECT_EQ(SharedAnimationCount(), 0);
  // A copy is loaded again so that shutdown has something to drop; without it the final zero would
  // prove nothing.
  ASSERT_NE(SharedAnimation("models\\walk.anm"), nullptr);
  EXPECT_TRUE(ShutdownEnvironmentSystem());
  EXPECT_EQ(SharedAnimationCount(), 0);
}

}  // namespace
