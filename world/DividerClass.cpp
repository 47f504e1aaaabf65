#include "world/DividerClass.h"

// Stand-in until the dividers are built: the chunk is skipped and there are none.
WorldChunkResult DividerClass::ReadChunk(WorldFileStream*) { return WorldChunkResult::kSkipped; }
void DeleteAllDividers() {}
