// The end-of-battle evaluation of the scenario.
#include "battle/scenario.h"

// Built with the end-of-battle evaluation: no after-battle copies exist yet.
soldier* scenario::find_copied_soldier(int32_t) const { return nullptr; }
