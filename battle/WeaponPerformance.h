#pragma once
// The lookups combat makes on a weapon's record: the effect at a range, the
// range margin, whether it can engage at all, the score weapon choice
// maximises, the blast radius and the blast effect by distance, and the
// weapon-id groups other code tests. `weapon` is a row of Weapon_data_base,
// `t` an ammunition type 0-4. Pure functions of the table: no draws.
#include <cstdint>

// Words of `weapon_facts` these lookups read.
inline constexpr int32_t kWeaponEffectClass = 11;  // 0: the effect does not depend on range
inline constexpr int32_t kWeaponScoringFlags = 13;
inline constexpr int32_t kWeaponFireMode = 20;     // 1 indirect only, 2 direct only, 3 either
inline constexpr int32_t kWeaponBlastRadius = 45;  // + t
inline constexpr int32_t kWeaponBlastStrength = 50;
inline constexpr int32_t kWeaponFlatEffect = 65;
inline constexpr int32_t kWeaponEffectType0 = 65;  // 20 bands of 100 units
inline constexpr int32_t kWeaponEffectType1 = 85;
inline constexpr int32_t kWeaponEffectType4 = 105;
inline constexpr int32_t kWeaponEffectType2 = 125;
inline constexpr int32_t kWeaponEffectType3 = 126;
inline constexpr int32_t kWeaponExplosive = 127;    // + t
inline constexpr int32_t kWeaponBlastEffect = 132;  // + t + 5 x ring
inline constexpr int32_t kWeaponEffectBands = 20;

// Scoring flags.
inline constexpr int32_t kScoreAntiPersonnel = 0x1;
inline constexpr int32_t kScoreExplosive = 0x4;

// Target kinds of WeaponTargetScore.
inline constexpr int32_t kTargetInfantry = 0;
inline constexpr int32_t kTargetVehicle = 1;
inline constexpr int32_t kTargetPoint = 2;

// The weapon of these words (null: none) can fire at a point it does not
// see: its fire mode is indirect only or either.
inline bool FiresIndirectly(const int32_t* words) {
  return words && (words[kWeaponFireMode] == 1 || words[kWeaponFireMode] == 3);
}

// 0 outside min_range..range_by_ammo; for class 0 the flat effect; else the
// type's effect in the range's 100-unit band (rounded, the last band for
// every range beyond it); 0 for other types.
int32_t WeaponEffectAtRange(int32_t weapon, int32_t t, int32_t range);
// How far inside its range the target is: (R - range) x 100 / R, 500 for
// class 0 or R 0, 0 outside min_range..R.
int32_t WeaponRangeMargin(int32_t weapon, int32_t t, int32_t range);
// Mode 0 needs direct fire, 1 indirect, 5000 and -1 either; then the range
// lies in min_range..R (R excluded) and, but for smoke, the type has a
// ring-0 blast effect.
bool WeaponCanEngage(int32_t weapon, int32_t mode, int32_t t, int32_t range);
// The score weapon choice maximises against a target kind; -2 for an
// invalid weapon, 0 for smoke or no type.
int32_t WeaponTargetScore(int32_t weapon, int32_t range, int32_t targetKind, int32_t t);
// The blast radius clamped to 1..999.
int32_t BlastRadius(int32_t weapon, int32_t t);
// The blast effect at distance d: the ring the distance falls in.
int32_t BlastEffect(int32_t weapon, int32_t t, int32_t d);

// Weapon-id groups (by the record's weapon id). Group 1 is the flame weapons.
bool IsWeaponGroup1(int32_t weapon);
bool IsWeaponGroup2(int32_t weapon);
bool IsWeaponGroup3(int32_t weapon);
bool IsWeaponGroup4(int32_t weapon);
bool IsWeaponGroup5(int32_t weapon);
bool IsWeaponGroup6(int32_t weapon);
// The flame weapons' ids.
bool IsFlameWeaponId(int32_t weaponId);
