// A soldier's ammunition bookkeeping, the orders of its own list, its
// personal values, its carry-over into the next battle and its medals.
#include <algorithm>

#include "battle/BattleOptionsHooks.h"
#include "battle/GroupTable.h"
#include "battle/SoldierNames.h"
#include "battle/UnitTable.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/RoundWatch.h"
#include "platform/crt/Random.h"

namespace {

constexpr int32_t kRosterGrenadeSlot = 3;
constexpr int32_t kRosterCloseCombatSlot = 4;
constexpr int32_t kNoWeaponClassCode = 9;
// Personal values vary by up to this much either way.
constexpr uint32_t kFactSpread = 150;
// Morale gain per mille of the distance to 1000, by medal 0-4.
constexpr int32_t kMedalWeight[5] = {100, 70, 50, 30, 20};
// One more than the weights above: medal 5 is counted but has no effect on morale.
constexpr int32_t kMedalKinds = 6;
constexpr int32_t kFactsMorale = 9;
constexpr int32_t kFactsMedalGain = 47;
constexpr int32_t kFactsClassOfRank = 25;
// Group quality bonus by group_facts word 16 (0-5).
constexpr int32_t kQualityBonus[kGroupMaxQuality + 1] = {-100, -50, 0, 25, 50, 75};

// The rounds that left a soldier's weapon, told to the watch when one is set.
void TellRoundsSpent(int32_t shooter, int32_t type, int32_t rounds) {
  const RoundWatch& watch = GetRoundWatch();
  if (watch.roundsSpent && rounds > 0) watch.roundsSpent(shooter, type, rounds);
}

// The type of grenade thrown: the forced type, else the engagement's, else 0.
int32_t ThrownType(const soldier& s) {
  if (s.active_ammo_type >= 0) return s.active_ammo_type;
  return s.fire.ammo >= 0 ? s.fire.ammo : 0;
}

int32_t FindWeaponRowOfId(int32_t id) {
  if (!Weapon_data_base) return -1;
  for (int32_t row = 0; row < Weapon_data_base->count; ++row) {
    if (Weapon_data_base->rows[row].words[kWeaponId] == id) return row;
  }
  return -1;
}

}  // namespace

// The first rule that applies wins: a forced slot, slot 0 for crewmen, the slot of the running
// engagement, the default slot, then the lowest slot holding a weapon. With none of these the
// answer is 1, so the caller must still check that a weapon is there.
int32_t soldier::get_active_weapon_slot() const {
  if (active_weapon_slot >= 0) return active_weapon_slot;
  if (crew_role != 0) return 0;
  if (fire.firing) return fire.slot;
  if (default_weapon_slot >= 0) return default_weapon_slot;
  for (int32_t slot = 0; slot < kSoldierWeaponSlots; ++slot) {
    if (weapon_index(slot) >= 0) return slot;
  }
  return 1;
}

int32_t soldier::get_weapon_picture_id(int32_t slot) const {
  int32_t row = weapon_index(slot);
  if (!WeaponRowAt(row)) return -1;
  // Both sides share these two table rows, so side 1 looks up other rows by id for its pictures.
  // If the table lacks the id, the shared row's picture is used.
  if (side == 1 && (row == kSharedGrenadeRow || row == kSharedCloseCombatRow)) {
    const int32_t german = FindWeaponRowOfId(row == kSharedGrenadeRow ? 12001 : 12000);
    if (german >= 0) row = german;
  }
  return WeaponRowAt(row)->words[kWeaponPictureId];
}

bool soldier::has_panzerfaust() const {
  constexpr int32_t kLauncherRound = 2;
  for (int32_t slot = 1; slot <= 2; ++slot) {
    const weapon_facts* row = WeaponRowAt(weapon_index(slot));
    if (!row) continue;
    const int32_t id = row->words[kWeaponId];
    if (id < 12027 || id > 12029) continue;
    const weapon_instance* instance =
        IsWeaponInstanceIndex(weapon_slot[slot]) ? weapon_instance_table[weapon_slot[slot]] : nullptr;
    // A round in the weapon counts as much as a spare one, so a soldier with an empty stock but a
    // loaded launcher still qualifies.
    if (magazines[slot][kLauncherRound] > 0 || (instance && (instance->flags & kWeaponLoaded))) return true;
  }
  return false;
}

// Slot 4 uses no ammunition and answers 1 for any type. Grenades are counted singly, while slots
// 0-2 hold whole magazines that are multiplied by the magazine size.
int32_t soldier::count_rounds(int32_t slot, int32_t type) const {
  if (slot == kRosterCloseCombatSlot) return 1;
  if (type < 0 || type >= kSoldierAmmoTypes) return 0;
  if (slot == kRosterGrenadeSlot) return magazines[kRosterGrenadeSlot][type];
  if (slot < 0 || slot > 2 || !IsWeaponInstanceIndex(weapon_slot[slot])) return 0;
  const weapon_instance* instance = weapon_instance_table[weapon_slot[slot]];
  const weapon_facts* row = instance ? WeaponRowAt(instance->weapon) : nullptr;
  if (!row) return 0;
  int32_t rounds = magazines[slot][type] * row->words[kWeaponMagazineSize];
  // The loaded magazine is no longer part of the stock, so it is added for its own type only: 3
  // spare magazines of 8 and 5 rounds loaded make 29.
  if (type == instance->loaded_type && (instance->flags & kWeaponLoaded)) rounds += instance->magazine_rounds;
  return rounds;
}

// Asks whether the soldier can fire right now. Spare magazines do not count for slots 0-2; a
// weapon that is empty but has spares answers false.
bool soldier::holds_round() const {
  const int32_t s = get_active_weapon_slot();
  if (s == kRosterCloseCombatSlot) return true;
  if (s == kRosterGrenadeSlot) {
    const int32_t t = ThrownType(*this);
    return t < kSoldierAmmoTypes && magazines[kRosterGrenadeSlot][t] > 0;
  }
  if (s < 0 || s > 2 || !IsWeaponInstanceIndex(weapon_slot[s])) return false;
  const weapon_instance* instance = weapon_instance_table[weapon_slot[s]];
  return instance && (instance->flags & kWeaponLoaded) && instance->magazine_rounds > 0;
}

// Takes one shot from the active weapon and returns what is left of the type now loaded, spares
// included. Close combat, or a weapon without a table row, returns 1 and uses nothing up. With
// holdFollowUp the next action is kept in held_after_round instead of being queued.
int32_t soldier::expend_round(weapon_instance* instance, bool holdFollowUp) {
  const int32_t s = get_active_weapon_slot();
  if (s == kRosterCloseCombatSlot) return 1;
  if (s == kRosterGrenadeSlot) {
    const int32_t t = ThrownType(*this);
    // No grenade of the type left: nothing is thrown, and the count stays.
    if (t >= kSoldierAmmoTypes || magazines[kRosterGrenadeSlot][t] <= 0) return 0;
    TellRoundsSpent(index, t, 1);
    return --magazines[kRosterGrenadeSlot][t];
  }
  const weapon_facts* row = instance ? WeaponRowAt(instance->weapon) : nullptr;
  if (!row || s < 0 || s >= kSoldierAmmoSlots) return 1;
  const int32_t before = instance->flags & kWeaponLoaded ? instance->magazine_rounds : 0;
  // The watch hears no more than the magazine held: with 2 rounds left and 3 per shot it is told
  // 2. This has to happen before the subtraction and before a reload changes the loaded type.
  TellRoundsSpent(index, instance->loaded_type, std::clamp(row->words[kWeaponRoundsPerShot], 0, std::max(before, 0)));
  instance->magazine_rounds -= row->words[kWeaponRoundsPerShot];
  if (instance->magazine_rounds <= 0) {
    // A requested change of ammunition takes effect here, once the magazine has run empty, and
    // only if a magazine of that type is in stock. Otherwise the old type is loaded again.
    const int32_t next = instance->requested_type;
    if (next >= 0 && next < kSoldierAmmoTypes && magazines[s][next] > 0) instance->loaded_type = next;
    const int32_t t = instance->loaded_type;
    if (t >= 0 && t < kSoldierAmmoTypes && magazines[s][t] > 0) {
      load_magazine(*instance, s, t, holdFollowUp);
      // The burst goes on with the type now loaded: its next round flies as
      // what it is, and is counted so.
      if (fire.ammo != t) {
        fire.ammo = t;
        if (active_ammo_type >= 0) active_ammo_type = t;
        fire.effect_at_range = WeaponEffectAtRange(instance->weapon, t, fire.range);
      }
    } else {
      // Nothing is left to load, so the weapon is put into a plain empty state. A loaded type of
      // -1 also makes the spare count below come out as 0.
      instance->magazine_rounds = 0;
      instance->loaded_type = -1;
      instance->flags = static_cast<uint8_t>(instance->flags & ~kWeaponLoaded);
      instance->requested_type = -1;
      if (holdFollowUp) {
        held_after_round = 1;
      } else {
        queue_action(1, -1, 0, 0);
      }
    }
  }
  // Read again because the reload above may have switched the type or cleared it.
  const int32_t t = instance->loaded_type;
  const int32_t spare = (t >= 0 && t < kSoldierAmmoTypes) ? magazines[s][t] : 0;
  return instance->magazine_rounds + spare * row->words[kWeaponMagazineSize];
}

// Moves one magazine from the stock into the weapon and fails without changing anything if there
// is none. The weapon's count is set to a full magazine, not added to, so rounds still in it are
// not kept.
bool soldier::load_magazine(weapon_instance& instance, int32_t slot, int32_t type, bool holdFollowUp) {
  const weapon_facts* row = WeaponRowAt(instance.weapon);
  if (!row || slot < 0 || slot >= kSoldierAmmoSlots || slot == kRosterGrenadeSlot || type < 0 ||
      type >= kSoldierAmmoTypes || magazines[slot][type] <= 0)
    return false;
  // The reload action is for men on foot with a forced weapon slot and a class code other than 9;
  // for the others the magazine changes without an action.
  if (active_weapon_slot >= 0 && unit_class_code != kNoWeaponClassCode && crew_role == 0) {
    if (holdFollowUp) {
      held_after_round = kActionReload;
    } else {
      queue_action(kActionReload, -1, 0, 0);
    }
  }
  instance.loaded_type = type;
  instance.magazine_rounds = row->words[kWeaponMagazineSize];
  instance.flags = static_cast<uint8_t>(instance.flags | kWeaponLoaded);
  --magazines[slot][type];
  // A crewman's mount weapon draws on its vehicle's rounds.
  if (crew_role != 0 && slot == 0) {
    struct vehicle* record = get_vehicle();
    // crew_position is a flat index: the quotient is the mount and the remainder the place on it,
    // the same layout that place_crewman uses.
    if (record && crew_position >= 0)
      record->use_ammo(1, type, crew_position / kMountPositions, crew_position % kMountPositions);
  }
  return true;
}

// The reverse of load_magazine. An empty weapon only has its state cleared and succeeds. The stock
// counts whole magazines, so a partly used one cannot go back: with 5 of 8 rounds left the result
// is false and the weapon stays loaded.
bool soldier::unload_magazine(weapon_instance& instance, int32_t slot) {
  if (!(instance.flags & kWeaponLoaded) || instance.magazine_rounds <= 0) {
    instance.flags = static_cast<uint8_t>(instance.flags & ~kWeaponLoaded);
    instance.magazine_rounds = 0;
    return true;
  }
  const weapon_facts* row = WeaponRowAt(instance.weapon);
  const int32_t type = instance.loaded_type;
  if (!row || slot < 0 || slot >= kSoldierAmmoSlots || slot == kRosterGrenadeSlot || type < 0 ||
      type >= kSoldierAmmoTypes || instance.magazine_rounds < row->words[kWeaponMagazineSize])
    return false;
  ++magazines[slot][type];
  // Gives back to the vehicle the magazine that load_magazine charged to it, hence the count of
  // -1.
  if (crew_role != 0 && slot == 0) {
    struct vehicle* record = get_vehicle();
    if (record && crew_position >= 0)
      record->use_ammo(-1, type, crew_position / kMountPositions, crew_position % kMountPositions);
  }
  instance.magazine_rounds = 0;
  instance.flags = static_cast<uint8_t>(instance.flags & ~kWeaponLoaded);
  return true;
}

void soldier::queue_relative_move(bool relative, int32_t kind, int32_t turn, const RwV3d& offset) {
  orders.AddRelativeMove(relative, kind, turn, position, offset);
}

// A request to append is honoured only when the last order in the list is a move; the group and
// defend orders below follow the same rule.
void soldier::queue_point_order(bool append, int32_t kind, int32_t turn, const RwV3d& point) {
  orders.AddPointOrder(append && orders.LastIsMove(), kind, turn, point);
}

void soldier::queue_group_order(bool append, int32_t kind, int32_t turn, int32_t targetGroup) {
  orders.AddGroupOrder(append && orders.LastIsMove(), kind, turn, targetGroup);
}

void soldier::queue_defend_order(bool append, int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc) {
  orders.AddDefendOrder(append && orders.LastIsMove(), kind, turn, facing, radius, arc);
}

// Derives the class word from the rank, so it must run again whenever the rank, crew role or team
// changes. Rank 7 and up gives 4 for everyone; below that, crewmen get 2 up to rank 4 and 5 for
// ranks 5-6, and the rest get 0 and 1 for the same ranks. Vehicles have their rank reset to 0 and
// the class set to -1.
void soldier::update_facts_class() {
  if (is_vehicle_unit()) {
    facts.words[kUnitFactsRank] = 0;
    facts.words[kFactsClassOfRank] = -1;
    return;
  }
  const int32_t rank = facts.words[kUnitFactsRank];
  // A crewman is mounted, or joins a vehicle's crew team.
  const struct team* own = IsUnitIndex(team) ? team_table[team] : nullptr;
  const bool crewman = crew_role != 0 || (own && own->is_vehicle_team());
  if (rank >= 7) {
    facts.words[kFactsClassOfRank] = 4;
  } else if (crewman) {
    facts.words[kFactsClassOfRank] = rank < 5 ? 2 : 5;
  } else {
    facts.words[kFactsClassOfRank] = rank > 4 ? 1 : 0;
  }
}

// Fills words 8-14 from the unit class row and then adds rank, group quality and a random spread.
// A word 9 of 500 with rank 3, quality 5 and a roll of -40 becomes 500 + 60 + 75 - 40 = 595.
void soldier::complete_facts() {
  const int32_t level = facts.words[kUnitFactsRank] * 20;
  int32_t quality = 0;
  if (IsUnitIndex(group) && group_table[group] && Group_data_base) {
    const int32_t row = group_table[group]->name_record.id;
    if (row >= 0 && row < Group_data_base->count) {
      const int32_t q = Group_data_base->rows[row].words[kGroupQuality];
      if (q >= 0 && q <= kGroupMaxQuality) quality = kQualityBonus[q];
    }
  }
  const int32_t unitClass = facts.words[kUnitFactsUnitClass];
  if (Unit_data_base && unitClass >= 0 && unitClass < Unit_data_base->count) {
    // Overwrites rather than adds, so with a valid unit class a repeated call does not pile up
    // bonuses.
    for (int32_t w = 8; w <= 14; ++w) facts.words[w] = Unit_data_base->facts[unitClass].words[w];
    morale = target_record[1] = facts.words[kFactsMorale];
  }
  // With variation off the plain class values stand: neither rank nor quality is added, and no
  // random numbers are used up.
  if (GetBattleOptionsHooks().variationOff()) return;
  for (int32_t w = 8; w <= 14; ++w) {
    // Two random numbers are drawn for each word, first the size from 0 to 149 and then the sign,
    // so changing the loop shifts every later draw from this generator.
    const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(platform::Rand()) % kFactSpread);
    const int32_t signed_r = (platform::Rand() & 1) ? r : -r;
    // Words 8, 12 and 13 take the rank and the spread but not the group's quality.
    const bool withQuality = w == 9 || w == 10 || w == 11 || w == 14;
    facts.words[w] += (withQuality ? quality : 0) + level + signed_r;
    // Morale is held in three places that must agree, so the copies are refreshed as soon as its
    // word changes.
    if (w == kFactsMorale) morale = target_record[1] = facts.words[kFactsMorale];
  }
}

// This soldier takes over the survivor's identity. A missing, captured, wounded, incapacitated or
// dead survivor, or one that is not infantry, is replaced by a newly made man instead.
void soldier::carry_over(const soldier* survivor, bool keepRank) {
  if (!survivor || survivor->unit_kind != kUnitKindInfantry || survivor->condition == kConditionWounded ||
      survivor->condition == kConditionIncapacitated || survivor->condition == kConditionDead || survivor->captured) {
    make_replacement();
    return;
  }
  const String name = survivor->get_name();
  // Saved around set_name and written back, so the class data is unchanged whatever set_name does
  // to it.
  const unit_data keptClassData = class_data;
  set_name(name);
  class_data = keptClassData;
  // keepRank refers to the rank this soldier already has; without it the survivor's rank is taken.
  if (!keepRank) facts.words[kUnitFactsRank] = survivor->facts.words[kUnitFactsRank];
  // Copied as they stand: the survivor's values already contain rank, quality and spread, and
  // going through complete_facts would roll them anew.
  for (int32_t w = 8; w <= 14; ++w) facts.words[w] = survivor->facts.words[w];
  for (int32_t w = kFactsTallyFirst; w < kFactsTallyFirst + kFactsTallyCount; ++w)
    facts.words[w] = survivor->facts.words[w];
  for (int32_t w = kFactsMedalFirst; w < kFactsMedalFirst + kFactsMedalCount; ++w)
    facts.words[w] = survivor->facts.words[w];
  condition = kConditionFit;
  captured = false;
}

// Makes a new man in the same place: a fresh name and personal values, with tallies and medals at
// zero. The rank word is not touched here, and complete_facts uses it as it stands.
void soldier::make_replacement() {
  stream_format = 0;
  char name[kSoldierNameSize] = {};
  PickSoldierName(name_list, name);
  set_name(String(name));
  complete_facts();
  for (int32_t w = kFactsTallyFirst; w < kFactsTallyFirst + kFactsTallyCount; ++w) facts.words[w] = 0;
  for (int32_t w = kFactsMedalFirst; w < kFactsMedalFirst + kFactsMedalCount; ++w) facts.words[w] = 0;
  condition = kConditionFit;
  captured = false;
}

void soldier::award_medal(int32_t medal) {
  if (medal < 0 || medal >= kMedalKinds) return;
  ++facts.words[kFactsMedalFirst + medal];
  const scenario* battle = GetCurrentScenario();
  soldier* copy = battle ? battle->find_copied_soldier(index) : nullptr;
  // The battle's copy of the soldier receives the same changes, so that both records agree on
  // medals and gain.
  if (copy) ++copy->facts.words[kFactsMedalFirst + medal];
  if (medal >= 5) return;
  // The gain shrinks as morale nears 1000. Medal 0 at morale 600 adds 100 * 400 / 1000 = 40; a
  // second one at 640 adds 36.
  const int32_t increment = kMedalWeight[medal] * (1000 - facts.words[kFactsMorale]) / 1000;
  facts.words[kFactsMedalGain] = increment;
  facts.words[kFactsMorale] += increment;
  if (copy) {
    copy->facts.words[kFactsMedalGain] = increment;
    // Adds the gain worked out from this soldier's morale instead of computing one from the copy's
    // own.
    copy->facts.words[kFactsMorale] += increment;
  }
  // When the list is full the oldest award is dropped to make room. Its gain can then no longer be
  // taken back by revoke_medal.
  if (medal_award_count == kMedalAwardsKept) {
    std::copy(medal_awards + 1, medal_awards + kMedalAwardsKept, medal_awards);
    --medal_award_count;
  }
  medal_awards[medal_award_count++] = MedalAward{medal, increment};
}

// Undoes award_medal using the gain recorded at the time, since recomputing it from today's morale
// would give another number. Medal 5 has no gain and only its count drops.
void soldier::revoke_medal(int32_t medal) {
  if (medal < 0 || medal >= kMedalKinds) return;
  --facts.words[kFactsMedalFirst + medal];
  const scenario* battle = GetCurrentScenario();
  soldier* copy = battle ? battle->find_copied_soldier(index) : nullptr;
  if (copy) --copy->facts.words[kFactsMedalFirst + medal];
  if (medal >= 5) return;
  // The newest award of this medal gives back what it added; a medal whose
  // award is not known here gives back nothing.
  int32_t increment = 0;
  // Searches from the newest entry back: after gains of 40 and 36 for the same medal, the first
  // revocation takes 36 and the next 40.
  for (int32_t i = medal_award_count - 1; i >= 0; --i) {
    if (medal_awards[i].medal != medal) continue;
    increment = medal_awards[i].increment;
    // Closes the gap so that the remaining awards stay in order of age, which both this search and
    // the dropping of the oldest rely on.
    std::copy(medal_awards + i + 1, medal_awards + medal_award_count, medal_awards + i);
    --medal_award_count;
    break;
  }
  // The gain word holds the last change with its sign, so a loss is stored as a negative number,
  // or as 0 if the award was not found.
  facts.words[kFactsMedalGain] = -increment;
  facts.words[kFactsMorale] -= increment;
  if (copy) {
    copy->facts.words[kFactsMedalGain] = -increment;
    copy->facts.words[kFactsMorale] -= increment;
  }
}
