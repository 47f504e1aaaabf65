// A vehicle's set-up as the battle model drives it: the class row, the crew
// team and its group, the mount weapons and the crew posts. Ammunition rolls,
// mount weapons and crew posts come with the vehicle's own code.
#include <cstring>

#include "battle/GroupTable.h"
#include "battle/NameRecord.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/team.h"
#include "battle/vehicle.h"

namespace {
// Representative unit kind by vehicle kind: up to 3 kind 2, below 6 kind 1,
// else 3.
int32_t TeamKindOfVehicleKind(int32_t kind) {
  if (kind <= 3) return 2;
  if (kind < 6) return 1;
  return 3;
}
}  // namespace

// Stand-in until the vehicle record is built with soldier behaviour: the
// class row is copied and the team and its group are bound; the mounts are
// left empty.
void vehicle::init_from_facts(struct team& crewTeam, int32_t row, int32_t) {
  if (Vehicle_data_base && row >= 0 && row < Vehicle_data_base->count) {
    facts = Vehicle_data_base->rows[row];
    facts_index = row;
    std::memset(name, 0, sizeof name);
    std::strncpy(name, VehicleName(facts), kVehicleNameLength);
    crewTeam.unit_kind = TeamKindOfVehicleKind(facts.words[kVehicleKind]);
  }
  team = crewTeam.index;
  group = crewTeam.group;
  team_words[1] = crewTeam.side;
  crewTeam.vehicle_record = this;
  crewTeam.vehicle = vehicle_index;
  if (IsUnitIndex(crewTeam.group) && group_table[crewTeam.group]) {
    full_group& owner = *group_table[crewTeam.group];
    owner.vehicle_record = this;
    owner.vehicle_index = vehicle_index;
    owner.vehicle_size_class = size_class;
  }
}

// Stand-in until the vehicle record is built with soldier behaviour: no
// mount weapon is made.
void vehicle::create_mount_weapons() {}

// Stand-in until the crew posts are built with soldier behaviour.
void vehicle::assign_crew() {}

void vehicle::reset_name() { reset_unit_name(*this); }

// Stand-in until vehicle damage and motion are built with soldier
// behaviour: only the table index is stored.
void vehicle::reset_state(int32_t tableIndex) { vehicle_index = tableIndex; }

// Stand-in until vehicle ammunition is built with soldier behaviour: no
// round is taken.
void vehicle::use_ammo(int32_t, int32_t, int32_t) {}

// Stand-in until the mount frames are built with the vehicle models: the
// facing of the position's mount.
float vehicle::mount_heading(int32_t position) const { return mount_facing[position >= kMountPositions ? 1 : 0]; }
