/*
 * Turns rows of a text table into fixed 41-word records, in an array that must be allocated before
 * the load or nothing is read. Stored rows are indexed in reading order, and the building-ground
 * lookup takes that index.
 */
#include "world/ElementTable.h"

#include <bit>
#include <cstring>

#include "core/TextTable.h"

element_record* elements_data_base = nullptr;
int32_t ElementRowCount = 0;

namespace {

constexpr int32_t kColumns = 52;
constexpr float kElementEndValue = -1000.0f;

void StoreElementRow(const TableFields& f, element_record& record) {
  int32_t* w = record.words;
  // No column fills word 6, so it stays 0 from this clear.
  std::memset(w, 0, sizeof(record.words));
  CopyTableText(reinterpret_cast<char*>(w + kElementName), f.Text(0), kElementNameLength, false);
  for (int32_t c = 1; c <= 14; ++c) w[c + 6] = f.Int(c);    // words 7-20
  for (int32_t c = 17; c <= 29; ++c) w[c + 4] = f.Int(c);   // words 21-33
  for (int32_t c = 47; c <= 51; ++c) w[c - 12] = f.Int(c);  // words 35-39
  // Flag columns: bit k is the lowest bit of the column's number.
  int32_t flags = 0;
  for (int32_t c = 15; c <= 16; ++c) flags |= (f.Int(c) & 1) << (c - 15);
  // Carries on after columns 15 and 16 (bits 0 and 1): column 30 lands in bit 2, column 31 in bit
  // 3, the building-ground bit, and column 46 in bit 18.
  for (int32_t c = 30; c <= 46; ++c) flags |= (f.Int(c) & 1) << (c - 28);
  w[kElementFlags] = flags;
  w[kElementEnd] = std::bit_cast<int32_t>(kElementEndValue);
}

}  // namespace

void GetElementName(const element_record& record, char out[kElementNameLength + 1]) {
  std::memcpy(out, record.words + kElementName, kElementNameLength);
  out[kElementNameLength] = '\0';
}

bool LoadElementTable(const char* fileName) {
  if (!elements_data_base) return true;
  TableFileReader reader("LoadElementTable");
  // Reset before the open, so a file that fails to open leaves a count of 0 while earlier records
  // stay in place.
  ElementRowCount = 0;
  if (!reader.Open(DatabasePath(fileName))) return true;
  reader.ReadHeader(4, 1, "Wrong version of elements_data_base %s");
  bool fullReported = false;
  while (reader.NextRow()) {
    if (ElementRowCount >= kElementTableCapacity) {
      if (!fullReported) reader.Diagnostic("row refused: the element table holds 500 rows");
      fullReported = true;
      continue;
    }
    if (reader.Fields().count < kColumns) reader.Diagnostic("short row: the missing columns read as 0");
    StoreElementRow(reader.Fields(), elements_data_base[ElementRowCount]);
    ++ElementRowCount;
  }
  return true;
}

bool IsBuildingGround(int32_t type) {
  if (!elements_data_base || type < 0 || type >= kElementTableCapacity) return false;
  return (elements_data_base[type].words[kElementFlags] & kElementBuildingGround) != 0;
}
