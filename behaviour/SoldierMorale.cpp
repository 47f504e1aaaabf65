// A soldier's slow-moving states, kept while it thinks: the danger it feels,
// its ammunition (the low and out-of-ammunition messages and what it takes
// from fallen comrades), the expiry of being under fire, and its stress
// level, moved by a timed morale roll. Lock-step: the morale roll draws two
// or three numbers, in the order below; integer arithmetic truncates.
#include "battle/BattleMessageHooks.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/ChebyshevDistance.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/weapon_instance.h"
#include "behaviour/DangerMap.h"
#include "behaviour/SoldierOrders.h"
#include "core/Geometry.h"
#include "platform/crt/Random.h"

using namespace soldier_orders;

namespace {

// Indexed by stress level 0 to 6, in thousandths of the soldier's base morale. Levels 0 and 1 lie
// above the base, levels 4 to 6 below it.
constexpr int32_t kMoraleFactor[7] = {1100, 1050, 1000, 1000, 900, 800, 700};
constexpr int32_t kStressFactor[7] = {900, 950, 1000, 1100, 1200, 1400, 1800};
// Chance in 1000, by current stress level, that a good roll brings recovery by one level. 100
// means one in ten, and level 0 has nothing to recover.
constexpr int32_t kRecoveryChance[7] = {0, 5, 10, 100, 100, 50, 50};
constexpr int32_t kGroupQualityFactor[4] = {500, 750, 1000, 1500};
// Shares its index, a leadership value capped at 7, with kLeaderBonus. Entry 0 goes unused, since
// leader_bonus passes over values of 0 or less.
constexpr float kLeaderRange[8] = {0.0f, 10.0f, 20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f};
constexpr int32_t kLeaderBonus[8] = {0, 100, 150, 200, 250, 300, 350, 400};
constexpr int32_t kMoraleBaseWord = 9;
constexpr int32_t kLeadershipWord = 7;
constexpr int32_t kMaxLevel = 6;
constexpr uint32_t kMoraleUnderFirePeriodMs = 120000;
constexpr uint32_t kResupplyPeriodMs = 120000;
constexpr uint32_t kThinkPeriodMs = 10000;
constexpr int32_t kScavengeDistance = 10;
constexpr uint8_t kWeaponBurst = 0x02;
constexpr int32_t kCarriedItems = 5;
constexpr int32_t kMoraleSmokeType = 3;

// Capped at the table size, so the loops below can index soldier_table directly. Without a battle
// they run zero times.
int32_t SoldierCount() {
  const scenario* battle = GetCurrentScenario();
  if (!battle || battle->num_soldiers < 0) return 0;
  return battle->num_soldiers < kUnitTableSize ? battle->num_soldiers : kUnitTableSize;
}

weapon_instance* InstanceOfSlot(const soldier& s, int32_t slot) {
  if (slot < 0 || slot > 2) return nullptr;
  const int32_t index = s.weapon_slot[slot];
  return IsWeaponInstanceIndex(index) ? weapon_instance_table[index] : nullptr;
}

// Magazines of the slot that count toward its ammunition: every type but
// smoke.
int32_t CountMagazines(const soldier& s, int32_t slot) {
  int32_t c = 0;
  for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
    if (type != kMoraleSmokeType) c += s.magazines[slot][type];
  }
  return c;
}

int32_t WeaponIdOfInstance(const weapon_instance& instance) {
  const weapon_facts* row = WeaponRowAt(instance.weapon);
  return row ? row->words[kWeaponId] : -1;
}

// Moves up to what the taker lacks of its load; true when anything moved.
bool Take(int32_t& own, int32_t load, int32_t& donor) {
  if (own >= load || donor <= 0) return false;
  // The smaller of stock and shortfall: own 2, load 6 and donor 3 moves 3, leaving 5 and 0.
  const int32_t n = donor < load - own ? donor : load - own;
  own += n;
  donor -= n;
  return true;
}

}  // namespace

// A soldier who is not able keeps his last danger, ammunition flags and under-fire count, because
// nothing below runs for him.
bool soldier::danger_upkeep() {
  if (!is_able()) return true;
  // The danger of its cell for its side; none off the map or for a side
  // the map does not keep.
  const DangerCell* cell = TheDangerMap ? TheDangerMap->Cell(danger_cell) : nullptr;
  danger = cell && side >= 0 && side < kDangerSides ? cell->current[side] : 0;
  check_ammunition();
  if (RunOut(under_fire_watch)) {
    under_fire_count = 0;
    under_fire_watch.period = kMoraleUnderFirePeriodMs;
    under_fire_watch.Start();
  }
  // The combat timer is not restarted here, unlike the soldier's own watch above.
  if (full_group* g = GroupAt(group); g && RunOut(g->combat_timer)) g->attacked = 0;
  return true;
}

bool soldier::check_ammunition() {
  const int32_t s = default_weapon_slot;
  // Slots 3 and 4 hold no weapon instance of their own.
  weapon_instance* instance = InstanceOfSlot(*this, s);
  // A threshold of zero or less exempts the weapon from both messages and from scavenging.
  if (!instance || instance->low_threshold <= 0) return false;
  int32_t c = CountMagazines(*this, s);
  // Scavenging comes before the messages, so magazines found now can prevent a report. The flags
  // are also cleared here, which allows a later shortage to be reported again.
  if (instance->low_ammo || c <= instance->low_threshold) {
    if (scavenge_ammunition()) c = CountMagazines(*this, s);
    if (c > instance->low_threshold) instance->low_ammo = false;
    if (c > 0 || (instance->flags & kWeaponLoaded)) instance->out_of_ammo = false;
  }
  // The flag limits the message to one per shortage. With a threshold of 2, falling to 2 posts it,
  // staying there is silent, and only a count of 3 or more rearms it.
  if (!instance->low_ammo && c <= instance->low_threshold) {
    instance->low_ammo = true;
    GetBattleMessageHooks().postSoldierEvent(kMessageLowOnAmmunition, index);
  }
  // A weapon still loaded is not out of ammunition, even with no magazines left.
  if (!instance->out_of_ammo && c == 0 && !(instance->flags & kWeaponLoaded)) {
    instance->out_of_ammo = true;
    GetBattleMessageHooks().postSoldierEvent(kMessageOutOfAmmunition, index);
  }
  return true;
}

// Strips nearby soldiers of the same side who are no longer able, matching weapons by id rather
// than by slot. The result also covers carried items, so true does not prove that the magazine
// count rose, and check_ammunition counts again.
bool soldier::scavenge_ammunition() {
  if (unit_kind != kUnitKindInfantry || crew_role == 1) return false;
  full_group* g = GroupAt(group);
  if (!g) return false;
  const int32_t groupKind = g->get_order_kind(true);
  if (groupKind < kOrderDefend || groupKind > kOrderHide || !RunOut(resupply_watch)) return false;
  bool moved = false;
  const int32_t count = SoldierCount();
  for (int32_t i = 0; i < count; ++i) {
    soldier* donor = soldier_table[i];
    if (!donor || donor == this || donor->is_able() || donor->unit_kind != kUnitKindInfantry || donor->crew_role == 1 ||
        donor->side != side)
      continue;
    if (ChebyshevDistance(position, donor->position) >= kScavengeDistance) continue;
    for (int32_t slot = 0; slot < 3; ++slot) {
      const weapon_instance* own = InstanceOfSlot(*this, slot);
      if (!own || (own->flags & (kWeaponBurst | kWeaponUnusable))) continue;
      const int32_t id = WeaponIdOfInstance(*own);
      for (int32_t donorSlot = 0; donorSlot < 3; ++donorSlot) {
        const weapon_instance* theirs = InstanceOfSlot(*donor, donorSlot);
        if (!theirs || WeaponIdOfInstance(*theirs) != id) continue;
        for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
          // Take stands left of the || on purpose: the other way round, the first success would
          // short-circuit every later transfer.
          moved = Take(magazines[slot][type], magazine_load[slot][type], donor->magazines[donorSlot][type]) || moved;
        }
      }
    }
    for (int32_t item = 0; item < kCarriedItems; ++item) {
      moved = Take(carried_items[item], carried_item_loads[item], donor->carried_items[item]) || moved;
    }
  }
  // Restarted even when nothing was found, so a fruitless walk over all soldiers also waits out
  // the full period.
  resupply_watch.period = kResupplyPeriodMs;
  resupply_watch.Start();
  return moved;
}

bool soldier::morale_check() {
  bool result = true;
  const full_group* g = GroupAt(group);
  const scenario* battle = GetCurrentScenario();
  // A group at any level other than 0 or 1 suspends its members' rolls.
  const bool groupSteady = !g || GroupMorale(*g) == 0 || GroupMorale(*g) == 1;
  const bool frozen = GetBattleOptionsHooks().moraleFrozen() || (battle && battle->training);
  if (groupSteady && is_able() && unit_kind == kUnitKindInfantry && !frozen) {
    int32_t m = morale;
    const int32_t b = leader_bonus();
    if (b != 0) m = (b + 1000) * m / 1000;
    // A soldier without a group counts as of average quality.
    const int32_t quality = g ? GroupQuality(*g) : -1;
    m = m * (quality >= 0 ? kGroupQualityFactor[quality] : 1000) / 1000;
    m -= danger;
    // Separate statements fix the order of the draws, which a single expression would not. The
    // first is subtracted and the second added, giving a swing of -199 to 199.
    const int32_t r1 = platform::Rand();
    const int32_t r2 = platform::Rand();
    m += r2 % 200 - r1 % 200;
    const int32_t current = morale_level < 0 ? 0 : (morale_level > kMaxLevel ? kMaxLevel : morale_level);
    int32_t level = morale_level;
    // With morale 800, a quality factor of 750 and danger 700, m is 600 - 700 = -100, and a swing
    // of 50 leaves -50, so stress rises one level. From 0 to 400, half of morale, nothing changes.
    // Above that, recovery is possible.
    if (m < 0) {
      level = current + 1 > kMaxLevel ? kMaxLevel : current + 1;
    } else if (m > morale / 2) {
      // Drawn even at level 0, where the chance is 0, so the number of draws depends on m alone
      // and not on the level.
      const int32_t r3 = platform::Rand() % 1000;
      int32_t chance = kRecoveryChance[current];
      if (crew_role == 1 && current <= 2) chance /= 2;
      if (r3 < chance) level = current - 1 < 0 ? 0 : current - 1;
    }
    if (level != morale_level) result = set_stress_level(level);
  }
  // Restarted on every path, including when no roll was made.
  orders.morale.timer.period = kThinkPeriodMs;
  orders.morale.timer.Start();
  return result;
}

// An out-of-range level is refused before anything is written, which also protects the table
// look-ups.
bool soldier::set_stress_level(int32_t level) {
  if (level < 0 || level > kMaxLevel) return false;
  morale_level = level;
  orders.morale.previous = orders.morale.level;
  orders.morale.level = level;
  // Computed from the base word, not from current morale, so repeated changes do not compound. A
  // base of 1000 gives 800 at level 5 and 900 again at level 4.
  morale = kMoraleFactor[level] * facts.words[kMoraleBaseWord] / 1000;
  morale_copy = morale;
  stress_factor = kStressFactor[level];
  return true;
}

// Takes the bonus of the highest leadership within its own range. Bonuses do not add up, and the
// soldier himself is not excluded.
int32_t soldier::leader_bonus() const {
  int32_t best = 0;
  int32_t bonus = 0;
  const int32_t count = SoldierCount();
  for (int32_t i = 0; i < count; ++i) {
    const soldier* leader = soldier_table[i];
    if (!leader || !leader->is_able() || leader->unit_kind != kUnitKindInfantry || leader->side != side) continue;
    int32_t l = leader->facts.words[kLeadershipWord];
    if (l > 7) l = 7;
    if (l <= best) continue;
    // best moves only when the leader is in range, so a strong but distant one does not hide a
    // weaker one nearby. Leadership 3 reaches to 30 inclusive and gives 200.
    if (ChebyshevDistanceF(leader->position, position) <= kLeaderRange[l]) {
      bonus = kLeaderBonus[l];
      best = l;
    }
  }
  return bonus;
}
