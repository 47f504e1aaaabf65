// The end-of-battle evaluation of the scenario.
#include "battle/scenario.h"

// Stand-in until the end-of-battle evaluation is built: there are no
// after-battle copies.
soldier* scenario::find_copied_soldier(int32_t) const { return nullptr; }
