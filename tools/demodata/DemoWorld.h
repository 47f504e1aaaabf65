#pragma once
// The demo install's battle worlds: 4 x 4 land tiles (720 x 720 units) with
// two hills and a winding valley, three land textures, a scene with close
// fog and lights (a sun, a lamp over the eastern hill and a spot kept out of
// the world), its own sky pictures, an element grid over the land, world
// objects on it, hedges, walls and fences, a stream with a pond, and a
// village by the road between fields and woods (DemoVillage.cpp).
// The first, "Villers Fossard.wld", holds its land textures inline (version 1);
// the second, "Vire River.wld", is the same world in the newer land layout with its textures read from the file
// on demand, beside an old header, the two skipped chunk types and a chunk
// type no reader knows.
#include <cstdint>
#include <vector>

#include "tools/demodata/WorldFileWriter.h"

namespace demodata {

// The worlds stand at two places of the strategic map, near each other, by
// their names: the map frames the place of the coming battle, marks the
// outcome of each battle fought at a place and titles a battle with the
// place's name.
inline constexpr const char* kDemoWorldName = "Villers Fossard";
inline constexpr const char* kDemoWorld2Name = "Vire River";
inline constexpr const char* kDemoWorldFile = "models/world/Villers Fossard.wld";
// The path a battle file names it by.
inline constexpr const char* kDemoWorldGamePath = "models\\world\\Villers Fossard.wld";
// Its cover cache (written by WriteCoverCaches) and its base name as the
// game forms it, which names the cache.
inline constexpr const char* kDemoCoverFile = "models/world/Villers Fossard.cov";
inline constexpr const char* kDemoWorldBase = "models\\world\\Villers Fossard";
inline constexpr const char* kDemoWorld2File = "models/world/Vire River.wld";
inline constexpr const char* kDemoWorld2GamePath = "models\\world\\Vire River.wld";
inline constexpr const char* kDemoWorld2CoverFile = "models/world/Vire River.cov";
inline constexpr const char* kDemoWorld2Base = "models\\world\\Vire River";
inline constexpr int32_t kDemoTiles = 4;

// The ground height of the demo world at (x, z).
float DemoHeight(float x, float z);
LandData DemoLand();
WorldSceneData DemoScene();
WorldLightsData DemoLights();
// The hedges, walls and fences: hedges between the fields, a stone wall
// round the farmyard west of the valley, a paddock fence, a fence by the
// pond and a hedge along the valley's eastern side.
std::vector<DividerData> DemoDividers();
// The water: a stream of small patches down the valley and a pond where it
// bends west below the western hill (world objects named as water models).
std::vector<PlacedObjectData> DemoWater();

// Where the valley's stream runs at z; whether a tile is textured as a field.
float DemoValleyX(float z);
bool DemoFieldTile(int32_t column, int32_t row);

// The element grid over the land: 288 x 288 cells of 2.5 units from the
// origin, typed by what the ground is (rows of the demo element table): the
// valley's stream (deep water, shallow water along it, marsh on its banks), a
// dirt road across the map fording it, wheat on the field tiles, grass and
// open ground elsewhere, two copses of light woods with dense cores, a
// hedge, a small minefield and house ground under the village's houses.
inline constexpr int32_t kDemoElementCells = 288;
inline constexpr float kDemoCellSize = 2.5f;
// The road runs along this z across the whole map.
inline constexpr float kDemoRoadZ = 362.5f;
ElementGridData DemoElementGrid();
// The element table row of the ground at world (x, z).
uint8_t DemoElementAt(float x, float z);
// The same ground over the first `cells` x `cells` cells only.
ElementGridData DemoElementGrid(int32_t cells);
// The world objects: the copses' trees and a few crates beside the ford, each
// standing on the ground.
std::vector<PlacedObjectData> DemoWorldObjects();
// Those of them that stand within `extent` units of the origin on both axes.
std::vector<PlacedObjectData> DemoWorldObjects(float extent);
// Writes both chunks, the grid first.
void WriteDemoElementGrid(WorldFileWriter& w);
void WriteDemoWorldObjects(WorldFileWriter& w);

// The village: houses on both sides of the road west of the ford (one of
// them solid, some damaged, two built together), and a farmhouse in the
// walled farmyard; the buildings chunk's records.
std::vector<PlacedObjectData> DemoBuildings();
// The house ground under the houses at (x, z): kHouseGround, kPartyWall
// where the two houses built together meet, or -1 elsewhere.
int32_t DemoHouseGroundAt(float x, float z);
// The trees chunk: copses, a fir wood, an orchard, poplars along the road,
// garden bushes, shattered trees and barbed wire round the minefield,
// reeds and flowers by the stream, shrubs and grass clusters on the
// meadows. The settings file draws type k as tree kind k.
std::vector<TreeEntryData> DemoTrees();
// A victory location the battle files name: its 10-unit square (x, z) and
// points.
struct DemoVictoryLocation {
  int32_t x, z, points;
  const char* name;
};
std::vector<DemoVictoryLocation> DemoVictoryLocations();
// Writes the trees chunk, then the buildings chunk.
void WriteDemoVillage(WorldFileWriter& w);

std::vector<uint8_t> DemoWorldFile();
std::vector<uint8_t> DemoWorld2File();

// The demo battle world, "battle.wld": the demo world's south-western 2 x 2
// land tiles (360 x 360 units, 144 x 144 terrain cells) with its scene,
// lights, element grid and world objects there. A battle fought on it finds
// its cover cache, "battle.cov", beside it (written by WriteCoverCaches).
inline constexpr const char* kDemoBattleWorldFile = "models/world/battle.wld";
inline constexpr const char* kDemoBattleCoverFile = "models/world/battle.cov";
// The world's base name as the game forms it (the cover cache's name).
inline constexpr const char* kDemoBattleWorldBase = "models\\world\\battle";
inline constexpr int32_t kDemoBattleTiles = 2;
inline constexpr int32_t kDemoBattleCells = 144;
LandData DemoBattleLand();
ElementGridData DemoBattleElementGrid();
std::vector<uint8_t> DemoBattleWorldFile();

}  // namespace demodata
