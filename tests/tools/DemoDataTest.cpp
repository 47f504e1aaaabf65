#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoWorld.h"

namespace {

TEST(DemoData, WritesTheFolderLayout) {
  testing_support::TempDir dir;
  ASSERT_TRUE(demodata::WriteInstall(dir.path()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Data/Base"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Data/Music"));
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
  EXPECT_EQ(ReadAll(dir.path() + "/models/world/demo.wld"), demodata::DemoWorldFile());
  EXPECT_EQ(ReadAll(dir.path() + "/models/world/demo2.wld"), demodata::DemoWorld2File());
  const std::vector<uint8_t> sizes = ReadAll(dir.path() + "/Data/MapSize.txt");
  const std::string text(sizes.begin(), sizes.end());
  EXPECT_NE(text.find("[demo]\r\nSIZE_X = 720\r\nSIZE_Z = 720"), std::string::npos);
  EXPECT_NE(text.find("[demo2]"), std::string::npos);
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
  ASSERT_EQ(land.textures.size(), 3u);
  EXPECT_EQ(land.textures[0].levels[0].width, 64);
  EXPECT_EQ(land.textures[0].levels[2].pixels.size(), 16u * 16u);
}

}  // namespace
