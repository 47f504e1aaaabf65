#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoWorld.h"

namespace {

// The whole install, written once for the tests that only read it: writing
// it is the longest thing the suite does.
class DemoInstall : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing_support::TempDir;
    written_ = demodata::WriteInstall(dir_->path());
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(written_); }

  static testing_support::TempDir* dir_;
  static bool written_;
};
testing_support::TempDir* DemoInstall::dir_ = nullptr;
bool DemoInstall::written_ = false;

TEST_F(DemoInstall, WritesTheFolderLayout) {
  const testing_support::TempDir& dir = *dir_;
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Data/Base"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Data/Music"));
  // The game takes one of two names that differ only by letter case, and
  // would miss every file of the other: no folder of the install holds two.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (!entry.is_directory()) continue;
    std::set<std::string> lowered;
    for (const auto& inside : std::filesystem::directory_iterator(entry.path())) {
      std::string name = inside.path().filename().string();
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_TRUE(lowered.insert(name).second) << entry.path() << " holds two spellings of " << name;
    }
  }
}

// A folder or file written under another letter case goes where the first
// spelling put it.
TEST(DemoData, AFolderSpelledInAnotherCaseIsTheSameFolder) {
  testing_support::TempDir dir;
  const demodata::InstallDir install(dir.path());
  ASSERT_TRUE(install.WriteText("menus/common/a.txt", "a"));
  ASSERT_TRUE(install.WriteText("menus/Common/b.txt", "b"));
  ASSERT_TRUE(install.WriteText("Menus/COMMON/A.TXT", "c"));
  EXPECT_TRUE(install.MakeFolder("MENUS/Common/Inner"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/menus/common")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Inner", "a.txt", "b.txt"}));
  std::ifstream rewritten(dir.path() + "/menus/common/a.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rewritten), std::istreambuf_iterator<char>()), "c");
  EXPECT_EQ(install.PathOf("MENUS/COMMON/new.bmp"), dir.path() + "/menus/common/new.bmp");
}

// The game takes paths in any letter case: a folder written twice in two
// cases ("Common" and "common") would leave the files of one unseen.
TEST_F(DemoInstall, NoTwoEntriesDifferOnlyByCase) {
  const testing_support::TempDir& dir = *dir_;
  std::set<std::string> seen;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    std::string folded = entry.path().string();
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(seen.insert(folded).second) << entry.path();
  }
  // The message box's frame and the battle's briefing frame share one folder.
  std::string common;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/menus")) {
    if (entry.path().filename() == "common" || entry.path().filename() == "Common") common = entry.path().string();
  }
  EXPECT_TRUE(std::filesystem::exists(common + "/OK_Window_TAVO.bmp")) << common;
  EXPECT_TRUE(std::filesystem::exists(common + "/Briefing_InGame_TAVO.bmp")) << common;
}

}  // namespace

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoData, WritesTheDemoWorldsWithTheirMapSizesAndTextureFolders) {
  testing_support::TempDir dir;
  ASSERT_TRUE(demodata::WriteDemoWorlds(demodata::InstallDir(dir.path())));
  EXPECT_EQ(ReadAll(dir.path() + "/models/world/Villers Fossard.wld"), demodata::DemoWorldFile());
  EXPECT_EQ(ReadAll(dir.path() + "/models/world/Vire River.wld"), demodata::DemoWorld2File());
  const std::vector<uint8_t> sizes = ReadAll(dir.path() + "/Data/MapSize.txt");
  const std::string text(sizes.begin(), sizes.end());
  EXPECT_NE(text.find("[Villers Fossard]\r\nSIZE_X = 720\r\nSIZE_Z = 720"), std::string::npos);
  EXPECT_NE(text.find("[Vire River]"), std::string::npos);
  for (const char* folder : {"textures/Sky", "textures/Water", "textureslr/effects", "textureslr/Trees", "menus"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/" + folder)) << folder;
  }
  for (const char* file : {"textures/detail.bmp", "textures/detail_MIP2.bmp", "textureslr/detail_MIP3.bmp"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/" + file)) << file;
  }
}

// The demo world's land: four tiles a side whose level-0 vertices stand on
// the height field's samples, which follow the world's height function.
TEST(DemoData, TheDemoLandStandsOnItsHeightField) {
  const demodata::LandData land = demodata::DemoLand();
  ASSERT_EQ(land.tilesX, 4);
  ASSERT_EQ(land.heightWidth, 73);
  ASSERT_EQ(land.heights.size(), 73u * 73u);
  float lowest = 1e9f, highest = -1e9f;
  for (const demodata::LandTileData& tile : land.tiles) {
    ASSERT_EQ(tile.levels[0].vertices.size(), 361u);
    ASSERT_EQ(tile.levels[0].indices.size(), 1944u);
    for (const demodata::LandVertexData& v : tile.levels[0].vertices) {
      const int col = static_cast<int>(v.x / 10.0f), row = static_cast<int>(v.z / 10.0f);
      ASSERT_EQ(v.y, land.heights[static_cast<size_t>(col + 73 * row)]);
      ASSERT_FLOAT_EQ(v.y, demodata::DemoHeight(v.x, v.z));
      ASSERT_GT(v.ny, 0.0f);  // normals face up
      lowest = std::min(lowest, v.y);
      highest = std::max(highest, v.y);
    }
    // Front faces wind counter-clockwise seen from above.
    const auto& l = tile.levels[0];
    const auto& a = l.vertices[l.indices[0]];
    const auto& b = l.vertices[l.indices[1]];
    const auto& c = l.vertices[l.indices[2]];
    const float upward = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
    EXPECT_GT(upward, 0.0f);
  }
  EXPECT_GT(highest - lowest, 50.0f);  // hills and a valley
  // Meadow, field and valley, and each again with the road.
  ASSERT_EQ(land.textures.size(), 6u);
  EXPECT_EQ(land.textures[0].levels[0].width, 64);
  EXPECT_EQ(land.textures[0].levels[2].pixels.size(), 16u * 16u);
  // The road (z 358.5 to 366.5) crosses the tiles of row 2 along their low
  // edge: its first two texel rows of 2.8 units are road, the third is not.
  for (const auto& tile : land.tiles) {
    SCOPED_TRACE(testing::Message() << "tile " << tile.column << ", " << tile.row);
    const bool road = tile.row == 2;
    ASSERT_EQ(tile.textureEntry >= 3, road);
    if (!road) continue;
    const auto& with = land.textures[static_cast<size_t>(tile.textureEntry)].levels[0].pixels;
    const auto& without = land.textures[static_cast<size_t>(tile.textureEntry - 3)].levels[0].pixels;
    int32_t differing[3] = {0, 0, 0};
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 64; ++x)
        differing[y] += with[static_cast<size_t>(y * 64 + x)] != without[static_cast<size_t>(y * 64 + x)];
    }
    EXPECT_GT(differing[0], 48);
    EXPECT_GT(differing[1], 48);
    EXPECT_EQ(differing[2], 0);
  }
}

// The element grid covers the land square, every cell typed by a row of the
// demo element table (whose rows the enum names), all the kinds of ground
// the demo means to show appear, and the install folder's own type table
// holds the same rows between its "&" and "#" lines.
TEST(DemoData, TheDemoElementGridCoversTheLandWithTheTablesRows) {
  const demodata::ElementGridData grid = demodata::DemoElementGrid();
  ASSERT_EQ(grid.width, 288);
  ASSERT_EQ(grid.depth, 288);
  EXPECT_EQ(grid.width * 2.5f, 180.0f * demodata::kDemoTiles);
  ASSERT_EQ(grid.cells.size(), 288u * 288u);
  std::set<int> types;
  for (const demodata::ElementCellData& c : grid.cells) {
    types.insert(c.type);
    EXPECT_EQ(c.building, 0);
  }
  EXPECT_EQ(types, (std::set<int>{demodata::kOpenGround, demodata::kGrass, demodata::kDirtRoad, demodata::kWheatField,
                                  demodata::kLightWoods, demodata::kDenseWoods, demodata::kHedge,
                                  demodata::kShallowWater, demodata::kDeepWater, demodata::kMinefield, demodata::kMarsh,
                                  demodata::kHouseGround, demodata::kPartyWall}));

  testing_support::TempDir dir;
  const demodata::InstallDir install(dir.path());
  ASSERT_TRUE(demodata::WriteGameDatabase(install));
  ASSERT_TRUE(demodata::WriteElementTypes(install));
  const std::vector<uint8_t> tableBytes = ReadAll(dir.path() + "/Data/Base/3D_Elements.txt");
  const std::vector<uint8_t> typeBytes = ReadAll(dir.path() + "/3D_Elements.txt");
  std::vector<std::string> tableRows, typeRows;
  std::istringstream table(std::string(tableBytes.begin(), tableBytes.end()));
  for (std::string line; std::getline(table, line);) tableRows.push_back(line);
  tableRows.erase(tableRows.begin(), tableRows.begin() + 4);  // the table's header lines
  std::istringstream types2(std::string(typeBytes.begin(), typeBytes.end()));
  bool started = false;
  for (std::string line; std::getline(types2, line);) {
    if (!started) {
      started = line.rfind('&', 0) == 0;
    } else if (line.rfind('#', 0) == 0) {
      break;
    } else {
      typeRows.push_back(line);
    }
  }
  ASSERT_EQ(typeRows.size(), 128u);
  EXPECT_EQ(typeRows, tableRows);
  // Names of the rows the grid uses, as the enum says.
  const std::pair<int, const char*> named[] = {
      {demodata::kOpenGround, "Open ground"},     {demodata::kDirtRoad, "Dirt road"},
      {demodata::kWheatField, "Wheat field"},     {demodata::kDenseWoods, "Dense woods"},
      {demodata::kShallowWater, "Shallow water"}, {demodata::kDeepWater, "Deep water"},
      {demodata::kMinefield, "Minefield"},        {demodata::kMarsh, "Marsh"},
      {demodata::kHouseGround, "House ground"},   {demodata::kPartyWall, "Party wall"}};
  for (const auto& [row, name] : named) EXPECT_EQ(typeRows[static_cast<size_t>(row)].rfind(name, 0), 0u) << name;
}

// The world objects stand on the ground (the reader lowers them by 0.1) and
// name the demo install's world-object models.
TEST(DemoData, TheDemoWorldObjectsStandOnTheGround) {
  const std::vector<demodata::PlacedObjectData> objects = demodata::DemoWorldObjects();
  ASSERT_GE(objects.size(), 10u);
  for (const demodata::PlacedObjectData& o : objects) {
    SCOPED_TRACE(o.name);
    EXPECT_TRUE(o.name == "models\\tree_oak.dff" || o.name == "models\\tree_fir.dff" || o.name == "models\\crate.dff");
    EXPECT_NEAR(o.y - 0.1f, demodata::DemoHeight(o.x, o.z), 1e-4f);
    EXPECT_GT(o.x, 0.0f);
    EXPECT_LT(o.x, 720.0f);
    EXPECT_GT(o.z, 0.0f);
    EXPECT_LT(o.z, 720.0f);
  }
}

}  // namespace

namespace {

float RoadZ() { return 362.5f; }

// The village's houses stand on house ground, each on its own region of it
// but the two built together, which a party wall parts.
TEST(DemoData, TheVillageStandsOnHouseGround) {
  const demodata::ElementGridData grid = demodata::DemoElementGrid();
  const std::vector<demodata::PlacedObjectData> houses = demodata::DemoBuildings();
  ASSERT_GE(houses.size(), 8u);
  auto cell = [&grid](float x, float z) {
    return grid.cells[static_cast<size_t>(static_cast<int32_t>(z / 2.5f) * grid.width + static_cast<int32_t>(x / 2.5f))]
        .type;
  };
  std::set<std::string> names;
  for (const demodata::PlacedObjectData& h : houses) {
    SCOPED_TRACE(h.name);
    names.insert(h.name);
    EXPECT_EQ(cell(h.x, h.z), demodata::kHouseGround);
    EXPECT_NEAR(h.y + 0.36f, demodata::DemoHeight(h.x, h.z) + 0.06f, 1e-4f);
    for (float d : {-2.5f, 2.5f}) {
      for (const uint8_t under : {cell(h.x + d, h.z), cell(h.x, h.z + d)}) {
        EXPECT_TRUE(under == demodata::kHouseGround || under == demodata::kPartyWall) << int{under};
      }
    }
  }
  // The party wall: a column of cells between two houses, each side house
  // ground.
  int32_t partyWalls = 0;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    if (grid.cells[i].type != demodata::kPartyWall) continue;
    ++partyWalls;
    EXPECT_EQ(grid.cells[i - 1].type, demodata::kHouseGround);
    EXPECT_EQ(grid.cells[i + 1].type, demodata::kHouseGround);
  }
  EXPECT_GE(partyWalls, 2);
  // Intact, damaged and solid houses.
  for (const char* n : {"models\\house_a_01.dff", "models\\house_a_01d1.dff", "models\\house_a_01d2.dff",
                        "models\\house_b_01d1.dff", "models\\house_kp_01.DFF"}) {
    EXPECT_EQ(names.count(n), 1u) << n;
  }
}

// Trees of many kinds, none on the road, the houses or the water, few
// enough that every grass cluster gets its eight tufts within 4,000.
TEST(DemoData, TheTreesChunkHoldsManyKindsWithinTheLimit) {
  const std::vector<demodata::TreeEntryData> trees = demodata::DemoTrees();
  const std::vector<demodata::PlacedObjectData> houses = demodata::DemoBuildings();
  std::set<int32_t> kinds;
  int32_t scattering = 0;
  for (const demodata::TreeEntryData& t : trees) {
    kinds.insert(t.type);
    scattering += t.type >= 26;
    EXPECT_GE(std::fabs(t.z - RoadZ()), 6.0f) << t.x << ", " << t.z;
    EXPECT_GE(std::fabs(t.x - demodata::DemoValleyX(t.z)), 12.0f) << t.x << ", " << t.z;
    for (const demodata::PlacedObjectData& h : houses) {
      EXPECT_FALSE(std::fabs(t.x - h.x) < 5 && std::fabs(t.z - h.z) < 5) << t.x << ", " << t.z << " in " << h.name;
    }
  }
  EXPECT_GE(kinds.size(), 30u);
  EXPECT_GE(scattering, 200);
  EXPECT_LE(trees.size() + 8 * static_cast<size_t>(scattering), 4000u);
}

TEST(DemoData, TheVictoryLocationsLieOnTheLand) {
  const std::vector<demodata::DemoVictoryLocation> locations = demodata::DemoVictoryLocations();
  ASSERT_GE(locations.size(), 4u);
  int32_t major = 0;
  for (const demodata::DemoVictoryLocation& l : locations) {
    SCOPED_TRACE(l.name);
    EXPECT_GE(l.x, 0);
    EXPECT_LT(l.x, 72);
    EXPECT_GE(l.z, 0);
    EXPECT_LT(l.z, 72);
    const float x = 10.0f * static_cast<float>(l.x) + 5, z = 10.0f * static_cast<float>(l.z) + 5;
    EXPECT_GE(std::fabs(x - demodata::DemoValleyX(z)), 11.0f);  // not in the stream
    // The maps draw a major flag for 4 points and a minor one for 2, no
    // flag for any other value.
    EXPECT_TRUE(l.points == 4 || l.points == 2) << l.points;
    major += l.points == 4;
  }
  EXPECT_EQ(major, 1);
}

}  // namespace
