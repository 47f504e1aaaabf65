#include "behaviour/RoundsInFlight.h"

// Stand-in until the soldier behaviour is built: no round is ever fired.
void UpdateRoundsInFlight() {}
// Stand-in until the soldier behaviour is built.
void FreeRoundsInFlight() {}
