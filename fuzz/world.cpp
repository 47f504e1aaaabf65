// Feeds arbitrary bytes to the world-file reader as a world file, through
// LoadEnvironment on a started environment (the kit's null back end and its
// recording device), so every chunk type reaches its reader. A world it
// takes is then used as the game uses one: heights and segment queries over
// it, the terrain window moved, every visible tile drawn with its land
// texture, the dividers and water drawn, the textures aged, the element
// grid's cells looked up, the placed models' places read; then it is
// unloaded, which deletes every placed model and divider. A world it
// refuses must leave nothing loaded: no tiles, no height samples, no land
// textures, no element grid, no placed models, no dividers, no trees, no
// buildings. The scratch folder holds a crate and a tree model, so world
// objects naming them are placed, a house with a damaged variant for the
// buildings, and the models of two tree kinds (an oak and a grass) for the
// trees, which are culled, sorted and drawn; the buildings are stamped into
// the element grid, looked up, cut away, blasted and set on fire.
#include "platform/kit/World.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "world/Buildings.h"
#include "world/ClumpWrapperClass.h"
#include "world/Collideable.h"
#include "world/DeferredAtomics.h"
#include "world/DividerClass.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/LandSystemClass.h"
#include "world/ModelManager.h"
#include "world/RenderPasses.h"
#include "world/TextureManager.h"
#include "world/TreeModels.h"
#include "world/TreeSettings.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/WaterAnimClass.h"

namespace {

constexpr const char* kWorldFile = "input.wld";
constexpr const char* kObjectFolder = "models/world_objects";
// A water model too: without its frame pictures here it is placed as a model.
constexpr const char* kModelFiles[] = {"crate.dff", "tree_oak.dff", "water_2.DFF"};
// Houses, and two tree kinds in their five levels.
constexpr const char* kHouseFiles[] = {"models/Buildings/house_a_01.dff", "models/Buildings/house_a_01d1.dff"};
constexpr int32_t kTreeKindsMade[] = {0, 26};
constexpr const char* kTreeFolder = "models/trees";
// Takes what the checks read, so that no read is left out.
volatile uint32_t g_sink = 0;

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDebugOutputSink([](const char*) {});
  // The world-object models, made while the kit runs with the writers'
  // plug-ins, before it is started for the environment.
  std::vector<uint8_t> models[3], houses[2];
  std::vector<std::string> treePaths;
  std::vector<std::vector<uint8_t>> trees;
  {
    demodata::ModelKit kit;
    models[0] = demodata::WriteAndDestroy(demodata::BuildCrate());
    models[1] = demodata::WriteAndDestroy(demodata::BuildTreeObject(4));
    models[2] = demodata::WriteAndDestroy(demodata::BuildWaterPatch(20.0f));
    houses[0] = demodata::WriteAndDestroy(demodata::BuildHouse(0, 0));
    houses[1] = demodata::WriteAndDestroy(demodata::BuildHouse(1, 0));
    for (int32_t kind : kTreeKindsMade) {
      for (int32_t level = 0; level < 5; ++level) {
        treePaths.push_back(std::string(kTreeFolder) + "/" + demodata::TreeKindName(kind) + "_" +
                            std::to_string(level) + ".dff");
        trees.push_back(demodata::WriteAndDestroy(demodata::BuildTreeLevel(kind, level)));
      }
    }
  }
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
  static std::vector<std::string> written;
  std::atexit([] {
    unlink((ScratchDir() + "/" + kWorldFile).c_str());
    for (const std::string& path : written) unlink((ScratchDir() + "/" + path).c_str());
    for (const char* folder : {kObjectFolder, "models/Buildings", kTreeFolder, "models"}) {
      rmdir((ScratchDir() + "/" + folder).c_str());
    }
    rmdir(ScratchDir().c_str());
  });
  for (const char* folder : {"models", kObjectFolder, "models/Buildings", kTreeFolder}) {
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) std::abort();
  }
  auto put = [](const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path, bytes);
    written.push_back(path);
  };
  for (int i = 0; i < 3; ++i) put(std::string(kObjectFolder) + "/" + kModelFiles[i], models[i]);
  for (int i = 0; i < 2; ++i) put(kHouseFiles[i], houses[i]);
  for (size_t i = 0; i < trees.size(); ++i) put(treePaths[i], trees[i]);
  // The tree settings: every type drawn as its own kind, two kinds loaded.
  for (int32_t t = 0; t < kTreeKinds; ++t) TreeKindMap[t] = t;
  TreeLodDistanceSq[0] = 100.0f;
  TreeLodDistanceSq[1] = 400.0f;
  for (int32_t kind : kTreeKindsMade) TreeKindNames[kind] = String(demodata::TreeKindName(kind).c_str());
  SeeThroughSortEnabled = 0;
  ReloadTreeModels();
}

void WriteInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(kWorldFile, "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  platform::ClearPathCache();
}

// The trees culled and drawn from a few places: never more than 4,000 of
// them, and the draw list back to front within them. The buildings stamped,
// looked up, cut away, blasted and set on fire.
void UseTreesAndBuildings(float extentX, float extentZ) {
  int32_t records = 0;
  for (const TreeRecord* r = TreeListHead; r; r = r->next) {
    if (r->kind < 0 || r->kind >= kTreeKinds) std::abort();
    ++records;
  }
  if (records > kMaxTrees) std::abort();
  for (float t : {0.1f, 0.5f, 0.9f}) {
    SetViewerPosition(t * extentX, 5.0f, (1.0f - t) * extentZ);
    UpdateTrees();
    RenderTrees();
    int32_t n = 0;
    for (; TreeDrawList[n]; ++n) {
      if (n > 0 && TreeDrawList[n]->distanceSquared > TreeDrawList[n - 1]->distanceSquared) std::abort();
    }
    if (n > kMaxTrees) std::abort();
  }

  if (BuildingCount < 0 || BuildingCount > kMaxBuildings) std::abort();
  ElementMapClass* grid = EnvLib_ElementMap;
  GridFrame.SetBounds(EnvLib_LandSystem->tilesX, EnvLib_LandSystem->tilesZ, grid->width, grid->depth,
                      RwV3d{grid->origin[0], grid->origin[1], grid->origin[2]});
  RegisterBuildingsInTileMap();
  const int32_t cells = grid->width * grid->depth;
  for (int32_t cell : {-1, 0, cells / 3, cells / 2, cells - 1, cells}) {
    const int32_t b = FindBuildingIdAtTile(cell);
    if (b < -1 || b >= BuildingCount) std::abort();
    g_sink = g_sink + static_cast<uint32_t>(FindBuildingAtTile(cell));
  }
  for (float yaw : {0.3f, 3.5f}) UpdateBuildingCutaway(yaw, 0.2f, 0);
  for (int32_t i = 0; i < BuildingCount; ++i) {
    const BuildingClass* b = BuildingTable[i];
    if (!b) std::abort();
    SetHoveredBuildingAt(b->position);
    g_sink = g_sink + static_cast<uint32_t>(FindBuildingAtPoint(b->position));
    DamageNearestBuilding(b->position, 0.0f, 1);
    DamageNearestBuilding(b->position, 1000.0f, 0);
    if (b->damageState < 0 || b->damageState > b->lastDamageState || b->lastDamageState > 9) std::abort();
  }
  UpdateBuildingCutaway(1.0f, 0.1f, -1);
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
    RenderPassAfterWorld();
  }
  // The grid is square, and its cells are there exactly within its bounds.
  ElementMapClass* grid = EnvLib_ElementMap;
  const int32_t w = grid->width, d = grid->depth;
  if (w < 0 || d < 0 || (w > 0 && d > 0 && w != d)) std::abort();
  if (grid->GetCell(w, 0) || grid->GetCell(0, d) || grid->GetCell(-1, 0) || grid->GetCell(0, -1)) std::abort();
  if (w > 0 && d > 0) {
    g_sink =
        g_sink + grid->GetCell(0, 0)->type + grid->GetCell(w - 1, d - 1)->type + grid->GetCell(w / 2, d / 2)->building;
  }
  for (const ClumpWrapperClass* m = ModelManager::Models(); m; m = m->managerNext) {
    if (!(m->Flags() & ClumpWrapperClass::kInWorld) || m->Mask() != 0) std::abort();
    g_sink = g_sink + std::bit_cast<uint32_t>(m->GetPosition().x);
  }
  UseTreesAndBuildings(extentX, extentZ);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  WriteInput(data, size);
  // As the battle-world load does: placed water models become water.
  GameWaterAnim = new WaterAnimClass;
  if (LoadEnvironment(kWorldFile)) {
    UseWorld();
  } else if (EnvLib_LandSystem->tilesX != 0 || EnvLib_LandSystem->GetHeightField() != nullptr ||
             EnvLib_LandSystem->TextureStore() != nullptr || EnvLib_TextureManager->TextureCount() != 0 ||
             EnvLib_ElementMap->width != 0 || EnvLib_ElementMap->GetCell(0, 0) != nullptr ||
             ModelManager::Models() != nullptr || DividerClass::ListHead != nullptr || TreesPlaced ||
             TreeListHead != nullptr || BuildingCount != 0) {
    std::abort();  // a refused world left something loaded
  }
  UnloadEnvironment();
  if (EnvLib_TextureManager->TextureCount() != 0 || ModelManager::Models() != nullptr || DividerClass::ListHead ||
      TreeListHead != nullptr || TheTreeRenderer != nullptr || BuildingCount != 0) {
    std::abort();
  }
  delete GameWaterAnim;
  GameWaterAnim = nullptr;
  // The recording device keeps every draw it was given.
  d3d::KitRecordingDevice().recorder().calls.clear();
  return 0;
}
