#pragma once
// The battle's unit tables: a unit's index in its table is its identity
// everywhere (orders, events, selections, markers, messages) and -1 means
// none. A slot without a record holds null. The tables hold pointers only;
// the scenario's add operations fill them from index 0 upward and the
// battle's end frees the records.
#include <cstdint>

class soldier;
class full_group;
struct team;
struct vehicle;
struct weapon_instance;

inline constexpr int32_t kUnitTableSize = 280;
inline constexpr int32_t kWeaponInstanceTableSize = 2500;
inline constexpr int32_t kSideCount = 2;

extern soldier* soldier_table[kUnitTableSize];
extern team* team_table[kUnitTableSize];
extern full_group* group_table[kUnitTableSize];
extern vehicle* vehicle_table[kUnitTableSize];
extern weapon_instance* weapon_instance_table[kWeaponInstanceTableSize];

// Per side, the soldiers of that side chained through their per-side link.
struct SideList {
  soldier* first = nullptr;
  int32_t side = -1;
};
extern SideList side_lists[kSideCount];

// True when 0 <= index < size.
constexpr bool IsUnitIndex(int32_t index) { return index >= 0 && index < kUnitTableSize; }
constexpr bool IsWeaponInstanceIndex(int32_t index) { return index >= 0 && index < kWeaponInstanceTableSize; }
