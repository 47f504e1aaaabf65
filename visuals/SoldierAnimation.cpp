// The soldiers' animation choice and playback, which the unit visuals own.
#include "battle/soldier.h"

// Stand-in until the unit visuals are built: soldiers have no models to
// animate.
void soldier::play_animation(int32_t, int32_t) {}
