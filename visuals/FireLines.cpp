// The two order-entry lines that show what the selected unit can do: the
// fire line's five bands from the line-of-sight walk and the weapons'
// ranges, and the smoke line's split where the smoke weapons fall short.
#include <algorithm>
#include <cmath>

#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "behaviour/LineOfSight.h"
#include "interface/InputControllerClass.h"
#include "visuals/Marker.h"

namespace {

constexpr float kCellSize = 2.5f;
constexpr int32_t kThresholds[4] = {200, 500, 750, 1000};
constexpr int32_t kLineCloseCombatSlot = 4;
constexpr int32_t kLineStanding = 2;

RwV3d Along(const RwV3d& from, const RwV3d& d, float t) {
  return RwV3d{from.x + t * d.x, from.y + t * d.y, from.z + t * d.z};
}

bool AreaFireMode(const weapon_facts* row) {
  if (!row) return false;
  const int32_t mode = row->words[kWeaponCategory];
  return mode == 1 || mode == 3;
}

}  // namespace

soldier* MarkerCurrentSoldier() { return TheInputController ? TheInputController->GetPickedUnit() : nullptr; }

soldier* MarkerSoldierUnderMouse() { return TheInputController ? TheInputController->GetSoldierUnderMouse() : nullptr; }

bool FireLineSightWalk(const RwV3d& from, const RwV3d& to, int32_t fromStance, int32_t toStance, float* d1, float* d2,
                       float* d3, float* d4) {
  return LineOfSight(from, to, fromStance, toStance, kThresholds[0], kThresholds[1], kThresholds[2], kThresholds[3], d1,
                     d2, d3, d4);
}

FireLineShooter FireLineShooterOf(const soldier& s) {
  FireLineShooter out;
  out.ownStance = s.anim.stance;
  // Aimed at an enemy under the cursor, the walk looks for him as he stands,
  // crouches or lies; anywhere else for a standing man.
  const soldier* target = MarkerSoldierUnderMouse();
  out.targetStance = target && target->side != s.side ? target->anim.stance : kLineStanding;
  const team* own = IsUnitIndex(s.team) ? team_table[s.team] : nullptr;
  if (s.unit_kind >= 1 && s.unit_kind <= 3) {
    out.infantry = false;
    int32_t minimum = 0;
    int32_t range = 0;
    const int32_t w = own ? own->find_longest_range_weapon(minimum, range) : -1;
    out.minRange = static_cast<float>(minimum);
    out.maxRange = static_cast<float>(range);
    out.areaMode = w >= 0 && AreaFireMode(WeaponRowAt(w));
    return out;
  }
  // A team with a weapon that fires indirect or either way lays the line
  // out by area, and so does such a weapon in the soldier's own slot.
  int32_t minimum = 0;
  int32_t range = 0;
  if (own && own->get_indirect_fire_ranges(minimum, range)) {
    out.areaMode = true;
    out.minRange = static_cast<float>(minimum);
    out.maxRange = static_cast<float>(range);
    return out;
  }
  if (s.fire.slot >= 0) {
    const weapon_facts* row = WeaponRowAt(s.weapon_index(s.fire.slot));
    if (AreaFireMode(row)) {
      out.areaMode = true;
      out.minRange = static_cast<float>(row->words[kWeaponMinRange]);
      out.maxRange = static_cast<float>(WeaponRange(*row));
      return out;
    }
  }
  // Direct: the current slot's weapon for the current ammunition; none
  // (or the close-combat slot) gives no range at all.
  const int32_t slot = s.fire.slot;
  if (slot < 0 || slot == kLineCloseCombatSlot) return out;
  if (const weapon_facts* row = WeaponRowAt(s.weapon_index(slot))) {
    const int32_t ammo = std::clamp(s.fire.ammo, 0, kAmmoTypes - 1);
    out.minRange = static_cast<float>(row->words[kWeaponMinRange]);
    out.maxRange = static_cast<float>(row->words[kWeaponRange0 + ammo]);
  }
  return out;
}

void LayFireBands(const RwV3d& s, const RwV3d& e, const FireLineShooter& shooter, FireLineWalk walk, RwV3d p[5]) {
  const RwV3d d{e.x - s.x, e.y - s.y, e.z - s.z};
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  for (int32_t k = 0; k < 5; ++k) p[k] = s;
  if (!(l > 0.0f)) return;

  if (shooter.areaMode) {
    if (shooter.minRange > l) {
      p[4] = e;
    } else if (shooter.maxRange <= l) {
      p[3] = Along(s, d, shooter.maxRange / l);
      p[4] = e;
    } else {
      p[3] = e;
      p[4] = e;
    }
    return;
  }

  float o[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // o[1..4]; o[0] unused
  bool blocked = !walk(s, e, shooter.ownStance, shooter.targetStance, &o[1], &o[2], &o[3], &o[4]);
  for (int32_t k = 1; k <= 4; ++k) {
    o[k] *= kCellSize;
    if (shooter.infantry && o[k] > shooter.maxRange) {
      o[k] = shooter.maxRange;
      blocked = true;
    }
  }

  // Thresholds passed before the last one reached start where the one
  // before them did.
  int32_t u = 0;
  for (int32_t k = 1; k <= 4; ++k) {
    if (o[k] != 0.0f) u = k;
  }
  if (u >= 2 && (!blocked || u <= 3)) {
    for (int32_t j = 1; j < u; ++j) {
      if (o[j] == 0.0f) o[j] = j == 1 ? 1.0f : o[j - 1];
    }
  }

  // Nothing runs past the target.
  float v = 0.0f;
  for (int32_t k = 1; k <= 4; ++k) {
    if (k == 1) {
      v += o[1];
    } else if (o[k] != 0.0f) {
      v += o[k] - o[k - 1];
    }
    if (v > l) o[k] -= v - l;
  }
  if (v == 0.0f) {
    for (int32_t k = 0; k < 5; ++k) p[k] = e;
    return;
  }

  for (int32_t k = 3; k >= 1; --k) {
    if (k == 3 && blocked) continue;
    if (o[k] == 0.0f && o[k + 1] != 0.0f) o[k] = o[k + 1];
  }
  float w = 0.0f;
  if (blocked && o[1] == 0.0f) {
    p[0] = Along(s, d, o[4] / l);
    w = o[4];
  } else {
    p[0] = Along(s, d, o[1] / l);
    w = o[1];
  }
  for (int32_t k = 2; k <= 4; ++k) {
    if (o[k] - w > 0.0f) {
      p[k - 1] = Along(p[k - 2], d, (o[k] - w) / l);
      w = o[k];
    } else {
      p[k - 1] = o[k] == 0.0f && !blocked ? e : p[k - 2];
    }
  }
  p[4] = e;
}

// ---- FireOrderLine ----

FireOrderLine::FireOrderLine(int32_t type) : Marker(type) {
  if (type != 4) return;
  for (int32_t texture : {3, 4, 2, 5, 6}) AddElement(texture);
}

const ClassInfo* FireOrderLine::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "FireOrderLine");
  return &info;
}

void FireOrderLine::Update(float seconds) {
  Marker::Update(seconds);
  for (int32_t k = 0; k < kBands; ++k) {
    if (MarkerElement* e = Element(k)) e->Hide();
  }
  const soldier* shooter = MarkerCurrentSoldier();
  if (!shooter) return;
  LayFireBands(start_, end_, FireLineShooterOf(*shooter), FireLineSightWalk, bands_);
  for (int32_t k = kBands - 1; k >= 0; --k) {
    Place(k, k == 0 ? start_ : bands_[k - 1], bands_[k]);
    if (MarkerElement* e = Element(k)) e->Unhide();
  }
}

// ---- SmokeOrderLine ----

SmokeOrderLine::SmokeOrderLine(int32_t type) : Marker(type) {
  if (type != 8) return;
  AddElement(7);
  AddElement(6);
}

const ClassInfo* SmokeOrderLine::GetClassInfo() const {
  static const ClassInfo info(Marker::StaticClassInfo(), "SmokeOrderLine");
  return &info;
}

void SmokeOrderLine::Update(float seconds) {
  Marker::Update(seconds);
  MarkerElement* black = Element(1);
  if (black) black->Hide();
  bool shortfall = false;
  const RwV3d d{end_.x - start_.x, end_.y - start_.y, end_.z - start_.z};
  const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(l > 0.0f)) {
    split_ = start_;
    splitKnown_ = true;
  } else if (const soldier* shooter = MarkerCurrentSoldier()) {
    const full_group* group = IsUnitIndex(shooter->group) ? group_table[shooter->group] : nullptr;
    int32_t missing = 10000;
    if (!group || group->can_fire_smoke_at(end_, missing)) {
      split_ = end_;
    } else {
      split_ = Along(start_, d, (l - static_cast<float>(missing)) / l);
      shortfall = true;
    }
    splitKnown_ = true;
  } else if (!splitKnown_) {
    // Never worked out yet: the grey part starts empty.
    split_ = start_;
  }
  Place(0, start_, split_);
  if (shortfall) {
    Place(1, split_, end_);
    if (black) black->Unhide();
  }
}
