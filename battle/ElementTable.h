#pragma once
// elements_data_base: the terrain element types (what each ground tile is
// made of: concealment, protection, speeds, flags), read at start-up from
// "data\base\3d_elements.txt" and read-only afterwards. A record's index is
// its row's position in the file; the element grid of a world holds these
// indices.
#include <cstdint>

inline constexpr int32_t kElementTableCapacity = 500;
inline constexpr int32_t kElementWords = 41;

// Words of an element record.
inline constexpr int32_t kElementName = 0;            // words 0-5: up to 24 characters, no 0 when full
inline constexpr int32_t kElementHeight = 8;          // in eighths of a height step
inline constexpr int32_t kElementConcealment = 9;     // words 9-12 by stance
inline constexpr int32_t kElementProtection = 13;     // words 13-16 by stance
inline constexpr int32_t kElementObscuration = 17;    // words 17-20 by height band
inline constexpr int32_t kElementInfantrySpeed = 24;  // words 24-26 by stance
inline constexpr int32_t kElementVehicleSpeed = 27;   // words 27-31 by terrain class
inline constexpr int32_t kElementFlags = 34;
inline constexpr int32_t kElementRuinType = 36;
inline constexpr int32_t kElementEnd = 40;  // the float -1000.0
inline constexpr int32_t kElementNameLength = 24;

// Flag bits of word 34 that the game reads.
inline constexpr int32_t kElementBlocksSight = 1 << 0;
inline constexpr int32_t kElementGroundPickHeight = 1 << 1;
inline constexpr int32_t kElementObstacle = 1 << 2;
inline constexpr int32_t kElementBuildingGround = 1 << 3;
inline constexpr int32_t kElementMined = 1 << 11;
inline constexpr int32_t kElementBlastCloud = 1 << 17;

struct element_record {
  int32_t words[kElementWords];
};

// kElementTableCapacity records; null before start-up.
extern element_record* elements_data_base;
// Rows read by the last LoadElementTable.
extern int32_t ElementRowCount;

// The name of a record, at most 24 characters (copied, so always terminated).
void GetElementName(const element_record& record, char out[kElementNameLength + 1]);

// Reads "data\base\" + fileName into elements_data_base; true.
bool LoadElementTable(const char* fileName);
