#pragma once
// A full battle from the demo database for benchmarks: the database loaded
// from the demo install, a live battle with its grids, and 40 groups (30
// rifle squads of eight and 10 tanks with their crews of three: 280
// soldiers), side 0's teams deployed along z = `zSide0` and side 1's along
// `zSide1`, 20 deployment points from x = `x0` apart by `dx`; the battle
// runs and its clock is the caller's to move.
#include <cstdint>
#include <cstdlib>

#include "battle/GameDatabase.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "core/AppStep.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "support/LiveBattle.h"

namespace battle_testing {

inline constexpr int32_t kDemoForceSquads = 30;
inline constexpr int32_t kDemoForceTanks = 10;

// `layGround` (may be null) runs once the grids exist, before the groups
// are placed.
inline void BuildDemoForce(float x0, float dx, float zSide0, float zSide1, void (*layGround)() = nullptr) {
  platform::SetDebugOutputSink([](const char*) {});
  platform::SetMessageBoxHook([](const platform::MessageBoxRecord&) { return IDOK; });
  const char* env = std::getenv("TAVO_INSTALL_PATH");
  SetCurrentDirectoryA(env && *env ? env : TAVO_DEMO_DIR);
  CreateEmptyGameTables();
  LoadGameDatabase();
  scenario& battle = NewLiveBattle();
  MakeBattleGrids();
  if (layGround) layGround();
  for (int32_t g = 0; g < kDemoForceSquads + kDemoForceTanks; ++g) {
    const bool tank = g >= kDemoForceSquads;
    full_group& group = *group_table[battle.add_group()];
    group.reset_for_scenario();
    group.side = g % 2;
    group.owner_player = g % 2;
    group.team_deployment_point = RwV3d{x0 + dx * static_cast<float>(g % 20), 0.0f, g % 2 ? zSide1 : zSide0};
    group.set_up_from_type(tank ? (g % 2 ? 12003 : 1003) : 1001, nullptr);
  }
  battle.build_side_lists(0);
  battle.build_side_lists(1);
  battle.place_teams();
  battle.running = battle.started = true;
  App_StepMs = 100;
  App_StepSeconds = 0.1f;
}

}  // namespace battle_testing
