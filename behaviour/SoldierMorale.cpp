// A soldier's stress level. The morale roll and the factors of each level
// come with soldier behaviour.
#include "battle/soldier.h"

bool soldier::set_stress_level(int32_t level) {
  if (level < 0 || level > 6) return false;
  orders.morale.previous = orders.morale.level;
  orders.morale.level = level;
  morale_level = level;
  return true;
}
