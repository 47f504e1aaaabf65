#pragma once
// Vehicle_data_base: every vehicle class (tanks, guns, carriers and the
// like) with its names, movement values, two weapon mounts with their
// ammunition and its protection values, read at start-up from
// "US_VEHICLE.TXT" and "GE_VEHICLE.TXT" and read-only afterwards. A battle's
// vehicle record copies its class row.
//
// The table owns its records; VehicleLoadBuffer exists only while one file is
// read and merged.
#include <cstdint>

inline constexpr int32_t kVehicleTableCapacity = 200;
inline constexpr int32_t kVehicleFactsWords = 188;

// Words of `vehicle_facts`.
inline constexpr int32_t kVehicleName = 0;  // words 0-6: name, 25 characters + 0
inline constexpr int32_t kVehicleClassIndex = 7;
inline constexpr int32_t kVehicleClassCode = 8;
inline constexpr int32_t kVehicleId = 9;  // the row's key
inline constexpr int32_t kVehicleAnimBase = 10;
inline constexpr int32_t kVehicleTexts = 11;  // two texts of 26 bytes from byte 44
inline constexpr int32_t kVehicleKind = 24;
inline constexpr int32_t kVehicleFloats = 25;  // words 25-29 and 31-32 are floats
inline constexpr int32_t kVehicleTerrainClass = 33;
inline constexpr int32_t kVehicleMount1Weapons = 40;  // words 40-43
inline constexpr int32_t kVehicleMount2Weapons = 72;  // words 72-75
inline constexpr int32_t kVehicleMountWeapons = 4;
inline constexpr int32_t kVehicleIdCopy = 162;
inline constexpr int32_t kVehicleNameLength = 25;
// A representative of a vehicle of kind above this is unit kind 1, else 2.
inline constexpr int32_t kVehicleKindTurretLimit = 3;

struct vehicle_facts {
  int32_t words[kVehicleFactsWords];
};

// One block: the records, then the count. A new table is all 0.
struct VehicleTable {
  vehicle_facts rows[kVehicleTableCapacity];
  int32_t count;

  VehicleTable() : rows{}, count(0) {}
};

extern VehicleTable* Vehicle_data_base;
extern VehicleTable* VehicleLoadBuffer;

const char* VehicleName(const vehicle_facts& row);
// The first (index 0) or second (index 1) text of words 11-23.
const char* VehicleText(const vehicle_facts& row, int32_t index);
// A float word (25-29, 31-32).
float VehicleFloat(const vehicle_facts& row, int32_t word);

// Reads "data\base\" + fileName into VehicleLoadBuffer (created when missing).
bool LoadVehicleDatabase(const char* fileName);
// Appends the rows whose vehicle id is new to Vehicle_data_base.
void MergeVehicleRows();
// Creates the load buffer, loads the file, merges it and frees the buffer.
void LoadVehicleFile(const char* fileName);

// Row of the vehicle id, first match; -1 when absent.
int32_t FindVehicleIndex(int32_t vehicleId);
