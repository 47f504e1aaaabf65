// The battle camera as the program connects it: its hook sets answered from
// the options, the battle's terrain grid, the element table and the battle
// records; the battle world's load putting it over the middle of the map;
// and the program's loop flying it by keys and mouse from an input script.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/Wiring.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppBattleState.h"
#include "core/AppWindow.h"
#include "core/Geometry.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputHooks.h"
#include "platform/input/SyntheticInput.h"
#include "platform/win32/Window.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoWorld.h"
#include "world/CameraControllerClass.h"
#include "world/CameraControllerHooks.h"
#include "world/EnvironmentSystem.h"
#include "world/GridFrame.h"

namespace {

class CameraConnection : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
  }

  testing_support::TempDir dir_;
};

TEST_F(CameraConnection, HeightLimitsComeFromTheOptions) {
  ConnectHooks();
  const CameraHeightHooks& heights = GetCameraHeightHooks();
  TQ_AI::AIOptionsC* saved = AI_Options;
  AI_Options = nullptr;
  EXPECT_EQ(heights.minimumHeight(), 2);
  EXPECT_EQ(heights.maximumHeight(), 100);
  TQ_AI::AIOptionsC options;
  options.CameraMinHeight = 7;
  options.CameraMaxHeight = 66;
  AI_Options = &options;
  EXPECT_EQ(heights.minimumHeight(), 7);
  EXPECT_EQ(heights.maximumHeight(), 66);
  AI_Options = saved;
}

TEST_F(CameraConnection, TerrainCellsComeFromTheBattlesGrid) {
  ConnectHooks();
  const CameraTerrainHooks& terrain = GetCameraTerrainHooks();
  int32_t index = -5;
  EXPECT_FALSE(terrain.cellIndex(1, 2, &index));  // no battle, no grid
  EXPECT_EQ(index, -5);
  TerrainCellGrid grid;
  grid.width = 10;
  grid.height = 20;
  TheTerrainCellGrid = &grid;
  ASSERT_TRUE(terrain.cellIndex(3, 4, &index));
  EXPECT_EQ(index, 3 * 20 + 4);  // the columns follow one another
  for (auto [column, row] : {std::pair{10, 0}, std::pair{-1, 0}, std::pair{0, 20}, std::pair{0, -1}}) {
    EXPECT_FALSE(terrain.cellIndex(column, row, &index)) << column << ", " << row;
  }
  TheTerrainCellGrid = nullptr;
}

TEST_F(CameraConnection, FollowedUnitsComeFromTheBattlesTables) {
  ConnectHooks();
  const CameraFollowHooks& follow = GetCameraFollowHooks();
  CameraGroupView view;
  EXPECT_FALSE(follow.group(0, &view));
  full_group group;
  group.centre = RwV3d{1, 2, 3};
  group_table[0] = &group;
  ASSERT_TRUE(follow.group(0, &view));
  EXPECT_FLOAT_EQ(view.centre.z, 3);
  EXPECT_FALSE(view.hasAbleMember);
  group_table[0] = nullptr;
  CameraSoldierView unit;
  EXPECT_FALSE(follow.soldier(0, &unit));
  EXPECT_EQ(follow.soldierRecord(0), nullptr);
  EXPECT_EQ(follow.vehicleRepresentative(0), -1);
  EXPECT_EQ(follow.selectedGroup(), -1);
}

TEST_F(CameraConnection, TheBattleWorldsLoadPutsTheCameraOverTheMiddleOfTheMap) {
  ASSERT_EQ(GameInit(), 1);
  GridFrame.SetBounds(10, 8, 720, 576, RwV3d{0, 0, 0});  // an earlier battle's
  TheCamera.FollowGroup(3, true);
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  const float extent = demodata::kDemoTiles * GridFrameRecord::kTileSize;
  EXPECT_FLOAT_EQ(GridFrame.extentX, extent);
  EXPECT_FLOAT_EQ(GridFrame.extentZ, extent);
  EXPECT_EQ(TheCamera.GetControlStateType(), 0);
  EXPECT_EQ(TheCamera.GetFollowedGroup(), -1);
  EXPECT_FLOAT_EQ(TheCamera.GetThirdPersonState().GetPitch(), 0.7853982f);
  const RwV3d* position = TheCamera.GetPosition();
  EXPECT_FLOAT_EQ(position->x, extent * 0.5f);
  EXPECT_FLOAT_EQ(position->y, 50.0f);
  EXPECT_FLOAT_EQ(position->z, extent * 0.5f);
  const RwV3d* orientation = TheCamera.GetOrientation();
  EXPECT_FLOAT_EQ(orientation->x, 0.01f);
  EXPECT_FLOAT_EQ(orientation->y, 0.01f);
  EXPECT_FLOAT_EQ(orientation->z, 0.0f);
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_TRUE(GameShutdown());
}

TEST_F(CameraConnection, TheHeightIsKeptBetweenTheLimitsAboveTheDemoHills) {
  ASSERT_EQ(GameInit(), 1);
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  CurrentScreenId = kBattleScreenId;
  struct Case {
    float x, z, asked, above;
  };
  // The eastern hill's top, its slope, the valley and a corner.
  const Case cases[] = {
      {560, 170, 500, 100}, {560, 170, 0.5f, 2}, {600, 250, 500, 100},
      {330, 400, -20, 2},   {1, 1, 300, 100},    {700, 700, 0, 2},
  };
  for (const Case& c : cases) {
    TheCamera.SetPosition(c.x, c.asked, c.z);
    TheCamera.Update(0.035f);
    const float ground = demodata::DemoHeight(c.x, c.z);
    // The height field holds the demo heights at 10-unit samples.
    EXPECT_NEAR(TheCamera.GetPosition()->y, ground + c.above, 0.5f) << c.x << ", " << c.z;
    const float height = TheCamera.GetPosition()->y - ground;
    EXPECT_NEAR(TheCamera.GetZoom(), 1 + 0.016f * height, 0.01f);
  }
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_TRUE(GameShutdown());
}

TEST_F(CameraConnection, TheProgramsFrameFliesTheCameraFromAnInputScript) {
  ASSERT_EQ(GameInit(), 1);
  ShowBattleScreen();
  GridFrame.SetBounds(10, 10, 720, 720, RwV3d{0, 0, 0});
  TheCamera.SetPosition(900, 50, 900);
  TheCamera.SetOrientation(0, 0, 0);
  SetClockMs(1000);
  RunLoopPass();  // starts the time measure

  // Frames count the keyboard reads, one a step; the camera moves on the
  // keys the step before it read.
  const std::string script = dir_.path() + "/flight.txt";
  std::ofstream(script) << "# forward for ten steps, then turn right for ten\n"
                           "1 key 0x11 down\n"
                           "11 key 0x11 up\n"
                           "12 key 0x12 down\n"
                           "22 key 0x12 up\n"
                           "# a wheel notch toward the player: up\n"
                           "24 wheel -120\n"
                           "# the right button dragged 70 pixels to the left: turn left\n"
                           "26 cursor 512 384\n"
                           "26 button 1 down\n"
                           "27 cursor 442 384\n"
                           "28 button 1 up\n";
  ASSERT_TRUE(platform::input::LoadInputScript(script));
  const float step = 0.035f;

  EXPECT_EQ(LoopSteps(11), 11);
  EXPECT_NEAR(TheCamera.GetPosition()->z, 900 - 10 * step * 63, 0.01f);
  EXPECT_FLOAT_EQ(TheCamera.GetPosition()->x, 900);
  EXPECT_EQ(LoopSteps(11), 11);
  EXPECT_NEAR(TheCamera.GetOrientation()->x, 10 * step, 1e-4f);
  const float heightBefore = TheCamera.GetPosition()->y;
  EXPECT_EQ(LoopSteps(3), 3);
  EXPECT_NEAR(TheCamera.GetPosition()->y, heightBefore + 3 * step * 63, 0.01f);
  EXPECT_EQ(LoopSteps(4), 4);
  // A drag of 10 (70 pixels / 7) to the left: yaw 10 x 0.25 x step less.
  EXPECT_NEAR(TheCamera.GetOrientation()->x, 10 * step - 10 * 0.25f * step, 1e-4f);
  EXPECT_EQ(platform::input::PendingScriptEvents(), 0);

  // The environment's viewer is where the camera is, and the kit camera is there.
  EXPECT_FLOAT_EQ(EnvLib_ViewerPosition[2], TheCamera.GetPosition()->z);
  const RwMatrix* matrix = RwFrameGetMatrix(RwCameraGetFrame(TheCamera.GetRwCamera()));
  EXPECT_FLOAT_EQ(matrix->pos.y, TheCamera.GetPosition()->y);
  EXPECT_NEAR(matrix->at.x, std::sin(TheCamera.GetOrientation()->x), 1e-5f);
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
