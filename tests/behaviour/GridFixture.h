#pragma once
// Small battle grids for the behaviour tests: the game tables created
// empty, a handful of terrain element types, a square terrain cell grid
// with the grid frame at the world origin, and everything freed afterwards.
#include <gtest/gtest.h>

#include <cstdint>

#include "battle/GameDatabase.h"
#include "behaviour/DangerMap.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "platform/win32/Debug.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

namespace behaviour_testing {

// Element types of the fixtures.
enum FixtureElement : int32_t {
  kOpen = 0,
  kGrass = 1,    // feature 1, band 1 at the lowest clearance
  kWheat = 2,    // feature 6, band 5 up to 6
  kWoods = 3,    // feature 40, bands 10, 10, 8, 5
  kWall = 4,     // feature 64, blocks sight
  kHedge = 5,    // feature 10, bands 20, 10
  kBrush = 6,    // feature 20, band 100 everywhere
  kNoTanks = 7,  // open to infantry, no vehicle speed
};

// One element row: feature height, the four obscuration bands, whether it
// blocks sight, and the vehicle speed of every class.
inline void SetElement(int32_t type, int32_t feature, int32_t b0, int32_t b1, int32_t b2, int32_t b3, bool blocks,
                       int32_t vehicleSpeed = 100) {
  int32_t* w = elements_data_base[type].words;
  w[kElementHeight] = feature;
  w[kElementObscuration + 0] = b0;
  w[kElementObscuration + 1] = b1;
  w[kElementObscuration + 2] = b2;
  w[kElementObscuration + 3] = b3;
  w[kElementFlags] = blocks ? kElementBlocksSight : 0;
  for (int32_t m = 0; m < 5; ++m) w[kElementVehicleSpeed + m] = vehicleSpeed;
  for (int32_t s = 0; s < 3; ++s) w[kElementInfantrySpeed + s] = 100;
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Builds and element grids report as they go; the tests read nothing of it.
    platform::SetDebugOutputSink([](const char*) {});
    CreateEmptyGameTables();
    SetElement(kOpen, 0, 0, 0, 0, 0, false);
    SetElement(kGrass, 1, 1, 0, 0, 0, false);
    SetElement(kWheat, 6, 5, 0, 0, 0, false);
    SetElement(kWoods, 40, 10, 10, 8, 5, false);
    SetElement(kWall, 64, 0, 0, 0, 0, true);
    SetElement(kHedge, 10, 20, 10, 0, 0, false);
    SetElement(kBrush, 20, 100, 100, 100, 100, false);
    SetElement(kNoTanks, 0, 0, 0, 0, 0, false, 0);
    GridFrame.SetBounds(1, 1, 72, 72, RwV3d{0.0f, 0.0f, 0.0f});
    saved_weather_ = WeatherObscuration;
    WeatherObscuration = 0;
  }
  void TearDown() override {
    WeatherObscuration = saved_weather_;
    delete TheOccupancyGrid;
    TheOccupancyGrid = nullptr;
    delete TheDangerMap;
    TheDangerMap = nullptr;
    delete TheDangerSectorMap;
    TheDangerSectorMap = nullptr;
    delete TheTerrainCellGrid;
    TheTerrainCellGrid = nullptr;
    FreeGameTables();
    platform::SetDebugOutputSink(nullptr);
  }

  // A side x side grid, every cell open ground at the height (world units).
  TerrainCellGrid& MakeGrid(int32_t side, float groundHeight = 10.0f) {
    delete TheTerrainCellGrid;
    TheTerrainCellGrid = new TerrainCellGrid;
    TheTerrainCellGrid->SetSize(side, side);
    for (int32_t x = 0; x < side; ++x) {
      for (int32_t z = 0; z < side; ++z) SetCell(x, z, kOpen, groundHeight);
    }
    return *TheTerrainCellGrid;
  }

  // A cell's type and ground height (world units); the other bits cleared.
  static void SetCell(int32_t x, int32_t z, int32_t type, float groundHeight) {
    TheTerrainCellGrid->SetCellWord(x, z, static_cast<uint32_t>(type) | PackCellHeight(groundHeight));
  }

  // The world point at the centre of cell (x, z), at height y.
  static RwV3d Centre(int32_t x, int32_t z, float y) {
    return RwV3d{static_cast<float>(x) * 2.5f + 1.25f, y, static_cast<float>(z) * 2.5f + 1.25f};
  }

 private:
  int32_t saved_weather_ = 0;
};

}  // namespace behaviour_testing
