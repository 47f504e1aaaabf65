// The terrain cell grid: the cell word's parts, the build from a world's
// element grid and height field, terrain changes, smoke and fire, the
// footprints, the rectangles and the vehicle-free test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "GridFixture.h"
#include "behaviour/OccupancyGrid.h"
#include "support/TempDir.h"
#include "world/ElementMapClass.h"
#include "world/HeightFieldClass.h"
#include "world/WorldFileStream.h"

namespace {

using behaviour_testing::GridTest;

// A height field of side x side samples 10 units apart, height(x, z) each.
template <typename Height>
void MakeHeightField(HeightFieldClass* field, int32_t side, Height height) {
  testing_support::TempDir dir;
  // The layout the reader takes: the side twice as 32-bit integers, then side x side floats row by
  // row, where the column runs along x and the row along z.
  std::string bytes(8 + 4 * static_cast<size_t>(side) * side, '\0');
  std::memcpy(&bytes[0], &side, 4);
  std::memcpy(&bytes[4], &side, 4);
  for (int32_t row = 0; row < side; ++row) {
    for (int32_t col = 0; col < side; ++col) {
      const float h = height(10.0f * static_cast<float>(col), 10.0f * static_cast<float>(row));
      std::memcpy(&bytes[8 + 4 * (static_cast<size_t>(row) * side + col)], &h, 4);
    }
  }
  const std::string path = dir.Write("heights.bin", bytes);
  WorldFileStream stream(path.c_str(), "rb");
  // A failed ASSERT leaves only this helper, not the test that called it; the caller then goes on
  // with a field that was not read.
  ASSERT_TRUE(field->Read(&stream));
}

TEST(CellWord, PartsOfTheWord) {
  // Every part is set at once, so a part that overlapped another would show. The height is 12.5 x
  // 8 = 100 eighths.
  const uint32_t word = 0x5Au | kCellBurningBit | kCellPassableBit | (2u << kCellSmokeShift) | kCellMarkedBit |
                        kCellStampedBit | PackCellHeight(12.5f);
  EXPECT_EQ(CellTerrainType(word), 0x5A);
  EXPECT_EQ(CellSmokeLevel(word), 2);
  EXPECT_EQ(CellGroundHeight(word), 100);
  EXPECT_NE(word & kCellBurningBit, 0u);
  EXPECT_NE(word & kCellPassableBit, 0u);
}

// Truncation is toward zero: 1.99 x 8 = 15.92 gives 15, and -0.2 x 8 = -1.6 gives -1, where
// rounding down would give -2. Beyond sixteen bits the value sticks at the limit: 5000 x 8 = 40000
// becomes 32767. Converting NaN or an out-of-range float to an integer is undefined in C++, so the
// limits have to be applied before the cast.
TEST(CellWord, HeightsAreEighthsTruncatedAndKeptInSixteenBits) {
  struct Case {
    float height;
    int32_t eighths;
  };
  for (const Case c :
       {Case{0.0f, 0}, Case{1.0f, 8}, Case{1.99f, 15}, Case{-1.0f, -8}, Case{-0.2f, -1}, Case{4095.875f, 32767},
        Case{5000.0f, 32767}, Case{-5000.0f, -32768}, Case{std::numeric_limits<float>::quiet_NaN(), 0},
        Case{std::numeric_limits<float>::infinity(), 32767}}) {
    SCOPED_TRACE(c.height);
    // Low bits are mixed in so that a negative height has to keep its sign without spilling into
    // the low half, and the low bits must not leak into the height.
    const uint32_t word = PackCellHeight(c.height) | 0x7Fu | kCellSmokeMask;
    EXPECT_EQ(CellGroundHeight(word), c.eighths);
    EXPECT_EQ(word & kCellLowBitsMask, 0x7Fu | kCellSmokeMask);  // the low half is left alone
  }
}

// Grids are handed pointers to these two members. A terrain change is written back through the
// pointer to map_, so the map has to stay alive as long as a grid uses it.
class GridBuild : public GridTest {
 protected:
  // An element grid of width x depth cells, each of type `type(c, r)`.
  template <typename Type>
  void MakeElements(int32_t width, int32_t depth, Type type) {
    map_.Init(width, depth, 0.0f, 0.0f, 0.0f);
    for (int32_t r = 0; r < depth; ++r) {
      for (int32_t c = 0; c < width; ++c) map_.GetCell(c, r)->type = static_cast<uint8_t>(type(c, r));
    }
  }
  ElementMapClass map_;
  HeightFieldClass heights_;
};

TEST_F(GridBuild, CellsTakeTheirTileAndTheGroundAtTheirCentre) {
  // The factor 2 on the row tells the axes apart: (1, 0) is type 1 and (0, 1) type 2, so a build
  // that swapped x and z would fail.
  MakeElements(12, 12, [](int32_t c, int32_t r) { return (c + 2 * r) % 5; });
  // Five samples 10 apart span 40 units, more than the 30 that 12 cells of 2.5 need, so no cell
  // centre falls outside the field.
  MakeHeightField(&heights_, 5, [](float x, float z) { return 3.0f + 0.1f * x + 0.05f * z; });
  TerrainCellGrid grid;
  grid.AttachWorld(&map_, &heights_);
  ASSERT_TRUE(grid.Build());
  EXPECT_EQ(grid.width, 12);
  EXPECT_EQ(grid.height, 12);
  for (int32_t x = 0; x < 12; ++x) {
    for (int32_t z = 0; z < 12; ++z) {
      const uint32_t word = grid.CellWord(x, z);
      EXPECT_EQ(CellTerrainType(word), (x + 2 * z) % 5);
      float h = 0.0f;
      heights_.GetHeight(x * 2.5f + 1.25f, z * 2.5f + 1.25f, &h);
      // For cell (0, 0) the centre is (1.25, 1.25): 3 + 0.125 + 0.0625 = 3.1875, times 8 is 25.5,
      // kept as 25.
      EXPECT_EQ(CellGroundHeight(word), static_cast<int32_t>(h * 8.0f)) << x << "," << z;
      EXPECT_EQ(word & kCellPassableBit, 0u);
    }
  }
  EXPECT_EQ(grid.CellWordAt(grid.CellIndex(5, 7)), grid.CellWord(5, 7));
  // Cells are stored column after column: the index is x times the grid height plus z, here 67.
  // Code that takes an index apart again relies on this.
  EXPECT_EQ(grid.CellIndex(5, 7), 5 * 12 + 7);
}

TEST_F(GridBuild, WithoutHeightsTheGroundStandsTwoCellsAboveTheOrigin) {
  MakeElements(4, 4, [](int32_t, int32_t) { return 0; });
  // The origin's height has to be set before Build, which works the ground height into each word.
  // Two cells of 2.5 make the 5 units above it.
  GridFrame.SetBounds(1, 1, 4, 4, RwV3d{0.0f, 1.0f, 0.0f});
  TerrainCellGrid grid;
  grid.AttachWorld(&map_, nullptr);
  ASSERT_TRUE(grid.Build());
  EXPECT_EQ(CellGroundHeight(grid.CellWord(2, 3)), 48);  // (5 + 1) x 8
}

TEST_F(GridBuild, EntrancesAndWaterOpenTheCellsAroundThem) {
  // Type 56 at (10, 10) opens 7 x 7 cells; type 27 at (1, 1) 3 x 3, cut at
  // the border.
  MakeElements(20, 20, [](int32_t c, int32_t r) {
    if (c == 10 && r == 10) return 56;
    if (c == 1 && r == 1) return 27;
    return 0;
  });
  TerrainCellGrid grid;
  grid.AttachWorld(&map_, nullptr);
  ASSERT_TRUE(grid.Build());
  int32_t open = 0;
  for (int32_t x = 0; x < 20; ++x) {
    for (int32_t z = 0; z < 20; ++z) {
      const bool passable = (grid.CellWord(x, z) & kCellPassableBit) != 0;
      // Half widths of 3 and 1 cells. The two squares, 7 to 13 and 0 to 2, do not overlap, so the
      // open cells add up to 49 + 9.
      const bool expected = (std::abs(x - 10) <= 3 && std::abs(z - 10) <= 3) || (x <= 2 && z <= 2);
      EXPECT_EQ(passable, expected) << x << "," << z;
      open += passable;
    }
  }
  EXPECT_EQ(open, 49 + 9);
}

TEST_F(GridBuild, ANonSquareElementGridMakesASquareGridWhoseExtraCellsNoVehicleEnters) {
  MakeElements(6, 4, [](int32_t, int32_t) { return 1; });
  TerrainCellGrid grid;
  grid.AttachWorld(&map_, nullptr);
  ASSERT_TRUE(grid.Build());
  // The side is the larger of the two extents, 6. Rows 4 and 5 exist as cells but have no tile
  // behind them, and their type reads 0.
  EXPECT_EQ(grid.width, 6);
  EXPECT_EQ(grid.height, 6);
  EXPECT_EQ(CellTerrainType(grid.CellWord(3, 3)), 1);
  EXPECT_EQ(CellTerrainType(grid.CellWord(3, 5)), 0);  // past the element grid
  // The neighbours of (3, 2) reach row 3, the last with tiles; those of (3, 3) reach row 4.
  EXPECT_TRUE(grid.VehicleFree(3, 2, 0));
  EXPECT_FALSE(grid.VehicleFree(3, 3, 0));  // a neighbour lies past the element grid
  EXPECT_FALSE(grid.VehicleFree(0, 1, 0));  // and one past the border
}

TEST_F(GridBuild, NoElementGridNoCells) {
  TerrainCellGrid grid;
  // A failed build leaves an empty grid that can still be asked: words read 0 and points give -1
  // instead of an index.
  EXPECT_FALSE(grid.Build());
  EXPECT_EQ(grid.CellCount(), 0);
  EXPECT_EQ(grid.CellWord(0, 0), 0u);
  EXPECT_EQ(grid.CellOfPoint(RwV3d{1, 1, 1}), -1);
}

TEST_F(GridBuild, ATerrainChangeReachesTheTileTheWordAndTheOccupancy) {
  MakeElements(8, 8, [](int32_t, int32_t) { return 0; });
  // The global grids are used because SetTerrainType is given no occupancy grid: it reaches
  // TheOccupancyGrid by itself.
  TheTerrainCellGrid = new TerrainCellGrid;
  TheTerrainCellGrid->AttachWorld(&map_, nullptr);
  ASSERT_TRUE(TheTerrainCellGrid->Build());
  TheOccupancyGrid = new OccupancyGrid;
  ASSERT_TRUE(TheOccupancyGrid->Build());
  // A bit outside the terrain type is set first, to show that the change replaces the type and
  // does not rewrite the word.
  TheTerrainCellGrid->SetCellWord(3, 5, TheTerrainCellGrid->CellWord(3, 5) | kCellStampedBit);
  const int32_t cell = TheTerrainCellGrid->CellIndex(3, 5);
  TheTerrainCellGrid->SetTerrainType(cell, kShellHoleType);
  EXPECT_EQ(map_.GetCell(3, 5)->type, kShellHoleType);
  EXPECT_EQ(CellTerrainType(TheTerrainCellGrid->CellWordAt(cell)), kShellHoleType);
  EXPECT_NE(TheTerrainCellGrid->CellWordAt(cell) & kCellStampedBit, 0u);  // the other bits stay
  EXPECT_EQ(TheOccupancyGrid->Cell(cell)->terrain, kShellHoleType);

  // A crater at a cell corner: the cell becomes a shell hole.
  TheTerrainCellGrid->CraterAtCell(6, 1);
  EXPECT_EQ(CellTerrainType(TheTerrainCellGrid->CellWord(6, 1)), kShellHoleType);
  // Valid indices for 8 x 8 cells are 0 to 63, so these are the first ones out at either end.
  TheTerrainCellGrid->SetTerrainType(-1, 3);  // off the grid: nothing
  TheTerrainCellGrid->SetTerrainType(64, 3);
}

TEST_F(GridTest, SmokeRisesToThreeAndClears) {
  TerrainCellGrid& grid = MakeGrid(20);
  const RwV3d centre = Centre(10, 10, 0.0f);
  // radius 5: r = 2 (5 x 5 cells), the core the centre cell alone.
  grid.AddSmoke(centre, 5);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(10, 10)), 2);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(12, 8)), 1);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(13, 10)), 0);
  // The outer cells gain one level a call and need all three to reach 3; the centre, at 2 already,
  // gets there on the second.
  grid.AddSmoke(centre, 5);
  grid.AddSmoke(centre, 5);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(12, 8)), 3);
  const uint32_t before = grid.CellWord(12, 8);
  grid.AddSmoke(centre, 5);
  EXPECT_EQ(grid.CellWord(12, 8), before);  // a fourth time changes nothing
  grid.ClearSmoke(centre, 5);
  // One clear empties the cells after four calls to AddSmoke: the word holds a level, not a count
  // of emitters, so clearing one emitter also removes smoke that another left in the same square.
  for (int32_t x = 8; x <= 12; ++x) EXPECT_EQ(CellSmokeLevel(grid.CellWord(x, 10)), 0);
}

TEST_F(GridTest, SmokeOfAWideEmitterRaisesItsCoreTwice) {
  TerrainCellGrid& grid = MakeGrid(30);
  grid.AddSmoke(Centre(15, 15, 0.0f), 20);  // r = 8, core r / 3 = 2
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(15 + 8, 15)), 1);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(15 + 9, 15)), 0);
  // Two cells off on both axes is the corner of the core, which is a square like the whole.
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(15 + 2, 15 - 2)), 2);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(15 + 3, 15)), 1);
  // At the border the square is cut, the rest still smokes.
  grid.AddSmoke(RwV3d{-50.0f, 0.0f, -50.0f}, 5);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(0, 0)), 2);
  EXPECT_EQ(CellSmokeLevel(grid.CellWord(2, 2)), 1);
}

TEST_F(GridTest, BurningMarksTheSquareAndClearsIt) {
  TerrainCellGrid& grid = MakeGrid(20);
  // The division drops the remainder: 2.8 becomes 2, so the cell three columns off stays unlit.
  grid.SetBurning(Centre(5, 5, 0.0f), 7, true);  // r = 70 / 25 = 2
  EXPECT_NE(grid.CellWord(7, 3) & kCellBurningBit, 0u);
  EXPECT_EQ(grid.CellWord(8, 5) & kCellBurningBit, 0u);
  // The square is worked out again from the arguments, so clearing needs the centre and radius
  // used for lighting, or some cells stay burning.
  grid.SetBurning(Centre(5, 5, 0.0f), 7, false);
  EXPECT_EQ(grid.CellWord(7, 3) & kCellBurningBit, 0u);
}

TEST_F(GridTest, APlainFootprintKeepsItsSquareInsideTheGrid) {
  TerrainCellGrid& grid = MakeGrid(16);
  struct Case {
    int32_t x, z, n;
    int32_t x0, z0;
  };
  // The square starts at the cell less n / 2 and is then shifted, not cut. For x = 15, n = 5 that
  // is 13, moved back to 11 so that 11 to 15 fit; for z = 14, n = 6 it is 11, moved to 10.
  for (const Case c : {Case{8, 8, 4, 6, 6}, Case{0, 0, 5, 0, 0}, Case{15, 15, 5, 11, 11}, Case{1, 14, 6, 0, 10}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.z << " n " << c.n);
    const std::vector<int32_t> cells = grid.Footprint(Centre(c.x, c.z, 0.0f), c.n, false, 0);
    ASSERT_EQ(cells.size(), static_cast<size_t>(c.n * c.n));
    EXPECT_EQ(cells.front(), grid.CellIndex(c.x0, c.z0));
    EXPECT_EQ(cells.back(), grid.CellIndex(c.x0 + c.n - 1, c.z0 + c.n - 1));
    EXPECT_EQ(std::set<int32_t>(cells.begin(), cells.end()).size(), cells.size());
  }
}

TEST_F(GridTest, OrientedFootprintsAreBandsAlongTheOctant) {
  TerrainCellGrid& grid = MakeGrid(40);
  const RwV3d point = Centre(20, 20, 0.0f);
  for (int32_t o = 0; o < 8; ++o) {
    SCOPED_TRACE(o);
    // The band is 2n cells long and n / 2 wide, 12 x 3 = 36 here. Unlike the plain footprint it is
    // cut at the border instead of shifted, so callers have to go by the size of the list.
    const std::vector<int32_t> cells = grid.Footprint(point, 6, true, o);
    EXPECT_EQ(cells.size(), 2u * 6u * 3u);
    EXPECT_EQ(std::set<int32_t>(cells.begin(), cells.end()).size(), cells.size());
    int32_t minX = 99, maxX = -1, minZ = 99, maxZ = -1;
    for (int32_t c : cells) {
      // Undoes CellIndex for a grid 40 high: the quotient is x and the remainder z.
      minX = std::min(minX, c / 40);
      maxX = std::max(maxX, c / 40);
      minZ = std::min(minZ, c % 40);
      maxZ = std::max(maxZ, c % 40);
    }
    if (o == 0 || o == 4) {
      EXPECT_EQ(maxX - minX + 1, 12);
      EXPECT_EQ(maxZ - minZ + 1, 3);
    } else if (o == 2 || o == 6) {
      EXPECT_EQ(maxX - minX + 1, 3);
      EXPECT_EQ(maxZ - minZ + 1, 12);
    } else {
      EXPECT_GE(maxX - minX, 11);  // diagonal bands
      EXPECT_GE(maxZ - minZ, 11);
    }
  }
  // Near the border the bands lose the cells past it.
  EXPECT_LT(grid.Footprint(Centre(1, 20, 0.0f), 6, true, 0).size(), 36u);
}

TEST_F(GridTest, RectanglesCellsAndPointsStayInTheGrid) {
  TerrainCellGrid& grid = MakeGrid(10);
  // Both corners belong to the rectangle: x runs from 1 - 3 = -2, raised to 0, up to 4; z from 5
  // to 8 + 3 = 11, lowered to 9.
  const CellRect r = grid.ClampRect(1, 8, 3);
  EXPECT_EQ(r.x0, 0);
  EXPECT_EQ(r.x1, 4);
  EXPECT_EQ(r.z0, 5);
  EXPECT_EQ(r.z1, 9);
  int32_t x = -4, z = 12;
  grid.ClampCell(&x, &z);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(z, 9);
  // The float form keeps fractions, so 9.5 inside the last cell is left alone, and it turns NaN
  // into 0.
  RwV3d cell{std::numeric_limits<float>::quiet_NaN(), 200.0f, 9.5f};
  grid.ClampCell(&cell);
  EXPECT_EQ(cell.x, 0.0f);
  EXPECT_EQ(cell.y, 79.0f);
  EXPECT_EQ(cell.z, 9.5f);
  // With cells present, a point far off the map gives the nearest border cell, not -1.
  EXPECT_EQ(grid.CellOfPoint(RwV3d{1e30f, 0.0f, -1e30f}), grid.CellIndex(9, 0));
  EXPECT_EQ(grid.CellOfPoint(Centre(3, 4, 0.0f)), grid.CellIndex(3, 4));
}

TEST_F(GridTest, VehiclesNeedSpeedOnAllEightNeighbours) {
  // The vehicle-free test reads the element grid, not the cell words.
  ElementMapClass map;
  map.Init(6, 6, 0.0f, 0.0f, 0.0f);
  for (int32_t r = 0; r < 6; ++r) {
    for (int32_t c = 0; c < 6; ++c) map.GetCell(c, r)->type = behaviour_testing::kOpen;
  }
  map.GetCell(3, 3)->type = behaviour_testing::kNoTanks;
  TerrainCellGrid grid;
  // The grid keeps the pointer and VehicleFree reads the map after Build, so the map is declared
  // before the grid and outlives it.
  grid.AttachWorld(&map, nullptr);
  ASSERT_TRUE(grid.Build());
  EXPECT_TRUE(grid.VehicleFree(1, 1, 0));
  EXPECT_FALSE(grid.VehicleFree(2, 2, 0));  // (3, 3) is a neighbour
  // A caller that also cares about the cell itself has to test its tile separately.
  EXPECT_TRUE(grid.VehicleFree(3, 3, 4));   // its own tile does not count
  EXPECT_FALSE(grid.VehicleFree(1, 1, 5));  // no such mobility class
  EXPECT_FALSE(grid.VehicleFree(0, 2, 0));  // a neighbour past the border
}

}  // namespace
