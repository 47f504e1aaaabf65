/*
 * Turns rows of a vehicle text file into blocks of 32-bit words and keeps them in one table keyed
 * by vehicle id. LoadVehicleFile drives a load: LoadVehicleDatabase parses the file into
 * VehicleLoadBuffer, then MergeVehicleRows appends the rows whose id Vehicle_data_base lacks.
 * Vehicle_data_base must exist before that, since without it the merge does nothing and the parsed
 * rows are dropped. Rows are only appended, so a row's index stays valid while later files load.
 */
#include "battle/VehicleTable.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "battle/GameDatabase.h"
#include "core/TextTable.h"
#include "platform/win32/Debug.h"

VehicleTable* Vehicle_data_base = nullptr;
VehicleTable* VehicleLoadBuffer = nullptr;

namespace {

constexpr int32_t kVehicleColumns = 143;
constexpr int32_t kTextBytes = kVehicleNameLength + 1;
constexpr int32_t kFirstTextByte = kVehicleTexts * 4;
constexpr int32_t kMaxTerrainClass = 6;

char* VehicleTextAt(vehicle_facts& row, int32_t byteOffset) { return reinterpret_cast<char*>(row.words) + byteOffset; }

// Columns do not map to words by one offset: word 7 is left for the merge and word 30 has no
// column, so both stay 0 in the buffer.
void StoreVehicleRow(const TableFields& f, vehicle_facts& row) {
  CopyTableText(VehicleTextAt(row, 0), f.Text(0), kVehicleNameLength);
  row.words[kVehicleClassCode] = f.Int(1);
  row.words[kVehicleId] = f.Int(2);
  row.words[kVehicleAnimBase] = f.Int(3);
  CopyTableText(VehicleTextAt(row, kFirstTextByte), f.Text(4), kVehicleNameLength);
  // The second text starts at byte 44 + 26 = 70 and ends before byte 96, where word 24, the kind,
  // begins.
  CopyTableText(VehicleTextAt(row, kFirstTextByte + kTextBytes), f.Text(5), kVehicleNameLength);
  row.words[kVehicleKind] = f.Int(6);
  // Floats are stored as raw bits, so they must be read back through VehicleFloat; reading the
  // word as an integer gives a meaningless number.
  for (int32_t c = 7; c <= 11; ++c) row.words[c + 18] = std::bit_cast<int32_t>(f.Float(c));   // words 25-29
  for (int32_t c = 12; c <= 13; ++c) row.words[c + 19] = std::bit_cast<int32_t>(f.Float(c));  // words 31-32
  row.words[kVehicleTerrainClass] = f.Int(14);
  for (int32_t c = 15; c <= 20; ++c) row.words[c + 19] = f.Int(c);       // words 34-39
  for (int32_t c = 21; c < kVehicleColumns; ++c) row.words[c + 19] = f.Int(c);  // words 40-161
}

int32_t FindVehicleKey(const VehicleTable* table, int32_t vehicleId) {
  if (!table) return -1;
  for (int32_t i = 0; i < table->count; ++i)
    if (table->rows[i].words[kVehicleId] == vehicleId) return i;
  return -1;
}

}  // namespace

const char* VehicleName(const vehicle_facts& row) { return reinterpret_cast<const char*>(row.words); }

const char* VehicleText(const vehicle_facts& row, int32_t index) {
  return reinterpret_cast<const char*>(row.words) + kFirstTextByte + (index == 0 ? 0 : kTextBytes);
}

float VehicleFloat(const vehicle_facts& row, int32_t word) { return std::bit_cast<float>(row.words[word]); }

bool LoadVehicleDatabase(const char* fileName) {
  if (!VehicleLoadBuffer) VehicleLoadBuffer = new VehicleTable();
  TableFileReader reader("LoadVehicleDatabase");
  if (!reader.Open(DatabasePath(fileName))) return true;
  reader.ReadHeader(3, 2, "Wrong version of Vehicle_data_base %s");
  bool fullReported = false;
  while (reader.NextRow()) {
    VehicleTable& buffer = *VehicleLoadBuffer;
    if (buffer.count >= kVehicleTableCapacity) {
      if (!fullReported) reader.Diagnostic("row refused: the vehicle table holds 200 rows");
      fullReported = true;
      continue;
    }
    if (reader.Fields().count < kVehicleColumns) reader.Diagnostic("short row: the missing columns read as 0");
    // The terrain class picks the vehicle's speed word of the element table
    // (words 27-33); a class beyond them would read other words of it.
    int32_t terrainClass = reader.Fields().Int(14);
    if (terrainClass < 0 || terrainClass > kMaxTerrainClass) {
      reader.Diagnostic("row refused: terrain class outside 0-6");
      continue;
    }
    // Stored after the capacity and terrain checks and counted last, so a refused row takes no
    // slot.
    StoreVehicleRow(reader.Fields(), buffer.rows[buffer.count]);
    ++buffer.count;
  }
  return true;
}

void MergeVehicleRows() {
  if (!VehicleLoadBuffer || !Vehicle_data_base) return;
  VehicleTable& table = *Vehicle_data_base;
  const VehicleTable& buffer = *VehicleLoadBuffer;
  for (int32_t i = 0; i < buffer.count; ++i) {
    const vehicle_facts& from = buffer.rows[i];
    int32_t vehicleId = from.words[kVehicleId];
    // The search covers rows appended earlier in this loop, so of two rows with one id, in one
    // file or in two, the first loaded stays.
    if (FindVehicleKey(&table, vehicleId) >= 0) continue;
    if (table.count >= kVehicleTableCapacity) {
      char text[160];
      std::snprintf(text, sizeof(text), "MergeVehicleRows() - vehicle %d refused: the vehicle table holds 200 rows\n",
                    vehicleId);
      OutputDebugStringA(text);
      continue;
    }
    vehicle_facts& to = table.rows[table.count];
    to = from;  // every filled word; the rest is 0 in both
    to.words[kVehicleClassIndex] = IdClassIndex(to.words[kVehicleClassCode]);
    to.words[kVehicleIdCopy] = vehicleId;
    ++table.count;
  }
}

void LoadVehicleFile(const char* fileName) {
  // LoadVehicleDatabase appends to a buffer it finds, so a leftover one would bring its old rows
  // into this merge.
  delete VehicleLoadBuffer;
  VehicleLoadBuffer = new VehicleTable();
  LoadVehicleDatabase(fileName);
  MergeVehicleRows();
  delete VehicleLoadBuffer;
  VehicleLoadBuffer = nullptr;
}

int32_t FindVehicleIndex(int32_t vehicleId) { return FindVehicleKey(Vehicle_data_base, vehicleId); }
