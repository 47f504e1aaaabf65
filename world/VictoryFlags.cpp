#include "world/VictoryFlags.h"

// Stand-in until the victory flags are built: there are none.
void VictoryFlags::Update(int32_t) {}
