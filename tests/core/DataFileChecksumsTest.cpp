/*
 * Checks the XOR checksums of the game's data files: the sum of one file, the pass that fills a
 * static table in the order of DataFileNames, and the comparison of that table with another. The
 * results are statics shared by the tests, so the fixture resets them before each one. Tests that
 * read files write them into a temporary folder and make it the current directory first, as the
 * names are looked up relative to it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "core/DataFileChecksums.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

class DataFileChecksumsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(DataFileChecksums::Bytes, 0, sizeof(DataFileChecksums::Bytes));
    // A marker rather than an empty name: a pass that succeeds must leave it standing, which
    // AllFilesPresent checks.
    DataFileChecksums::MissingFileName = String("No Error");
    DataFileChecksums::Computed = false;
  }

  // File i holds the bytes i+1, 0x12 and 0x34, so its checksum is
  // (i+1) ^ 0x26; folder names are in another case than the list's.
  void WriteAll(const TempDir& dir, int skip = -1) {
    for (int i = 0; i < kDataFileCount; ++i) {
      if (i == skip) continue;
      std::string content = {static_cast<char>(i + 1), 0x12, 0x34};
      dir.Write(std::string("data/BASE/") + DataFileNames[i].GetNarrow(), content);
    }
  }
};

TEST_F(DataFileChecksumsTest, XorOfAFile) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  dir.Write("a.btl", std::string("\x12\x34\x12"));
  dir.Write("empty.btl", "");
  // 0x12 ^ 0x34 ^ 0x12 leaves 0x34. An empty and a missing file both give 0, so the sum alone
  // cannot tell them apart.
  EXPECT_EQ(FileXorChecksum(String("A.BTL")), 0x34);
  EXPECT_EQ(FileXorChecksum(String("empty.btl")), 0);
  EXPECT_EQ(FileXorChecksum(String("missing.btl")), 0);
  // Zero bytes leave an XOR as it is, so only the two set bytes count: 0x01 ^ 0x40 = 0x41. A sum
  // that stopped before byte 150000 would give 0x01.
  std::string big(200000, '\0');
  big[0] = 0x01;
  big[150000] = 0x40;
  dir.Write("big.btl", big);
  EXPECT_EQ(FileXorChecksum(String("big.btl")), 0x41);
}

TEST_F(DataFileChecksumsTest, AllFilesPresent) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  WriteAll(dir);
  EXPECT_TRUE(DataFileChecksums::Compute());
  EXPECT_TRUE(DataFileChecksums::Computed);
  for (int i = 0; i < kDataFileCount; ++i) EXPECT_EQ(DataFileChecksums::Bytes[i], (i + 1) ^ 0x26) << i;
  EXPECT_EQ(DataFileChecksums::MissingFileName, String("No Error"));
}

TEST_F(DataFileChecksumsTest, AMissingFileStopsThePassAndIsNamed) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  WriteAll(dir, 3);  // GE_Units.txt
  // 0xEE marks the entries a pass has not touched: entries 0 to 2 get their sums, and from the
  // missing file on the filler must survive.
  std::memset(DataFileChecksums::Bytes, 0xEE, sizeof(DataFileChecksums::Bytes));
  EXPECT_FALSE(DataFileChecksums::Compute());
  EXPECT_EQ(MakeMissingDataFileMessage(), String("Error! Unable to open or locate file: GE_Units.txt"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(DataFileChecksums::Bytes[i], (i + 1) ^ 0x26) << i;
  for (int i = 3; i < kDataFileCount; ++i) EXPECT_EQ(DataFileChecksums::Bytes[i], 0xEE) << i;
  // A failed pass is not remembered as done, so the screens check again.
  EXPECT_FALSE(DataFileChecksums::Computed);
  dir.Write("data/BASE/GE_Units.txt", "\x04\x12\x34");
  EXPECT_TRUE(DataFileChecksums::Compute());
  EXPECT_TRUE(DataFileChecksums::Computed);
  EXPECT_EQ(DataFileChecksums::Bytes[12], 13 ^ 0x26);
}

TEST_F(DataFileChecksumsTest, NothingThereFailsOnTheFirstFile) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  EXPECT_FALSE(DataFileChecksums::Compute());
  EXPECT_EQ(DataFileChecksums::MissingFileName, String("3D_Elements.txt"));
}

TEST_F(DataFileChecksumsTest, Matches) {
  std::array<uint8_t, kDataFileCount> zeros{};
  // The table is still zero from SetUp and Computed is false: the comparison looks at the bytes
  // alone, not at whether a pass was made.
  EXPECT_TRUE(DataFileChecksums::Matches(zeros));
  for (int i = 0; i < kDataFileCount; ++i) DataFileChecksums::Bytes[i] = static_cast<uint8_t>(i * 7);
  std::array<uint8_t, kDataFileCount> same;
  for (int i = 0; i < kDataFileCount; ++i) same[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
  EXPECT_TRUE(DataFileChecksums::Matches(same));
  // One flipped bit at each position in turn shows that no entry is left out of the comparison.
  for (size_t i = 0; i < same.size(); ++i) {
    auto other = same;
    other[i] ^= 0x01;
    EXPECT_FALSE(DataFileChecksums::Matches(other)) << i;
  }
}

}  // namespace
