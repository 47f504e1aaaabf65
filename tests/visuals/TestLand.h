// A land chunk of no tiles and no textures around a square height field,
// written the way the demo data writes one and loaded as the battle's land
// for as long as the object lives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/demodata/WorldFileWriter.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"
#include "world/TextureManager.h"
#include "world/WorldFileStream.h"

namespace visuals_testing {

class TestLand {
 public:
  TestLand() = default;
  TestLand(const TestLand&) = delete;
  TestLand& operator=(const TestLand&) = delete;
  ~TestLand() {
    GameLandSystem = nullptr;
    land_.Unload();
    if (loaded_) EnvLib_TextureManager = savedManager_;
  }

  // side x side height samples, 10 apart from the origin, row by row.
  void Load(int32_t side, const std::vector<float>& heights) {
    ASSERT_EQ(heights.size(), static_cast<size_t>(side * side));
    demodata::WorldFileWriter w;
    w.Int32(0);
    w.Int32(0);
    w.Int32(side);
    w.Int32(side);
    for (float h : heights) w.Float(h);
    w.Int32(0);
    const std::vector<uint8_t>& bytes = w.Bytes();
    const std::string path = dir_.Write("land.bin", std::string(bytes.begin(), bytes.end()));
    savedManager_ = EnvLib_TextureManager;
    loaded_ = true;
    if (!EnvLib_TextureManager) EnvLib_TextureManager = &manager_;
    WorldFileStream stream(path.c_str(), "rb");
    ASSERT_TRUE(land_.Load(&stream));
    ASSERT_NE(land_.GetHeightField(), nullptr);
    GameLandSystem = &land_;
  }

 private:
  testing_support::TempDir dir_;
  TextureManager manager_;
  TextureManager* savedManager_ = nullptr;
  bool loaded_ = false;
  LandSystemClass land_;
};

}  // namespace visuals_testing
