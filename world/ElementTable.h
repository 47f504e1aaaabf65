#pragma once
// elements_data_base: the terrain element types (what each ground tile is
// made of: concealment, protection, speeds, flags), read at start-up from
// "data\base\3d_elements.txt" and read-only afterwards. A record's index is
// its row's position in the file; the element grid of a world
// (ElementMapClass) holds these indices.
//
// The table lives with the element grid, in the world, because readers in
// the world look cells up in it (the camera and the buildings look for
// building ground; a destroyed building's ground takes its ruin type) as
// well as the battle above. The game database (battle/GameDatabase.h) still
// creates, loads and frees it with its other tables; the tab-separated
// reader they all share is core's (core/TextTable.h).
#include <cstdint>

inline constexpr int32_t kElementTableCapacity = 500;
inline constexpr int32_t kElementWords = 41;

// Words of an element record. Words 6, 7, 21, 22, 35 and 37-39 are read by
// nothing; words 32 and 33 only for a vehicle class above 4.
inline constexpr int32_t kElementName = 0;  // words 0-5: up to 24 characters, no 0 when full
// Height above the ground, in eighths of a height step of the terrain cells.
inline constexpr int32_t kElementHeight = 8;
// Words 9-12 by stance: concealment (a shooter's accuracy falls by 0.0002 a
// unit, a cell's score gains value / 4, the path cost value / 10).
inline constexpr int32_t kElementConcealment = 9;
// Words 13-16 by stance: added to a soldier's own protection against a hit.
inline constexpr int32_t kElementProtection = 13;
// Words 17-20: what a ray passing through the element loses, by its height
// above the cell's ground (up to 6, 7-12, 13-16, above 16 eighths).
inline constexpr int32_t kElementObscuration = 17;
// 0: where fire takes the element's own values, it takes stance 2's.
inline constexpr int32_t kElementOwnStanceValues = 23;
// Words 24-26 by stance, 27-31 by vehicle terrain class: speed in percent;
// 0 cannot be entered.
inline constexpr int32_t kElementInfantrySpeed = 24;
inline constexpr int32_t kElementVehicleSpeed = 27;
inline constexpr int32_t kElementFlags = 34;
// What the ground of a building of this element becomes when it is destroyed.
inline constexpr int32_t kElementRuinType = 36;
inline constexpr int32_t kElementEnd = 40;  // the float -1000.0
inline constexpr int32_t kElementNameLength = 24;

// Flag bits of word 34 that the game reads; the others are read by nothing.
inline constexpr int32_t kElementBlocksSight = 1 << 0;       // wherever a ray passes within the height
inline constexpr int32_t kElementGroundPickHeight = 1 << 1;  // a ground pick keeps height / 8 as its level
// Nobody stands on it; below height 13 infantry cross it as a low obstacle,
// otherwise it is impassable.
inline constexpr int32_t kElementObstacle = 1 << 2;
// A building stands on it: soldiers and explosions there take its height.
inline constexpr int32_t kElementBuildingGround = 1 << 3;
inline constexpr int32_t kElementMined = 1 << 11;
inline constexpr int32_t kElementBlastCloud = 1 << 17;  // enough of it in a blast raises its cloud

struct element_record {
  int32_t words[kElementWords];
};

// kElementTableCapacity records; null before start-up.
extern element_record* elements_data_base;
// Rows read by the last LoadElementTable.
extern int32_t ElementRowCount;

// The name of a record, at most 24 characters (copied, so always terminated).
void GetElementName(const element_record& record, char out[kElementNameLength + 1]);

// The element type's flags have the building-ground bit; false for a type
// outside the table or before it is read.
bool IsBuildingGround(int32_t type);

// Reads "data\base\" + fileName into elements_data_base; true.
bool LoadElementTable(const char* fileName);
