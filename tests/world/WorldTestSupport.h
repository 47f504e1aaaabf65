#pragma once
// Fixtures of the world tests: the kit engine started on its null back end
// (whose Direct3D device records every state change and draw), a kit camera
// and world, a scratch folder made the current directory (world files are
// written there with the demo-data writer and read by game path), the
// diagnostics captured, and small land fixtures built from height functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "tools/demodata/WorldFileWriter.h"

namespace world_testing {

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // InitEnvironmentSystem with this fixture's camera and world.
  bool StartEnvironment(bool sky = true);
  // Writes `bytes` under `name` (a game path relative to the scratch
  // folder) and returns the name.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::string WriteWorld(const std::string& name, const demodata::WorldFileWriter& writer) const;

  bool Logged(const std::string& text) const { return log_->Saw(text); }
  // Plug-ins a suite needs attached while the engine starts (set before SetUp).
  void (*attachPlugins_)() = nullptr;
  d3d::RecordingRenderer& Recorder();

  std::unique_ptr<testing_support::CapturedLog> log_;
  RwCamera* camera_ = nullptr;
  RwFrame* frame_ = nullptr;
  RwRaster* raster_ = nullptr;
  RpWorld* world_ = nullptr;
  std::unique_ptr<testing_support::TempDir> dir_;
  std::unique_ptr<testing_support::ScopedCurrentDir> inDir_;
};

// A land of tilesX x tilesZ tiles on `height`, every tile on texture entry
// `entry`, with `textures` entries of 8, 4 and 2 pixels a side.
demodata::LandData SmallLand(int32_t tilesX, int32_t tilesZ, const std::function<float(float, float)>& height,
                             int32_t entry = 0, int32_t textures = 1);
// A whole world file: a header of `version`, the land and an end chunk.
demodata::WorldFileWriter LandWorld(const demodata::LandData& land, int32_t version,
                                    demodata::LandTextureForm form = demodata::LandTextureForm::kInline);

}  // namespace world_testing
