#include "world/ClumpWrapperClass.h"

// Stand-in until placed models are built: the list is always empty.
void CleanupAllClumps() {}
