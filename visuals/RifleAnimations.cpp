#include "visuals/RifleAnimations.h"

// Stand-in until the unit visuals are built: no rifle animation is read.
void LoadRifleAnimationDurations() {}
