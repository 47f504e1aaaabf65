/*
 * Turns the rows of a unit file into pairs of unit_data and unit_facts records and adds them to
 * the game's unit table. LoadUnitFile runs the whole path: a fresh load buffer is filled by
 * LoadUnitDatabase, MergeUnitRows copies over the rows with a new unit id, and the buffer is
 * freed. Both records of a unit share one row index, so they must be written together before the
 * count goes up. Merging needs both tables and does nothing while either is null.
 */
#include "battle/UnitTable.h"

#include <cstdio>
#include <cstring>

#include "battle/GameDatabase.h"
#include "core/TextTable.h"
#include "platform/win32/Debug.h"

UnitTable* Unit_data_base = nullptr;
UnitTable* UnitLoadBuffer = nullptr;

namespace {

// Columns of a unit file row.
constexpr int32_t kUnitColumns = 49;
constexpr int32_t kUnitColName = 0;
constexpr int32_t kUnitColClassCode = 1;
constexpr int32_t kColUnitId = 2;
constexpr int32_t kColWeaponValues = 3;  // columns 3-9 -> words 9-15
constexpr int32_t kColWeaponSlots = 10;  // per slot: weapon id, then 5 loads
constexpr int32_t kColRank = 34;         // columns 34-41 -> facts words 7-14
constexpr int32_t kColFact21 = 42;
constexpr int32_t kColNationFlag = 43;  // columns 43-46 -> facts words 15-18
constexpr int32_t kColFact19 = 47;
constexpr int32_t kColFact20 = 48;

// The name is stored as characters over the words; its 7 words give 28 bytes, room for 25
// characters and the closing 0.
char* TextAt(int32_t* words) { return reinterpret_cast<char*>(words); }

void StoreUnitRow(const TableFields& f, unit_data& d, unit_facts& facts) {
  CopyTableText(TextAt(d.words + kUnitDataName), f.Text(kUnitColName), kUnitNameLength);
  d.words[kUnitDataClassCode] = f.Int(kUnitColClassCode);
  d.words[kUnitDataClassIndex] = IdClassIndex(d.words[kUnitDataClassCode]);
  d.words[kUnitDataUnitId] = f.Int(kColUnitId);
  for (int32_t k = 0; k < 7; ++k) d.words[kUnitDataWeaponValues + k] = f.Int(kColWeaponValues + k);
  for (int32_t s = 0; s < kUnitWeaponSlots; ++s) {
    // A slot takes six columns: slot 2 has its weapon in column 22 and its loads in 23 to 27,
    // which go to words 31 to 35.
    int32_t column = kColWeaponSlots + s * (1 + kAmmoTypes);
    d.words[kUnitDataWeapon0 + s] = f.Int(column);
    for (int32_t t = 0; t < kAmmoTypes; ++t) d.words[kUnitDataAmmo0 + s * kAmmoTypes + t] = f.Int(column + 1 + t);
  }
  std::memset(facts.words, 0, 7 * sizeof(int32_t));  // the facts' name stays empty
  for (int32_t k = 0; k < 8; ++k) facts.words[kUnitFactsRank + k] = f.Int(kColRank + k);
  facts.words[21] = f.Int(kColFact21);
  for (int32_t k = 0; k < 4; ++k) facts.words[kUnitFactsNationFlag + k] = f.Int(kColNationFlag + k);
  facts.words[19] = f.Int(kColFact19);
  facts.words[20] = f.Int(kColFact20);
}

// Linear search by key over a table's rows (the merge's duplicate test).
int32_t FindUnitKey(const UnitTable* table, int32_t unitId) {
  if (!table) return -1;
  for (int32_t i = 0; i < table->count; ++i)
    if (table->data[i].words[kUnitDataUnitId] == unitId) return i;
  return -1;
}

}  // namespace

UnitTable::UnitTable() : count(0), data{}, facts{} {
  for (unit_facts& f : facts) {
    f.words[32] = -1;
    f.words[33] = -1;
  }
}

const char* UnitClassName(const unit_data& row) { return reinterpret_cast<const char*>(row.words + kUnitDataName); }

bool LoadUnitDatabase(const char* fileName) {
  if (!UnitLoadBuffer) UnitLoadBuffer = new UnitTable();
  TableFileReader reader("LoadUnitDatabase");
  if (!reader.Open(DatabasePath(fileName))) return true;
  reader.ReadHeader(3, 2, "Wrong version of Unit_data_base %s");
  bool fullReported = false;
  while (reader.NextRow()) {
    const TableFields& f = reader.Fields();
    UnitTable& buffer = *UnitLoadBuffer;
    // A full buffer still reads the file to its end, but reports the refusal only once.
    if (buffer.count >= kUnitTableCapacity) {
      if (!fullReported) reader.Diagnostic("row refused: the unit table holds 500 rows");
      fullReported = true;
      continue;
    }
    if (f.count < kUnitColumns) reader.Diagnostic("short row: the missing columns read as 0");
    StoreUnitRow(f, buffer.data[buffer.count], buffer.facts[buffer.count]);
    ++buffer.count;
  }
  return true;
}

void MergeUnitRows() {
  if (!UnitLoadBuffer || !Unit_data_base) return;
  UnitTable& table = *Unit_data_base;
  const UnitTable& buffer = *UnitLoadBuffer;
  for (int32_t i = 0; i < buffer.count; ++i) {
    const unit_data& from = buffer.data[i];
    int32_t unitId = from.words[kUnitDataUnitId];
    // The first row with an id wins. Rows added in this loop are searched too, so a repeat inside
    // one file is also dropped.
    if (FindUnitKey(&table, unitId) >= 0) continue;
    if (table.count >= kUnitTableCapacity) {
      char text[160];
      std::snprintf(text, sizeof(text), "MergeUnitRows() - unit %d refused: the unit table holds 500 rows\n", unitId);
      OutputDebugStringA(text);
      continue;
    }
    unit_data& to = table.data[table.count];
    std::memcpy(to.words, from.words, 7 * sizeof(int32_t));
    // Words 16, 42 and 43 are not copied and keep what the table's row already holds; word 44 gets
    // the id below.
    std::memcpy(to.words + 7, from.words + 7, 9 * sizeof(int32_t));     // words 7-15
    std::memcpy(to.words + 17, from.words + 17, 25 * sizeof(int32_t));  // words 17-41
    to.words[kUnitDataUnitIdCopy] = unitId;
    table.facts[table.count] = buffer.facts[i];
    ++table.count;
  }
}

void LoadUnitFile(const char* fileName) {
  delete UnitLoadBuffer;
  // Starting from an empty buffer keeps rows of an earlier load out of this merge.
  UnitLoadBuffer = new UnitTable();
  LoadUnitDatabase(fileName);
  MergeUnitRows();
  delete UnitLoadBuffer;
  UnitLoadBuffer = nullptr;
}

int32_t FindUnitIndex(int32_t unitId) { return FindUnitKey(Unit_data_base, unitId); }
