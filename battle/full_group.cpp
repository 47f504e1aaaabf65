/*
 * Builds a group's teams and soldiers from its type's table row, answers questions about its
 * members and position, and reads and writes its saved form. set_up_from_type drives the building:
 * it asks the current scenario for table slots, links each team through add_team, hands the
 * soldiers to those teams and finishes with init_strength. The group's side, owner, own index and
 * deployment point must be set beforehand, because add_team copies them once. Stream and checksum
 * share one field writer, so the two stay in step.
 */
#include "battle/full_group.h"

#include <string>

#include "battle/ChebyshevDistance.h"
#include "battle/GroupTable.h"
#include "battle/MapClamp.h"
#include "battle/UnitTables.h"
#include "battle/XorChecksum.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

namespace {

// One more than the highest digit, so a digit can index the `used` array directly.
constexpr int32_t kTeamDigits = kGroupMaxTeamDigit + 1;

bool IsAbleMember(const soldier& member) {
  return member.condition == kConditionFit || member.condition == kConditionWounded;
}

}  // namespace

// The bases copy the whole field block first, so the assignments in the body win. The lists are
// dropped because their teams and soldiers belong to the finished battle; team_count and
// member_count still keep their copied values.
full_group::full_group(const full_group& other) : TQ_Util::Object(other), full_group_fields(other) {
  next_group = nullptr;
  first_team = nullptr;
  first_member = nullptr;
  for (Waypoint& waypoint : path) waypoint = Waypoint();
  waypoint_count = 0;
  combat_timer = Stopwatch(static_cast<uint32_t>(-1));
  seen_by_enemy_alert = 0;
  attacked_until_time = 0;
  orders = AIGroupOrderList();
}

// Clearing next_group cuts off the groups that follow in the scenario's list, so this must run
// while the group is still the last one.
void full_group::reset_for_scenario() {
  reset_name_record(name_record);
  state = kGroupInAction;
  member_count = 0;
  vehicle_size_class = 0;
  next_group = nullptr;
  first_team = nullptr;
  first_member = nullptr;
  words_a[1] = 0;
  words_c[0] = words_c[1] = -1;
  flag_d = false;
  state_list[0] = 0;
  for (int32_t i = 3; i < 8; ++i) state_list[i] = -1;
  record_words[0] = record_words[2] = 0;
  alert_words[2] = 0;
  enemy_words[1] = enemy_words[2] = -1;
  for (int32_t& word : enemy_list) word = -1;
}

// A bad index or an empty slot is ignored. The soldier must not be in the list already: adding A
// again to A, B, C clears A's link, the walk stops at A, and A ends up linked to itself.
void full_group::add_member(int32_t soldierIndex) {
  if (!IsUnitIndex(soldierIndex) || !soldier_table[soldierIndex]) return;
  soldier* member = soldier_table[soldierIndex];
  member->next_in_group = nullptr;
  // Walking the links rather than the soldiers lets an empty list take the same path as a filled
  // one.
  soldier** link = &first_member;
  while (*link) link = &(*link)->next_in_group;
  *link = member;
  ++member_count;
}

void full_group::add_team(int32_t teamIndex) {
  if (!IsUnitIndex(teamIndex) || !team_table[teamIndex]) return;
  team* added = team_table[teamIndex];
  added->next_in_group = nullptr;
  team** link = &first_team;
  while (*link) link = &(*link)->next_in_group;
  *link = added;
  // Copies, not references: a later change to the group's side or owner does not reach teams added
  // before it.
  added->group = own_index;
  added->group_word = team_handout;
  added->owner_player = owner_player;
  added->side = side;
  added->name_list = nationality;
  added->variant = variant;
  added->category = category;
  added->assigned_deployment_point = team_deployment_point;
  ++team_count;
}

// Works in two passes over the unit slots: the first marks which team digits occur, the second
// builds one team per marked digit. Slots with digits 2, 0, 2 give two teams, digit 0 first. When
// a step fails, the teams and soldiers made so far stay in their tables and lists.
bool full_group::set_up_from_type(int32_t groupId, const full_group* templateGroup) {
  const soldier* veteran =
      (templateGroup && templateGroup->group_id == groupId) ? templateGroup->first_member : nullptr;
  // Cleared first because the crew step below tests it; a pointer left from an earlier set-up
  // would bind crews in a group without a vehicle.
  vehicle_record = nullptr;
  int32_t row = FindGroupIndex(groupId);
  // Stored before the check, so a group of unknown type keeps the requested id together with a
  // negative row.
  name_record.id = row;
  group_id = groupId;
  scenario* battle = GetCurrentScenario();
  if (row < 0 || !battle) {
    // Battle files are outside input: a group they name may be missing.
    OutputDebugStringA(("full_group::set_up_from_type - no group type " + std::to_string(groupId) + "\n").c_str());
    return false;
  }
  const int32_t* words = Group_data_base->rows[row].words;
  nationality = words[kGroupNationality];
  variant = words[kGroupVariant];
  category = words[kGroupCategory];

  bool used[kTeamDigits] = {};
  for (int32_t slot = 0; slot < kGroupUnitSlotCount; ++slot) {
    int32_t value = words[kGroupSlotValues + slot];
    if (value == -1) continue;
    int32_t digit = value / kGroupTeamDigitUnit;
    // Keeps the write to `used` in bounds. The second pass passes over such a slot too, since its
    // digit matches no team.
    if (digit < 0 || digit >= kTeamDigits) {
      OutputDebugStringA(("full_group::set_up_from_type - unit slot " + std::to_string(value) + " skipped\n").c_str());
      continue;
    }
    used[digit] = true;
  }

  bool firstTeam = true;
  for (int32_t digit = 0; digit < kTeamDigits; ++digit) {
    if (!used[digit]) continue;
    int32_t teamIndex = battle->add_team();
    if (teamIndex < 0) return false;
    add_team(teamIndex);
    team* built = team_table[teamIndex];
    int32_t vehicleId = words[kGroupVehicleId];
    // The vehicle goes to the team of the lowest digit in use. It is attached before the
    // representative is made, so that built->vehicle can be copied into his own_vehicle.
    if (vehicleId != 0 && firstTeam) {
      built->attach_vehicle(vehicleId);
      int32_t representative = battle->add_soldier(vehicleId, true);
      if (representative < 0) return false;
      soldier_table[representative]->own_vehicle = built->vehicle;
      if (built->vehicle_record) {
        built->vehicle_record->unit = representative;
        built->vehicle_record->unit_soldier = soldier_table[representative];
      }
      built->add_member(representative, true, nullptr);
    }
    firstTeam = false;
    for (int32_t slot = 0; slot < kGroupUnitSlotCount; ++slot) {
      int32_t value = words[kGroupSlotValues + slot];
      if (value == -1 || value / kGroupTeamDigitUnit != digit) continue;
      // Quotient and remainder split the slot value: 2 * kGroupTeamDigitUnit + 57 is unit id 57 in
      // the team of digit 2.
      int32_t member = battle->add_soldier(value % kGroupTeamDigitUnit, false);
      if (member < 0) return false;
      built->add_member(member, true, veteran);
      // Moves on once per soldier built; when the template's list runs out, the remaining soldiers
      // get null. The vehicle's representative uses up no veteran.
      if (veteran) veteran = veteran->next_in_group;
    }
    if (vehicle_record) built->bind_crew();
    built->check_weapons();
  }
  return init_strength();
}

// num_groups serves as an index bound because add_group fills an empty table from slot 0 upward;
// IsUnitIndex adds the table's own bound.
full_group* BattleGroup(int32_t index) {
  const scenario* battle = GetCurrentScenario();
  if (!battle || index < 0 || index >= battle->num_groups || !IsUnitIndex(index)) return nullptr;
  return group_table[index];
}

full_group* GroupInAction(int32_t index) {
  full_group* group = BattleGroup(index);
  return group && group->state == kGroupInAction ? group : nullptr;
}

String full_group::get_type_name() const { return GetGroupTypeName(name_record.id); }
String full_group::get_second_name() const { return GetGroupSecondName(name_record.id); }

soldier* full_group::first_able_member() const {
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (IsAbleMember(*member)) return member;
  }
  return nullptr;
}

// A vehicle's representative is added ahead of the crew, so without the second test he would be
// the usual answer in a vehicle group.
soldier* full_group::first_able_infantry() const {
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (IsAbleMember(*member) && !member->is_vehicle_unit()) return member;
  }
  return nullptr;
}

bool full_group::has_able_infantry() const { return state != kGroupDestroyed && first_able_infantry(); }

bool full_group::point_towards_group(int32_t targetGroup, RwV3d& point) const {
  const scenario* battle = GetCurrentScenario();
  if (!battle || targetGroup < 0 || targetGroup >= battle->num_groups || !IsUnitIndex(targetGroup)) return false;
  const full_group* target = group_table[targetGroup];
  if (!target || target->state != kGroupInAction) return false;
  // The largest axis difference is never more than the straight-line distance, so the step cannot
  // overshoot the target. At 60 units it is about 40; from 100 units on it is 100. The 10-unit
  // floor also keeps a zero vector out of the normalising.
  float d = ChebyshevDistanceF(centre, target->centre);
  if (d < 10.0f) return false;
  float step = d < 100.0f ? 0.667f * d : 100.0f;
  RwV3d toward{target->centre.x - centre.x, target->centre.y - centre.y, target->centre.z - centre.z};
  RwV3dNormalize(&toward, &toward);
  RwV3d result{centre.x + step * toward.x, centre.y + step * toward.y, centre.z + step * toward.z};
  ClampPointIntoMap(result);
  point = result;
  return true;
}

// On true, `shortfall` holds what the teams tried earlier left there, not 0; use it after false.
bool full_group::can_fire_smoke_at(const RwV3d& point, int32_t& shortfall) const {
  shortfall = 10000;
  for (team* member = first_team; member; member = member->next_in_group) {
    int32_t lack = 10000;
    if (member->smoke_in_range(&point, lack)) return true;
    if (lack < shortfall) shortfall = lack;
  }
  return false;
}

// The order is the saved format and must match Read. Four 4-byte values make up kStreamBytes, so a
// new field changes all three.
template <typename Out>
void full_group::WriteFields(Out& out) const {
  out.WriteInt32(0);
  out.WriteInt32(group_id);
  out.WriteInt32(own_index);
  out.WriteInt32(initial_count);
}

bool full_group::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  int32_t index = -1;
  int32_t count = -1;
  stream.ReadInt32(version);
  stream.ReadInt32(group_id);
  stream.ReadInt32(index);
  stream.ReadInt32(count);
  // The bounds differ by one on purpose: 280 soldiers fill the table, but slot 280 does not exist.
  // A refused read leaves own_index and initial_count as they were.
  if (index < -1 || index >= kUnitTableSize || count < -1 || count > kUnitTableSize) {
    // Both are used as table bounds when a saved battle is rebuilt.
    const std::string fault =
        index < -1 || index >= kUnitTableSize
            ? "group index " + std::to_string(index) + " is not -1 or 0 to " + std::to_string(kUnitTableSize - 1)
            : "soldier count " + std::to_string(count) + " is not -1 or 0 to " + std::to_string(kUnitTableSize);
    stream.Refuse(fault);
    return false;
  }
  own_index = index;
  initial_count = count;
  return !stream.HasFailed();
}

void full_group::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  WriteFields(stream);
}

int32_t full_group::GetMemorySize() const {
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(sizeof(full_group_fields));
}

uint8_t full_group::GetChecksum() const {
  // Computed on the first call and kept, since the class name is the same for all groups.
  static const uint8_t classNameSum = XorChecksum::OfString(StaticClassInfo()->GetClassName());
  XorChecksum sum;
  sum.WriteObjectPart(classNameSum, *this);
  WriteFields(sum);
  return sum.Get();
}

const ClassInfo* full_group::StaticClassInfo() {
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "full_group");
  return &info;
}

TQ_Util::Object* full_group::CreateFromStream(ObjectStream& stream) { return CreateAndRead<full_group>(stream); }

int32_t full_group::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
