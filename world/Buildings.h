#pragma once
// The buildings of the loaded world: up to 100 in one table, building i in
// slot i with tile id i + 1. The world file's buildings chunk makes them;
// the battle start stamps each one's id into the element grid over its
// ground, so that a cell (and the terrain cell of the same place) names the
// building standing on it; every frame of a battle the cut-away hides the
// walls and roofs that stand between a low camera and the soldiers inside;
// blasts damage the nearest building. The world unload, the battle end and
// shutdown delete them. Main thread only.
//
// Cells: a point (x, z) lies in element cell (column (x - origin x) x 0.4,
// row (z - origin z) x 0.4) of the grid frame's origin; its terrain cell
// index is column x depth + row, the battle's terrain cell grid being the
// element grid's size.
#include <cstdint>

#include "platform/kit/Math.h"
#include "world/BuildingClass.h"
#include "world/WorldChunkResult.h"

class WorldFileStream;

inline constexpr int32_t kMaxBuildings = 100;
// The damage a building of style s takes to leave state d (d < 5) is entry
// 5 s + d: three styles of five; 40, 100, 170, 270, 300 each until the game
// database reads the settings file.
inline constexpr int32_t kDamageTriggerCount = 15;
extern int32_t BuildingDamageThresholds[kDamageTriggerCount];

extern BuildingClass* BuildingTable[kMaxBuildings];
extern int32_t BuildingCount;
// The building under the mouse this frame (-1 none); the cut-away opens it
// and forgets it.
extern int32_t HoveredBuilding;

// Reads the buildings chunk's body: the count and the placed-object records
// (WorldFileReader.h), each made into a building. Records past the 100th are
// read and left out; a name that cannot name a model, or a model that cannot
// be read, gives the default house.
WorldChunkResult ReadBuildingChunk(WorldFileStream* stream);
// Deletes every building; the table is empty.
void ClearAllBuildings();
// Battle start: every building's id stamped into the element grid; returns
// the number of buildings.
int32_t RegisterBuildingsInTileMap();
// Writes `newId` into the building byte of the building-ground region
// around column x, row z (a type-29 cell bounds it). Nothing when the ids
// are equal, unless forced.
void FloodFillBuildingId(int32_t x, int32_t z, int32_t newId, int32_t oldId, bool forced);
// Once per frame of a battle: hides the walls and roofs a low camera should
// see past, from the camera's view angles and the cell under it.
void UpdateBuildingCutaway();
// The cut-away with the view given (the camera's yaw and pitch, the
// building the camera stands over or -1).
void UpdateBuildingCutaway(float viewYaw, float viewPitch, int32_t cameraBuilding);
// Blast damage at a point: the nearest building whose sphere holds it adds
// the damage and may fall to its next state (its index; -1 when it could
// not), or is set on fire (its index). 1 when no building was hit, or it
// took no damage and no fire.
int32_t DamageNearestBuilding(const RwV3d& point, float damage, int32_t fire);
// The building on building ground under the point becomes the hovered one.
void SetHoveredBuildingAt(const RwV3d& point);
// The building on the point's cell; -1 off the grid or none.
int32_t FindBuildingAtPoint(const RwV3d& point);
// The building stamped on a terrain cell; -1 when none.
int32_t FindBuildingIdAtTile(int32_t cell);
// The same, but only on building ground.
int32_t FindBuildingAtTile(int32_t cell);
// The height of a building's floor, which stands in for the ground inside
// it; 0 for no such building.
float BuildingFloorHeight(int32_t building);
// The element cell of a terrain cell index; null outside the grid.
struct ElementCell;
ElementCell* ElementCellOfTile(int32_t cell, int32_t* x = nullptr, int32_t* z = nullptr);
