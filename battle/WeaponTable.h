#pragma once
// Weapon_data_base: every weapon class (rifles, machine guns, mortars, guns
// and the like) with its ranges and its values per ammunition type, read at
// start-up from "US_WEAPONS.TXT" and "GE_WEAPONS.TXT" and read-only
// afterwards. Units and vehicles name weapons by id; the linking turns the
// ids into row indices of this table. Rows 0 and 1 (the first two rows of
// the US file) are the shared close-combat and grenade entries.
//
// The table owns its records; WeaponLoadBuffer exists only while one file is
// read and merged.
#include <cstdint>

inline constexpr int32_t kWeaponTableCapacity = 500;
inline constexpr int32_t kWeaponFactsWords = 198;

// Words of `weapon_facts`.
inline constexpr int32_t kWeaponName = 0;  // words 0-6: name, 25 characters + 0
inline constexpr int32_t kWeaponClassCode = 7;
inline constexpr int32_t kWeaponKindCode = 8;
inline constexpr int32_t kWeaponId = 9;  // the row's key
inline constexpr int32_t kWeaponPictureId = 10;
inline constexpr int32_t kWeaponMinRange = 19;
inline constexpr int32_t kWeaponCategory = 20;
inline constexpr int32_t kWeaponMagazineSize = 21;
inline constexpr int32_t kWeaponRoundsPerShot = 22;
inline constexpr int32_t kWeaponMountInterval = 26;
inline constexpr int32_t kWeaponRange0 = 55;  // words 55-59: range per ammunition type
inline constexpr int32_t kWeaponSmokeRange = 58;
inline constexpr int32_t kWeaponMuzzleFlash = 60;
inline constexpr int32_t kWeaponLastFileWord = 151;
inline constexpr int32_t kWeaponIdCopy = 157;
inline constexpr int32_t kWeaponNameLength = 25;

// Shared rows: slot 4 (close combat) and slot 3 (grenade) of every soldier.
inline constexpr int32_t kSharedCloseCombatRow = 0;
inline constexpr int32_t kSharedGrenadeRow = 1;

struct weapon_facts {
  int32_t words[kWeaponFactsWords];
};

// One block: the records, then the count. A new table is all 0.
struct WeaponTable {
  weapon_facts rows[kWeaponTableCapacity];
  int32_t count;

  WeaponTable() : rows{}, count(0) {}
};

extern WeaponTable* Weapon_data_base;
extern WeaponTable* WeaponLoadBuffer;

const char* WeaponName(const weapon_facts& row);
// The largest of the five ranges.
int32_t WeaponRange(const weapon_facts& row);

// Reads "data\base\" + fileName into WeaponLoadBuffer (created when missing).
bool LoadWeaponDatabase(const char* fileName);
// Appends the rows whose weapon id is new, applying the class-code rule.
void MergeWeaponRows();
// Creates the load buffer, loads the file, merges it and frees the buffer.
void LoadWeaponFile(const char* fileName);

// The row of that index, null when it is not one of the table's.
const weapon_facts* WeaponRowAt(int32_t row);

// Row of the weapon id, first match; -1 when absent and for id 0.
int32_t FindWeaponIndex(int32_t weaponId);
