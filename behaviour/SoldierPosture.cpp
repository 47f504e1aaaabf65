// A soldier's posture, chosen every 5 seconds while it thinks: an
// infantryman lies down or crouches by its weapon, its danger and the enemy's
// nearness; the crew of an open vehicle closes up or shows itself by its
// group's order. Lock-step: no draws.
#include "battle/ChebyshevDistance.h"
#include "battle/GameClock.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/SoldierOrders.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"

using namespace soldier_orders;

namespace {

constexpr uint32_t kPosturePeriodMs = 5000;
constexpr int64_t kContactSettleMs = 30000;
constexpr int32_t kExposedBelow = 200;
constexpr int32_t kDangerAbove = 500;
constexpr int32_t kEnemyNear = 50;
constexpr int32_t kNoEnemy = 99999;
constexpr int32_t kHatchSound = 704;
constexpr int32_t kProne = 0;
constexpr int32_t kCrouching = 1;

// The group has made contact within the last 30 seconds of game clock.
bool RecentContact(const full_group& g) {
  // The sum is made in 64 bits, so a late contact_time cannot overflow. Contact made at 60000 ms
  // counts as recent up to 89999.
  return GameClockMs() < static_cast<int64_t>(g.contact_time) + kContactSettleMs;
}

// The stance a weapon is best fired from: -1 when the weapon does not say.
int32_t WeaponStance(int32_t weapon) {
  if (IsWeaponGroup2(weapon) || IsWeaponGroup5(weapon)) return kProne;
  if (IsWeaponGroup1(weapon) || IsWeaponGroup3(weapon) || IsWeaponGroup4(weapon) || IsWeaponGroup6(weapon))
    return kCrouching;
  // The caller takes -1 as no preference and lets danger and the enemy's nearness decide.
  return -1;
}

void SetFiguresShown(soldier& s, vehicle& v, bool shown) {
  // Orders are weighed again every five seconds; leaving when nothing changes keeps the sound to
  // real changes.
  if (v.figures_shown == shown) return;
  v.figures_shown = shown;
  if (TheSoundPlayer) TheSoundPlayer->PlaySound(kHatchSound, s.position, false, true, -1);
}

}  // namespace

// Restarts its timer before choosing, so a posture that could not be changed also waits a full
// period. True means nothing was refused; a false from the vehicle's choice passes into think's
// result.
bool soldier::choose_posture() {
  if (posture_timer.Elapsed() < posture_timer.period) return true;
  posture_timer.period = kPosturePeriodMs;
  posture_timer.Start();
  if (unit_kind == kUnitKindInfantry && crew_role != 1) return choose_infantry_posture();
  const struct vehicle* v = get_vehicle();
  if (unit_kind == 2 && v && v->hatch_setting == 1) return choose_vehicle_posture();
  return true;
}

bool soldier::choose_infantry_posture() {
  // A move or turn, under way or queued, goes first; the posture is weighed again next period.
  if (IsTurnOrMoveAction(current_action) || find_action(kActionMove) != -1 || find_action(kActionTurn) != -1)
    return true;
  if (find_action_arg(kRequestStanceTransition) != -1) return true;
  const int32_t number = anim.current_anim_number;
  if (number == 23 || number == 40 || number == 42) return true;
  int32_t wanted = -1;
  if (closing || current_action == kActionCloseCombat || find_action(kActionCloseCombat) != -1) {
    // Closing with the enemy only brings a prone man up to a crouch; any other stance is kept.
    if (anim.stance != kProne) return true;
    wanted = kCrouching;
  } else {
    wanted = WeaponStance(weapon_index(get_active_weapon_slot()));
  }
  if (wanted < 0) {
    const full_group* g = GroupAt(group);
    // The scan of the groups comes after the two cheap tests and is skipped when either holds. The
    // limits are strict: exposure 200, danger 500 and distance 50 leave him crouching.
    const bool lieLow = exposure < kExposedBelow || danger > kDangerAbove ||
                        nearest_enemy_group_distance() < kEnemyNear || (g && RecentContact(*g));
    wanted = lieLow ? kProne : kCrouching;
  }
  if (wanted != anim.stance) StanceState::ChangeStance(*this, wanted);
  return true;
}

bool soldier::choose_vehicle_posture() {
  struct vehicle* v = get_vehicle();
  full_group* g = GroupAt(group);
  if (unit_kind != 2 || !g || !v || v->hatch_setting != 1) return false;
  const int32_t category = GroupCategory(*g);
  if (category != 11 && category != 12 && category != 13 && category != 19) return false;
  AIGroupOrder order;
  if (!g->get_current_order(order, false)) return false;
  const int32_t kind = order.kind;
  const bool fire = kind >= kOrderFireSmoke && kind <= kOrderFireAtPoint;
  const bool defend = kind >= kOrderDefend && kind <= kOrderHide;
  // Stays -1 for an attack on a group not in action, which counts as under 100 below and closes
  // the crew up.
  int32_t d = -1;
  if (kind == kOrderFireSmoke || kind == kOrderFireAtPoint) {
    d = ChebyshevDistance(position, order.arrival_point);
  } else if (kind == kOrderAttackGroup) {
    const full_group* target = GroupAt(order.target_group);
    if (target && target->state == kGroupInAction) d = ChebyshevDistance(position, target->centre);
  } else if (defend) {
    // For a defence this is the ordered radius, not a distance to an enemy.
    d = order.radius;
  }
  // Tested first, so recent contact hides the crew even in an assault move. Between the limits
  // nothing changes: a fire order at 150 keeps the figures as they were, which stops flicker
  // around a single limit.
  if (RecentContact(*g) || kind == kOrderSneak || (fire && d < 100)) {
    SetFiguresShown(*this, *v, false);
  } else if (kind == kOrderMoveAssault || (defend && d >= 101) || (fire && d >= 201)) {
    SetFiguresShown(*this, *v, true);
  }
  return true;
}

int32_t soldier::nearest_enemy_group() const {
  const scenario* battle = GetCurrentScenario();
  const int32_t count = battle && battle->num_groups > 0 ? battle->num_groups : 0;
  int32_t best = -1;
  int32_t bestDistance = 0;
  for (int32_t i = 0; i < count && i < kUnitTableSize; ++i) {
    const full_group* g = group_table[i];
    if (!g || g->side == side || g->state != kGroupInAction) continue;
    const int32_t d = ChebyshevDistance(position, g->centre);
    // The first group found is taken whatever its distance; after that only a strictly nearer one
    // replaces it, so the lower index wins a tie.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int32_t soldier::nearest_enemy_group_distance() const {
  const int32_t g = nearest_enemy_group();
  // With no enemy group in action the answer is far above any nearness limit, so callers need no
  // separate test.
  return g >= 0 ? ChebyshevDistance(position, group_table[g]->centre) : kNoEnemy;
}
