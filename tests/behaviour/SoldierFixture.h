#pragma once
// Soldiers on the small grids of GridFixture.h: a live scenario, four groups
// of the qualities 0-3 (group g has quality g), and soldiers placed by hand
// with their side, group, stance and eye heights. Everything is freed
// afterwards.
#include <cstdint>

#include "GridFixture.h"
#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "support/LiveBattle.h"

namespace behaviour_testing {

// Eye heights by stance 0-3.
inline constexpr float kEyeHeights[4] = {0.5f, 1.2f, 1.7f, 2.5f};

class SoldierTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    battle_testing::NewLiveBattle();
    for (int32_t s = 0; s < 4; ++s) Battle().soldier_factors[s] = kEyeHeights[s];
    Group_data_base->count = 4;
    for (int32_t q = 0; q < 4; ++q) {
      // The type's quality, and a different word 16 (the set-up's quality
      // bonus), so that reading the one for the other shows.
      Group_data_base->rows[q].words[kGroupTeamValue] = q;
      Group_data_base->rows[q].words[kGroupQuality] = 3 - q;
      full_group& group = *group_table[Battle().add_group()];
      group.name_record.id = q;
    }
  }
  void TearDown() override {
    if (scenario* battle = GetCurrentScenario()) battle->free_soldiers();
    current_scenario.Release();
    scenario::clear_unit_tables();
    GridTest::TearDown();
  }

  static scenario& Battle() { return *GetCurrentScenario(); }

  // A soldier of the side and group at the centre of cell (x, z), standing
  // on the cell's ground, facing `heading`.
  soldier& AddSoldier(int32_t side, int32_t group, int32_t x, int32_t z, int32_t stance = 2, float heading = 0.0f) {
    int32_t slot = 0;
    while (slot < kUnitTableSize && soldier_table[slot]) ++slot;
    auto* s = new soldier;
    s->AddRef();
    s->index = slot;
    soldier_table[slot] = s;
    soldier** link = &Battle().soldier_list;
    while (*link) link = &(*link)->next_in_battle;
    *link = s;
    ++Battle().num_soldiers;
    s->side = side;
    s->group = group;
    s->condition = kConditionFit;
    s->shown_condition = 1;
    s->anim.stance = stance;
    s->anim.pace = s->anim.pace_limit = 1.0f;
    s->facing = heading;
    for (int32_t i = 0; i < 4; ++i) s->soldier_factors[i] = kEyeHeights[i];
    const float ground =
        TheTerrainCellGrid ? static_cast<float>(CellGroundHeight(TheTerrainCellGrid->CellWord(x, z))) / 8.0f : 0.0f;
    s->position = Centre(x, z, ground);
    s->terrain_cell = TheTerrainCellGrid ? TheTerrainCellGrid->CellIndex(x, z) : 0;
    s->occupancy_cell = s->terrain_cell;
    s->current_action = 1;
    return *s;
  }
};

}  // namespace behaviour_testing
