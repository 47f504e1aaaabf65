#pragma once
// Unit_data_base: every kind of soldier (unit class) the battles use, read at
// start-up from "US_UNITS.TXT" and "GE_UNITS.TXT" and read-only afterwards.
// A unit class is two records of one row index: `unit_data` (name, weapons
// and their ammunition loads) and `unit_facts` (the class facts a soldier
// starts with). Rows are found by unit id with a linear search.
//
// The table owns its records; UnitLoadBuffer exists only while one file is
// read and merged.
#include <cstdint>

inline constexpr int32_t kUnitTableCapacity = 500;
inline constexpr int32_t kUnitDataWords = 45;
inline constexpr int32_t kUnitFactsWords = 51;

// Words of `unit_data`.
inline constexpr int32_t kUnitDataName = 0;        // words 0-6: name, 25 characters + 0
inline constexpr int32_t kUnitDataClassIndex = 7;  // IdClassIndex of the class code
inline constexpr int32_t kUnitDataClassCode = 8;
inline constexpr int32_t kUnitDataWeaponValues = 9;  // words 9-15
inline constexpr int32_t kUnitDataWeapon0 = 17;      // words 17-20: weapon of slots 0-3 (row index once linked)
inline constexpr int32_t kUnitDataAmmo0 = 21;        // words 21-40: 5 loads per slot 0-3
inline constexpr int32_t kUnitDataUnitId = 41;       // the row's key
inline constexpr int32_t kUnitDataUnitIdCopy = 44;
inline constexpr int32_t kUnitWeaponSlots = 4;
inline constexpr int32_t kAmmoTypes = 5;  // ammunition types 0-4; 3 is smoke
inline constexpr int32_t kUnitNameLength = 25;

// Words of `unit_facts`.
inline constexpr int32_t kUnitFactsRank = 7;
inline constexpr int32_t kUnitFactsNationFlag = 15;
inline constexpr int32_t kUnitFactsUnitClass = 22;

struct unit_data {
  int32_t words[kUnitDataWords];
};

struct unit_facts {
  int32_t words[kUnitFactsWords];
};

// One block: the count, then the two record arrays. A new table is all 0 but
// for the `unit_facts` words the table gives fixed starting values.
struct UnitTable {
  int32_t count;
  unit_data data[kUnitTableCapacity];
  unit_facts facts[kUnitTableCapacity];

  UnitTable();
};

extern UnitTable* Unit_data_base;
extern UnitTable* UnitLoadBuffer;

// The class name of a record (at most 25 characters).
const char* UnitClassName(const unit_data& row);

// Reads "data\base\" + fileName into UnitLoadBuffer (created when missing).
// True; a file that cannot be opened leaves the buffer as it was.
bool LoadUnitDatabase(const char* fileName);
// Appends the load buffer's rows whose unit id is new to Unit_data_base.
void MergeUnitRows();
// Creates the load buffer, loads the file, merges it and frees the buffer.
void LoadUnitFile(const char* fileName);

// Row of the unit id in Unit_data_base, first match; -1 when absent.
int32_t FindUnitIndex(int32_t unitId);
