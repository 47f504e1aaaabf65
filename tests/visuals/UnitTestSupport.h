#pragma once
// Helpers of the unit model and animation tests: the demo game database
// loaded as the game loads it, soldiers and groups placed in the unit tables
// (and released at the end), and vehicles with their records.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/GameDatabase.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "visuals/EffectTestSupport.h"

namespace unittest {

class UnitTest : public effecttest::EffectTest {
 protected:
  UnitTest() {
    CreateEmptyGameTables();
    LoadGameDatabase();
  }
  ~UnitTest() override {
    for (int32_t i = 0; i < kUnitTableSize; ++i) {
      if (soldier_table[i]) soldier_table[i]->Release();
      soldier_table[i] = nullptr;
      if (group_table[i]) group_table[i]->Release();
      group_table[i] = nullptr;
      vehicle_table[i] = nullptr;
    }
    vehicles_.clear();
    FreeGameTables();
  }

  full_group& AddGroup(int32_t nationality) {
    const int32_t index = groups_++;
    auto* group = new full_group;
    group->AddRef();
    group->own_index = index;
    group->nationality = nationality;
    group_table[index] = group;
    return *group;
  }

  // An infantryman of an animation set and model in a group of that nationality.
  soldier& AddInfantry(int32_t animSet, int32_t model, int32_t nationality = 0) {
    full_group& group = AddGroup(nationality);
    auto* s = new soldier;
    s->AddRef();
    s->index = soldiers_++;
    s->group = group.own_index;
    s->side = nationality == 4 ? 1 : 0;
    s->anim_set = animSet;
    s->model_number = model;
    s->condition = kConditionFit;
    s->spotted = true;
    soldier_table[s->index] = s;
    return *s;
  }

  // A vehicle of class row `row` (the demo tanks are rows 0 and 1) and its
  // representative of unit kind `kind`.
  soldier& AddVehicleUnit(int32_t row, int32_t kind) {
    soldier& s = AddInfantry(0, 0);
    s.unit_kind = kind;
    auto v = std::make_unique<vehicle>();
    v->facts = Vehicle_data_base->rows[row];
    v->facts_index = row;
    v->vehicle_index = static_cast<int32_t>(vehicles_.size());
    v->unit = s.index;
    v->unit_soldier = &s;
    s.vehicle = v->vehicle_index;
    vehicle_table[v->vehicle_index] = v.get();
    vehicles_.push_back(std::move(v));
    return s;
  }

  int32_t groups_ = 0;
  int32_t soldiers_ = 0;
  std::vector<std::unique_ptr<vehicle>> vehicles_;
};

}  // namespace unittest
