// Spotting tests of one soldier.
#include "battle/soldier.h"

// Stand-in until spotting is built with soldier behaviour: nobody is seen.
bool soldier::can_see(const soldier&) const { return false; }
