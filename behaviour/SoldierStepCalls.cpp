// Steps of the animation that the
// soldier's own step calls. Each body below is a stand-in, answering in the
// simplest way that keeps a soldier's step running, until its Part is built.
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"

// Stand-in until the unit models are built: no turn animation is known.
float RifleAnimationDurations[3] = {0.0f, 0.0f, 0.0f};

// Stand-in until the animation is built: nothing is played.
void soldier::update_animation() {}

// Stand-in until the animation is built: the set's base by unit kind.
int32_t soldier::base_anim_index() const {
  if (unit_kind == kUnitKindInfantry) return 500 * anim_set + (anim_set >= 16 ? 8000 : 0);
  const struct vehicle* v = get_vehicle();
  return v ? v->facts.words[kVehicleAnimBase] - 1 : 0;
}
