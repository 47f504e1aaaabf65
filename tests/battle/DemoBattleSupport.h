#pragma once
// A battle assembled from the demo database: the database loaded once, a
// live scenario with a 360 x 360 map of terrain cells, danger and occupancy
// grids, groups set up from their types and placed, a battle clock the test
// moves, and the group messages the battle posts. Everything is taken down
// again when the test ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "battle/BattleClasses.h"
#include "battle/BattleMessageHooks.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/GameClock.h"
#include "battle/GameDatabase.h"
#include "battle/PlayerHooks.h"
#include "battle/SessionTurnHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "platform/crt/Random.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "support/LiveBattle.h"
#include "support/TempDir.h"
#include "support/TestBattleClock.h"

namespace battle_testing {

// The battle time of one turn of the tests' steps.
inline constexpr int64_t kFixtureTurnMs = 100;

// The demo groups the tests use.
inline constexpr int32_t kUsRifleSquad = 1001;
inline constexpr int32_t kUsTankSection = 1003;
inline constexpr int32_t kGeGrenadierSquad = 12001;
inline constexpr int32_t kGeMachineGunSquad = 12002;

// The group messages posted, as (code, group).
inline std::vector<std::pair<int32_t, int32_t>>& PostedMessages() {
  static std::vector<std::pair<int32_t, int32_t>> posted;
  return posted;
}

// The number of draws from the run-time generator between a Srand(seed) and
// now, found by replaying the generator (up to 500 draws); -1 beyond that.
inline int32_t DrawsSinceSeed(uint32_t seed) {
  const int32_t next = platform::Rand();
  platform::Srand(seed);
  for (int32_t n = 0; n < 500; ++n) {
    if (platform::Rand() == next) return n;
  }
  return -1;
}

class DemoBattle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* env = std::getenv("TAVO_INSTALL_PATH");
    demoDir_ = std::make_unique<testing_support::ScopedCurrentDir>(env && *env ? env : TAVO_DEMO_DIR);
    platform::SetDebugOutputSink([](const char*) {});
    platform::SetMessageBoxHook([](const platform::MessageBoxRecord&) { return IDOK; });
    platform::ClearPathCache();
    CreateEmptyGameTables();
    LoadGameDatabase();
  }
  static void TearDownTestSuite() {
    FreeGameTables();
    platform::SetMessageBoxHook(nullptr);
    platform::SetDebugOutputSink(nullptr);
    demoDir_.reset();
  }

  void SetUp() override {
    RegisterBattleClasses();
    PostedMessages().clear();
    BattleMessageHooks messages;
    messages.postGroupEvent = [](int32_t code, int32_t group) { PostedMessages().emplace_back(code, group); };
    SetBattleMessageHooks(messages);
    PlayerHooks players;
    // Side 0's player lives toward -z, side 1's toward +z.
    players.playerOfSide = [](int32_t side) { return side; };
    players.playerHome = [](int32_t player, int32_t* x, int32_t* z) {
      *x = 0;
      *z = player == 0 ? -100 : 100;
      return true;
    };
    SetPlayerHooks(players);
    SetBattleOptionsHooks(BattleOptionsHooks{});
    // The tests step the battle 100 ms a turn: the turn the rules read runs
    // on with the battle clock, from 0 at the battle's start, as the
    // session's does in the program.
    SetSessionTurnHooks({.currentTurn = [] { return GameClockMs() / kFixtureTurnMs; }});
    NewLiveBattle();
    platform::Srand(1);
    MakeBattleGrids();
  }

  void TearDown() override {
    SetSessionTurnHooks(SessionTurnHooks{});
    FreeLiveBattle();
    SetBattleMessageHooks(BattleMessageHooks{});
    SetPlayerHooks(PlayerHooks{});
  }

  scenario& Battle() { return *GetCurrentScenario(); }

  // A group of the type, side and owner whose teams deploy at (x, z).
  full_group& AddGroup(int32_t groupId, int32_t side, float x, float z) {
    const int32_t index = Battle().add_group();
    full_group& group = *group_table[index];
    group.reset_for_scenario();
    group.side = side;
    group.owner_player = side;
    group.team_deployment_point = RwV3d{x, 0.0f, z};
    EXPECT_TRUE(group.set_up_from_type(groupId, nullptr));
    return group;
  }

  // Side lists, team placement and the group centres, as the battle start
  // leaves them; with `begin`, the battle runs.
  void Start(bool begin = true) {
    Battle().build_side_lists(0);
    Battle().build_side_lists(1);
    Battle().place_teams();
    for (full_group* group = Battle().group_list; group; group = group->next_group) group->update_centre();
    if (begin) Battle().running = Battle().started = true;
  }

  // The fog of war of one frame on a machine of side 0 (the stand-in fog
  // hooks): every soldier of the group is spotted by the other side or not,
  // each one's visibility is updated, then the groups' alerts are taken, as
  // the soldiers' frame and the scenario's think pass leave them.
  void SeeGroup(full_group& group, bool seen) {
    for (soldier* member = group.first_member; member; member = member->next_in_group) {
      member->spotted = seen;
      member->linger_time = 0;
      member->update_visibility();
    }
    Battle().update_group_alerts();
  }

  testing_support::TestBattleClock clock;

 private:
  static inline std::unique_ptr<testing_support::ScopedCurrentDir> demoDir_;
};

}  // namespace battle_testing
