// A vehicle's set-up and the questions asked of its mounts: the class row,
// the crew team and its group, the ammunition rolled by the supply level, the
// mount weapons, the crew posts, the mounts' headings and arcs, the
// ammunition spent and whether the crew has left it.
#include <cmath>
#include <cstring>

#include "battle/GroupTable.h"
#include "battle/NameRecord.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "core/Geometry.h"
#include "platform/crt/Random.h"
#include "platform/kit/Frame.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Words of the vehicle's class row.
constexpr int32_t kBaseAmmoMount0 = 52;  // + position x 5 + type
constexpr int32_t kBaseAmmoMount1 = 84;
// Word of a weapon's record: the half-arc a mount traverses, in degrees.
constexpr int32_t kWeaponTraverse = 18;

// The size class of a vehicle category: 2 up to 3, 1 for 4 and 5, else 3.
int32_t SizeClassOfCategory(int32_t category) {
  if (category <= 3) return 2;
  if (category <= 5) return 1;
  return 3;
}

int32_t MountWeaponWord(int32_t mountIndex, int32_t position) {
  return (mountIndex == 0 ? kVehicleMount1Weapons : kVehicleMount2Weapons) + position;
}

// A mount weapon with a loaded magazine still in it: a round to fire even
// when its position's counters are spent.
bool HoldsLoadedRound(int32_t weaponInstance) {
  const weapon_instance* instance =
      IsWeaponInstanceIndex(weaponInstance) ? weapon_instance_table[weaponInstance] : nullptr;
  return instance && (instance->flags & kWeaponLoaded) && instance->loaded_type >= 0 && instance->magazine_rounds > 0;
}

// The world heading of a model frame: the heading of its matrix's forward axis.
float FrameHeading(const RwFrame* frame) {
  const RwMatrix* ltm = RwFrameGetLTM(const_cast<RwFrame*>(frame));
  return ltm ? VectorHeading(ltm->at) : 0.0f;
}

float WrapHeading(float h) {
  h = std::fmod(h, kTwoPi);
  if (h < 0.0f) h += kTwoPi;
  return h;
}

}  // namespace

// The name record reads "Unknown" rather than nothing: the representative
// takes this text as its name when it joins its team.
void vehicle::reset_name() { reset_unit_name(*this); }

void vehicle::reset_state(int32_t tableIndex) {
  vehicle_index = tableIndex;
  motion_words[0] = motion_words[1] = motion_words[2] = 0;
  speed_factor = 0.2f;
  motion_state = 2;
  motion_companion = 0;
}

void vehicle::init_from_facts(struct team& crewTeam, int32_t row, int32_t supplyFactor) {
  if (Vehicle_data_base && row >= 0 && row < Vehicle_data_base->count) {
    facts = Vehicle_data_base->rows[row];
    facts_index = row;
    // The damaged vehicle's models (immobilised and destroyed) are records
    // of its own animation set, counted from the set's first record, where
    // its representative's animations are counted from too.
    base_model_state = facts.words[kVehicleAnimBase] - 1;
    // The representative takes the class's name.
    std::memset(name, 0, sizeof name);
    std::strncpy(name, VehicleName(facts), kVehicleNameLength);
  }
  crewTeam.vehicle_record = this;
  crewTeam.vehicle = vehicle_index;
  size_class = SizeClassOfCategory(facts.words[kVehicleKind]);
  crewTeam.unit_kind = size_class;
  if (IsUnitIndex(crewTeam.group) && group_table[crewTeam.group]) {
    full_group& owner = *group_table[crewTeam.group];
    owner.vehicle_record = this;
    owner.vehicle_index = vehicle_index;
    owner.vehicle_size_class = size_class;
  }
  std::memset(ammo, 0, sizeof ammo);
  roll_ammo_loads(supplyFactor);
  team = crewTeam.index;
  group = crewTeam.group;
  team_words[0] = crewTeam.index;
  team_words[1] = crewTeam.side;
  team_words[2] = crewTeam.group;
}

void vehicle::roll_ammo_loads(int32_t supplyFactor) {
  for (int32_t m = 0; m < kVehicleMounts; ++m) {
    const int32_t first = m == 0 ? kBaseAmmoMount0 : kBaseAmmoMount1;
    for (int32_t p = 0; p < kMountPositions; ++p) {
      for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) {
        const int32_t base = facts.words[first + p * kVehicleAmmoTypes + t];
        if (base <= 0) continue;
        const int32_t r1 = platform::Rand();
        const int32_t r2 = platform::Rand();
        const int64_t load = static_cast<int64_t>(base) * (supplyFactor + r2 % 100 - r1 % 100) / 1000;
        ammo[m][p][t] = load == 0 ? 1 : static_cast<int32_t>(load);
      }
    }
  }
}

void vehicle::create_mount_weapons() {
  for (int32_t p = 0; p < kMountPositions; ++p) {
    for (int32_t m : {1, 0}) {
      const int32_t weapon = facts.words[MountWeaponWord(m, p)];
      if (!WeaponRowAt(weapon)) continue;
      mount_weapon[m][p] = create_mount_weapon(weapon, -1, p, m);
    }
  }
}

int32_t vehicle::create_mount_weapon(int32_t weapon, int32_t value, int32_t position, int32_t mountIndex) {
  scenario* battle = GetCurrentScenario();
  const weapon_facts* row = WeaponRowAt(weapon);
  if (!battle || !row || mountIndex < 0 || mountIndex >= kVehicleMounts || position < 0 || position >= kMountPositions)
    return -1;
  const int32_t created = battle->add_weapon_instance();
  if (created < 0) return -1;
  weapon_instance& instance = *weapon_instance_table[created];
  instance.create(created, weapon, unit, team, position, mountIndex);
  instance.vehicle = vehicle_index;
  instance.value = value;
  int32_t* counters = ammo[mountIndex][position];
  for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) {
    if (counters[t] == 0) continue;
    instance.loaded_type = t;
    --counters[t];
    instance.flags |= kWeaponLoaded;
    instance.previous_type = instance.requested_type = t;
    break;
  }
  instance.magazine_rounds = row->words[kWeaponMagazineSize];
  instance.low_threshold = (counters[0] + counters[1] + counters[2] + counters[4]) / 4;
  return created;
}

int32_t vehicle::assign_crew() {
  soldier* crew = crew_head;
  if (!crew && IsUnitIndex(team) && team_table[team]) crew = team_table[team]->first_member;
  for (soldier* member = crew; member; member = member->next_in_team) {
    if (!member->is_vehicle_unit()) member->unbind_crew_weapon();
  }
  for (int32_t& post : crew_post) post = -1;
  if (knocked_out || destroyed) return -255;
  const int32_t other = main_mount == 0 ? 1 : 0;
  soldier* next = crew;
  // The next able crewman in crew order, null when none is left.
  auto take = [&next]() -> soldier* {
    while (next && (next->is_vehicle_unit() || !next->is_able())) next = next->next_in_team;
    soldier* taken = next;
    if (next) next = next->next_in_team;
    return taken;
  };
  for (int32_t i = 0; i < kMountPositions; ++i) {
    for (int32_t m : {main_mount, other}) {
      // A gun is left unmanned as dry only when no round of any type is left
      // to it, the one in its breech included.
      if (mount_weapon[m][i] < 0 || weapon_out[m * kMountPositions + i] || is_mount_weapon_flagged(m, i) ||
          (!has_position_ammo(m, i) && !HoldsLoadedRound(mount_weapon[m][i])))
        continue;
      soldier* crewman = take();
      if (!crewman) continue;
      crewman->bind_crew_weapon(this, m, i);
      crew_post[m * kMountPositions + i] = crewman->index;
    }
  }
  return 1;
}

int32_t vehicle::use_ammo(int32_t rounds, int32_t type, int32_t mountIndex, int32_t position) {
  if (mountIndex != 0 && mountIndex != 1) return position;
  if (position < 0 || position >= kMountPositions || type < 0 || type >= kVehicleAmmoTypes) return 0;
  ammo[mountIndex][position][type] -= rounds;
  return ammo[mountIndex][position][type];
}

float vehicle::mount_heading(int32_t position) const {
  if (position < 0 || position >= kVehiclePositions) return 0.0f;
  const RwFrame* frame = mount_positions[position].frame;
  if (!frame) return WrapHeading(mount_facing[position / kMountPositions]);
  return WrapHeading(FrameHeading(frame));
}

bool vehicle::mount_can_bear(float heading, int32_t weaponInstance) const {
  if (!IsWeaponInstanceIndex(weaponInstance) || !weapon_instance_table[weaponInstance]) return false;
  const weapon_instance& instance = *weapon_instance_table[weaponInstance];
  const weapon_facts* row = WeaponRowAt(instance.weapon);
  if (!row || instance.mount < 0 || instance.mount >= kVehicleMounts) return false;
  float facing = mount_facing[instance.mount];
  const int32_t position = instance.mount * kMountPositions + instance.mount_position;
  if (instance.mount_position >= 0 && position < kVehiclePositions && mount_positions[position].frame)
    facing = mount_heading(position);
  const float e = std::fabs(facing - heading);
  const float arc = static_cast<float>(row->words[kWeaponTraverse]) * kDegreesToRadians;
  return e <= arc || (kTwoPi - arc <= e && e <= kTwoPi);
}

bool vehicle::is_abandoned() const {
  const scenario* battle = GetCurrentScenario();
  if (battle && group >= 0 && group < battle->num_groups && IsUnitIndex(group) && group_table[group] &&
      group_table[group]->state == kGroupSurrendered)
    return true;
  if (battle && unit >= 0 && unit < battle->num_soldiers && IsUnitIndex(unit) && soldier_table[unit] &&
      soldier_table[unit]->captured)
    return true;
  return false;
}
