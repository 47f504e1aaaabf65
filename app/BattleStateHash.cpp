/*
 * Folds the running battle into one 64-bit number by feeding the fields of its records, one 32-bit
 * word at a time, through a single running hash. BattleStateHash takes soldiers and vehicles by
 * table index, teams and groups along the scenario's lists, then the outcome and the states of
 * both random generators. The order of the words is part of the result, so two machines can
 * compare their numbers only when both run the same sequence of calls.
 */
#include "app/BattleStateHash.h"

#include <bit>

#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "core/Fnv.h"
#include "platform/crt/Random.h"
#include "platform/kit/Random.h"

namespace app {

namespace {

// The battle's state, word by word.
class Hasher {
 public:
  void Word(uint32_t value) { hash_.Add(value); }
  // The cast wraps modulo 2^32, so -1 goes in as 0xFFFFFFFF and different integers stay different
  // words.
  void Int(int32_t value) { Word(static_cast<uint32_t>(value)); }
  void Flag(bool value) { Word(value ? 1u : 0u); }
  // Takes the bit pattern and not the value, so nothing is rounded away: even 0.0f and -0.0f,
  // which compare equal, give different words.
  void Float(float value) { Word(std::bit_cast<uint32_t>(value)); }
  void Point(const RwV3d& p) {
    Float(p.x);
    Float(p.y);
    Float(p.z);
  }
  void Orders(const AIGroupOrderList& orders) {
    Int(orders.count);
    Int(orders.current);
    Flag(orders.standing_order.valid);
    Int(orders.standing_order.kind);
    Int(orders.morale.level);
    Flag(orders.at_objective);
  }
  uint64_t Get() const { return hash_.Value(); }

 private:
  Fnv1a hash_;
};

void HashSoldier(Hasher& h, const soldier& s) {
  h.Int(s.index);
  h.Int(s.GetChecksum());
  h.Point(s.position);
  h.Float(s.facing);
  h.Float(s.wanted_heading);
  h.Point(s.personal_destination);
  h.Int(s.condition);
  h.Int(s.shown_condition);
  h.Int(s.status);
  h.Int(s.morale_level);
  h.Int(s.morale);
  h.Int(s.current_action);
  for (const ActionEntry& e : s.action_queue) {
    h.Int(e.kind);
    h.Int(e.delay);
  }
  h.Int(s.waypoint_index);
  h.Int(s.waypoint_count);
  h.Int(s.move_mode);
  h.Flag(s.spotted);
  h.Flag(s.captured);
  h.Flag(s.surrendered);
  h.Int(s.fate);
  h.Int(s.hit_count);
  h.Int(s.active_weapon_slot);
  h.Int(s.active_ammo_type);
  h.Int(s.burst);
  h.Int(s.next_shot_ms);
  h.Flag(s.engage);
  // The target goes in as its index, because a pointer's value differs between machines and runs;
  // -1 stands for no target.
  h.Int(s.target_ptr ? s.target_ptr->index : -1);
  for (int32_t word : s.target_record) h.Int(word);
  for (const auto& slot : s.magazines) {
    for (int32_t rounds : slot) h.Int(rounds);
  }
  h.Int(s.under_fire_count);
  h.Int(s.danger);
  h.Int(s.anim.current_anim_id);
  h.Orders(s.orders);
}

void HashTeam(Hasher& h, const team& t) {
  h.Int(t.index);
  h.Int(t.state);
  h.Int(t.member_count);
  h.Point(t.centre);
  h.Point(t.deployment_point);
  h.Float(t.enemy_heading);
  h.Int(t.waypoint_count);
  // Only the waypoints in use count, so leftovers behind them cannot make two equal teams differ.
  // The second test ends the loop at the capacity when the count is larger.
  for (int32_t w = 0; w < t.waypoint_count && w < kWaypointCapacity; ++w) h.Point(t.waypoints[w].point);
  h.Int(t.smoke_rounds);
  for (const FireOrderEntry& f : t.fire_orders) {
    h.Int(f.kind);
    h.Point(f.target_position);
    h.Int(f.target_team);
  }
  h.Orders(t.orders);
}

void HashGroup(Hasher& h, const full_group& g) {
  h.Int(g.own_index);
  h.Int(g.GetChecksum());
  h.Int(g.state);
  h.Point(g.centre);
  h.Int(g.able_count);
  h.Int(g.effective_strength);
  h.Float(g.threat_heading);
  h.Orders(g.orders);
}

void HashVehicle(Hasher& h, const vehicle& v) {
  h.Int(v.vehicle_index);
  h.Point(v.position);
  for (float facing : v.mount_facing) h.Float(facing);
  h.Flag(v.immobilised);
  h.Flag(v.damaged);
  h.Flag(v.knocked_out);
  h.Flag(v.destroyed);
  for (bool out : v.weapon_out) h.Flag(out);
  h.Int(v.crew_alive);
  for (const auto& mount : v.ammo) {
    for (const auto& position : mount) {
      for (int32_t rounds : position) h.Int(rounds);
    }
  }
  for (int32_t post : v.crew_post) h.Int(post);
  h.Int(v.gear);
  h.Float(v.speed);
}

}  // namespace

uint64_t BattleStateHash() {
  const scenario* battle = GetCurrentScenario();
  if (!battle) return 0;
  Hasher h;
  for (int32_t i = 0; i < battle->num_soldiers; ++i) {
    // An empty slot adds no word at all; the hash tells the soldiers apart by the index each
    // record carries, not by the slot number.
    if (const soldier* s = soldier_table[i]) HashSoldier(h, *s);
  }
  for (const team* t = battle->team_list; t; t = t->next_team) HashTeam(h, *t);
  for (const full_group* g = battle->group_list; g; g = g->next_group) HashGroup(h, *g);
  for (int32_t i = 0; i < battle->num_vehicles; ++i) {
    if (const vehicle* v = vehicle_table[i]) HashVehicle(h, *v);
  }
  h.Flag(battle->defeat_decided);
  h.Int(battle->defeated_side);
  // With the generators' states included, a machine that has drawn one random number more than the
  // other shows it here even before any unit differs.
  h.Word(platform::RandState());
  const uint64_t kit = RpRandomState();
  // Word takes 32 bits, so the 64-bit state goes in as two halves, the low one first:
  // 0x0000000200000001 adds 1, then 2.
  h.Word(static_cast<uint32_t>(kit));
  h.Word(static_cast<uint32_t>(kit >> 32));
  return h.Get();
}

}  // namespace app
