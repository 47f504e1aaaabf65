#include "battle/team.h"

// The team operations are built with the battle model; until then a team
// takes no vehicle, member or crew binding and can put smoke nowhere.

void team::attach_vehicle(int32_t) {}

void team::add_member(int32_t, bool, const soldier*) {}

void team::bind_crew() {}

bool team::check_weapons() { return true; }

bool team::smoke_in_range(const RwV3d*, int32_t& shortfall) {
  shortfall = 10000;
  return false;
}
