#include "behaviour/DangerMap.h"

DangerMap* TheDangerMap = nullptr;

// Stand-in until the soldier behaviour is built.
void DangerMap::Decay() {}
