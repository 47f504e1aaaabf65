#pragma once
// The buildings of the loaded world (up to 100, in the building table),
// placed from the world file's buildings chunk with their parts, damage
// states and cut-away.
#include <cstdint>

#include "world/WorldChunkResult.h"

class WorldFileStream;

// Reads the buildings chunk's body: the count and the placed-object records
// (WorldFileReader.h), each made into a building.
WorldChunkResult ReadBuildingChunk(WorldFileStream* stream);
// Deletes every building; the table is empty.
void ClearAllBuildings();
// Once per step of a running battle: opens the building under the mouse.
void UpdateBuildingCutaway();
// The building standing on a terrain cell (by its index in the battle's
// terrain cell grid); -1 when none.
int32_t FindBuildingIdAtTile(int32_t cell);
// The height of a building's floor, which stands in for the ground inside it.
float BuildingFloorHeight(int32_t building);
