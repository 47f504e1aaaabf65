/*
 * Gives the unit tables their storage: record slots start null, and both side lists start empty.
 */
#include "battle/UnitTables.h"

soldier* soldier_table[kUnitTableSize] = {};
team* team_table[kUnitTableSize] = {};
full_group* group_table[kUnitTableSize] = {};
vehicle* vehicle_table[kUnitTableSize] = {};
weapon_instance* weapon_instance_table[kWeaponInstanceTableSize] = {};
SideList side_lists[kSideCount];
