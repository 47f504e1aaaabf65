#pragma once
// A small battle for the computer opponent's tests: a group table whose
// rows carry the group classes the computer sorts by, battle groups of two
// sides placed where the test says, the players of a game against the
// computer, a battle clock moved by hand and the map manager's ownership
// map sized to a small grid over a 100 x 100 unit world (10 units a cell).
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "core/ObjectRef.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "platform/crt/Random.h"
#include "platform/win32/Debug.h"
#include "support/TestBattleClock.h"
#include "world/GridFrame.h"

namespace opponent_testing {

class OpponentBattle {
 public:
  // The world's extent: 102 units, so that cells are 10 units wide.
  static constexpr float kExtent = 102.0f;

  explicit OpponentBattle(int32_t mapSize = 10) {
    platform::SetDebugOutputSink([](const char*) {});
    savedGroups_ = Group_data_base;
    Group_data_base = table_.get();
    battle_ = new scenario;
    battle_->num_groups = 0;
    current_scenario.AssignPointer(battle_);
    savedFrame_ = GridFrame;
    GridFrame.extentX = kExtent;
    GridFrame.extentZ = kExtent;
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetupVersusComputer();
    TheMapManager->Init();
    TheMapManager->SetSize(mapSize, mapSize);
    platform::Srand(1);
  }
  ~OpponentBattle() {
    ThePlayerManager->RemovePlayers();
    TheMapManager->Init();
    for (int32_t i = 0; i < kUnitTableSize; ++i) group_table[i] = nullptr;
    current_scenario.Release();
    Group_data_base = savedGroups_;
    GridFrame = savedFrame_;
    platform::SetDebugOutputSink(nullptr);
  }
  OpponentBattle(const OpponentBattle&) = delete;
  OpponentBattle& operator=(const OpponentBattle&) = delete;

  // A group type row of the class; its index.
  int32_t AddType(int32_t groupClass, int32_t cost = 10) {
    const int32_t row = table_->count++;
    table_->rows[row].words[kGroupTypeClass] = groupClass;
    table_->rows[row].words[kGroupBaseStrength] = cost;
    table_->rows[row].words[kGroupId] = 1000 + row;
    return row;
  }

  // A battle group at index `index` (the group count grows to hold it) of
  // the side and class, at full strength, its centre at (x, z).
  full_group* AddGroup(int32_t index, int32_t side, int32_t groupClass, float x = 0.0f, float z = 0.0f) {
    auto group = std::make_unique<full_group>();
    group->side = side;
    group->own_index = index;
    group->owner_player = ThePlayerManager->PlayerOfSide(side);
    group->name_record.id = AddType(groupClass);
    group->effective_strength = 100;
    group->base_strength = 100;
    group->strength_permille = 1000;
    group->centre = RwV3d{x, 0.0f, z};
    group->state = kGroupInAction;
    group_table[index] = group.get();
    if (battle_->num_groups <= index) battle_->num_groups = index + 1;
    groups_.push_back(std::move(group));
    return group_table[index];
  }

  // Squares of a side's deployment area, each with value 1.
  static void Area(int32_t side, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t y = y0; y <= y1; ++y) TheMapManager->ImportArea(x, y, 1, side);
    }
  }

  BKAI::COwnershipMap& Map() const { return *TheMapManager->GetOwnershipMap(); }
  BKAI::CPlayer& Player(int32_t i) const { return *ThePlayerManager->PlayerAt(i); }

  testing_support::TestBattleClock clock;

 private:
  std::unique_ptr<GroupTable> table_ = std::make_unique<GroupTable>();
  GroupTable* savedGroups_ = nullptr;
  scenario* battle_ = nullptr;
  GridFrameRecord savedFrame_;
  std::vector<std::unique_ptr<full_group>> groups_;
};

}  // namespace opponent_testing
