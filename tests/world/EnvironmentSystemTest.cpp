// The environment system's life: the singletons made in their order, the
// handle table, loading a world file into them and unloading it again.
#include <gtest/gtest.h>

#include <string>

#include "interface/SoundPlayer.h"
#include "platform/kit/Camera.h"
#include "tools/demodata/DemoWorld.h"
#include "world/DividerClass.h"
#include "world/EffectControllerHooks.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/SceneSettingsClass.h"
#include "world/TextureManager.h"
#include "world/WorldFileReader.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::WorldTest;

// An empty fixture of its own, so these tests share WorldTest's camera, world, log and directory
// yet are reported under one suite name.
class EnvironmentSystem : public WorldTest {};

// What stood when the effect controllers were made and when they were
// deleted: the one point inside the environment's start-up and shutdown a
// test can look from.
struct EnvironmentSnapshot {
  // Tells a hook that ran and found nothing from one that never ran: the other flags also start
  // false, so an expected absence would otherwise pass without any call.
  bool taken = false;
  bool textureManagerWithDevice = false;
  bool sceneSettings = false, sky = false, lights = false, land = false, lines = false, plines = false;
  bool elementMap = false, soundPlayer = false, dividers = false, device = false;
};
// File-scope because the hook lambdas capture nothing and so have no other way to hand their
// snapshot back to the test.
EnvironmentSnapshot g_atCreate;
EnvironmentSnapshot g_atDestroy;

EnvironmentSnapshot Snapshot() {
  EnvironmentSnapshot s;
  s.taken = true;
  // The null check comes first so that Device() is not called on a missing manager. The comparison
  // alone would also hold with both devices null, which is why `device` is recorded separately and
  // checked beside it at shutdown.
  s.textureManagerWithDevice = EnvLib_TextureManager && EnvLib_TextureManager->Device() == EnvLib_Device;
  s.sceneSettings = EnvLib_SceneSettings != nullptr;
  s.sky = EnvLib_Sky != nullptr;
  s.lights = EnvLib_LightSystem != nullptr;
  s.land = EnvLib_LandSystem != nullptr;
  s.lines = EnvLib_Lines != nullptr;
  s.plines = EnvLib_PLines != nullptr;
  s.elementMap = EnvLib_ElementMap != nullptr;
  s.soundPlayer = EnvLib_SoundPlayer != nullptr;
  // The dividers have no singleton pointer; a non-null list head means at least one is still
  // alive.
  s.dividers = DividerClass::ListHead != nullptr;
  s.device = EnvLib_Device != nullptr;
  return s;
}

TEST_F(EnvironmentSystem, MakesEverySingletonAndKeepsTheKitsDeviceUntilShutdown) {
  // The snapshots outlive a test run, so both are reset here; a repeat in the same process would
  // otherwise find `taken` already set.
  g_atCreate = g_atDestroy = EnvironmentSnapshot{};
  EffectControllerHooks hooks;
  hooks.create = [] { g_atCreate = Snapshot(); };
  hooks.destroy = [] { g_atDestroy = Snapshot(); };
  SetEffectControllerHooks(hooks);
  // Puts empty hooks back on every way out, including the early return of a failed ASSERT. It has
  // to exist before StartEnvironment(), the first line that can return early.
  struct Restore {
    ~Restore() { SetEffectControllerHooks(EffectControllerHooks{}); }
  } restore;
  ASSERT_TRUE(StartEnvironment());
  // The effect controllers come after the texture manager (with its device),
  // the scene settings, the sky, the lights, the land, both line pools and
  // the element map, and before the sound player.
  ASSERT_TRUE(g_atCreate.taken);
  EXPECT_TRUE(g_atCreate.textureManagerWithDevice);
  EXPECT_TRUE(g_atCreate.sceneSettings && g_atCreate.sky && g_atCreate.lights && g_atCreate.land);
  EXPECT_TRUE(g_atCreate.lines && g_atCreate.plines && g_atCreate.elementMap);
  // Must still be missing here but present after start-up below; together the two checks place the
  // sound player after the effect controllers.
  EXPECT_FALSE(g_atCreate.soundPlayer);
  EXPECT_EQ(EnvLib_Camera, camera_);
  EXPECT_EQ(EnvLib_World, world_);
  EXPECT_NE(EnvLib_Device, nullptr);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);  // the update was ended
  EXPECT_TRUE(Logged("InitEnvironmentSystem() - Starting up system!\n"));
  EXPECT_TRUE(Logged("Environment System, built "));
  ASSERT_NE(EnvLib_TextureManager, nullptr);
  EXPECT_EQ(EnvLib_TextureManager->Device(), EnvLib_Device);
  EXPECT_NE(EnvLib_SceneSettings, nullptr);
  EXPECT_NE(EnvLib_Sky, nullptr);
  EXPECT_NE(EnvLib_LightSystem, nullptr);
  EXPECT_NE(EnvLib_LandSystem, nullptr);
  EXPECT_NE(EnvLib_Lines, nullptr);
  EXPECT_NE(EnvLib_PLines, nullptr);
  EXPECT_NE(EnvLib_ElementMap, nullptr);
  EXPECT_NE(EnvLib_SoundPlayer, nullptr);
  // The light system's ambient light is in the kit world.
  EXPECT_EQ(RpLightGetWorld(EnvLib_LightSystem->AmbientLight()), world_);

  // The handle table has to agree with the globals entry by entry, and the call returns the very
  // struct it was given.
  EnvironmentHandles handles;
  EXPECT_EQ(GetEnvironmentHandles(&handles), &handles);
  EXPECT_EQ(handles.sceneSettings, EnvLib_SceneSettings);
  EXPECT_EQ(handles.landSystem, EnvLib_LandSystem);
  EXPECT_EQ(handles.sky, EnvLib_Sky);
  EXPECT_EQ(handles.textureManager, EnvLib_TextureManager);
  EXPECT_EQ(handles.lines, EnvLib_Lines);
  EXPECT_EQ(handles.plines, EnvLib_PLines);
  EXPECT_EQ(handles.elementMap, EnvLib_ElementMap);
  EXPECT_EQ(handles.lightSystem, EnvLib_LightSystem);
  EXPECT_EQ(handles.soundPlayer, EnvLib_SoundPlayer);

  SetViewerPosition(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(EnvLib_ViewerPosition[2], 3.0f);
  new DividerClass;  // still alive at shutdown
  ASSERT_NE(DividerClass::ListHead, nullptr);
  // Still untaken just before shutdown, so the snapshot examined below can only come from
  // ShutdownEnvironmentSystem().
  EXPECT_FALSE(g_atDestroy.taken);
  EXPECT_TRUE(ShutdownEnvironmentSystem());
  EXPECT_EQ(EnvLib_Device, nullptr);
  // The controllers go after the dividers and before every other singleton,
  // while the device is still held.
  ASSERT_TRUE(g_atDestroy.taken);
  // The divider made above was alive when shutdown began, so an empty list here shows it was
  // deleted before the hook ran, not that there was never one.
  EXPECT_FALSE(g_atDestroy.dividers);
  EXPECT_TRUE(g_atDestroy.textureManagerWithDevice && g_atDestroy.device);
  EXPECT_TRUE(g_atDestroy.sceneSettings && g_atDestroy.sky && g_atDestroy.lights && g_atDestroy.land);
  EXPECT_TRUE(g_atDestroy.lines && g_atDestroy.plines && g_atDestroy.elementMap && g_atDestroy.soundPlayer);
  EXPECT_EQ(DividerClass::ListHead, nullptr);
  // The struct still holds the pointers from before shutdown; it has to be filled again to show
  // the nulls.
  GetEnvironmentHandles(&handles);
  EXPECT_EQ(handles.sceneSettings, nullptr);
  EXPECT_EQ(handles.landSystem, nullptr);
  EXPECT_EQ(handles.textureManager, nullptr);
  EXPECT_EQ(handles.lightSystem, nullptr);
  EXPECT_EQ(handles.soundPlayer, nullptr);
  // The kit world outlives the environment, so a clump or light left in it would stay attached
  // after its owner is gone.
  EXPECT_EQ(RpWorldGetNumClumps(world_), 0);
  EXPECT_TRUE(world_->lights.empty());
}

TEST_F(EnvironmentSystem, WithoutTheSkyFlagThereIsNoSkyAndEverythingElse) {
  ASSERT_TRUE(StartEnvironment(false));
  EnvironmentHandles handles;
  GetEnvironmentHandles(&handles);
  EXPECT_EQ(handles.sky, nullptr);
  EXPECT_NE(handles.landSystem, nullptr);
  EXPECT_NE(handles.sceneSettings, nullptr);
}

TEST_F(EnvironmentSystem, FailsWithoutACameraTheKitCanUpdate) {
  // Both pointers are null. This setup and a null setup must each fail without leaving a device or
  // a land system behind.
  EnvironmentSetup none{true, nullptr, nullptr};
  EXPECT_FALSE(InitEnvironmentSystem(&none));
  EXPECT_FALSE(InitEnvironmentSystem(nullptr));
  EXPECT_EQ(EnvLib_Device, nullptr);
  EXPECT_EQ(EnvLib_LandSystem, nullptr);
}

// Each hook adds its name and a space, so one string comparison checks the order and the number of
// calls together.
std::string g_effectCalls;

TEST_F(EnvironmentSystem, TheEffectControllersAreMadeClearedAndDeletedThroughTheirHooks) {
  g_effectCalls.clear();
  EffectControllerHooks hooks;
  hooks.create = [] { g_effectCalls += "create "; };
  hooks.clearAll = [] { g_effectCalls += "clear "; };
  hooks.destroy = [] { g_effectCalls += "destroy "; };
  SetEffectControllerHooks(hooks);
  ASSERT_TRUE(StartEnvironment());
  // No world was loaded, yet unloading still clears the controllers. Shutdown adds only "destroy",
  // so "clear" appears once.
  UnloadEnvironment();
  ShutdownEnvironmentSystem();
  SetEffectControllerHooks({});
  EXPECT_EQ(g_effectCalls, "create clear destroy ");
}

TEST_F(EnvironmentSystem, LoadingBeforeStartUpIsRefused) {
  // StartEnvironment() is left out on purpose: the load must notice the missing land system and
  // return false with a log line instead of using it.
  EXPECT_FALSE(LoadEnvironment("models\\world\\demo.wld"));
  EXPECT_TRUE(
      Logged("LoadEnvironment(): EnvLib_LandSystem was NULL. Make sure you initialized the environment "
             "system.\n"));
}

TEST_F(EnvironmentSystem, AMissingFileLeavesTheTerrainAsItWas) {
  ASSERT_TRUE(StartEnvironment());
  WriteFile("models\\world\\demo.wld", demodata::DemoWorldFile());
  // A good world goes in first, so that the tile count at the end can show the failed load did not
  // empty the terrain.
  ASSERT_TRUE(LoadEnvironment("models\\world\\demo.wld"));
  EXPECT_FALSE(LoadEnvironment("models\\world\\missing.wld"));
  EXPECT_TRUE(Logged("LoadEnvironment() - Loading file: models\\world\\missing.wld\n"));
  EXPECT_TRUE(Logged("LoadEnvironment() - Error opening file.\n"));
  EXPECT_EQ(EnvLib_LandSystem->tilesX, demodata::kDemoTiles);
}

// A path that leaves the install directory, or holds a control character,
// is not opened; the log names the cause and the path, escaped.
TEST_F(EnvironmentSystem, APathOutOfTheInstallDirectoryIsNotOpened) {
  ASSERT_TRUE(StartEnvironment());
  // One case each for a step to the parent directory, an absolute path and a raw escape byte. In
  // the last, the log must hold the four characters \x1b in place of the byte, while the path's
  // ordinary backslashes are not doubled.
  const struct {
    const char* path;
    const char* line;
  } cases[] = {
      {"..\\elsewhere.wld", "Refused a world path that leaves the install directory: \"..\\elsewhere.wld\".\n"},
      {"/etc/passwd", "Refused a world path that leaves the install directory: \"/etc/passwd\".\n"},
      {"models\\world\\\x1b[2Jdemo.wld",
       "Refused a world path that holds a control character: \"models\\world\\\\x1b[2Jdemo.wld\".\n"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a line logged for an earlier path cannot satisfy a later check.
    log_->Clear();
    EXPECT_FALSE(LoadEnvironment(c.path)) << c.line;
    EXPECT_TRUE(Logged(c.line)) << log_->text();
    EXPECT_EQ(log_->text().find('\x1b'), std::string::npos) << c.line;
  }
}

TEST_F(EnvironmentSystem, LoadsAndUnloadsTheDemoWorldsInTheirCase) {
  ASSERT_TRUE(StartEnvironment());
  WriteFile("models\\world\\demo.wld", demodata::DemoWorldFile());
  WriteFile("models\\world\\demo2.wld", demodata::DemoWorld2File());
  // The first path differs in case from the file written above and must still be found. Both
  // worlds go through one started environment, so anything the first leaves behind would show in
  // the second.
  for (const char* path : {"MODELS\\World\\Demo.WLD", "models\\world\\demo2.wld"}) {
    SCOPED_TRACE(path);
    log_->Clear();
    ASSERT_TRUE(LoadEnvironment(path));
    EXPECT_TRUE(Logged("LoadEnvironment: Enter\n"));
    EXPECT_TRUE(Logged("LoadEnvironment() - Ready to parse World file.\n"));
    EXPECT_EQ(EnvLib_LandSystem->tilesX, 4);
    EXPECT_EQ(EnvLib_LandSystem->tilesZ, 4);
    ASSERT_NE(EnvLib_LandSystem->GetHeightField(), nullptr);
    // Four tiles of 18 cells share their border samples: 4 * 18 + 1 = 73.
    EXPECT_EQ(EnvLib_LandSystem->GetHeightField()->Width(), 73);
    EXPECT_NEAR(EnvLib_SceneSettings->Values().fogStart, 0.28f, 1e-6f);
    EXPECT_TRUE(EnvLib_LightSystem->Light(0).enabled);
    EXPECT_EQ(RpLightGetWorld(EnvLib_LightSystem->Light(0).kitLight), world_);

    EXPECT_TRUE(UnloadEnvironment());
    // Unloading empties the singletons but does not delete them; they are still used here and by
    // the next round of the loop.
    EXPECT_EQ(EnvLib_LandSystem->tilesX, 0);
    EXPECT_EQ(EnvLib_LandSystem->GetHeightField(), nullptr);
    EXPECT_EQ(EnvLib_LandSystem->TextureStore(), nullptr);
    EXPECT_EQ(EnvLib_TextureManager->TextureCount(), 0);
    EXPECT_EQ(EnvLib_LightSystem->Light(0).kitLight, nullptr);
    // Only the ambient light stays in the kit world.
    EXPECT_EQ(world_->lights.size(), 1u);
  }
  // The version read from the last file stays set after its world is unloaded.
  EXPECT_EQ(WorldFileVersion, 2);
}

}  // namespace
