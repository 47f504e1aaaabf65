#include <gtest/gtest.h>

#include "app/BattleWorld.h"
#include "battleui/OrderEntryController.h"
#include "core/AppBattleState.h"
#include "visuals/MarkerElementController.h"
#include "visuals/MarkerFactory.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/GameWorldHandles.h"

namespace {

TEST(BattleWorld, LoadNamesTheWorldAndUnloadUndoesIt) {
  LoadBattleWorld("game\\worlds\\Normandy.wld");
  EXPECT_TRUE(App_WorldLoaded);
  EXPECT_EQ(App_WorldName, String("game\\worlds\\Normandy"));
  // The per-world objects exist while the world is loaded.
  EXPECT_NE(GameWaterAnim, nullptr);
  EXPECT_NE(TheMarkerElementController, nullptr);
  EXPECT_NE(TheMarkerFactory, nullptr);
  EXPECT_NE(TheSoldierMarkers, nullptr);
  EXPECT_NE(TheOrderEntryController, nullptr);
  EXPECT_NE(TheOrderMarkers, nullptr);
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GameWaterAnim, nullptr);
  EXPECT_EQ(TheMarkerElementController, nullptr);
  EXPECT_EQ(TheMarkerFactory, nullptr);
  EXPECT_EQ(TheSoldierMarkers, nullptr);
  EXPECT_EQ(TheOrderEntryController, nullptr);
  EXPECT_EQ(TheOrderMarkers, nullptr);
  // A second unload finds nothing to delete and still answers.
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_FALSE(App_WorldLoaded);
}

TEST(BattleWorld, NameIsCutAtTheLastDotOfThePath) {
  LoadBattleWorld("maps\\v1.2\\field");
  EXPECT_EQ(App_WorldName, String("maps\\v1"));
  UnloadBattleWorld();
  LoadBattleWorld(nullptr);
  EXPECT_EQ(App_WorldName, String(""));
  UnloadBattleWorld();
}

}  // namespace
