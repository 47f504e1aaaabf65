// The cover caches of the demo worlds, built here so that a battle on them
// reads the cache instead of building it. The terrain cell grid is made
// exactly as the game makes it when it loads the world: the world file's
// element grid and height field, the element table of the install.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "battle/GameDatabase.h"
#include "behaviour/CoverMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoGround.h"
#include "tools/demodata/DemoWorld.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"
#include "world/HeightFieldClass.h"
#include "world/WorldFileStream.h"

namespace demodata {

namespace {

// The height field as the land chunk hands it to HeightFieldClass::Read:
// width, depth, then the samples.
bool ReadHeights(const InstallDir& dir, const LandData& land, HeightFieldClass* heights) {
  const std::string relative = "models/world/heights.scratch";
  WorldFileWriter w;
  w.Int32(land.heightWidth);
  w.Int32(land.heightDepth);
  for (float h : land.heights) w.Float(h);
  if (!dir.WriteBytes(relative, w.Bytes())) return false;
  bool read = false;
  {
    WorldFileStream stream(dir.PathOf(relative).c_str(), "rb");
    read = stream.IsOpen() && heights->Read(&stream);
  }
  std::error_code ec;
  std::filesystem::remove(dir.PathOf(relative), ec);
  return read;
}

}  // namespace

bool BuildDemoGround(const InstallDir& dir, const ElementGridData& cells, const LandData& land, int32_t tiles,
                     DemoGround* out) {
  out->map.Init(cells.width, cells.depth, cells.origin[0], cells.origin[1], cells.origin[2]);
  for (int32_t row = 0; row < cells.depth; ++row) {
    for (int32_t column = 0; column < cells.width; ++column)
      out->map.GetCell(column, row)->type = cells.cells[static_cast<size_t>(row * cells.width + column)].type;
  }
  if (!ReadHeights(dir, land, &out->heights)) return false;
  GridFrame.SetBounds(tiles, tiles, cells.width, cells.depth, RwV3d{cells.origin[0], cells.origin[1], cells.origin[2]});
  out->grid.AttachWorld(&out->map, &out->heights);
  return out->grid.Build();
}

CoverCacheSource WriteCoverCache(const TerrainCellGrid& grid, const std::string& cachePath, const std::string& seedPath,
                                 int32_t workers) {
  CoverMap cover;
  if (!cover.Allocate(&grid)) return CoverCacheSource::kFailed;
  cover.cache_path = cachePath;
  if (cover.Load()) return CoverCacheSource::kInstall;
  // Another build's cache is outside input: the cover map's own check
  // decides whether it is this grid's table, exactly as a battle would.
  CoverCacheSource source = CoverCacheSource::kBuilt;
  cover.cache_path = seedPath;
  if (!seedPath.empty() && cover.Load()) {
    source = CoverCacheSource::kSeed;
  } else {
    cover.BuildTable(workers, nullptr, nullptr);
  }
  cover.cache_path = cachePath;
  return cover.Save() ? source : CoverCacheSource::kFailed;
}

bool WriteCoverCaches(const InstallDir& install, int32_t workers, const std::string& seed) {
  // The game's paths are relative to the install directory, which becomes
  // the current directory; the writer's paths stay valid from anywhere.
  std::error_code ec;
  const InstallDir dir(std::filesystem::absolute(install.root(), ec).string());
  const std::string seedRoot = seed.empty() ? std::string() : std::filesystem::absolute(seed, ec).string();
  char previous[1024] = {};
  GetCurrentDirectoryA(sizeof previous, previous);
  if (!SetCurrentDirectoryA(dir.root().c_str())) return false;
  // The element grid reads its type table aloud: keep the tool quiet.
  platform::SetDebugOutputSink([](const char*) {});
  CreateEmptyGameTables();
  LoadElementTable("3d_elements.txt");

  struct World {
    ElementGridData cells;
    LandData land;
    int32_t tiles;
    const char* worldFile;
    const char* coverFile;  // the cache's path in the install, "/"-separated
    const char* base;       // the world's base name as the game forms it
    // A world on the same ground as one written before it takes that one's
    // cache (checked against its own grid) instead of casting it again.
    const char* sameGroundAs = nullptr;
  };
  const World worlds[] = {
      {DemoBattleElementGrid(), DemoBattleLand(), kDemoBattleTiles, kDemoBattleWorldFile, kDemoBattleCoverFile,
       kDemoBattleWorldBase},
      {DemoElementGrid(), DemoLand(), kDemoTiles, kDemoWorldFile, kDemoCoverFile, kDemoWorldBase},
      {DemoElementGrid(), DemoLand(), kDemoTiles, kDemoWorld2File, kDemoWorld2CoverFile, kDemoWorld2Base,
       kDemoCoverFile},
  };
  bool ok = true;
  for (const World& world : worlds) {
    auto ground = std::make_unique<DemoGround>();
    CoverCacheSource source = CoverCacheSource::kFailed;
    std::string seedPath = seedRoot.empty() ? std::string() : seedRoot + "/" + world.coverFile;
    if (world.sameGroundAs) seedPath = dir.PathOf(world.sameGroundAs);
    if (BuildDemoGround(dir, world.cells, world.land, world.tiles, ground.get())) {
      source = WriteCoverCache(ground->grid, std::string(world.base) + ".cov", seedPath, workers);
    }
    if (source == CoverCacheSource::kBuilt)
      std::cerr << "demodata: built the cover cache of " << world.worldFile << "\n";
    if (source == CoverCacheSource::kSeed)
      std::cerr << "demodata: took the cover cache of " << world.worldFile << " from " << seedPath << "\n";
    if (source == CoverCacheSource::kFailed) {
      std::cerr << "demodata: cannot write the cover cache " << world.coverFile << "\n";
      ok = false;
    }
    ground->grid.Free();
  }
  FreeGameTables();
  platform::SetDebugOutputSink(nullptr);
  SetCurrentDirectoryA(previous);
  return ok;
}

}  // namespace demodata
