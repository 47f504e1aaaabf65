/*
 * Answers combat's questions about a weapon from its table row. Lookups by row index go through
 * Row, which turns a bad index or a missing table into null, and they then return a fixed fallback
 * instead of reading. WeaponTargetScore combines the others: effect at range, range margin and,
 * against vehicles, whether the weapon can engage indirectly. The group tests compare the row's
 * weapon id, not its index.
 */
#include "battle/WeaponPerformance.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "battle/WeaponTable.h"

namespace {

constexpr int32_t kAmmoTypeCount = 5;
constexpr int32_t kPerformanceSmokeType = 3;

const int32_t* Row(int32_t weapon) {
  if (!Weapon_data_base || weapon < 0 || weapon >= Weapon_data_base->count || weapon >= kWeaponTableCapacity) {
    return nullptr;
  }
  return Weapon_data_base->rows[weapon].words;
}

bool IsType(int32_t t) { return t >= 0 && t < kAmmoTypeCount; }

bool IdIn(int32_t id, std::initializer_list<int32_t> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

bool IdInRange(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

int32_t WeaponIdOf(int32_t weapon) {
  const int32_t* w = Row(weapon);
  return w ? w[kWeaponId] : -1;
}

}  // namespace

int32_t WeaponEffectAtRange(int32_t weapon, int32_t t, int32_t range) {
  const int32_t* w = Row(weapon);
  if (!w || !IsType(t)) return 0;
  if (range < w[kWeaponMinRange] || range > w[kWeaponRange0 + t]) return 0;
  if (w[kWeaponEffectClass] == 0) return w[kWeaponFlatEffect];
  // Rounds to the nearest 100: 149 gives band 1, 150 gives band 2, and 1960 gives 20, which the
  // clamp lowers to 19.
  int32_t band = range / 100 + (range % 100 > 49 ? 1 : 0);
  // Ranges past the table's last band use that band, never the next type's.
  band = std::clamp(band, 0, kWeaponEffectBands - 1);
  switch (t) {
    case 0:
      return w[kWeaponEffectType0 + band];
    case 1:
      return w[kWeaponEffectType1 + band];
    case 4:
      return w[kWeaponEffectType4 + band];
    case 2:
      return w[kWeaponEffectType2];
    case 3:
      return w[kWeaponEffectType3];
    default:
      return 0;
  }
}

int32_t WeaponRangeMargin(int32_t weapon, int32_t t, int32_t range) {
  const int32_t* w = Row(weapon);
  if (!w || !IsType(t)) return 0;
  int32_t reach = w[kWeaponRange0 + t];
  if (reach < range || range < w[kWeaponMinRange]) return 0;
  if (w[kWeaponEffectClass] != 0 && reach > 0) {
    // With a reach of 800 and a range of 200 this gives 600 * 100 / 800 = 75. The product is
    // 64-bit so that large ranges cannot overflow it.
    return static_cast<int32_t>(static_cast<int64_t>(reach - range) * 100 / reach);
  }
  return 500;
}

bool WeaponCanEngage(int32_t weapon, int32_t mode, int32_t t, int32_t range) {
  const int32_t* w = Row(weapon);
  if (!w || !IsType(t)) return false;
  int32_t fireMode = w[kWeaponFireMode];
  bool modeOk = false;
  if (mode == 0) {
    modeOk = fireMode == 2 || fireMode == 3;
  } else if (mode == 1) {
    modeOk = fireMode == 1 || fireMode == 3;
  } else if (mode == 5000 || mode == -1) {
    modeOk = fireMode >= 1 && fireMode <= 3;
  }
  if (!modeOk) return false;
  if (range >= w[kWeaponRange0 + t] || range < w[kWeaponMinRange]) return false;
  if (w[kWeaponBlastEffect + t] < 1 && t != kPerformanceSmokeType) return false;
  return true;
}

int32_t WeaponTargetScore(int32_t weapon, int32_t range, int32_t targetKind, int32_t t) {
  const int32_t* w = Row(weapon);
  if (!w) return -2;
  if (t == kPerformanceSmokeType || t == -1 || !IsType(t)) return 0;
  int32_t e = WeaponEffectAtRange(weapon, t, range);
  int32_t m = WeaponRangeMargin(weapon, t, range);
  int32_t blast = w[kWeaponBlastEffect + t] * w[kWeaponBlastStrength + t];
  int32_t roundsPerShot = w[kWeaponRoundsPerShot];
  int32_t score = 0;
  if (targetKind == kTargetInfantry) {
    if (w[kWeaponScoringFlags] & kScoreAntiPersonnel) {
      // Effect 40, margin 75, 3 rounds per shot and no blast score (20 + 4) * 3 = 72.
      score = ((e >> 1) + (m >> 4)) * roundsPerShot + blast;
    } else if (w[kWeaponScoringFlags] & kScoreExplosive) {
      score = (e >> 6) + (m >> 6) + 2 * blast;
    }
  } else if (targetKind == kTargetVehicle) {
    if (WeaponCanEngage(weapon, 1, t, range)) {
      score = std::max(e * 10 - 50, 0);
    } else {
      // The floor at 0 keeps pow from a negative base, which with exponent 1.1 would give NaN.
      // Effect 20 scores 10^1.1, truncated to 12; the indirect branch would give 150.
      score = static_cast<int32_t>(std::trunc(std::pow(static_cast<double>(std::max(e - 10, 0)), 1.1)));
    }
  } else if (targetKind == kTargetPoint) {
    score = (m / 32 + e / 4) * roundsPerShot + blast;
  }
  // An explosive type other than 1 keeps a quarter of its score against infantry and points, 72
  // becoming 18, while type 1 keeps half against vehicles. Flame weapons are exempt.
  if (w[kWeaponExplosive + t] > 0 && !IsFlameWeaponId(w[kWeaponId])) {
    if (targetKind == kTargetVehicle) {
      if (t == 1) score /= 2;
    } else if (t != 1) {
      score /= 4;
    }
  }
  return score;
}

int32_t BlastRadius(int32_t weapon, int32_t t) {
  const int32_t* w = Row(weapon);
  if (!w || !IsType(t)) return 1;
  return std::clamp(w[kWeaponBlastRadius + t], 1, 999);
}

int32_t BlastEffect(int32_t weapon, int32_t t, int32_t d) {
  const int32_t* w = Row(weapon);
  if (!w || !IsType(t)) return 0;
  // Tested before the limit below, so distance 0 gets the ring-0 effect even when that limit is 0.
  if (d == 0) return w[kWeaponBlastEffect + t];
  int32_t b = w[kWeaponExplosive + t];
  if (b < d) return 0;
  // The first three rings end at a quarter, half and three quarters of b: with b 20, distance 7
  // falls in ring 1 (5 < 7 <= 10). The minimums 2 and 4 widen the rings of small blasts: with b 4,
  // distance 4 is still ring 2.
  for (int32_t ring = 0; ring < 3; ++ring) {
    if (std::max(b * (ring + 1) / 4, 2 * ring) >= d) return w[kWeaponBlastEffect + t + 5 * ring];
  }
  return w[kWeaponBlastEffect + t + 5 * 3];
}

// Takes a weapon id, while the group tests take a table row; both are int32_t, so the compiler
// will not catch a mix-up.
bool IsFlameWeaponId(int32_t id) {
  return IdIn(id, {1021, 1052, 1076, 1092, 1108, 1139, 12103}) || IdInRange(id, 12034, 12036);
}

bool IsWeaponGroup1(int32_t weapon) { return IsFlameWeaponId(WeaponIdOf(weapon)); }

bool IsWeaponGroup2(int32_t weapon) {
  int32_t id = WeaponIdOf(weapon);
  return IdIn(id, {1014, 1047, 1071, 1087, 1103}) || IdInRange(id, 12015, 12020) || IdInRange(id, 12092, 12097);
}

bool IsWeaponGroup3(int32_t weapon) {
  return IdIn(WeaponIdOf(weapon), {1015, 1016, 1048, 1072, 1088, 1104, 1134, 1135, 12021, 12022, 12098});
}

bool IsWeaponGroup4(int32_t weapon) {
  int32_t id = WeaponIdOf(weapon);
  return IdIn(id, {1017, 1049, 1073, 1089, 1105, 1136, 12100}) || IdInRange(id, 12027, 12030);
}

// The six groups share no id, and 12026, between the ranges of groups 5 and 4, is in none.
bool IsWeaponGroup5(int32_t weapon) {
  int32_t id = WeaponIdOf(weapon);
  return IdInRange(id, 12023, 12025) || id == 12099;
}

bool IsWeaponGroup6(int32_t weapon) {
  int32_t id = WeaponIdOf(weapon);
  return IdIn(id, {1018, 1019, 1050, 1051, 1074, 1075, 1090, 1091, 1106, 1107, 1137, 1138, 12101, 12102}) ||
         IdInRange(id, 12031, 12033);
}
