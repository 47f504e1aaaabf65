#pragma once
// Group_data_base: every group type a force can field, with its names, up to
// twelve unit classes in up to nine teams, its vehicle, a description, and
// the nationality, variant and category derived from its type code. Read at
// start-up from "US_GROUPS.TXT" and "GE_GROUPS.TXT" and read-only afterwards.
//
// The table owns its records; GroupLoadBuffer exists only while one file is
// read and merged.
#include <cstdint>

#include "core/String.h"

inline constexpr int32_t kGroupTableCapacity = 500;
inline constexpr int32_t kGroupFactsWords = 184;

// Words (and bytes) of `group_facts`.
inline constexpr int32_t kGroupNameByte = 0;         // bytes 0-25: name
inline constexpr int32_t kGroupSecondNameByte = 26;  // bytes 26-51: second name
inline constexpr int32_t kGroupClassIndex = 13;
inline constexpr int32_t kGroupId = 14;            // the row's key
inline constexpr int32_t kGroupBaseStrength = 15;  // also the purchase cost in points
inline constexpr int32_t kGroupQuality = 16;
inline constexpr int32_t kGroupTypeCode = 17;
inline constexpr int32_t kGroupTeamValue = 20;
inline constexpr int32_t kGroupTypeClass = 21;
inline constexpr int32_t kGroupIconNumber = 22;  // the pictures "USGroupIcons\\<n>.bmp", "GEGroupIcons\\<n>.bmp"
inline constexpr int32_t kGroupVehicle = 23;      // vehicle id; its row once linked (0 stays 0)
inline constexpr int32_t kGroupUnitSlots = 24;    // words 24-35; unit rows once linked
inline constexpr int32_t kGroupDescription = 40;  // words 40-164: up to 499 characters + 0
inline constexpr int32_t kGroupSlotValues = 165;  // words 165-176: slot values as read, -1 empty
inline constexpr int32_t kGroupIdCopy = 177;
inline constexpr int32_t kGroupVehicleId = 178;  // vehicle id as read, or 0
inline constexpr int32_t kGroupClassCode = 179;
inline constexpr int32_t kGroupNationality = 181;
inline constexpr int32_t kGroupVariant = 182;
inline constexpr int32_t kGroupCategory = 183;
inline constexpr int32_t kGroupUnitSlotCount = 12;
inline constexpr int32_t kGroupNameLength = 25;
inline constexpr int32_t kGroupDescriptionLength = 499;
// A slot value is the team digit (0-8) times this, plus the unit id.
inline constexpr int32_t kGroupTeamDigitUnit = 100000;
inline constexpr int32_t kGroupMaxTeamDigit = 8;
inline constexpr int32_t kGroupMaxQuality = 5;

struct group_facts {
  int32_t words[kGroupFactsWords];
};

// One block: the count, then the records. A new table is all 0.
struct GroupTable {
  int32_t count;
  group_facts rows[kGroupTableCapacity];

  GroupTable() : count(0), rows{} {}
};

extern GroupTable* Group_data_base;
extern GroupTable* GroupLoadBuffer;

const char* GroupName(const group_facts& row);
const char* GroupSecondName(const group_facts& row);
const char* GroupDescription(const group_facts& row);

// Whether the row is one of Group_data_base's (false before the table exists).
bool IsGroupTableRow(int32_t row);

// The texts of a Group_data_base row; empty for a row outside the table.
String GetGroupTypeName(int32_t row);
String GetGroupSecondName(int32_t row);
String GetGroupDescription(int32_t row);

// Reads "data\base\" + fileName into GroupLoadBuffer (created when missing).
bool LoadGroupDatabase(const char* fileName);
// Appends the rows whose group id is new to Group_data_base and classifies them.
void MergeGroupRows();
// Creates the load buffer, loads the file, merges it and frees the buffer.
void LoadGroupFile(const char* fileName);

// Sets words 181-183 (nationality, variant, category) from the type code.
// Codes outside the classification leave the words as they are.
void ClassifyGroupCode(group_facts& row);

// Turns the unit slots and the vehicle id of one row into table rows.
void LinkGroupRow(group_facts& row);

// Row of the group id, first match; -1 when absent.
int32_t FindGroupIndex(int32_t groupId);
