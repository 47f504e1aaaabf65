#include "world/ElementMapClass.h"

// Stand-in until the element grid is built: the chunk is skipped.
WorldChunkResult ElementMapClass::ReadGrid(WorldFileStream*) { return WorldChunkResult::kSkipped; }
