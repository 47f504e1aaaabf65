// Feeds arbitrary bytes to the world-file reader as a world file, through
// LoadEnvironment on a started environment (the kit's null back end and its
// recording device), so every chunk type reaches its reader. A world it
// takes is then used as the game uses one: heights and segment queries over
// it, the terrain window moved, every visible tile drawn with its land
// texture, the textures aged; then it is unloaded. A world it refuses must
// leave nothing loaded: no tiles, no height samples, no land textures.
#include "platform/kit/World.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "world/Collideable.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/RenderPasses.h"
#include "world/TextureManager.h"

namespace {

constexpr const char* kWorldFile = "input.wld";

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDebugOutputSink([](const char*) {});
  kit::UseNullBackend();
  RwEngineOpenParams params{nullptr};
  if (!RwEngineInit(nullptr, 0) || !RpWorldPluginAttach() || !RwEngineOpen(&params) || !RwEngineStart()) std::abort();
  RwCamera* camera = RwCameraCreate();
  RwCameraSetFrame(camera, RwFrameCreate());
  RwCameraSetRaster(camera, RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA));
  RwCameraSetFarClipPlane(camera, 1200.0f);
  RwBBox box{{3000, 3000, 3000}, {0, 0, 0}};
  EnvironmentSetup setup{true, camera, RpWorldCreate(&box)};
  if (!InitEnvironmentSystem(&setup)) std::abort();
  // World paths are relative to the install directory: a scratch folder here.
  ScratchDir() = "/tmp/fuzz_world." + std::to_string(getpid());
  if (mkdir(ScratchDir().c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  if (chdir(ScratchDir().c_str()) != 0) std::abort();
  std::atexit([] {
    unlink((ScratchDir() + "/" + kWorldFile).c_str());
    rmdir(ScratchDir().c_str());
  });
}

void WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(kWorldFile, "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  platform::ClearPathCache();
}

// Uses a loaded world as the frame and the simulation would.
void UseWorld() {
  LandSystemClass* land = EnvLib_LandSystem;
  const float extentX = 180.0f * static_cast<float>(land->tilesX);
  const float extentZ = 180.0f * static_cast<float>(land->tilesZ);
  float height = 0.0f;
  if (const HeightFieldClass* field = land->GetHeightField()) {
    for (float t : {-0.1f, 0.0f, 0.37f, 0.5f, 0.99f, 1.2f})
      field->GetHeight(t * extentX, (1.0f - t) * extentZ, &height);
  }
  const RwV3d drop{0.5f * extentX, 500.0f, 0.5f * extentZ}, ground{0.5f * extentX, -500.0f, 0.5f * extentZ};
  Collideable::FindAgainstLineAll(drop, ground, kCollideTerrain);
  Collideable::FindAgainstLineAll({-10, 20, -10}, {extentX + 10, 5, extentZ + 10}, -1);
  land->HitsLine({0, 100, extentZ}, {extentX, -100, 0});
  for (float t : {0.0f, 0.5f, 1.0f}) {
    SetViewerPosition(t * extentX, 50.0f, t * extentZ);
    land->Update(0.035f);
    RenderPassBeforeWorld();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  WriteInput(data, size);
  if (LoadEnvironment(kWorldFile)) {
    UseWorld();
  } else if (EnvLib_LandSystem->tilesX != 0 || EnvLib_LandSystem->GetHeightField() != nullptr ||
             EnvLib_LandSystem->TextureStore() != nullptr || EnvLib_TextureManager->TextureCount() != 0) {
    std::abort();  // a refused world left something loaded
  }
  UnloadEnvironment();
  if (EnvLib_TextureManager->TextureCount() != 0) std::abort();
  // The recording device keeps every draw it was given.
  d3d::KitRecordingDevice().recorder().calls.clear();
  return 0;
}
