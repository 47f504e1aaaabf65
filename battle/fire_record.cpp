/*
 * Drops a soldier's target; a second reset with no new target between leaves previous_target at
 * -1.
 */
#include "battle/fire_record.h"

void fire_record::reset() {
  previous_target = target;
  target = -1;
  target_vehicle = -1;
  target_team = -1;
  target_group = -1;
  target_side = -1;
  target_cell_x = -1;
  target_cell_z = -1;
  firing = false;
}
