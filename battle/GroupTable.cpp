/*
 * Reads group rows from a text table into a temporary buffer, appends those with new ids to the
 * lasting table and derives their nationality, variant and category from the type code.
 * LoadGroupFile runs these steps for one file and then frees the buffer. Group_data_base must
 * exist by then, since a merge without it does nothing and the loaded rows go with the buffer.
 * Linking is a separate later step that replaces unit and vehicle ids by table rows, so it needs
 * those tables filled first.
 */
#include "battle/GroupTable.h"

#include <cstdio>
#include <cstring>

#include "battle/GameDatabase.h"
#include "battle/UnitTable.h"
#include "battle/VehicleTable.h"
#include "core/TextTable.h"
#include "platform/win32/Debug.h"

GroupTable* Group_data_base = nullptr;
GroupTable* GroupLoadBuffer = nullptr;

namespace {

constexpr int32_t kColumns = 30;
constexpr int32_t kColName = 0;
constexpr int32_t kColSecondName = 1;
constexpr int32_t kColClassCode = 2;
constexpr int32_t kColFirstValue = 3;  // columns 3-28 -> words 14-39
constexpr int32_t kColLastValue = 28;
constexpr int32_t kColQuality = 5;
constexpr int32_t kColDescription = 29;
// Word 40 starts at byte 160; the 499 characters and their terminator fill 500 bytes, up to the
// end of word 164.
constexpr int32_t kDescriptionByte = kGroupDescription * 4;

char* Bytes(group_facts& row) { return reinterpret_cast<char*>(row.words); }
const char* Bytes(const group_facts& row) { return reinterpret_cast<const char*>(row.words); }

void StoreGroupRow(const TableFields& f, group_facts& row) {
  CopyTableText(Bytes(row) + kGroupNameByte, f.Text(kColName), kGroupNameLength);
  CopyTableText(Bytes(row) + kGroupSecondNameByte, f.Text(kColSecondName), kGroupNameLength);
  row.words[kGroupClassCode] = f.Int(kColClassCode);
  row.words[kGroupClassIndex] = IdClassIndex(row.words[kGroupClassCode]);
  // Columns and words run in parallel, 11 apart: column 3, the group id, goes to word 14 and
  // column 5, the quality, to word 16.
  for (int32_t c = kColFirstValue; c <= kColLastValue; ++c) row.words[c + 11] = f.Int(c);
  CopyTableText(Bytes(row) + kDescriptionByte, f.Text(kColDescription), kGroupDescriptionLength);
}

int32_t FindKey(const GroupTable* table, int32_t groupId) {
  if (!table) return -1;
  for (int32_t i = 0; i < table->count; ++i)
    if (table->rows[i].words[kGroupId] == groupId) return i;
  return -1;
}

void GroupDiagnostic(const char* function, const group_facts& row, const char* what, int32_t value) {
  char text[200];
  std::snprintf(text, sizeof(text), "%s() - group %d: %s %d\n", function, row.words[kGroupId], what, value);
  OutputDebugStringA(text);
}

}  // namespace

bool IsGroupTableRow(int32_t row) {
  return Group_data_base && row >= 0 && row < Group_data_base->count && row < kGroupTableCapacity;
}

const char* GroupName(const group_facts& row) { return Bytes(row) + kGroupNameByte; }
const char* GroupSecondName(const group_facts& row) { return Bytes(row) + kGroupSecondNameByte; }
const char* GroupDescription(const group_facts& row) { return Bytes(row) + kDescriptionByte; }

String GetGroupTypeName(int32_t row) {
  return IsGroupTableRow(row) ? String(GroupName(Group_data_base->rows[row])) : String();
}
String GetGroupSecondName(int32_t row) {
  return IsGroupTableRow(row) ? String(GroupSecondName(Group_data_base->rows[row])) : String();
}
String GetGroupDescription(int32_t row) {
  return IsGroupTableRow(row) ? String(GroupDescription(Group_data_base->rows[row])) : String();
}

bool LoadGroupDatabase(const char* fileName) {
  // An existing buffer is kept, and the new rows go after those it already holds.
  if (!GroupLoadBuffer) GroupLoadBuffer = new GroupTable();
  TableFileReader reader("LoadGroupDatabase");
  // A file that cannot be opened also returns true, so the result does not tell whether rows were
  // read.
  if (!reader.Open(DatabasePath(fileName))) return true;
  reader.ReadHeader(3, 2, "Wrong version of Group_data_base %s");
  bool fullReported = false;
  while (reader.NextRow()) {
    const TableFields& f = reader.Fields();
    GroupTable& buffer = *GroupLoadBuffer;
    // Once the buffer is full the rest of the file is still read, but the refusal is reported only
    // once.
    if (buffer.count >= kGroupTableCapacity) {
      if (!fullReported) reader.Diagnostic("row refused: the group table holds 500 rows");
      fullReported = true;
      continue;
    }
    if (f.count < kColumns) reader.Diagnostic("short row: the missing columns read as 0");
    // The quality picks one of six personal-value bonuses of a new soldier.
    int32_t quality = f.Int(kColQuality);
    // The test comes before storing, so a refused row takes no place in the buffer.
    if (quality < 0 || quality > kGroupMaxQuality) {
      reader.Diagnostic("row refused: quality outside 0-5");
      continue;
    }
    StoreGroupRow(f, buffer.rows[buffer.count]);
    ++buffer.count;
  }
  return true;
}

void ClassifyGroupCode(group_facts& row) {
  const int32_t t = row.words[kGroupTypeCode];
  // The code splits into a leading part and its last two digits. 12004 gives h 120 and r 4, hence
  // nationality 4, variant 5 and category 1.
  const int32_t h = t / 100;
  const int32_t r = t % 100;
  int32_t* w = row.words;
  bool classified = true;
  switch (h) {
    case 10:
      w[kGroupNationality] = 0;
      w[kGroupVariant] = 0;
      break;
    case 11:
      w[kGroupNationality] = 1;
      w[kGroupVariant] = 1;
      break;
    case 12:
      w[kGroupNationality] = 2;
      w[kGroupVariant] = 2;
      break;
    case 13:
      w[kGroupNationality] = 3;
      w[kGroupVariant] = 3;
      break;
    case 120:
      w[kGroupNationality] = 4;
      if (r >= 0 && r <= 2)
        w[kGroupVariant] = 4;
      else if (r >= 3 && r <= 5)
        w[kGroupVariant] = 5;
      else if (r >= 6 && r <= 7)
        w[kGroupVariant] = 6;
      else if (r >= 8 && r <= 9)
        w[kGroupVariant] = 7;
      else
        classified = false;
      break;
    default:
      classified = false;
      break;
  }
  if (!classified) GroupDiagnostic("ClassifyGroupCode", row, "type code outside the classification:", t);
  // Only r from 0 to 9 sets a category. An unknown h does not stop here: its category follows from
  // the nationality already in the row.
  if (r < 0 || r > 9) return;
  const int32_t n = w[kGroupNationality];
  int32_t category = 0;
  switch (r) {
    case 0:
      category = n == 1 ? 3 : 0;
      break;
    case 1:
      category = n == 1 ? 4 : 1;
      break;
    case 2:
      category = n == 0 ? 3 : n == 1 ? 0 : (n == 2 || n == 4) ? 2 : 0;
      break;
    case 3:
      category = n == 0 ? 4 : n == 1 ? 1 : 0;
      break;
    case 4:
      category = n == 1 ? 2 : n == 4 ? 1 : 0;
      break;
    case 5:
    case 7:
    case 9:
      category = n == 4 ? 2 : 0;
      break;
    case 6:
      category = 0;
      break;
    case 8:
      category = n == 4 ? 3 : 0;
      break;
  }
  w[kGroupCategory] = category;
}

void MergeGroupRows() {
  if (!GroupLoadBuffer || !Group_data_base) return;
  GroupTable& table = *Group_data_base;
  const GroupTable& buffer = *GroupLoadBuffer;
  for (int32_t i = 0; i < buffer.count; ++i) {
    const group_facts& from = buffer.rows[i];
    int32_t groupId = from.words[kGroupId];
    // The search covers rows appended earlier in this loop, so of two buffer rows with the same id
    // the first wins. It precedes the capacity test, so a known id is skipped silently even when
    // the table is full.
    if (FindKey(&table, groupId) >= 0) continue;
    if (table.count >= kGroupTableCapacity) {
      GroupDiagnostic("MergeGroupRows", from, "refused: the group table holds rows:", kGroupTableCapacity);
      continue;
    }
    group_facts& to = table.rows[table.count];
    // 13 words are 52 bytes, exactly the two name fields of 26 bytes each.
    std::memcpy(to.words, from.words, 13 * sizeof(int32_t));            // both names
    std::memcpy(to.words + 13, from.words + 13, 27 * sizeof(int32_t));  // words 13-39
    to.words[kGroupClassCode] = from.words[kGroupClassCode];
    std::memcpy(Bytes(to) + kDescriptionByte, Bytes(from) + kDescriptionByte, kGroupDescriptionLength + 1);
    to.words[kGroupIdCopy] = groupId;
    // Codes outside the classification leave nationality, variant and
    // category at 0 (the first name list) rather than undefined.
    to.words[kGroupNationality] = 0;
    to.words[kGroupVariant] = 0;
    to.words[kGroupCategory] = 0;
    ClassifyGroupCode(to);
    // The count rises only when the row is complete, so the search above never sees a half-filled
    // one.
    ++table.count;
  }
}

// Run this once per row: it overwrites the ids in place, and a second run would take the row
// numbers for ids.
void LinkGroupRow(group_facts& row) {
  bool ended = false;
  for (int32_t s = 0; s < kGroupUnitSlotCount; ++s) {
    int32_t value = row.words[kGroupUnitSlots + s];
    // The first 0 ends the list, and later slots become -1 whatever they hold. A slot refused
    // below does not end it.
    if (value == 0) ended = true;
    int32_t unitRow = -1;
    if (!ended) {
      if (value < 0 || value / kGroupTeamDigitUnit > kGroupMaxTeamDigit) {
        // A group has at most nine teams: such a slot is left empty.
        GroupDiagnostic("LinkDatabaseIds", row, "unit slot ignored, team digit outside 0-8:", value);
        value = -1;
      } else {
        // A value of 300012 means team digit 3 and unit id 12. The whole value is kept in the slot
        // values, so the team digit survives linking.
        unitRow = FindUnitIndex(value % kGroupTeamDigitUnit);
        if (unitRow < 0) {
          // A slot without a unit row would make a soldier of nothing: left empty.
          GroupDiagnostic("LinkDatabaseIds", row, "unit slot ignored, unknown unit id", value % kGroupTeamDigitUnit);
          value = -1;
        }
      }
    } else {
      value = -1;
    }
    row.words[kGroupSlotValues + s] = value;
    row.words[kGroupUnitSlots + s] = unitRow;
  }
  int32_t vehicleId = row.words[kGroupVehicle];
  // After linking, a 0 in the vehicle word may mean row 0 or no vehicle; the id kept here tells
  // them apart, being 0 only when there is none.
  row.words[kGroupVehicleId] = vehicleId;
  if (vehicleId != 0) {
    row.words[kGroupVehicle] = FindVehicleIndex(vehicleId);
    if (row.words[kGroupVehicle] < 0) {
      // Without a vehicle row the group is set up without a vehicle.
      GroupDiagnostic("LinkDatabaseIds", row, "unknown vehicle id", vehicleId);
      row.words[kGroupVehicleId] = 0;
    }
  }
}

void LoadGroupFile(const char* fileName) {
  // A leftover buffer is dropped first, because loading would append to its rows.
  delete GroupLoadBuffer;
  GroupLoadBuffer = new GroupTable();
  LoadGroupDatabase(fileName);
  MergeGroupRows();
  delete GroupLoadBuffer;
  GroupLoadBuffer = nullptr;
}

int32_t FindGroupIndex(int32_t groupId) { return FindKey(Group_data_base, groupId); }
