// The element grid: the chunk read into its cells, the grid's bounds, the
// origin bit for bit, exactly one kit random draw per cell, the chunks it
// refuses (leaving the grid as it was), and its own type table file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kit/ChunkTestHelpers.h"
#include "platform/kit/Random.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"
#include "world/ElementMapClass.h"
#include "world/WorldFileStream.h"

namespace {

using kittest::Bytes;

class ElementMapTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::ClearPathCache(); }
  void TearDown() override { platform::ClearPathCache(); }

  // A grid chunk body of width x depth cells, cell (c, r) typed c + 10 r,
  // built on by building c + 1, its last two bytes 7 and 9.
  static Bytes GridBody(int32_t width, int32_t depth, const uint32_t originBits[3]) {
    Bytes b;
    b.I32(width).I32(depth).U32(originBits[0]).U32(originBits[1]).U32(originBits[2]);
    for (int32_t r = 0; r < depth; ++r) {
      for (int32_t c = 0; c < width; ++c) {
        b.U8(static_cast<uint8_t>(c + 10 * r)).U8(static_cast<uint8_t>(c + 1)).U8(7).U8(9);
      }
    }
    return b;
  }
  // Reads `bytes` as a grid chunk body from a file.
  WorldChunkResult Read(const Bytes& bytes) {
    std::ofstream("grid.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data.data()), static_cast<std::streamsize>(bytes.size()));
    platform::ClearPathCache();
    WorldFileStream stream("grid.bin", "rb");
    return map_.ReadGrid(&stream);
  }
  void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    platform::ClearPathCache();
  }

  static constexpr uint32_t kZero[3] = {0, 0, 0};

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir inDir_{dir_.path()};
  kittest::CapturedDiagnostics log_;
  ElementMapClass map_;
};

TEST_F(ElementMapTest, ANewMapHasNoCellsAndDefaultTypes) {
  EXPECT_EQ(map_.width, 0);
  EXPECT_EQ(map_.depth, 0);
  EXPECT_EQ(map_.GetCell(0, 0), nullptr);
  for (int32_t i : {0, 255}) {
    EXPECT_EQ(map_.Type(i).unused, -1);
    EXPECT_EQ(map_.Type(i).name[0], '\0');
    EXPECT_EQ(map_.Type(i).values[0], -1);
    EXPECT_EQ(map_.Type(i).values[50], -1);
  }
}

TEST_F(ElementMapTest, AGridReadsIntoItsCellsWithinItsBounds) {
  const uint32_t origin[3] = {0x3F800000u, 0, 0x40200000u};  // 1, 0, 2.5
  ASSERT_EQ(Read(GridBody(5, 5, origin)), WorldChunkResult::kRead);
  EXPECT_EQ(map_.width, 5);
  EXPECT_EQ(map_.depth, 5);
  struct Outside {
    int32_t column, row;
  };
  for (const Outside o : {Outside{5, 0}, Outside{0, 5}, Outside{-1, 0}, Outside{0, -1}, Outside{5, 5}}) {
    EXPECT_EQ(map_.GetCell(o.column, o.row), nullptr) << o.column << ", " << o.row;
  }
  // The last cell of the chunk is the far corner; the first the origin's.
  const ElementCell* last = map_.GetCell(4, 4);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->type, 44);
  EXPECT_EQ(last->building, 5);
  EXPECT_EQ(last->spare[0], 7);
  EXPECT_EQ(last->spare[1], 9);
  EXPECT_EQ(map_.GetCell(0, 0)->type, 0);
  // Rows run along z: column 3 of row 1.
  EXPECT_EQ(map_.GetCell(3, 1)->type, 13);
  EXPECT_EQ(map_.GetCell(3, 1), map_.GetCell(0, 0) + 8);
  EXPECT_EQ(map_.origin[0], 1.0f);
  EXPECT_EQ(map_.origin[2], 2.5f);
}

TEST_F(ElementMapTest, TheOriginComesBackBitForBit) {
  const uint32_t patterns[][3] = {{0x7FA00001u, 0xFFFFFFFFu, 0x80000000u},   // signalling NaN, NaN, -0
                                  {0x7F800000u, 0x00000001u, 0xC2C80000u},   // infinity, denormal, -100
                                  {0x3DCCCCCDu, 0x4479FFFFu, 0xFF7FFFFFu}};  // 0.1, 999.99994, lowest float
  for (const auto& bits : patterns) {
    ASSERT_EQ(Read(GridBody(2, 2, bits)), WorldChunkResult::kRead);
    uint32_t back[3];
    std::memcpy(back, map_.origin, sizeof back);
    EXPECT_EQ(back[0], bits[0]);
    EXPECT_EQ(back[1], bits[1]);
    EXPECT_EQ(back[2], bits[2]);
  }
}

TEST_F(ElementMapTest, EachCellTakesExactlyOneKitRandomDraw) {
  for (int32_t side : {0, 1, 7, 30}) {
    RpRandomSeed(1234);
    std::vector<uint32_t> sequence;
    for (int32_t i = 0; i <= side * side; ++i) sequence.push_back(RpRandom());
    RpRandomSeed(1234);
    ASSERT_EQ(Read(GridBody(side, side, kZero)), WorldChunkResult::kRead);
    EXPECT_EQ(RpRandom(), sequence.back()) << side;
  }
  // An empty grid of one side draws nothing either.
  RpRandomSeed(77);
  const uint32_t first = RpRandom();
  RpRandomSeed(77);
  ASSERT_EQ(Read(GridBody(0, 9, kZero)), WorldChunkResult::kRead);
  EXPECT_EQ(RpRandom(), first);
}

TEST_F(ElementMapTest, InitMakesCellsOfType128AndClearsTheRest) {
  RpRandomSeed(5);
  ASSERT_TRUE(map_.Init(3, 3, 1.0f, 2.0f, 3.0f));
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) {
      const ElementCell* cell = map_.GetCell(c, r);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->type, 128);
      EXPECT_EQ(cell->building, 0);
      EXPECT_EQ(cell->spare[0], 0);
      EXPECT_EQ(cell->spare[1], 0);
    }
  }
  EXPECT_EQ(map_.origin[1], 2.0f);
  map_.Clear();
  EXPECT_EQ(map_.width, 0);
  EXPECT_EQ(map_.GetCell(0, 0), nullptr);
  EXPECT_EQ(map_.origin[2], 0.0f);
}

TEST_F(ElementMapTest, DamagedOrNonSquareGridsAreRefusedAndTheGridKept) {
  ASSERT_EQ(Read(GridBody(3, 3, kZero)), WorldChunkResult::kRead);
  Bytes cutCells = GridBody(4, 4, kZero);
  cutCells.data.resize(cutCells.size() - 3);
  Bytes cutHeader = GridBody(4, 4, kZero);
  cutHeader.data.resize(14);
  Bytes huge;
  huge.I32(1 << 20).I32(1 << 20).U32(0).U32(0).U32(0);
  Bytes widest;
  widest.I32(0x7FFFFFFF).I32(0x7FFFFFFF).U32(0).U32(0).U32(0);
  Bytes negative;
  negative.I32(-3).I32(-3).U32(0).U32(0).U32(0);
  Bytes negativeWidth;
  negativeWidth.I32(-1).I32(0).U32(0).U32(0).U32(0);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* says;
  };
  const Case cases[] = {
      {"not square", GridBody(4, 3, kZero), "Refused an element grid of 4 x 3 cells: it is not square"},
      {"cells cut short", cutCells, "Refused an element grid of 4 x 4 cells: more than the file holds"},
      {"header cut short", cutHeader, "The element grid chunk is cut short"},
      {"a million cells a side", huge, "Refused an element grid of 1048576 x 1048576 cells"},
      {"the largest sizes", widest, "Refused an element grid of 2147483647 x 2147483647 cells"},
      {"negative sizes", negative, "Refused an element grid of -3 x -3 cells"},
      {"a negative width", negativeWidth, "Refused an element grid of -1 x 0 cells"},
  };
  RpRandomSeed(9);
  const uint32_t first = RpRandom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    RpRandomSeed(9);
    EXPECT_EQ(Read(c.bytes), WorldChunkResult::kRefused);
    EXPECT_TRUE(log_.Saw(c.says)) << log_.text();
    // The grid read before stays, and no number was drawn.
    EXPECT_EQ(map_.width, 3);
    ASSERT_NE(map_.GetCell(2, 2), nullptr);
    EXPECT_EQ(map_.GetCell(2, 2)->type, 22);
    EXPECT_EQ(RpRandom(), first);
  }
  // A width or depth of 0 is an empty grid.
  EXPECT_EQ(Read(GridBody(0, 4, kZero)), WorldChunkResult::kRead);
  EXPECT_EQ(map_.GetCell(0, 0), nullptr);
  EXPECT_EQ(map_.depth, 4);
}

TEST_F(ElementMapTest, TheTypeFileIsReadFromItsAmpersandLine) {
  std::string text = "heading ignored\r\n&\r\n";
  text += "Open ground\t1\t2\t3\r\n";
  text += "\"Tab\tname\"\t4\t\"5\"\r\n";
  text += "\r\n";
  std::string full = "Full";
  for (int i = 0; i < 51; ++i) full += "\t" + std::to_string(i + 100);
  text += full + "\n";
  text += "Gaps\t\t  7\t-8\t99999999999\n";
  text += "#\nAfter the end\t9\n";
  WriteText(ElementMapClass::kTypeFile, text);
  EXPECT_FALSE(map_.LoadTypes(ElementMapClass::kTypeFile));
  EXPECT_STREQ(map_.Type(0).name, "Open ground");
  EXPECT_EQ(map_.Type(0).values[2], 3);
  EXPECT_EQ(map_.Type(0).values[3], 0);  // a short line reads 0
  EXPECT_EQ(map_.Type(0).values[50], 0);
  EXPECT_EQ(map_.Type(0).unused, -1);  // never filled
  EXPECT_STREQ(map_.Type(1).name, "Tab\tname");
  EXPECT_EQ(map_.Type(1).values[1], 5);
  EXPECT_EQ(map_.Type(2).values[50], 150);
  // An empty field reads 0; leading blanks are skipped; a number past the
  // 32-bit range saturates.
  EXPECT_EQ(map_.Type(3).values[0], 0);
  EXPECT_EQ(map_.Type(3).values[1], 7);
  EXPECT_EQ(map_.Type(3).values[2], -8);
  EXPECT_EQ(map_.Type(3).values[3], 2147483647);
  EXPECT_EQ(map_.Type(4).values[0], -1);  // not read
  EXPECT_EQ(map_.Type(4).name[0], '\0');
  // Each record's name goes to the debugger output with a line end.
  EXPECT_TRUE(log_.Saw("Open ground\n"));
  EXPECT_TRUE(log_.Saw("Tab\tname\n"));
  EXPECT_FALSE(log_.Saw("After the end"));
}

TEST_F(ElementMapTest, TypeFileEdgeCases) {
  // Without the "&" line nothing is read.
  WriteText("none.txt", "Open ground\t1\n#\n");
  map_.LoadTypes("none.txt");
  EXPECT_EQ(map_.Type(0).values[0], -1);
  // At most 256 records are read.
  std::string many = "&\n";
  for (int i = 0; i < 300; ++i) many += "T" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
  WriteText("many.txt", many);
  map_.LoadTypes("many.txt");
  EXPECT_EQ(map_.Type(255).values[0], 255);
  EXPECT_STREQ(map_.Type(255).name, "T255");
  EXPECT_FALSE(log_.Saw("T256"));
  // A later file overwrites from index 0 and leaves the rest.
  WriteText("two.txt", "&\nA\t1\nB\t2\n");
  map_.LoadTypes("two.txt");
  EXPECT_STREQ(map_.Type(1).name, "B");
  EXPECT_STREQ(map_.Type(2).name, "T2");
  // A name is cut to 49 characters; a missing file changes nothing, quietly.
  WriteText("long.txt", "&\n" + std::string(70, 'n') + "\t3\n");
  map_.LoadTypes("long.txt");
  EXPECT_EQ(std::string(map_.Type(0).name), std::string(49, 'n'));
  EXPECT_EQ(map_.Type(0).values[0], 3);
  log_.Clear();
  EXPECT_FALSE(map_.LoadTypes("missing.txt"));
  EXPECT_EQ(map_.Type(0).values[0], 3);
  EXPECT_TRUE(log_.text().empty());
  // A line longer than 999 characters goes on as the next record.
  WriteText("wide.txt", "&\nW\t" + std::string(997, '1') + "X\t4\n");
  map_.LoadTypes("wide.txt");
  EXPECT_STREQ(map_.Type(0).name, "W");
  EXPECT_EQ(map_.Type(0).values[0], 2147483647);
  EXPECT_STREQ(map_.Type(1).name, "X");
  EXPECT_EQ(map_.Type(1).values[0], 4);
}

TEST_F(ElementMapTest, EveryGridReadLoadsTheTypeFileAgain) {
  WriteText(ElementMapClass::kTypeFile, "&\nFirst\t1\n");
  ASSERT_EQ(Read(GridBody(1, 1, kZero)), WorldChunkResult::kRead);
  EXPECT_STREQ(map_.Type(0).name, "First");
  WriteText(ElementMapClass::kTypeFile, "&\nSecond\t2\n");
  ASSERT_EQ(Read(GridBody(2, 2, kZero)), WorldChunkResult::kRead);
  EXPECT_STREQ(map_.Type(0).name, "Second");
  EXPECT_EQ(map_.Type(0).values[0], 2);
}

}  // namespace
