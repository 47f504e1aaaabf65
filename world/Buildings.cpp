#include "world/Buildings.h"

// Stand-in until the buildings are built: the chunk is skipped.
WorldChunkResult ReadBuildingChunk(WorldFileStream*) { return WorldChunkResult::kSkipped; }
// Stand-in until the buildings are built: there are none.
void ClearAllBuildings() {}
// Stand-in until the buildings are built.
void UpdateBuildingCutaway() {}
