/*
 * Brings the environment system up and down around each world test and builds the world files the
 * tests load. SetUp starts the engine and makes the camera and world that StartEnvironment later
 * hands over; TearDown undoes this roughly in reverse, environment first and engine near the end.
 * Land from SmallLand goes through LandWorld into a writer, whose bytes WriteWorld puts in the
 * scratch folder. Globals outlive a test, so both ends reset them.
 */
#include "world/WorldTestSupport.h"

#include <filesystem>
#include <fstream>

#include "platform/d3d/KitDevice.h"
#include "platform/kit/Engine.h"
#include "platform/win32/Files.h"
#include "tests/platform/kit/KitEngineSupport.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "tools/demodata/TerrainBuilder.h"
#include "world/EnvironmentSystem.h"
#include "world/WorldFileReader.h"

namespace world_testing {

void WorldTest::SetUp() {
  log_ = std::make_unique<testing_support::CapturedLog>();
  ConnectEnvironmentDevice();
  ASSERT_NE(kit_testing::StartNullEngine(attachPlugins_), nullptr);
  camera_ = RwCameraCreate();
  frame_ = RwFrameCreate();
  RwCameraSetFrame(camera_, frame_);
  raster_ = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
  RwCameraSetRaster(camera_, raster_);
  RwCameraSetFarClipPlane(camera_, 1200.0f);
  // RwBBox takes its upper corner first, so the world spans 0 to 3000 on each axis.
  RwBBox box{{3000, 3000, 3000}, {0, 0, 0}};
  world_ = RpWorldCreate(&box);
  dir_ = std::make_unique<testing_support::TempDir>();
  inDir_ = std::make_unique<testing_support::ScopedCurrentDir>(dir_->path());
  platform::ClearPathCache();
  // Engine start-up may already have touched the device, so its states and recorded calls are
  // cleared last and a test counts only its own.
  d3d::KitRecordingDevice().device()->ResetStates();
  Recorder().calls.clear();
  WorldFileVersion = -1;
}

void WorldTest::TearDown() {
  // The placed models a world made live in the kit world destroyed below.
  UnloadEnvironment();
  ShutdownEnvironmentSystem();
  // These globals must not keep pointing at the camera and world destroyed below.
  EnvLib_Camera = nullptr;
  EnvLib_World = nullptr;
  SetViewerPosition(0, 0, 0);
  // The current directory is released before the folder it stands in.
  inDir_.reset();
  dir_.reset();
  platform::ClearPathCache();
  if (world_) RpWorldDestroy(world_);
  RwCameraSetRaster(camera_, nullptr);
  RwRasterDestroy(raster_);
  RwCameraDestroy(camera_);
  RwFrameDestroy(frame_);
  kit_testing::ShutEngine();
  DisconnectEnvironmentDevice();
  log_.reset();
}

bool WorldTest::StartEnvironment(bool sky) {
  EnvironmentSetup setup{sky, camera_, world_};
  return InitEnvironmentSystem(&setup);
}

std::string WorldTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::string host = name;
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  const std::filesystem::path path = std::filesystem::path(dir_->path()) / host;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // path cache is cleared.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  platform::ClearPathCache();
  return name;
}

std::string WorldTest::WriteWorld(const std::string& name, const demodata::WorldFileWriter& writer) const {
  return WriteFile(name, writer.Bytes());
}

d3d::RecordingRenderer& WorldTest::Recorder() { return d3d::KitRecordingDevice().recorder(); }

// `entry` is stored as given, without a check against `textures`.
demodata::LandData SmallLand(int32_t tilesX, int32_t tilesZ, const std::function<float(float, float)>& height,
                             int32_t entry, int32_t textures) {
  demodata::LandData land = demodata::BuildLand(tilesX, tilesZ, height, [entry](int32_t, int32_t) { return entry; });
  for (int32_t a = 0; a < textures; ++a) {
    demodata::LandTextureEntryData e;
    e.kept = 100 + a;
    int32_t size = 8;
    for (auto& level : e.levels) {
      level = demodata::MakeLandTexture(size, [a](int32_t x, int32_t y) {
        // Red grows with x and green with y, up to 7 * 32 = 224; blue tells the entries apart, 60
        // for entry 1, and stays within its byte up to entry 4.
        return static_cast<uint32_t>(((x * 32) << 16) | ((y * 32) << 8) | (a * 60));
      });
      size /= 2;
    }
    land.textures.push_back(e);
  }
  return land;
}

demodata::WorldFileWriter LandWorld(const demodata::LandData& land, int32_t version, demodata::LandTextureForm form) {
  demodata::WorldFileWriter w;
  demodata::WriteHeaderChunk(w, version);
  demodata::WriteLandChunk(w, land, form);
  demodata::WriteEndChunk(w);
  return w;
}

}  // namespace world_testing
