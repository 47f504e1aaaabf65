/*
 * Parses weapon text files into rows of 32-bit words and merges them into one table keyed by
 * weapon id. LoadWeaponFile fills WeaponLoadBuffer through LoadWeaponDatabase, then
 * MergeWeaponRows appends the rows with new ids to Weapon_data_base, which must already exist.
 * Rows are appended in file order and stay where they are, so the US file has to load first for
 * its opening two rows to become the shared rows 0 and 1.
 */
#include "battle/WeaponTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/TextTable.h"
#include "platform/win32/Debug.h"

WeaponTable* Weapon_data_base = nullptr;
WeaponTable* WeaponLoadBuffer = nullptr;

namespace {

constexpr int32_t kWeaponColumns = 146;
// A weapon id from this value on belongs to the German tables.
constexpr int32_t kFirstGermanWeaponId = 6000;
constexpr int32_t kUsClassCode = 1001;
constexpr int32_t kGermanClassCode = 12001;

// Word of each column 1-145 (column 0 is the name).
constexpr int32_t WordOfColumn(int32_t column) {
  // Columns 2 and 3 are swapped against the plain column + 6 rule: the id is column 2 but word 9,
  // the kind code column 3 but word 8.
  switch (column) {
    case 1:
      return kWeaponClassCode;
    case 2:
      return kWeaponId;
    case 3:
      return kWeaponKindCode;
    default:
      return column + 6;  // columns 4-145 -> words 10-151
  }
}

void StoreWeaponRow(const TableFields& f, weapon_facts& row) {
  CopyTableText(reinterpret_cast<char*>(row.words + kWeaponName), f.Text(0), kWeaponNameLength);
  for (int32_t c = 1; c < kWeaponColumns; ++c) row.words[WordOfColumn(c)] = f.Int(c);
}

int32_t FindWeaponKey(const WeaponTable* table, int32_t weaponId) {
  if (!table) return -1;
  for (int32_t i = 0; i < table->count; ++i)
    if (table->rows[i].words[kWeaponId] == weaponId) return i;
  return -1;
}

}  // namespace

const char* WeaponName(const weapon_facts& row) { return reinterpret_cast<const char*>(row.words + kWeaponName); }

int32_t WeaponRange(const weapon_facts& row) {
  // The end pointer, word 60, is excluded, so the muzzle flash word does not count as a range.
  return *std::max_element(row.words + kWeaponRange0, row.words + kWeaponRange0 + 5);
}

bool LoadWeaponDatabase(const char* fileName) {
  if (!WeaponLoadBuffer) WeaponLoadBuffer = new WeaponTable();
  TableFileReader reader("LoadWeaponDatabase");
  if (!reader.Open(DatabasePath(fileName))) return true;
  // The weapon files share the unit files' version message.
  reader.ReadHeader(3, 2, "Wrong version of Unit_data_base %s");
  bool fullReported = false;
  while (reader.NextRow()) {
    WeaponTable& buffer = *WeaponLoadBuffer;
    if (buffer.count >= kWeaponTableCapacity) {
      // One box per file, not one per surplus row; every surplus row is refused.
      if (!fullReported) ShowTableError("Data base has more units then game expects %s", reader.Path());
      reader.Diagnostic("row refused: the weapon table holds 500 rows");
      fullReported = true;
      continue;
    }
    if (reader.Fields().count < kWeaponColumns) reader.Diagnostic("short row: the missing columns read as 0");
    StoreWeaponRow(reader.Fields(), buffer.rows[buffer.count]);
    ++buffer.count;
  }
  return true;
}

void MergeWeaponRows() {
  if (!WeaponLoadBuffer || !Weapon_data_base) return;
  WeaponTable& table = *Weapon_data_base;
  const WeaponTable& buffer = *WeaponLoadBuffer;
  for (int32_t i = 0; i < buffer.count; ++i) {
    const weapon_facts& from = buffer.rows[i];
    int32_t weaponId = from.words[kWeaponId];
    // Rows added earlier in this loop are searched too, so the first row with an id wins and later
    // ones are dropped.
    if (FindWeaponKey(&table, weaponId) >= 0) continue;
    if (table.count >= kWeaponTableCapacity) {
      char text[160];
      std::snprintf(text, sizeof(text), "MergeWeaponRows() - weapon %d refused: the weapon table holds 500 rows\n",
                    weaponId);
      OutputDebugStringA(text);
      continue;
    }
    weapon_facts& to = table.rows[table.count];
    // Only words 0-151 come from the file; the rest keep the 0 the new table started with.
    std::memcpy(to.words, from.words, (kWeaponLastFileWord + 1) * sizeof(int32_t));
    // A class code of -1 is replaced by one derived from the id: 5999 gives 1001 and 6000 gives
    // 12001. The kind code is cleared with it.
    if (to.words[kWeaponClassCode] == -1) {
      to.words[kWeaponClassCode] = weaponId >= kFirstGermanWeaponId ? kGermanClassCode : kUsClassCode;
      to.words[kWeaponKindCode] = 0;
    }
    to.words[kWeaponIdCopy] = weaponId;
    ++table.count;
  }
}

void LoadWeaponFile(const char* fileName) {
  delete WeaponLoadBuffer;
  WeaponLoadBuffer = new WeaponTable();
  LoadWeaponDatabase(fileName);
  MergeWeaponRows();
  delete WeaponLoadBuffer;
  WeaponLoadBuffer = nullptr;
}

int32_t FindWeaponIndex(int32_t weaponId) {
  // A row too short to reach the id column is stored with id 0; this check keeps such a row from
  // being found.
  if (weaponId == 0) return -1;
  return FindWeaponKey(Weapon_data_base, weaponId);
}

const weapon_facts* WeaponRowAt(int32_t row) {
  if (!Weapon_data_base || row < 0 || row >= Weapon_data_base->count) return nullptr;
  return &Weapon_data_base->rows[row];
}
