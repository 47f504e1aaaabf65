// The group order display in the running demo battle, drawn by the
// program's own frame every turn: the player's selected tank group shows
// nothing but its borrowed defend fan while it stands, and once its fire
// order comes due the yellow fire reticle on the ordered point; holding the
// show-all key shows the orders of every group of the player's side.
#include <gtest/gtest.h>

#include <cmath>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "interface/DirectInputClass.h"
#include "interface/InputControllerClass.h"
#include "support/battlerun/BattleRun.h"
#include "visuals/Marker.h"
#include "visuals/OrderMarkersClass.h"

namespace {

using battle_run::BattleRun;
using battle_run::BattleSettings;

class OrderDisplayRun : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    ASSERT_EQ(GameInit(), 1);
  }
  void TearDown() override {
    PlayerSelection.Clear();
    ShowAllOrderMarkers = 0;
    GameShutdown();
    AppTest::TearDown();
  }
};

TEST_F(OrderDisplayRun, TheMarkersFollowTheGroupsOrders) {
  BattleSettings settings;
  settings.nullBackend = backend_;
  settings.stepLimit = 40;
  settings.local = battle_run::LocalSettingsOfSide(0);
  BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  // The first of the player's groups with a vehicle: the run orders it to
  // fire on the farm on turn 10.
  int32_t tanks = -1;
  for (int32_t g : run.Groups(0)) {
    for (const soldier* s = group_table[g]->first_member; s && tanks < 0; s = s->next_in_group)
      if (s->is_vehicle_unit()) tanks = g;
    if (tanks >= 0) break;
  }
  ASSERT_GE(tanks, 0);
  PlayerSelection.Add(tanks);
  TheInputController->SetPickedUnit(group_table[tanks]->first_member);

  for (int32_t turn = 0; turn < 10; ++turn) ASSERT_TRUE(run.Step());
  EXPECT_EQ(TheOrderMarkers->MarkerCount(), 0) << "a standing defend shows only its fan";
  int32_t shown = 0;
  for (int32_t turn = 10; turn < 20; ++turn) {
    ASSERT_TRUE(run.Step());
    AIGroupOrder order;
    if (!group_table[tanks]->peek_current_order(order) || order.kind != 8) continue;
    ASSERT_EQ(TheOrderMarkers->MarkerCount(), 1);
    const Marker* m = TheOrderMarkers->MarkerAt(0);
    EXPECT_EQ(m->GetType(), 14);
    EXPECT_NEAR(m->GetEnd().x, 245.0f, 0.5f);
    EXPECT_NEAR(m->GetEnd().z, 440.0f, 0.5f);
    EXPECT_NEAR(m->GetStart().x, group_table[tanks]->centre.x, 1e-3f);
    ++shown;
  }
  EXPECT_GT(shown, 0) << "the fire order came due";

  // The show-all key: every group of the player's side with an order that
  // is not a defend shows its marker.
  ShowAllOrderMarkers = 1;
  ASSERT_TRUE(run.Step());
  int32_t expected = 0;
  for (int32_t g : run.Groups(0)) {
    AIGroupOrder order;
    if (group_table[g]->peek_current_order(order) && (order.kind < 3 || order.kind > 5) && order.kind >= 0) ++expected;
  }
  EXPECT_GE(TheOrderMarkers->MarkerCount(), expected);
  EXPECT_GE(expected, 1);
  run.Finish();
}

}  // namespace
