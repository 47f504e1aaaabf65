/*
 * Creates the records of a battle, hands out their table slots and frees them again. Each add
 * function takes the lowest free slot and returns its index, or -1 on failure; groups, teams and
 * soldiers are also appended to a linked list that keeps the order of creation. The tables serve
 * lookup by index, while the side and draw lists are rebuilt from the soldier list. The destructor
 * frees groups, teams and vehicles; soldiers and weapon instances go through their own free
 * functions.
 */
#include "battle/scenario.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "battle/UnitTable.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"

ObjectRef current_scenario;

namespace {

// The weapon-instance slots the battle loader's clearing reaches.
constexpr int32_t kClearedWeaponInstanceSlots = 2000;
// Unit ids of the German tables start here.
constexpr int32_t kFirstGermanUnitId = 12000;

// Takes the array by reference so that its size comes from the type. A freed slot is handed out
// again: with 0, 1 and 3 in use the answer is 2.
template <typename T, int32_t N>
int32_t FirstFreeSlot(T* (&table)[N]) {
  for (int32_t i = 0; i < N; ++i) {
    if (!table[i]) return i;
  }
  return -1;
}

}  // namespace

scenario::~scenario() {
  // The table slots of freed records become null, so nothing can read them
  // between this battle and the next load.
  for (full_group* group = group_list; group;) {
    // Read before the release, which may destroy the group.
    full_group* next = group->next_group;
    // The slot is cleared only while it still holds this group; by now it may belong to another
    // scenario's record.
    if (IsUnitIndex(group->own_index) && group_table[group->own_index] == group)
      group_table[group->own_index] = nullptr;
    // Gives back the reference add_group took; a group held elsewhere lives on. Teams have no such
    // count and are deleted outright below.
    group->Release();
    group = next;
  }
  group_list = nullptr;
  for (team* member = team_list; member;) {
    team* next = member->next_team;
    if (IsUnitIndex(member->index) && team_table[member->index] == member) team_table[member->index] = nullptr;
    delete member;
    member = next;
  }
  team_list = nullptr;
  team_cursor = nullptr;
  // The vehicle table belongs to the scenario that reset it for its battle;
  // a record read from a saved game must not take the live battle's.
  if (num_vehicles < 0) return;
  // Covers the whole table rather than num_vehicles slots; deleting a null entry does nothing.
  for (vehicle*& record : vehicle_table) {
    delete record;
    record = nullptr;
  }
}

bool scenario::Read(ObjectStream& stream) {
  TQ_Util::Object::Read(stream);
  stream.ReadInt32(format_word);
  stream.ReadInt32(num_groups);
  return !stream.HasFailed();
}

void scenario::Write(ObjectStream& stream) const {
  TQ_Util::Object::Write(stream);
  stream.WriteInt32(0);
  // A saved count of 0 or more replaces the live one: 5 saved with 7 live writes 5, while -1 saved
  // writes 7.
  stream.WriteInt32(saved_group_count >= 0 ? saved_group_count : num_groups);
}

int32_t scenario::GetMemorySize() const {
  // The base call already counts the object part, so its size is taken off here.
  return TQ_Util::Object::GetMemorySize() + static_cast<int32_t>(sizeof(scenario) - sizeof(TQ_Util::Object));
}

int32_t scenario::add_group() {
  const int32_t slot = FirstFreeSlot(group_table);
  if (slot < 0) return -1;
  auto* group = new full_group;
  group->AddRef();
  group_table[slot] = group;
  full_group** link = &group_list;
  while (*link) link = &(*link)->next_group;
  *link = group;
  group->next_group = nullptr;
  group->own_index = slot;
  ++num_groups;
  return slot;
}

// team_cursor remembers the end of the list, which spares a walk from the head for each team. The
// loop catches up if the cursor is not on the last team.
int32_t scenario::add_team() {
  const int32_t slot = FirstFreeSlot(team_table);
  if (slot < 0) return -1;
  auto* added = new team;
  team_table[slot] = added;
  if (!team_list) {
    team_list = added;
  } else {
    if (!team_cursor) team_cursor = team_list;
    while (team_cursor->next_team) team_cursor = team_cursor->next_team;
    team_cursor->next_team = added;
  }
  team_cursor = added;
  added->next_team = nullptr;
  added->reset(slot);
  ++num_teams;
  return slot;
}

// Row and slot are both settled before anything is allocated, so a failed call leaves tables, list
// and count unchanged.
int32_t scenario::add_soldier(int32_t unitId, bool isVehicle) {
  // The ids come from the group table; a row the tables do not hold makes
  // no soldier.
  if (!Unit_data_base || Unit_data_base->count <= 0) return -1;
  const int32_t row = isVehicle ? FindVehicleIndex(unitId) : FindUnitIndex(unitId);
  if (row < 0) return -1;
  const int32_t slot = FirstFreeSlot(soldier_table);
  if (slot < 0) return -1;
  auto* added = new soldier;
  added->AddRef();
  soldier_table[slot] = added;
  if (!soldier_list) {
    soldier_list = added;
  } else {
    if (!soldier_cursor) soldier_cursor = soldier_list;
    while (soldier_cursor->next_in_battle) soldier_cursor = soldier_cursor->next_in_battle;
    soldier_cursor->next_in_battle = added;
  }
  soldier_cursor = added;
  added->next_in_battle = nullptr;
  added->index = slot;
  if (isVehicle) {
    // A vehicle has no row in the unit table, so its representative borrows row 0; this is why an
    // empty unit table is refused above. The unit class word then holds a row of the vehicle
    // table, not of the unit table.
    added->class_data = Unit_data_base->data[0];
    added->facts = Unit_data_base->facts[0];
    added->facts.words[kUnitFactsUnitClass] = row;
    added->facts.words[kFactsUnitId] = unitId;
    const int32_t kind = Vehicle_data_base->rows[row].words[kVehicleKind];
    added->unit_kind = kind > kVehicleKindTurretLimit ? 1 : 2;
  } else {
    added->class_data = Unit_data_base->data[row];
    added->facts = Unit_data_base->facts[row];
    added->facts.words[kUnitFactsUnitClass] = row;
    added->facts.words[kFactsUnitId] = unitId;
    added->unit_kind = kUnitKindInfantry;
    // Id 11999 gives 0 and 12000 gives 1. A vehicle's representative keeps the flag copied from
    // row 0.
    added->facts.words[kUnitFactsNationFlag] = unitId >= kFirstGermanUnitId ? 1 : 0;
  }
  ++num_soldiers;
  return slot;
}

int32_t scenario::add_vehicle() {
  const int32_t slot = FirstFreeSlot(vehicle_table);
  if (slot < 0) return -1;
  vehicle_table[slot] = new vehicle;
  ++num_vehicles;
  return slot;
}

int32_t scenario::add_weapon_instance() {
  const int32_t slot = FirstFreeSlot(weapon_instance_table);
  if (slot < 0) return -1;
  auto* added = new weapon_instance;
  added->weapon = -1;
  weapon_instance_table[slot] = added;
  ++num_weapon_instances;
  return slot;
}

// Drops the pointers without freeing anything and leaves the lists and counts alone, so the
// previous battle's records must be gone before this runs.
void scenario::clear_unit_tables() {
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    soldier_table[i] = nullptr;
    team_table[i] = nullptr;
    group_table[i] = nullptr;
    vehicle_table[i] = nullptr;
  }
  for (int32_t i = 0; i < kClearedWeaponInstanceSlots; ++i) weapon_instance_table[i] = nullptr;
}

// Groups keep their own member links, so those lists must not be walked afterwards.
void scenario::free_soldiers() {
  for (soldier* member = soldier_list; member;) {
    soldier* next = member->next_in_battle;
    if (IsUnitIndex(member->index) && soldier_table[member->index] == member) soldier_table[member->index] = nullptr;
    member->Release();
    --num_soldiers;
    member = next;
  }
  soldier_list = nullptr;
  soldier_cursor = nullptr;
  // The draw and side lists run through the soldiers just released, so their heads have to go too.
  draw_list = nullptr;
  for (SideList& list : side_lists) list.first = nullptr;
}

void scenario::free_weapon_instances() {
  // Stopping at the count reaches all instances as long as they sit in slots 0 upward without
  // gaps, as add_weapon_instance places them in an empty table.
  for (int32_t i = 0; i < num_weapon_instances && i < kWeaponInstanceTableSize; ++i) {
    delete weapon_instance_table[i];
    weapon_instance_table[i] = nullptr;
  }
  num_weapon_instances = 0;
}

// Starts from an empty list each time, so a soldier who changes side moves over at the next
// rebuild of both sides. A side without soldiers ends with a null head.
void scenario::build_side_lists(int32_t side) {
  if (side < 0 || side >= kSideCount) return;
  SideList& list = side_lists[side];
  list.first = nullptr;
  list.side = side;
  soldier** link = &list.first;
  for (soldier* member = soldier_list; member; member = member->next_in_battle) {
    if (member->side != side) continue;
    member->next_in_side[side] = nullptr;
    *link = member;
    // Each soldier has a separate link per side, and keeping the address of the last one appends
    // in battle order without a walk.
    link = &member->next_in_side[side];
  }
}

void scenario::build_sorted_visible_list() {
  // Rebuilt every frame: a stable sort of the shown soldiers, far to near,
  // keeps soldiers at the same distance in battle order.
  static std::vector<soldier*> shown;
  shown.clear();
  for (soldier* member = soldier_list; member; member = member->next_in_battle) {
    if (member->crew_role == 1 || !member->shown) continue;
    shown.push_back(member);
  }
  // A distance that is not a number sorts as the farthest, so the order stays
  // strict whatever a position holds.
  auto distance = [](const soldier* s) {
    return std::isnan(s->anim.sort_key) ? std::numeric_limits<float>::infinity() : s->anim.sort_key;
  };
  std::stable_sort(shown.begin(), shown.end(),
                   [&](const soldier* a, const soldier* b) { return distance(a) > distance(b); });
  draw_list = nullptr;
  // Adding at the head reverses the order, so the walk runs backwards: distances 90, 50, 10 are
  // linked as 10, 50, 90 and the list starts with 90.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    (*it)->next_drawn = draw_list;
    draw_list = *it;
  }
}

const ClassInfo* scenario::StaticClassInfo() {
  // Built on the first call, so it exists whenever registration asks for it.
  static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "scenario");
  return &info;
}

TQ_Util::Object* scenario::CreateFromStream(ObjectStream& stream) { return CreateAndRead<scenario>(stream); }

int32_t scenario::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
