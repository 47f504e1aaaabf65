#include "world/PLineClass.h"

// Stand-in until the line pools are built: the pool has no lines.
