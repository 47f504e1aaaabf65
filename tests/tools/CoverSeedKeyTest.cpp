// The key of a kept cover cache's check against a cast: it changes with
// every byte of the cache, with the ground the caster reads and with the
// text of every file of the caster's code (a header it comes to include
// too), and it is the same in every clone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "behaviour/CoverMap.h"
#include "behaviour/GridFixture.h"
#include "support/TempDir.h"
#include "tools/CoverSeedKey.h"
#include "tools/demodata/DemoData.h"
#include "world/ElementTable.h"

namespace {

namespace fs = std::filesystem;
using behaviour_testing::GridTest;
using Files = std::vector<std::string>;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Has(const Files& files, const std::string& file) {
  return std::find(files.begin(), files.end(), file) != files.end();
}

// The caster's files copied from the tree into `dir`, as a clone holds them.
void CopyCaster(const testing_support::TempDir& dir) {
  for (const std::string& file : cover_seed_key::CasterFiles(TAVO_SOURCE_DIR)) {
    dir.Write(file, ReadFile(fs::path(TAVO_SOURCE_DIR) / file));
  }
}

TEST(CoverSeedKeyCode, IsTheCastersSourcesWhatTheyIncludeAndTheSourcesBesideThoseHeaders) {
  const Files files = cover_seed_key::CasterFiles(TAVO_SOURCE_DIR);
  for (const char* file : {
           "behaviour/CoverCaster.cpp", "behaviour/LaneWalk.cpp",  // where it starts
           "behaviour/CoverCaster.h", "behaviour/LineWalkFast.h",  // included
           "world/ElementTable.h", "platform/kit/Math.h",          // further in
           "behaviour/CoverMap.cpp", "behaviour/LineOfSight.cpp",  // beside headers it includes
           "tests/tools/CoverCacheSeedTest.cpp",                   // the comparison
       }) {
    EXPECT_TRUE(Has(files, file)) << file;
  }
  // Paths from the tree's root, each once and in order, and only the tree's.
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
  EXPECT_EQ(std::adjacent_find(files.begin(), files.end()), files.end());
  for (const std::string& file : files) {
    EXPECT_NE(file.front(), '/') << file;
    EXPECT_TRUE(fs::is_regular_file(fs::path(TAVO_SOURCE_DIR) / file)) << file;
  }
  // The tools that write the caches are not the caster.
  EXPECT_FALSE(Has(files, "tools/demodata/CoverCaches.cpp"));
  EXPECT_FALSE(Has(files, "gtest/gtest.h"));
}

TEST(CoverSeedKeyCode, IsTheSameFromAnotherClone) {
  testing_support::TempDir one;
  testing_support::TempDir other;
  CopyCaster(one);
  CopyCaster(other);
  ASSERT_NE(one.path(), other.path());
  EXPECT_EQ(cover_seed_key::CasterFiles(one.path()), cover_seed_key::CasterFiles(TAVO_SOURCE_DIR));
  EXPECT_EQ(cover_seed_key::CodeDigest(one.path()), cover_seed_key::CodeDigest(TAVO_SOURCE_DIR));
  EXPECT_EQ(cover_seed_key::CodeDigest(other.path()), cover_seed_key::CodeDigest(TAVO_SOURCE_DIR));
  EXPECT_EQ(cover_seed_key::CodeDigest(one.path() + "/"), cover_seed_key::CodeDigest(one.path()));
}

TEST(CoverSeedKeyCode, ChangesWithTheTextOfEveryFileOfTheCaster) {
  testing_support::TempDir clone;
  CopyCaster(clone);
  const std::string before = cover_seed_key::CodeDigest(clone.path());
  const Files files = cover_seed_key::CasterFiles(clone.path());
  ASSERT_GT(files.size(), 8u);
  for (const std::string& file : files) {
    const fs::path path = fs::path(clone.path()) / file;
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty()) << file;
    // One character in the middle, as a changed rounding would be.
    std::string changed = text;
    changed[changed.size() / 2] ^= 1;
    WriteFile(path, changed);
    EXPECT_NE(cover_seed_key::CodeDigest(clone.path()), before) << file;
    WriteFile(path, text);
  }
  EXPECT_EQ(cover_seed_key::CodeDigest(clone.path()), before);
}

TEST(CoverSeedKeyCode, FollowsAnIncludeTheCasterComesToHave) {
  testing_support::TempDir clone;
  CopyCaster(clone);
  const std::string before = cover_seed_key::CodeDigest(clone.path());
  // A header and its source that nothing includes yet do not count.
  clone.Write("behaviour/Rounding.h", "#pragma once\nint RoundedDown(float value);\n");
  clone.Write("behaviour/Rounding.cpp", "#include \"behaviour/Rounding.h\"\nint RoundedDown(float v) { return v; }\n");
  EXPECT_FALSE(Has(cover_seed_key::CasterFiles(clone.path()), "behaviour/Rounding.h"));
  EXPECT_EQ(cover_seed_key::CodeDigest(clone.path()), before);

  // Named beside the including file, as the compiler finds it.
  const fs::path laneWalk = fs::path(clone.path()) / "behaviour/LaneWalk.h";
  WriteFile(laneWalk, ReadFile(laneWalk) + "#include \"Rounding.h\"\n");
  const Files files = cover_seed_key::CasterFiles(clone.path());
  EXPECT_TRUE(Has(files, "behaviour/Rounding.h"));
  EXPECT_TRUE(Has(files, "behaviour/Rounding.cpp"));
  const std::string included = cover_seed_key::CodeDigest(clone.path());
  EXPECT_NE(included, before);
  clone.Write("behaviour/Rounding.cpp", "#include \"behaviour/Rounding.h\"\nint RoundedDown(float v) { return -v; }\n");
  EXPECT_NE(cover_seed_key::CodeDigest(clone.path()), included);
}

// A small world with cover, and its cache as the demo-data tool writes it.
class CoverSeedKeyGround : public GridTest {
 protected:
  static constexpr int32_t kSide = 12;

  void SetUp() override {
    GridTest::SetUp();
    MakeGrid(kSide);
    for (int32_t z = 2; z < 9; ++z) SetCell(5, z, behaviour_testing::kWall, 10.0f);
    for (int32_t x = 1; x < 4; ++x) SetCell(x, 8, behaviour_testing::kHedge, 10.0f);
    SetCell(9, 3, behaviour_testing::kWoods, 11.0f);
    const std::string cache = dir_.path() + "/world.cov";
    ASSERT_EQ(demodata::WriteCoverCache(*TheTerrainCellGrid, cache, "", 1), demodata::CoverCacheSource::kBuilt);
    const std::string bytes = ReadFile(cache);
    seed_.assign(bytes.begin(), bytes.end());
    ASSERT_EQ(seed_.size(), static_cast<size_t>(kSide * kSide * kCoverRecordBytes + kSide * 4 + 12));
  }

  std::string KeyNow(const std::vector<uint8_t>& seed, const std::string& code = "code") const {
    return cover_seed_key::Key(seed, *TheTerrainCellGrid, elements_data_base, code);
  }

  testing_support::TempDir dir_;
  std::vector<uint8_t> seed_;
};

TEST_F(CoverSeedKeyGround, ChangesWithAByteOfTheCacheInAnyRow) {
  const std::string before = KeyNow(seed_);
  EXPECT_EQ(KeyNow(seed_), before);
  for (int32_t row = 0; row < kSide; ++row) {
    // A byte of one cell's record, a different cell and byte in each row.
    const int32_t cell = row * kSide + (row * 5) % kSide;
    for (const uint8_t flip : {uint8_t{1}, uint8_t{0x80}}) {
      std::vector<uint8_t> changed = seed_;
      changed[static_cast<size_t>(cell * kCoverRecordBytes + row % kCoverRecordBytes)] ^= flip;
      EXPECT_NE(KeyNow(changed), before) << "row " << row;
    }
  }
  // The row table and the trailer.
  for (const size_t at : {seed_.size() - 12 - 4 * 3, seed_.size() - 1}) {
    std::vector<uint8_t> changed = seed_;
    changed[at] ^= 1;
    EXPECT_NE(KeyNow(changed), before) << "byte " << at;
  }
  std::vector<uint8_t> shorter(seed_.begin(), seed_.end() - 1);
  EXPECT_NE(KeyNow(shorter), before);
}

TEST_F(CoverSeedKeyGround, ChangesWithTheGround) {
  const std::string before = KeyNow(seed_);
  // A cell's terrain (one as high as before, and one higher), then its
  // height alone.
  SetCell(2, 2, behaviour_testing::kNoTanks, 10.0f);
  EXPECT_NE(KeyNow(seed_), before);
  SetCell(2, 2, behaviour_testing::kBrush, 10.0f);
  EXPECT_NE(KeyNow(seed_), before);
  SetCell(2, 2, behaviour_testing::kOpen, 10.5f);
  EXPECT_NE(KeyNow(seed_), before);
  SetCell(2, 2, behaviour_testing::kOpen, 10.0f);
  EXPECT_EQ(KeyNow(seed_), before);

  // Each word of an element record the caster reads, in a type the ground
  // has and in one it has not.
  for (const int32_t type : {int32_t{behaviour_testing::kWoods}, kElementTableCapacity - 1}) {
    for (const int32_t word : {kElementHeight, kElementFlags, kElementObscuration, kElementObscuration + 3}) {
      int32_t& value = elements_data_base[type].words[word];
      const int32_t kept = value;
      value = kept + 1;
      EXPECT_NE(KeyNow(seed_), before) << "type " << type << " word " << word;
      value = kept;
    }
  }
  EXPECT_EQ(KeyNow(seed_), before);
  // No element table at all.
  EXPECT_NE(cover_seed_key::Key(seed_, *TheTerrainCellGrid, nullptr, "code"), before);
}

TEST_F(CoverSeedKeyGround, ChangesWithTheCode) {
  EXPECT_NE(KeyNow(seed_, "code"), KeyNow(seed_, "codf"));
  EXPECT_NE(KeyNow(seed_, "code"), KeyNow(seed_, ""));
}

TEST(CoverSeedKeyRecord, HoldsItsKeyLinesAndNotItsComments) {
  testing_support::TempDir dir;
  const std::string path =
      dir.Write("verified.txt", "# what it is\n#\n0123456789abcdef models/world/a b.cov\n\nfedcba9876543210 c.cov\r\n");
  EXPECT_EQ(cover_seed_key::ReadRecord(path),
            (std::set<std::string>{"0123456789abcdef models/world/a b.cov", "fedcba9876543210 c.cov"}));
  EXPECT_TRUE(cover_seed_key::ReadRecord(dir.path() + "/none.txt").empty());
}

}  // namespace
