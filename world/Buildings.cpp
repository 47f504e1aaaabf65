#include "world/Buildings.h"

// Stand-in until the buildings are built: the chunk is skipped.
WorldChunkResult ReadBuildingChunk(WorldFileStream*) { return WorldChunkResult::kSkipped; }
// Stand-in until the buildings are built: there are none.
void ClearAllBuildings() {}
// Stand-in until the buildings are built.
void UpdateBuildingCutaway() {}
// Stand-in until the buildings are built: no cell holds one.
int32_t FindBuildingIdAtTile(int32_t) { return -1; }
// Stand-in until the buildings are built: there is no building to ask.
float BuildingFloorHeight(int32_t) { return 0.0f; }
