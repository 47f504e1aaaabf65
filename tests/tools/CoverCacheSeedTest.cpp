// The demo data's cover caches with a seed: a seed cache that fits the grid
// is taken as it stands, one made for other ground or damaged in any way the
// game's check can see is never taken, and the table is built instead. The
// seeds kept with the sources are the demo worlds' own, as the caster casts
// them now (cast again only when something the cast depends on changed since
// the record beside them was written: CoverSeedKey.h beside this file).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "battle/GameDatabase.h"
#include "behaviour/CoverCaster.h"
#include "behaviour/CoverMap.h"
#include "behaviour/GridFixture.h"
#include "support/TempDir.h"
#include "tools/CoverSeedKey.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoGround.h"
#include "tools/demodata/DemoWorld.h"
#include "world/ElementTable.h"

namespace {

using behaviour_testing::GridTest;
using demodata::CoverCacheSource;

constexpr int32_t kSide = 12;
constexpr size_t kRecordBytes = static_cast<size_t>(kSide) * kSide * 16;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class CoverCacheSeed : public GridTest {
 protected:
  // Open ground with a wall, a hedge and a wood, so that cells have cover.
  void MakeGround() {
    MakeGrid(kSide);
    for (int32_t z = 2; z < 9; ++z) SetCell(5, z, behaviour_testing::kWall, 10.0f);
    for (int32_t x = 1; x < 4; ++x) SetCell(x, 8, behaviour_testing::kHedge, 10.0f);
    SetCell(9, 3, behaviour_testing::kWoods, 11.0f);
    SetCell(9, 4, behaviour_testing::kWoods, 11.0f);
  }

  testing_support::TempDir seedDir_;
  testing_support::TempDir installDir_;
  const std::string seed_ = seedDir_.path() + "/world.cov";
  const std::string install_ = installDir_.path() + "/world.cov";
};

TEST_F(CoverCacheSeed, AFittingSeedIsTakenAndAStaleOrDamagedOneIsRebuilt) {
  MakeGround();
  const TerrainCellGrid& grid = *TheTerrainCellGrid;
  // Without a seed the table is built, as it always was.
  ASSERT_EQ(demodata::WriteCoverCache(grid, seed_, "", 2), CoverCacheSource::kBuilt);
  const std::vector<uint8_t> good = FileBytes(seed_);
  ASSERT_EQ(good.size(), kRecordBytes + kSide * 4 + 12);

  EXPECT_EQ(demodata::WriteCoverCache(grid, install_, seed_, 2), CoverCacheSource::kSeed);
  EXPECT_EQ(FileBytes(install_), good);
  // The install's own cache now fits and is kept.
  EXPECT_EQ(demodata::WriteCoverCache(grid, install_, seed_, 2), CoverCacheSource::kInstall);
  EXPECT_EQ(FileBytes(install_), good);

  // A seed made for other ground: one cell's terrain differs.
  SetCell(2, 2, behaviour_testing::kBrush, 10.0f);
  std::filesystem::remove(seed_);
  ASSERT_EQ(demodata::WriteCoverCache(grid, seed_, "", 2), CoverCacheSource::kBuilt);
  SetCell(2, 2, behaviour_testing::kOpen, 10.0f);
  const std::vector<uint8_t> stale = FileBytes(seed_);
  ASSERT_NE(stale, good);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
  };
  const Case cases[] = {
      {"made for other ground", [&](std::vector<uint8_t>& b) { b = stale; }},
      {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"one byte over", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"a row table entry changed", [](std::vector<uint8_t>& b) { b[kRecordBytes + 4 * 3] ^= 1; }},
      {"the tag changed", [](std::vector<uint8_t>& b) { b[b.size() - 12] = 'X'; }},
      {"the fingerprint changed", [](std::vector<uint8_t>& b) { b[b.size() - 1] ^= 0x80; }},
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> seed = good;
    c.change(seed);
    WriteAll(seed_, seed);
    std::filesystem::remove(install_);
    EXPECT_EQ(demodata::WriteCoverCache(grid, install_, seed_, 2), CoverCacheSource::kBuilt);
    EXPECT_EQ(FileBytes(install_), good);
  }
  // A seed that is missing altogether.
  std::filesystem::remove(seed_);
  std::filesystem::remove(install_);
  EXPECT_EQ(demodata::WriteCoverCache(grid, install_, seed_, 2), CoverCacheSource::kBuilt);
  EXPECT_EQ(FileBytes(install_), good);
}

// Every cell record of one kept cache against what the caster casts now:
// per row, how many record bytes differ. The rows are cast on every core,
// as the demo-data tool casts them when it must (the caster only reads, so
// its threads share it).
std::vector<int32_t> BytesDifferingPerRow(const TerrainCellGrid& grid, const CoverMap& kept) {
  const CoverCaster caster(grid);
  std::vector<int32_t> differing(static_cast<size_t>(kept.height), 0);
  std::atomic<int32_t> next{0};
  const auto castRows = [&] {
    std::vector<CoverCellCounts> counts(static_cast<size_t>(kept.width));
    for (int32_t row = next++; row < kept.height; row = next++) {
      caster.CastRow(row, counts.data());
      int32_t bytes = 0;
      for (int32_t column = 0; column < kept.width; ++column) {
        uint8_t record[kCoverRecordBytes] = {};
        CoverMap::StoreCounts(counts[static_cast<size_t>(column)], record);
        const int32_t cell = row * kept.width + column;
        for (int32_t octant = 0; octant < kCoverOctants; ++octant) {
          bytes += record[2 * octant] != kept.BlockedShare(cell, octant);
          bytes += record[2 * octant + 1] != kept.BlockDistance(cell, octant);
        }
      }
      differing[static_cast<size_t>(row)] = bytes;
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned t = 1; t < cores; ++t) threads.emplace_back(castRows);
  castRows();
  for (std::thread& t : threads) t.join();
  return differing;
}

// The seeds kept with the sources spare every build the casting of the demo
// worlds' caches. Each must be the demo world's as the game would build it:
// the demo install's cache (taken from the seed only where it fits the
// world's ground and element table) is the seed itself, and every record of
// the seed is what the caster casts now. The game's check of a cache sees
// the ground and the table, not the records: a caster changed, or a record
// damaged, leaves the seed fitting but wrong, and on a fresh build the
// install's cache is that seed.
// A whole cast costs minutes of a core's time, so a seed is cast only when its
// key (its bytes, its world's ground and the caster's code) is not in the
// record of those that passed: the key unchanged, the cast would be the
// same. The seed that passes prints the record's line for it, which
// scripts/record-cover-seeds.sh keeps.
TEST(KeptCoverCacheSeeds, AreTheDemoWorldsOwnAsCastNow) {
  struct World {
    const char* cover;
    demodata::ElementGridData cells;
    demodata::LandData land;
    int32_t tiles;
  };
  const World worlds[] = {
      {demodata::kDemoBattleCoverFile, demodata::DemoBattleElementGrid(), demodata::DemoBattleLand(),
       demodata::kDemoBattleTiles},
      {demodata::kDemoCoverFile, demodata::DemoElementGrid(), demodata::DemoLand(), demodata::kDemoTiles},
  };
  testing_support::TempDir scratch;
  // The element table as the game reads it, from the install's database.
  std::filesystem::create_directories(scratch.path() + "/Data/Base");
  std::filesystem::copy_file(std::string(TAVO_DEMO_DIR) + "/Data/Base/3D_Elements.txt",
                             scratch.path() + "/Data/Base/3D_Elements.txt");
  const testing_support::ScopedCurrentDir cd(scratch.path());
  CreateEmptyGameTables();
  LoadElementTable("3d_elements.txt");
  ASSERT_GT(ElementRowCount, 0);
  const std::string recordPath = std::string(TAVO_DEMO_KEPT_SEED_DIR) + "/" + cover_seed_key::kRecordFile;
  const std::set<std::string> record = cover_seed_key::ReadRecord(recordPath);
  const std::string code = cover_seed_key::CodeDigest(TAVO_SOURCE_DIR);
  for (const World& world : worlds) {
    SCOPED_TRACE(world.cover);
    const std::string seed = std::string(TAVO_DEMO_KEPT_SEED_DIR) + "/" + world.cover;
    const std::string installed = std::string(TAVO_DEMO_DIR) + "/" + world.cover;
    const std::vector<uint8_t> seedBytes = FileBytes(seed);
    EXPECT_TRUE(seedBytes == FileBytes(installed))
        << "The kept seed no longer fits its world (its ground or the element table changed), and every build "
           "casts the cache anew: copy "
        << installed << " over " << seed;

    auto ground = std::make_unique<demodata::DemoGround>();
    ASSERT_TRUE(demodata::BuildDemoGround(demodata::InstallDir(scratch.path()), world.cells, world.land, world.tiles,
                                          ground.get()));
    CoverMap kept;
    ASSERT_TRUE(kept.Allocate(&ground->grid));
    kept.cache_path = seed;
    ASSERT_TRUE(kept.Load()) << "the seed does not fit the world's ground";
    const std::string key = cover_seed_key::Key(seedBytes, ground->grid, elements_data_base, code);
    const std::string line = key + " " + world.cover;
    if (record.count(line) != 0) {
      std::printf(
          "%s: held against a whole cast before with this seed, ground and caster (key %s in %s): not cast "
          "again\n%s%s\n",
          world.cover, key.c_str(), recordPath.c_str(), cover_seed_key::kVerifiedMark, line.c_str());
      std::fflush(stdout);
      ground->grid.Free();
      continue;
    }
    std::printf("%s: key %s not in %s: every row is cast\n", world.cover, key.c_str(), recordPath.c_str());
    std::fflush(stdout);
    const std::vector<int32_t> differing = BytesDifferingPerRow(ground->grid, kept);
    // The rows that differ are named (the first few, with their counts of
    // bytes: a changed caster may move every row).
    constexpr int32_t kRowsNamed = 8;
    std::string rows;
    int32_t rowsDiffering = 0;
    for (int32_t row = 0; row < kept.height; ++row) {
      const int32_t bytes = differing[static_cast<size_t>(row)];
      if (bytes == 0) continue;
      if (++rowsDiffering > kRowsNamed) continue;
      rows += (rows.empty() ? "row " : ", row ") + std::to_string(row) + " (" + std::to_string(bytes) +
              (bytes == 1 ? " byte)" : " bytes)");
    }
    if (rowsDiffering > kRowsNamed) rows += " and " + std::to_string(rowsDiffering - kRowsNamed) + " rows more";
    // The seed passes the game's check, so the demo-data tool keeps taking
    // it (and an install keeps its copy) until a cache is cast without it.
    EXPECT_EQ(rowsDiffering, 0) << "The rows cast now that differ from the seed's: " << rows
                                << ". Cast the cache anew (remove " << installed
                                << " and run the build's tools/demodata " << TAVO_DEMO_DIR
                                << " without --seed) and copy " << installed << " over " << seed;
    if (rowsDiffering == 0) {
      std::printf("%s: every row as cast now\n%s%s\n", world.cover, cover_seed_key::kVerifiedMark, line.c_str());
      std::fflush(stdout);
    }
    ground->grid.Free();
  }
  FreeGameTables();
}

}  // namespace
