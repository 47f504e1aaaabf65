/*
 * Creates, fills, links and frees the global game tables. CreateEmptyGameTables allocates them,
 * LoadGameDatabase reads the text files into them, and LinkDatabaseIds then overwrites the weapon
 * ids in unit and vehicle rows with row indices, leaving group rows to LinkGroupRow. Linking
 * searches the weapon table, so it must follow the last weapon file. FreeTables is the shared
 * teardown, run by FreeGameTables and before each creation.
 */
#include "battle/GameDatabase.h"

#include <cstdio>

#include "behaviour/TerrainCellGrid.h"
#include "platform/win32/Debug.h"

namespace {

// Deleting null does nothing, so the deletes here also work before the first creation.
void FreeTables() {
  FreeAnimationTable();
  delete[] elements_data_base;
  elements_data_base = nullptr;
  ElementRowCount = 0;
  delete Unit_data_base;
  Unit_data_base = nullptr;
  delete Weapon_data_base;
  Weapon_data_base = nullptr;
  delete Vehicle_data_base;
  Vehicle_data_base = nullptr;
  delete Group_data_base;
  Group_data_base = nullptr;
}

void LinkDiagnostic(const char* owner, int32_t ownerId, int32_t weaponId) {
  char text[160];
  std::snprintf(text, sizeof(text), "LinkDatabaseIds() - %s %d: unknown weapon id %d\n", owner, ownerId, weaponId);
  OutputDebugStringA(text);
}

// A weapon id as a row: -1 for none (0, or -1 on a vehicle mount) and for an
// id no row holds, which is reported.
int32_t LinkWeapon(const char* owner, int32_t ownerId, int32_t weaponId) {
  if (weaponId == 0 || weaponId == -1) return -1;
  int32_t row = FindWeaponIndex(weaponId);
  if (row < 0) LinkDiagnostic(owner, ownerId, weaponId);
  return row;
}

}  // namespace

void CreateEmptyGameTables() {
  // Freeing first keeps a repeated call from leaking the earlier tables.
  FreeTables();
  CreateAnimationTable();
  Unit_data_base = new UnitTable();
  Weapon_data_base = new WeaponTable();
  Vehicle_data_base = new VehicleTable();
  Group_data_base = new GroupTable();
  elements_data_base = new element_record[kElementTableCapacity]();
}

void FreeGameTables() {
  // Every pointer goes back to null, so nothing reads a freed table.
  FreeTables();
}

void LoadGameDatabase() {
  InitAnimationIdIndex();
  LoadAnimationFiles();
  ResetNameUse();
  // Sets up the terrain-cell neighbour tables and loads the element table.
  InitTerrainCellTables();
  LoadUnitFile("US_UNITS.TXT");
  LoadUnitFile("GE_UNITS.TXT");
  LoadWeaponFile("US_WEAPONS.TXT");
  LoadWeaponFile("GE_WEAPONS.TXT");
  LoadVehicleFile("US_VEHICLE.TXT");
  LoadVehicleFile("GE_VEHICLE.TXT");
  LoadGroupFile("US_GROUPS.TXT");
  LoadGroupFile("GE_GROUPS.TXT");
  LinkDatabaseIds();
  LoadMiniDataSettings();
}

// Links in place, so it may run only once per load: a second pass would read the indices as ids,
// and a weapon linked to row 0 would turn into -1, no weapon.
void LinkDatabaseIds() {
  if (Unit_data_base) {
    for (int32_t i = 0; i < Unit_data_base->count; ++i) {
      unit_data& row = Unit_data_base->data[i];
      for (int32_t s = 0; s < kUnitWeaponSlots; ++s) {
        int32_t& word = row.words[kUnitDataWeapon0 + s];
        word = LinkWeapon("unit", row.words[kUnitDataUnitId], word);
      }
    }
  }
  if (Group_data_base) {
    for (int32_t i = 0; i < Group_data_base->count; ++i) LinkGroupRow(Group_data_base->rows[i]);
  }
  if (Vehicle_data_base) {
    for (int32_t i = 0; i < Vehicle_data_base->count; ++i) {
      vehicle_facts& row = Vehicle_data_base->rows[i];
      // Each mount's weapons are consecutive words, so the two starting words are enough to reach
      // both mounts.
      for (int32_t first : {kVehicleMount1Weapons, kVehicleMount2Weapons}) {
        for (int32_t k = 0; k < kVehicleMountWeapons; ++k) {
          int32_t& word = row.words[first + k];
          word = LinkWeapon("vehicle", row.words[kVehicleId], word);
        }
      }
    }
  }
}
