// The cover cache of the demo battle world, built here so that a battle on
// it reads the cache instead of building it. The terrain cell grid is made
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

bool WriteCoverCaches(const InstallDir& install, int32_t workers) {
  // The game's paths are relative to the install directory, which becomes
  // the current directory; the writer's paths stay valid from anywhere.
  std::error_code ec;
  const InstallDir dir(std::filesystem::absolute(install.root(), ec).string());
  char previous[1024] = {};
  GetCurrentDirectoryA(sizeof previous, previous);
  if (!SetCurrentDirectoryA(dir.root().c_str())) return false;
  // The element grid reads its type table aloud: keep the tool quiet.
  platform::SetDebugOutputSink([](const char*) {});
  CreateEmptyGameTables();
  LoadElementTable("3d_elements.txt");

  auto ground = std::make_unique<DemoGround>();
  bool ok = BuildDemoGround(dir, DemoBattleElementGrid(), DemoBattleLand(), kDemoBattleTiles, ground.get());
  TerrainCellGrid& grid = ground->grid;
  CoverMap cover;
  ok = ok && cover.Allocate(&grid);
  if (ok) {
    cover.cache_path = std::string(kDemoBattleWorldBase) + ".cov";
    if (!cover.Load()) {
      std::cerr << "demodata: building the cover cache of " << kDemoBattleWorldFile << "\n";
      cover.BuildTable(workers, nullptr, nullptr);
      ok = cover.Save();
    }
  }
  if (!ok) std::cerr << "demodata: cannot write the cover cache " << kDemoBattleCoverFile << "\n";
  cover.Free();
  grid.Free();
  FreeGameTables();
  platform::SetDebugOutputSink(nullptr);
  SetCurrentDirectoryA(previous);
  return ok;
}

}  // namespace demodata
