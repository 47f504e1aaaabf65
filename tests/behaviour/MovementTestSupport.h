#pragma once
// A small battlefield for the movement tests: a square terrain cell grid of
// open ground from the world origin, an element table of a handful of
// terrain kinds written here, the occupancy grid, a live scenario, and
// soldiers and vehicles made by hand. Everything is taken down again when
// the test ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/AnimationDatabase.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppStep.h"
#include "platform/crt/Random.h"
#include "support/LiveBattle.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

namespace movement_testing {

// Terrain kinds of the fixture's element table.
inline constexpr int32_t kOpen = 0;
inline constexpr int32_t kWall = 1;
inline constexpr int32_t kLowObstacle = 2;
inline constexpr int32_t kHighObstacle = 3;
inline constexpr int32_t kWoods = 4;
inline constexpr int32_t kRoad = 5;
inline constexpr int32_t kHouse = 9;
inline constexpr int32_t kWater = 11;
inline constexpr int32_t kCrouchGround = 17;
inline constexpr int32_t kRough = 19;
inline constexpr int32_t kShellHole = 59;

// Animation ids of the fixture's animation table: a walk with a ground
// speed of 2 units a second and a turn of 30 frames.
inline constexpr int32_t kWalkAnimation = 19;
inline constexpr float kWalkStride = 2.0f;
inline constexpr int32_t kTurnAnimation = 50;
inline constexpr int32_t kTurnFrames = 30;
inline constexpr int32_t kVehicleDriveAnimation = 9002;

struct ElementSpec {
  int32_t type;
  std::array<int32_t, 3> infantry;
  std::array<int32_t, 5> vehicle;
  std::array<int32_t, 4> concealment;
  std::array<int32_t, 4> protection;
  int32_t flags;
  int32_t height;
};

class MovementTest : public ::testing::Test {
 protected:
  static constexpr int32_t kCells = 16;

  void SetUp() override {
    savedElements_ = elements_data_base;
    savedAnims_ = anim_data_base;
    elements_.assign(kElementTableCapacity, element_record{});
    elements_data_base = elements_.data();
    // clang-format off
    const ElementSpec specs[] = {
        {kOpen,         {100, 100, 100}, {100, 100, 100, 100, 100}, {0, 5, 10, 0},    {0, 5, 10, 0},    0, 0},
        {kWall,         {0, 0, 0},       {0, 0, 0, 0, 0},           {0, 0, 0, 0},     {0, 0, 0, 0},     0, 64},
        {kLowObstacle,  {50, 50, 40},    {30, 20, 0, 0, 0},         {30, 50, 70, 0},  {40, 60, 80, 0},
         kElementObstacle, 6},
        {kHighObstacle, {60, 60, 60},    {0, 0, 0, 0, 0},           {30, 50, 70, 0},  {40, 60, 80, 0},
         kElementObstacle, 20},
        {kWoods,        {60, 55, 50},    {60, 50, 40, 30, 0},       {50, 70, 80, 0},  {20, 30, 40, 0},  0, 40},
        {kRoad,         {115, 110, 120}, {130, 130, 120, 110, 100}, {0, 0, 0, 0},     {0, 0, 0, 0},     0, 0},
        {kHouse,        {100, 100, 100}, {0, 0, 0, 0, 0},           {40, 60, 80, 0},  {50, 60, 70, 0},
         kElementBuildingGround, 24},
        {kWater,        {50, 40, 0},     {60, 50, 40, 30, 0},       {0, 0, 0, 0},     {0, 0, 0, 0},     0, 0},
        {kCrouchGround, {100, 100, 100}, {100, 100, 100, 100, 100}, {0, 5, 10, 0},    {0, 5, 10, 0},    0, 0},
        {kRough,        {100, 100, 100}, {100, 100, 100, 100, 100}, {0, 5, 10, 0},    {0, 5, 10, 0},    0, 0},
        {kShellHole,    {100, 100, 100}, {90, 90, 90, 90, 90},      {0, 5, 10, 0},    {0, 5, 10, 0},    0, 0},
    };
    // clang-format on
    for (const ElementSpec& e : specs) {
      int32_t* w = elements_[static_cast<std::size_t>(e.type)].words;
      for (int32_t i = 0; i < 3; ++i) w[kElementInfantrySpeed + i] = e.infantry[static_cast<std::size_t>(i)];
      for (int32_t i = 0; i < 5; ++i) w[kElementVehicleSpeed + i] = e.vehicle[static_cast<std::size_t>(i)];
      for (int32_t i = 0; i < 4; ++i) {
        w[kElementConcealment + i] = e.concealment[static_cast<std::size_t>(i)];
        w[kElementProtection + i] = e.protection[static_cast<std::size_t>(i)];
      }
      w[kElementFlags] = e.flags;
      w[kElementHeight] = e.height;
    }

    anims_.assign(kAnimRecordCount, anim_record{});
    anim_data_base = anims_.data();
    std::fill(std::begin(AnimIdIndex), std::end(AnimIdIndex), 0);
    AddAnimation(kWalkAnimation, kWalkStride, 20);
    AddAnimation(kTurnAnimation, 0.0f, kTurnFrames);
    AddAnimation(kVehicleDriveAnimation, 1.0f, 20);

    battle_testing::NewLiveBattle();
    TheTerrainCellGrid = new TerrainCellGrid;
    TheTerrainCellGrid->SetSize(kCells, kCells);
    GridFrame.SetBounds(1, 1, kCells, kCells, RwV3d{0.0f, 0.0f, 0.0f});
    TheOccupancyGrid = new OccupancyGrid;
    TheOccupancyGrid->Build();
    savedStepMs_ = App_StepMs;
    savedStepSeconds_ = App_StepSeconds;
    App_StepMs = 100;
    App_StepSeconds = 0.1f;
    platform::Srand(1);
  }

  void TearDown() override {
    for (auto& s : soldiers_) {
      if (IsUnitIndex(s->index) && soldier_table[s->index] == s.get()) soldier_table[s->index] = nullptr;
    }
    soldiers_.clear();
    for (int32_t i = 0; i < kUnitTableSize; ++i) {
      delete vehicle_table[i];
      vehicle_table[i] = nullptr;
      delete group_table[i];
      group_table[i] = nullptr;
    }
    battle_testing::FreeLiveBattle();
    elements_data_base = savedElements_;
    anim_data_base = savedAnims_;
    App_StepMs = savedStepMs_;
    App_StepSeconds = savedStepSeconds_;
  }

  void AddAnimation(int32_t id, float groundSpeed, int32_t frames) {
    anim_record& r = anims_[static_cast<std::size_t>(id)];
    r.words[kAnimId] = id;
    r.words[kAnimGroundSpeed] = std::bit_cast<int32_t>(groundSpeed);
    r.words[kAnimFrameCount] = frames;
    r.words[kAnimLoop] = 1;
    AnimIdIndex[id] = id;
  }

  // The cell takes the terrain type; the occupancy grid's vehicle blocks of
  // the cells around it follow, as its build would have set them.
  static void SetType(int32_t x, int32_t z, int32_t type) {
    const uint32_t word = TheTerrainCellGrid->CellWord(x, z);
    TheTerrainCellGrid->SetCellWord(x, z, (word & ~kCellTerrainTypeMask) | static_cast<uint32_t>(type));
    for (int32_t i = x - 1; i <= x + 1; ++i) {
      for (int32_t j = z - 1; j <= z + 1; ++j) {
        if (!TheOccupancyGrid || !TheTerrainCellGrid->Contains(i, j)) continue;
        OccupancyCell* cell = TheOccupancyGrid->Cell(TheTerrainCellGrid->CellIndex(i, j));
        if (!cell) continue;
        if (i == x && j == z) cell->terrain = static_cast<uint8_t>(type);
        cell->flags &= static_cast<uint8_t>(~kOccupancyBlockedMask);
        for (int32_t m = 0; m < kMobilityClasses; ++m) {
          if (!TheTerrainCellGrid->VehicleFree(i, j, m)) cell->flags |= static_cast<uint8_t>(1u << m);
        }
      }
    }
  }
  static void SetBits(int32_t x, int32_t z, uint32_t bits) {
    TheTerrainCellGrid->SetCellWord(x, z, TheTerrainCellGrid->CellWord(x, z) | bits);
  }

  // A fit soldier of the side at the cell's centre, in the stance, facing
  // +z, placed on the grid; infantry unless `kind` is 1-3 (then with a
  // vehicle of mobility class 0, gear 5, top speed 10).
  soldier& AddSoldier(int32_t x, int32_t z, int32_t stance = 2, int32_t kind = kUnitKindInfantry, int32_t side = 0) {
    auto made = std::make_unique<soldier>();
    soldier& s = *made;
    s.index = static_cast<int32_t>(soldiers_.size());
    soldier_table[s.index] = &s;
    s.reset_for_battle();
    s.side = side;
    s.unit_kind = kind;
    s.anim.stance = stance;
    s.anim.current_anim_id = kWalkAnimation;
    s.anim.current_anim_number = kWalkAnimation;
    if (kind != kUnitKindInfantry) {
      const int32_t slot = s.index;
      vehicle_table[slot] = new vehicle;
      vehicle& v = *vehicle_table[slot];
      v.vehicle_index = slot;
      v.unit = s.index;
      v.unit_soldier = &s;
      v.gear = 5;
      v.facts.words[28] = std::bit_cast<int32_t>(10.0f);
      s.vehicle = slot;
      s.anim.current_anim_id = kVehicleDriveAnimation;
      s.anim.current_anim_number = 2;
    }
    s.set_position_and_facing(CellCentre(x, z), 3.1415927f);
    soldiers_.push_back(std::move(made));
    return s;
  }

  // A group in good order holding the soldier.
  full_group& GiveGroup(soldier& s) {
    const int32_t slot = s.index;
    group_table[slot] = new full_group;
    s.group = slot;
    return *group_table[slot];
  }

  // The first queued entry of that kind, or carrying that animation
  // request; null for none.
  static const ActionEntry* Queued(const soldier& s, int32_t kind) {
    for (const ActionEntry& entry : s.action_queue) {
      if (entry.kind == kind) return &entry;
    }
    return nullptr;
  }
  static const ActionEntry* QueuedRequest(const soldier& s, int32_t request) {
    for (const ActionEntry& entry : s.action_queue) {
      if (entry.arg == request) return &entry;
    }
    return nullptr;
  }

  static RwV3d CellCentre(int32_t x, int32_t z) {
    return RwV3d{static_cast<float>(x) * 2.5f + 1.25f, 0.0f, static_cast<float>(z) * 2.5f + 1.25f};
  }

  std::vector<std::unique_ptr<soldier>> soldiers_;

 private:
  std::vector<element_record> elements_;
  std::vector<anim_record> anims_;
  element_record* savedElements_ = nullptr;
  anim_record* savedAnims_ = nullptr;
  int32_t savedStepMs_ = 0;
  float savedStepSeconds_ = 0.0f;
};

}  // namespace movement_testing
