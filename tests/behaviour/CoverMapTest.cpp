// The cover map: one cell's lines against a brute-force reference built from
// the plain line walk, the bytes of a record, the block table, and the cache
// file's round trip and its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GridFixture.h"
#include "behaviour/CoverCaster.h"
#include "behaviour/CoverMap.h"
#include "core/Geometry.h"
#include "platform/win32/FileApi.h"
#include "support/CapturedLog.h"
#include "support/CoverReference.h"
#include "support/TempDir.h"

namespace {

using behaviour_testing::GridTest;

using testing_support::ReferenceCast;

void ExpectSameCounts(const CoverCellCounts& a, const CoverCellCounts& b, int32_t x, int32_t z) {
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    SCOPED_TRACE(testing::Message() << "cell " << x << "," << z << " octant " << d);
    EXPECT_EQ(a.lines[d], b.lines[d]);
    EXPECT_EQ(a.blocked[d], b.blocked[d]);
    EXPECT_EQ(a.distance[d], b.distance[d]);
  }
}

// Rolling ground with every fixture element scattered over it.
class CoverFixture : public GridTest {
 protected:
  void MakeRollingGround(int32_t side) {
    MakeGrid(side);
    for (int32_t x = 0; x < side; ++x) {
      for (int32_t z = 0; z < side; ++z) {
        const float height = 20.0f +
                             4.0f * std::sin(static_cast<float>(x) / 3.0f) * std::cos(static_cast<float>(z) / 4.0f) +
                             0.05f * static_cast<float>(x * z % 7);
        const uint32_t hash = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        const int32_t types[] = {behaviour_testing::kOpen,  behaviour_testing::kGrass, behaviour_testing::kOpen,
                                 behaviour_testing::kWheat, behaviour_testing::kWoods, behaviour_testing::kOpen,
                                 behaviour_testing::kHedge, behaviour_testing::kGrass, behaviour_testing::kBrush,
                                 behaviour_testing::kOpen,  behaviour_testing::kOpen,  behaviour_testing::kWall};
        SetCell(x, z, types[hash % 12], height);
      }
    }
  }
};

TEST_F(CoverFixture, CastingACellAgreesWithTheLineWalkEverywhere) {
  MakeRollingGround(20);
  const TerrainCellGrid& grid = *TheTerrainCellGrid;
  const CoverCaster caster(grid);
  for (int32_t x = 0; x < grid.width; ++x) {
    for (int32_t z = 0; z < grid.height; z += 3) ExpectSameCounts(caster.Cast(x, z), ReferenceCast(grid, x, z), x, z);
  }
}

TEST_F(CoverFixture, LongLinesOverOpenGroundStopWhereTheWeatherReachesTheLimit) {
  // 130 cells of flat open ground: a line of 100 steps or more gathers
  // 1,000 from the build's weather alone at its 100th cell.
  MakeGrid(130);
  const CoverCaster caster(*TheTerrainCellGrid);
  int32_t sx = -1, sz = -1;
  EXPECT_EQ(caster.Walk(0, 5, 129, 5, &sx, &sz), 99);
  EXPECT_EQ(sx, 99);
  EXPECT_EQ(sz, 5);
  EXPECT_EQ(caster.Walk(0, 5, 99, 5, &sx, &sz), -1);  // 99 cells: 990
  EXPECT_EQ(caster.Walk(0, 5, 100, 5, &sx, &sz), 99);
  for (const auto& cell : {std::pair{0, 0}, std::pair{64, 64}, std::pair{129, 3}})
    ExpectSameCounts(caster.Cast(cell.first, cell.second), ReferenceCast(*TheTerrainCellGrid, cell.first, cell.second),
                     cell.first, cell.second);
}

TEST_F(CoverFixture, DataWithNegativeBandsStillAgrees) {
  behaviour_testing::SetElement(behaviour_testing::kBrush, 20, -400, -300, -200, -1000, false);
  MakeRollingGround(16);
  const CoverCaster caster(*TheTerrainCellGrid);
  for (int32_t x = 0; x < 16; x += 3)
    ExpectSameCounts(caster.Cast(x, 7), ReferenceCast(*TheTerrainCellGrid, x, 7), x, 7);
}

// A whole row cast at once against every cell's lines walked one by one:
// rows of several widths (lanes left over at a row's end), ground at and
// around height 0 (a line along x rises one eighth over ground above 0),
// negative bands, and ground so steep that the rows fall back to casting
// cell by cell.
TEST_F(CoverFixture, RowsCastTogetherAgreeWithTheLineWalk) {
  struct Ground {
    const char* name;
    int32_t side;
    float base;   // mean height
    float swell;  // height of the rolls
    float low;    // the first cell's height, the last cell's its negative
  };
  for (const Ground ground : {Ground{"rolling", 40, 20.0f, 4.0f, 20.0f}, Ground{"around zero", 37, 0.0f, 1.1f, 0.0f},
                              Ground{"steep but within reach", 18, 0.0f, 3.0f, -3995.0f},
                              Ground{"too steep for the rows", 18, 0.0f, 3.0f, -4096.0f}}) {
    SCOPED_TRACE(ground.name);
    MakeRollingGround(ground.side);
    for (int32_t x = 0; x < ground.side; ++x) {
      for (int32_t z = 0; z < ground.side; ++z) {
        const uint32_t word = TheTerrainCellGrid->CellWord(x, z);
        const float height = ground.base + ground.swell * std::sin(static_cast<float>(x + 2 * z) / 3.0f);
        SetCell(x, z, CellTerrainType(word), height);
      }
    }
    if (ground.low != ground.base) {
      SetCell(0, 0, behaviour_testing::kOpen, ground.low);
      SetCell(ground.side - 1, ground.side - 1, behaviour_testing::kOpen, -ground.low);
    }
    const TerrainCellGrid& grid = *TheTerrainCellGrid;
    const CoverCaster caster(grid);
    std::vector<CoverCellCounts> row(static_cast<std::size_t>(grid.width));
    for (int32_t x : {0, 1, ground.side / 2, ground.side - 1}) {
      caster.CastRow(x, row.data());
      for (int32_t z = 0; z < grid.height; ++z)
        ExpectSameCounts(row[static_cast<std::size_t>(z)], ReferenceCast(grid, x, z), x, z);
    }
  }
  behaviour_testing::SetElement(behaviour_testing::kBrush, 20, -400, -300, -200, -1000, false);
  MakeRollingGround(21);
  const CoverCaster caster(*TheTerrainCellGrid);
  std::vector<CoverCellCounts> row(21);
  for (int32_t x : {3, 10}) {
    caster.CastRow(x, row.data());
    for (int32_t z = 0; z < 21; ++z)
      ExpectSameCounts(row[static_cast<std::size_t>(z)], ReferenceCast(*TheTerrainCellGrid, x, z), x, z);
  }
}

TEST_F(CoverFixture, LongRowsOverOpenGroundStopWhereTheWeatherReachesTheLimit) {
  MakeGrid(130);
  const CoverCaster caster(*TheTerrainCellGrid);
  std::vector<CoverCellCounts> row(130);
  caster.CastRow(0, row.data());
  for (int32_t z : {0, 5, 64, 129}) ExpectSameCounts(row[static_cast<std::size_t>(z)], caster.Cast(0, z), 0, z);
  ExpectSameCounts(row[0], ReferenceCast(*TheTerrainCellGrid, 0, 0), 0, 0);
}

TEST_F(GridTest, ACornerCellCastsNothingOffTheMap) {
  MakeGrid(12);
  CoverMap map;
  ASSERT_TRUE(map.Allocate(TheTerrainCellGrid));
  map.BuildCell(0, 0);
  const CoverCellCounts counts = map.CastCell(0, 0);
  // From cell (0, 0) every other cell lies toward +x and +z: octants 2-4.
  for (int32_t d : {0, 1, 5, 6, 7}) {
    EXPECT_EQ(counts.lines[d], 0) << d;
    EXPECT_EQ(map.BlockedShare(0, d), 0);
    EXPECT_EQ(map.BlockDistance(0, d), 0);
  }
  EXPECT_GT(counts.lines[2] + counts.lines[3] + counts.lines[4], 0);
}

TEST_F(GridTest, HeadingOctantsAndTheirBounds) {
  struct Case {
    float heading;
    int32_t octant;
  };
  for (const Case c :
       {Case{0.0f, 0}, Case{0.39269903f, 0}, Case{0.3927f, 1}, Case{1.1780972f, 1}, Case{1.5708f, 2}, Case{3.1416f, 4},
        Case{4.31969f, 5}, Case{5.105088f, 6}, Case{5.2f, 7}, Case{5.8904862f, 0}, Case{6.28f, 0}})
    EXPECT_EQ(HeadingOctant(c.heading), c.octant) << c.heading;
  EXPECT_FALSE(IsNotAdjacent(3, 3, 4, 2));
  EXPECT_TRUE(IsNotAdjacent(3, 3, 5, 3));
}

TEST(CoverRecord, TenLinesWithFourBlockedStore102And2) {
  // 10 lines toward octant 3, 4 of them stopped at 2, 3, 5 and 10 cells;
  // nothing cast toward the others.
  CoverCellCounts counts;
  counts.lines[3] = 10;
  counts.blocked[3] = 4;
  counts.distance[3] = 2.0 + 3.0 + 5.0 + 10.0;
  uint8_t record[kCoverRecordBytes];
  std::fill(std::begin(record), std::end(record), uint8_t{0xEE});
  CoverMap::StoreCounts(counts, record);
  EXPECT_EQ(record[6], 102);
  EXPECT_EQ(record[7], 2);
  EXPECT_EQ(record[0], 0xEE);  // no line: the byte is left alone
}

TEST(CoverRecord, AMeanDistanceBeyond255CellsStays255) {
  CoverCellCounts counts;
  counts.lines[0] = 2;
  counts.blocked[0] = 2;
  counts.distance[0] = 300.0 + 320.0;
  uint8_t record[kCoverRecordBytes] = {};
  CoverMap::StoreCounts(counts, record);
  EXPECT_EQ(record[0], 255);
  EXPECT_EQ(record[1], 255);
}

}  // namespace

namespace {

using behaviour_testing::GridTest;

// A 16 x 16 cover map over rolling ground with walls, in a scratch folder.
class CoverCache : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    MakeGrid(16);
    for (int32_t x = 0; x < 16; ++x) {
      SetCell(x, 7, x % 3 == 0 ? behaviour_testing::kWall : behaviour_testing::kWoods, 10.0f);
      SetCell(x, 12, behaviour_testing::kOpen, 10.0f + 0.25f * static_cast<float>(x));
    }
    ASSERT_TRUE(map_.Allocate(TheTerrainCellGrid));
    map_.cache_path = (dir_.path() + "/world.cov");
  }
  std::string ReadFile() const {
    std::ifstream in(map_.cache_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& bytes) const {
    std::ofstream out(map_.cache_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static constexpr size_t kRecords = 16u * 16u * kCoverRecordBytes;
  testing_support::TempDir dir_;
  CoverMap map_;
};

TEST_F(CoverCache, TheBuildGivesEveryCellItsRecordFromItsLines) {
  map_.BuildTable(1, nullptr, nullptr);
  const CoverCaster caster(*TheTerrainCellGrid);
  for (int32_t cell : {0, 17, 100, 130, 255}) {
    uint8_t record[kCoverRecordBytes] = {};
    CoverMap::StoreCounts(caster.Cast(cell / 16, cell % 16), record);
    for (int32_t d = 0; d < kCoverOctants; ++d) {
      EXPECT_EQ(map_.BlockedShare(cell, d), record[2 * d]) << cell << " " << d;
      EXPECT_EQ(map_.BlockDistance(cell, d), record[2 * d + 1]) << cell << " " << d;
    }
  }
  // The wall row hides what lies beyond it: a cell next to it, looking
  // across (octant 4, toward +z), has most of its lines blocked.
  EXPECT_GT(map_.BlockedShare(3 * 16 + 6, 4), 128);
  EXPECT_EQ(map_.BlockedShare(3, 9), 3);  // another octant: the cell index back
  EXPECT_EQ(map_.BlockDistance(3, -1), 3);
  EXPECT_EQ(map_.BlockedShare(999, 0), 0);  // off the table
}

TEST_F(CoverCache, ThreadsBuildTheSameTableAndReportEveryRowInOrder) {
  CoverMap single;
  ASSERT_TRUE(single.Allocate(TheTerrainCellGrid));
  single.BuildTable(1, nullptr, nullptr);
  std::vector<int32_t> rows;
  map_.BuildTable(
      4, [](int32_t row, int32_t, void* data) { static_cast<std::vector<int32_t>*>(data)->push_back(row); }, &rows);
  ASSERT_EQ(rows.size(), 16u);
  for (int32_t r = 0; r < 16; ++r) EXPECT_EQ(rows[static_cast<size_t>(r)], r);
  for (int32_t cell = 0; cell < 256; ++cell) {
    for (int32_t d = 0; d < kCoverOctants; ++d) {
      ASSERT_EQ(map_.BlockedShare(cell, d), single.BlockedShare(cell, d));
      ASSERT_EQ(map_.BlockDistance(cell, d), single.BlockDistance(cell, d));
    }
  }
}

TEST_F(CoverCache, BlocksAverageTheSmoothedOctantsAndTheElementValues) {
  // Every cell of block 5 (rows 4-7, columns 4-7) the same record: octant d
  // share 10 d, distance d.
  for (int32_t x = 4; x < 8; ++x) {
    for (int32_t z = 4; z < 8; ++z) {
      uint8_t* record = TheCoverCells + static_cast<size_t>(x * 16 + z) * kCoverRecordBytes;
      for (int32_t d = 0; d < kCoverOctants; ++d) {
        record[2 * d] = static_cast<uint8_t>(10 * d);
        record[2 * d + 1] = static_cast<uint8_t>(d);
      }
    }
  }
  elements_data_base[behaviour_testing::kWall].words[10] = 40;
  elements_data_base[behaviour_testing::kWall].words[14] = 300;
  elements_data_base[behaviour_testing::kWoods].words[10] = 8;
  {
    // One progress line per row of blocks, each ended.
    testing_support::CapturedLog log;
    map_.BuildBlockTable();
    EXPECT_EQ(log.writes(), (std::vector<std::string>{"in tile  on line  0\n", "in tile  on line  1\n",
                                                      "in tile  on line  2\n", "in tile  on line  3\n"}));
  }
  // Even d: (3 B[d] + B[d-1] + B[d+1]) x 20 / 100; odd d centres on d - 2.
  EXPECT_EQ(map_.BlockByte(5, 0), (3 * 0 + 70 + 10) * 20 / 100);
  EXPECT_EQ(map_.BlockByte(5, 2), (3 * 20 + 10 + 30) * 20 / 100);
  EXPECT_EQ(map_.BlockByte(5, 3), (3 * 10 + 0 + 20) * 20 / 100);
  EXPECT_EQ(map_.BlockByte(5, 8 + 4), (3 * 4 + 3 + 5) * 20 / 100);
  // Row 7 of the block holds the wall row: columns 4-7 of x = 7... the wall
  // stands on row z = 7 across every x, so each of the block's 4 x-rows has
  // one cell of it (x = 6 a wall, x = 4, 5, 7 woods).
  EXPECT_EQ(map_.BlockByte(5, kCoverBlockProtection), (40 + 3 * 8) / 16);
  EXPECT_EQ(map_.BlockByte(5, kCoverBlockCover), 300 / 16);
  EXPECT_EQ(map_.BlockByte(5, 16), 0);
  // A mean beyond a byte is kept to one.
  elements_data_base[behaviour_testing::kOpen].words[14] = 1000;
  map_.BuildBlock(5);
  EXPECT_EQ(map_.BlockByte(5, kCoverBlockCover), 255);
  EXPECT_EQ(map_.BlockByte(16, 0), 0);  // past the blocks
}

TEST_F(CoverCache, TheCacheRoundTripsAndEveryFaultyFileIsRefused) {
  map_.BuildTable(2, nullptr, nullptr);
  ASSERT_TRUE(map_.Save());
  const std::string bytes = ReadFile();
  ASSERT_EQ(bytes.size(), kRecords + 16 * 4 + 12);
  EXPECT_EQ(bytes.compare(0, kRecords, std::string(reinterpret_cast<const char*>(TheCoverCells), kRecords)), 0);
  uint32_t row3 = 0;
  std::memcpy(&row3, &bytes[kRecords + 12], 4);
  EXPECT_EQ(row3, 48u);
  EXPECT_EQ(bytes.compare(kRecords + 64, 4, "TCOV"), 0);

  CoverMap loaded;
  ASSERT_TRUE(loaded.Allocate(TheTerrainCellGrid));
  loaded.cache_path = map_.cache_path;
  ASSERT_TRUE(loaded.Load());
  for (int32_t cell = 0; cell < 256; ++cell) {
    for (int32_t d = 0; d < kCoverOctants; ++d) ASSERT_EQ(loaded.BlockedShare(cell, d), map_.BlockedShare(cell, d));
  }

  struct Fault {
    const char* what;
    std::string bytes;
  };
  std::string badRow = bytes;
  badRow[kRecords + 4] = 17;
  std::string badTag = bytes;
  badTag[kRecords + 64] = 'X';
  std::string badPrint = bytes;
  badPrint[bytes.size() - 1] ^= 1;
  const Fault faults[] = {{"empty", ""},
                          {"short of the row table", bytes.substr(0, kRecords + 16 * 4 - 1)},
                          {"without the trailer", bytes.substr(0, kRecords + 16 * 4)},
                          {"a byte too long", bytes + "x"},
                          {"a row entry that is not r x W", badRow},
                          {"another tag", badTag},
                          {"another fingerprint", badPrint}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    WriteFile(f.bytes);
    EXPECT_FALSE(loaded.Load());
  }
  std::remove(map_.cache_path.c_str());
  EXPECT_FALSE(loaded.Load());  // missing
}

TEST_F(CoverCache, ACacheOfOtherGroundIsRefused) {
  map_.BuildTable(2, nullptr, nullptr);
  ASSERT_TRUE(map_.Save());
  const uint64_t print = map_.Fingerprint();
  // One cell's type changes: the same size, other ground.
  SetCell(2, 2, behaviour_testing::kWoods, 10.0f);
  EXPECT_NE(map_.Fingerprint(), print);
  EXPECT_FALSE(map_.Load());
  SetCell(2, 2, behaviour_testing::kOpen, 10.0f);
  EXPECT_TRUE(map_.Load());
  // So does an element value the walk reads.
  elements_data_base[behaviour_testing::kWoods].words[kElementObscuration + 1] = 11;
  EXPECT_FALSE(map_.Load());
  elements_data_base[behaviour_testing::kWoods].words[kElementObscuration + 1] = 10;
  // Smoke, fire and occupancy bits are not the ground's.
  TheTerrainCellGrid->SetCellWord(4, 4, TheTerrainCellGrid->CellWord(4, 4) | kCellSmokeMask | kCellStampedBit);
  EXPECT_TRUE(map_.Load());
  // A cache of a grid of another size.
  MakeGrid(20);
  CoverMap other;
  ASSERT_TRUE(other.Allocate(TheTerrainCellGrid));
  other.cache_path = map_.cache_path;
  EXPECT_FALSE(other.Load());
}

TEST_F(CoverCache, LoadOrBuildBuildsAndWritesOnceThenReads) {
  ASSERT_TRUE(map_.LoadOrBuild());
  const std::string first = ReadFile();
  ASSERT_FALSE(first.empty());
  EXPECT_GT(map_.BlockedShare(3 * 16 + 6, 4), 0);
  // A damaged cache is rebuilt and written anew.
  WriteFile(first.substr(0, 100));
  CoverMap again;
  ASSERT_TRUE(again.Allocate(TheTerrainCellGrid));
  again.cache_path = map_.cache_path;
  ASSERT_TRUE(again.LoadOrBuild());
  EXPECT_EQ(ReadFile(), first);
  // A cache that cannot be written leaves the table in memory.
  CoverMap nowhere;
  ASSERT_TRUE(nowhere.Allocate(TheTerrainCellGrid));
  nowhere.cache_path = dir_.path() + "/missing/folder/world.cov";
  ASSERT_TRUE(nowhere.LoadOrBuild());
  EXPECT_EQ(nowhere.BlockedShare(3 * 16 + 6, 4), map_.BlockedShare(3 * 16 + 6, 4));
  EXPECT_FALSE(nowhere.Save());
}

TEST_F(GridTest, NoGridNoCoverMap) {
  CoverMap map;
  EXPECT_FALSE(map.Allocate());
  EXPECT_FALSE(map.Load());
  EXPECT_FALSE(map.Save());
  EXPECT_EQ(map.BlockedShare(0, 0), 0);
  EXPECT_EQ(TheCoverCells, nullptr);
}

}  // namespace
