// The trees, the buildings and the victory flags as the program connects
// them: their hook sets answered from the options, the session and the
// battle's records and grids; the start-up loading the tree models from the
// demo install's settings; the demo world bringing its trees and village,
// the trees culled and drawn by the frame; the console's grass distance; and
// the unload and shutdown that take them away again.
#include <gtest/gtest.h>

#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/Wiring.h"
#include "battle/BattleMessageHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppBattleState.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/ConsoleCommands.h"
#include "net/Session.h"
#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "tools/demodata/DemoWorld.h"
#include "world/BuildingBattleHooks.h"
#include "world/Buildings.h"
#include "world/CameraControllerClass.h"
#include "world/DeferredAtomics.h"
#include "world/EnvironmentSystem.h"
#include "world/TreeFrameHooks.h"
#include "world/TreeModels.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/VictoryFlagHooks.h"

namespace {

constexpr const char* kSceneryWorld = "models\\world\\Villers Fossard.wld";

class SceneryConnection : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
  }
};

TEST_F(SceneryConnection, TheTreesAskTheOptionsAndTheSession) {
  ConnectHooks();
  const TreeFrameHooks& trees = GetTreeFrameHooks();
  TQ_AI::AIOptionsC* savedOptions = AI_Options;
  TQ_AI::AIOptionsC options;
  AI_Options = &options;
  EXPECT_TRUE(trees.treesShown());
  options.ShowTrees = false;
  EXPECT_FALSE(trees.treesShown());
  AI_Options = savedOptions;

  TQ_Net::Session* savedSession = Net_Session;
  Net_Session = nullptr;
  EXPECT_EQ(trees.sessionPhase(), 0);
  TQ_Net::Session session;
  session.phase = 4;
  session.turnLength = 67;
  Net_Session = &session;
  EXPECT_EQ(trees.sessionPhase(), 4);
  EXPECT_EQ(trees.turnLengthMs(), 67);
  Net_Session = savedSession;
}

// The buildings mark the battle's terrain cells and open the buildings the
// local side's soldiers stand in, or everyone's while all are shown.
TEST_F(SceneryConnection, TheBuildingsReachTheBattlesCellsAndSoldiers) {
  ConnectHooks();
  const BuildingBattleHooks& hooks = GetBuildingBattleHooks();
  hooks.setCellOnFire(1, 1);  // no grid: nothing happens
  TerrainCellGrid grid;
  grid.SetSize(8, 8);
  grid.SetCellWord(2, 3, 0x00050015u);
  TheTerrainCellGrid = &grid;
  hooks.setCellOnFire(2, 3);
  EXPECT_EQ(grid.CellWord(2, 3), 0x00050095u);
  hooks.setCellTerrainType(2, 3, 10);
  EXPECT_EQ(grid.CellWord(2, 3), 0x0005008Au);
  hooks.setCellOnFire(8, 0);  // outside: nothing happens
  TheTerrainCellGrid = nullptr;

  soldier ours, theirs, outside;
  ours.side = 0;
  ours.building = 4;
  theirs.side = 1;
  theirs.building = 6;
  outside.side = 0;
  ours.next_in_battle = &theirs;
  theirs.next_in_battle = &outside;
  current_scenario.AssignPointer(new scenario());
  GetCurrentScenario()->soldier_list = &ours;
  static std::string marked;
  marked.clear();
  hooks.markOccupiedBuildings([](int32_t b) { marked += std::to_string(b); });
  EXPECT_EQ(marked, "4");
  marked.clear();
  App_RevealAll = true;
  hooks.markOccupiedBuildings([](int32_t b) { marked += std::to_string(b); });
  EXPECT_EQ(marked, "46");
  App_RevealAll = false;
  GetCurrentScenario()->soldier_list = nullptr;
  current_scenario.Release();
}

TEST_F(SceneryConnection, TheFlagsAskTheBattlesGridAndClock) {
  ConnectHooks();
  const VictoryFlagHooks& hooks = GetVictoryFlagHooks();
  int32_t width = 0, depth = 0;
  EXPECT_FALSE(hooks.terrainGridSize(&width, &depth));
  TerrainCellGrid grid;
  grid.SetSize(16, 12);  // the grid is square: the larger side both ways
  TheTerrainCellGrid = &grid;
  ASSERT_TRUE(hooks.terrainGridSize(&width, &depth));
  EXPECT_EQ(width, 16);
  EXPECT_EQ(depth, 16);

  // The flags seed and ask the battle's danger map and close their cells to
  // vehicles; without the grids nothing happens and nothing is known.
  int32_t held = 7;
  EXPECT_FALSE(hooks.resolveOwner(0, &held));
  hooks.setDangerOwner(0, 1);
  hooks.closeCellToVehicles(5, 6);
  DangerMap danger;
  OccupancyGrid occupancy;
  TheDangerMap = &danger;
  TheOccupancyGrid = &occupancy;
  ASSERT_TRUE(danger.Build());
  ASSERT_TRUE(occupancy.Build());
  hooks.setDangerOwner(5, 1);
  EXPECT_EQ(danger.Cell(5)->owner, 1);
  hooks.setDangerOwner(6, 0xFF);
  EXPECT_EQ(danger.Cell(6)->owner, kDangerOwnerNone);
  // Nobody stands there: the cell keeps the side it was seeded with.
  ASSERT_TRUE(hooks.resolveOwner(5, &held));
  EXPECT_EQ(held, 1);
  EXPECT_FALSE(hooks.resolveOwner(danger.CellCount(), &held));
  // Open ground first, whatever the element table says.
  const int32_t cell = grid.CellIndex(5, 6);
  occupancy.Cell(cell)->flags &= static_cast<uint8_t>(~kOccupancyBlockedMask);
  occupancy.Cell(grid.CellIndex(5, 7))->flags &= static_cast<uint8_t>(~kOccupancyBlockedMask);
  hooks.closeCellToVehicles(5, 6);
  for (int32_t m = 0; m < kMobilityClasses; ++m) EXPECT_TRUE(occupancy.BlockedFor(cell, m)) << m;
  EXPECT_FALSE(occupancy.BlockedFor(grid.CellIndex(5, 7), 0));
  hooks.closeCellToVehicles(16, 0);  // outside: nothing happens
  TheDangerMap = nullptr;
  TheOccupancyGrid = nullptr;
  TheTerrainCellGrid = nullptr;
  EXPECT_FALSE(hooks.battleRunning());
  current_scenario.AssignPointer(new scenario());
  GetCurrentScenario()->running = true;
  EXPECT_TRUE(hooks.battleRunning());
  current_scenario.Release();

  // A capture or a loss reaches the battle's message log.
  static std::string posted;
  posted.clear();
  const BattleMessageHooks saved = GetBattleMessageHooks();
  BattleMessageHooks messages;
  messages.postBattleEvent = [](int32_t code, int32_t side) {
    posted += std::to_string(code) + ":" + std::to_string(side) + " ";
  };
  SetBattleMessageHooks(messages);
  hooks.postBattleEvent(3, 0);
  hooks.postBattleEvent(2, 1);
  EXPECT_EQ(posted, "3:0 2:1 ");
  SetBattleMessageHooks(saved);
}

// Start-up reads the demo install's settings, which switch the alpha sort
// off: the tree models are loaded. The demo world brings its trees and its
// village; the frame culls the trees round the camera and draws them; the
// console sets the grass distance; unload and shutdown take it all away.
TEST_F(SceneryConnection, TheDemoWorldsTreesAndVillageInTheProgram) {
  ASSERT_EQ(GameInit(), 1);
  EXPECT_EQ(SeeThroughSortEnabled, 0);
  EXPECT_TRUE(TreeModelsLoaded);
  for (int32_t kind : {0, 7, 13, 26, 35}) {
    EXPECT_NE(TreeKindSlots[kind].meshes[4], nullptr) << kind;
    EXPECT_NE(TreeKindSlots[kind].texture.Get(), nullptr) << kind;
  }

  LoadBattleWorld(kSceneryWorld);
  ASSERT_TRUE(TreesPlaced);
  int32_t records = 0;
  for (const TreeRecord* r = TreeListHead; r; r = r->next) ++records;
  EXPECT_GT(records, static_cast<int32_t>(demodata::DemoTrees().size()));  // with the scattered grass
  EXPECT_LE(records, kMaxTrees);
  EXPECT_EQ(BuildingCount, static_cast<int32_t>(demodata::DemoBuildings().size()));

  // The camera stands in the village: the frame's update list culls the
  // trees round it, its render draws them.
  TheCamera.SetPosition(270.0f, 0.0f, 362.5f);
  auto& recorder = d3d::KitRecordingDevice().recorder();
  ASSERT_EQ(UpdateFrame(35), 1);
  ASSERT_NE(TreeDrawList[0], nullptr);
  recorder.calls.clear();
  ASSERT_TRUE(Render());
  int32_t treeDraws = 0;
  for (const d3d::RecordedCall* draw : recorder.Draws()) treeDraws += draw->fvf == 0x112u;
  EXPECT_GT(treeDraws, 0);

  ExecuteConsoleCommand("gclip 30");
  EXPECT_FLOAT_EQ(GrassClipDistanceSq, 900.0f);
  ExecuteConsoleCommand("gclip 60");

  UnloadBattleWorld();
  EXPECT_FALSE(TreesPlaced);
  EXPECT_EQ(TreeListHead, nullptr);
  EXPECT_EQ(BuildingCount, 0);
  GameShutdown();
  EXPECT_FALSE(TreeModelsLoaded);
  EXPECT_EQ(TreeKindSlots[0].meshes[4], nullptr);
}

}  // namespace
