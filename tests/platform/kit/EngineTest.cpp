/*
 * Drives the engine through its states against a null backend that records calls and can be told
 * to fail. The order is init, open, start, then stop, close and term, and steps taken out of turn
 * are refused. Plugins attach between init and open, and a video mode is chosen between open and
 * start. Engine state and plugin registrations are global, so the fixture sets up a new backend
 * before each test and shuts the engine afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "KitEngineSupport.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"

namespace {

class KitEngine : public ::testing::Test {
 protected:
  void SetUp() override { backend_ = kit_testing::FreshNullBackend(); }
  void TearDown() override { kit_testing::ShutEngine(); }

  // The game's choice: the first exclusive 1024 x 768 mode, else the index
  // past the end (which the kit refuses).
  static RwInt32 FindExclusive1024() {
    // The engine must be open by now: before that the mode count is 0, and the search would return
    // 0 as its index past the end.
    RwInt32 n = RwEngineGetNumVideoModes();
    RwInt32 i = 0;
    for (; i < n; ++i) {
      RwVideoMode mode;
      RwEngineGetVideoModeInfo(&mode, i);
      if ((mode.flags & rwVIDEOMODEEXCLUSIVE) && mode.width == 1024 && mode.height == 768) break;
    }
    return i;
  }

  kit::NullBackend* backend_ = nullptr;
  testing_support::CapturedLog capture_;
};

TEST_F(KitEngine, LifecycleRunsInOrderAndRefusesSteps) {
  EXPECT_FALSE(RwEngineOpen(nullptr));  // not initialised
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  // A second init without a term in between is refused and leaves the first one in force, as the
  // later steps show.
  EXPECT_FALSE(RwEngineInit(nullptr, 0));
  EXPECT_FALSE(RwEngineStart());  // not open
  // Only the address matters. It serves as a window handle that the test can recognise in the
  // recorded call.
  int window = 0;
  RwEngineOpenParams params{&window};
  ASSERT_TRUE(RwEngineOpen(&params));
  EXPECT_EQ(backend_->calls.at(0).kind, kit::NullBackendCall::Kind::kOpen);
  EXPECT_EQ(backend_->calls.at(0).window, &window);
  ASSERT_TRUE(RwEngineStart());
  // Stop has to come first. The refused close leaves the engine started, so the stop below still
  // succeeds.
  EXPECT_FALSE(RwEngineClose());  // still started
  EXPECT_TRUE(RwEngineStop());
  EXPECT_TRUE(RwEngineClose());
  EXPECT_TRUE(RwEngineTerm());
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
  // The version can still be asked for after termination.
  EXPECT_EQ(RwEngineGetVersion(), 0x310);
}

TEST_F(KitEngine, PluginsAttachInTheGamesOrderOnlyBeforeOpen) {
  EXPECT_FALSE(RpRandomPluginAttach());  // no engine yet
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  EXPECT_TRUE(RpRandomPluginAttach());
  EXPECT_TRUE(RpWorldPluginAttach());
  EXPECT_TRUE(RpWorldPluginAttach());  // twice is harmless
  // Attaching the world plugin again succeeds but adds no second entry, so the count stays at 2.
  ASSERT_EQ(kit::GetNumAttachedPlugins(), 2);
  EXPECT_STREQ(kit::GetAttachedPlugin(0), "random");
  EXPECT_STREQ(kit::GetAttachedPlugin(1), "world");
  // The game's own atomic extension registers its data block here.
  EXPECT_GE(RpAtomicRegisterPlugin(4, 0x1FF, nullptr, nullptr, nullptr), 0);
  RwEngineOpenParams params{nullptr};
  ASSERT_TRUE(RwEngineOpen(&params));
  // Opening ends the time for attaching, even though the engine has not started yet.
  EXPECT_FALSE(kit::EngineAttachPlugin("late"));
  RwEngineClose();
  RwEngineTerm();
  // Termination drops the registrations.
  EXPECT_EQ(RpAtomicGetPluginOffset(0x1FF), -1);
}

TEST_F(KitEngine, VideoModesIncludeAnExclusive1024x768) {
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  EXPECT_EQ(RwEngineGetNumVideoModes(), 0);  // no display before open
  RwEngineOpenParams params{nullptr};
  ASSERT_TRUE(RwEngineOpen(&params));
  ASSERT_EQ(RwEngineGetNumSubSystems(), 1);
  RwSubSystemInfo info;
  ASSERT_NE(RwEngineGetSubSystemInfo(&info, 0), nullptr);
  EXPECT_TRUE(RwEngineSetSubSystem(RwEngineGetCurrentSubSystem()));
  RwInt32 index = FindExclusive1024();
  // Stops the test if the search found nothing, since the index would then equal the mode count.
  ASSERT_LT(index, RwEngineGetNumVideoModes());
  ASSERT_TRUE(RwEngineSetVideoMode(index));
  RwVideoMode mode;
  ASSERT_NE(RwEngineGetVideoModeInfo(&mode, RwEngineGetCurrentVideoMode()), nullptr);
  EXPECT_EQ(mode.width, 1024);
  EXPECT_EQ(mode.height, 768);
  EXPECT_TRUE(mode.flags & rwVIDEOMODEEXCLUSIVE);
  // The valid indices are 0 to count - 1, so both the count itself and -1 give null.
  EXPECT_EQ(RwEngineGetVideoModeInfo(&mode, RwEngineGetNumVideoModes()), nullptr);
  EXPECT_EQ(RwEngineGetVideoModeInfo(&mode, -1), nullptr);
  ASSERT_TRUE(RwEngineStart());
  EXPECT_FALSE(RwEngineSetVideoMode(0));  // only before start
}

TEST_F(KitEngine, NoMatchingModeMakesTheModeChoiceFail) {
  // The second mode has the right size but no flags, so it is not exclusive. The search passes
  // both modes and ends at 2.
  backend_->modes = {{800, 600, 32, 0}, {1024, 768, 32, 0}};
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  RwEngineOpenParams params{nullptr};
  ASSERT_TRUE(RwEngineOpen(&params));
  RwInt32 index = FindExclusive1024();
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(RwEngineSetVideoMode(index));
  // The refusal also has to leave a message naming the index.
  EXPECT_NE(capture_.text().find("no mode 2"), std::string::npos);
}

TEST_F(KitEngine, AFailedOpenLeavesTheEngineInitialised) {
  // Set before the open call that has to see it.
  backend_->failOpen = true;
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  RwEngineOpenParams params{nullptr};
  EXPECT_FALSE(RwEngineOpen(&params));
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kInitialised);
  // No close is needed, because a failed open leaves nothing open.
  EXPECT_TRUE(RwEngineTerm());
}

// A global, because the engine takes plain function pointers that cannot carry a test's own state.
int g_allocations = 0;
void* CountingMalloc(size_t n) {
  ++g_allocations;
  return std::malloc(n);
}

TEST_F(KitEngine, MemoryFunctionsAndArena) {
  g_allocations = 0;
  RwMemoryFunctions functions{CountingMalloc, std::free, std::realloc, std::calloc};
  ASSERT_TRUE(RwEngineInit(&functions, 0));
  void* p = RwMalloc(16);
  // The count was reset before init, so exactly 1 also shows that init did not allocate through
  // this function.
  EXPECT_EQ(g_allocations, 1);
  RwFree(p);
  EXPECT_TRUE(RwResourcesSetArenaSize(10240000));
  EXPECT_EQ(RwResourcesGetArenaSize(), 10240000u);
  RwEngineTerm();
  // The set is taken whole or not at all: with only an allocator and no free, realloc or calloc,
  // init fails.
  RwMemoryFunctions incomplete{CountingMalloc, nullptr, nullptr, nullptr};
  EXPECT_FALSE(RwEngineInit(&incomplete, 0));
  // Back to the C library's functions for the tests that follow.
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  RwEngineTerm();
}

TEST_F(KitEngine, TermKeepsRegistrationsOfKindsWithLiveObjects) {
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  // The frame created next carries this 8-byte block. Dropping the registration while the frame
  // lives would lose the layout of its memory.
  RwInt32 offset = RwFrameRegisterPlugin(8, 0x1234, nullptr, nullptr, nullptr);
  ASSERT_GE(offset, 0);
  RwFrame* frame = RwFrameCreate();
  // A live frame does not make termination fail; it only produces a message and keeps the frame
  // registrations.
  EXPECT_TRUE(RwEngineTerm());
  EXPECT_EQ(RwFrameGetPluginOffset(0x1234), offset);  // the frame still uses it
  EXPECT_NE(capture_.text().find("frame objects still exist"), std::string::npos);
  RwFrameDestroy(frame);
  // With the frame gone, a further init and term can drop the registration that the first term had
  // to keep.
  ASSERT_TRUE(RwEngineInit(nullptr, 0));
  RwEngineTerm();
  EXPECT_EQ(RwFrameGetPluginOffset(0x1234), -1);
}

}  // namespace
