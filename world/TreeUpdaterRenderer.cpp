#include "world/TreeUpdaterRenderer.h"

// Stand-in until the trees are built: the chunk is skipped and there is no renderer.
WorldChunkResult ReadTreeChunk(WorldFileStream*) { return WorldChunkResult::kSkipped; }
void DestroyTreeRenderer() {}
