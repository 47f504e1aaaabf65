#pragma once
// The battle probes' shared fixture: the demo database's soldiers, weapons,
// vehicles and ground put into small situations on the demo world and
// played through the battle model as the program runs it, each situation
// checked for what a player of the demo expects to see. Each probe plays a
// handful of seeds and prints the figures it measured on a "[probe]" line.
// The probes themselves live in the files named for what they show (fire
// and rounds, orders, marches, vehicles), each file its own suite on this
// fixture; what more than one of them uses is here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SoldierBehaviourSupport.h"
#include "battle/AIGroupOrder.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/OrderDispatcher.h"
#include "battle/PlayerHooks.h"
#include "battle/ScenarioScheduler.h"
#include "battle/SessionTurnHooks.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/DangerMap.h"
#include "behaviour/RoundWatch.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "platform/crt/Random.h"
#include "support/DemoBattlefield.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ModelBuilder.h"
#include "world/GridFrame.h"

namespace battle_probes {

using behaviour_testing::SoldierBattle;

// Group types of the demo database.
inline constexpr int32_t kUsRifleSquad = 1001;
inline constexpr int32_t kUsTankSection = 1003;
inline constexpr int32_t kUsAntitankGun = 1004;
inline constexpr int32_t kUsCarrierSquad = 1006;
inline constexpr int32_t kGeGrenadierSquad = 12001;
inline constexpr int32_t kGeMachineGunSquad = 12002;
inline constexpr int32_t kGePanzerSection = 12003;
inline constexpr int32_t kGeLauncherTeam = 12005;
inline constexpr int32_t kUsRocketTeam = 1005;
inline constexpr int32_t kGeMortarSection = 12006;

// Ground of the demo element table, and the shell hole a blast leaves.
inline constexpr int32_t kOpen = demodata::kOpenGround;
inline constexpr int32_t kDenseWoods = demodata::kDenseWoods;
inline constexpr int32_t kHouse = demodata::kHouseGround;
inline constexpr int32_t kShellHole = kShellHoleType;

// Weapons by id.
inline constexpr int32_t kGeMortar = 12050;
inline constexpr int32_t kHighExplosive = 2;
inline constexpr int32_t kArmourPiercing = 1;
inline constexpr int32_t kProbeBall = 0;
inline constexpr int32_t kSmoke = 3;
// The launchers' slot, and the shaped charge they fire.
inline constexpr int32_t kProbeLauncherSlot = 1;
inline constexpr int32_t kLauncherCharge = 2;
inline constexpr int32_t kProbeMarksmanshipWord = 10;

inline constexpr int32_t kProne = 0;
inline constexpr int32_t kCrouching = 1;
inline constexpr int32_t kStanding = 2;

// The open meadow west of the valley, south of the road: x 10-175 along this z.
inline constexpr float kMeadowZ = 285.0f;

inline constexpr float kEast = 0.5f * kPi;
inline constexpr float kWest = 1.5f * kPi;

// What one probe found over its seeds, and whether it saw what a player expects.
struct ProbeOutcome {
  std::string figures;
  bool expected = false;
};

class BattleProbes;
struct Probe {
  const char* name;
  std::function<ProbeOutcome(BattleProbes&)> run;
};

inline void PrintTo(const Probe& probe, std::ostream* out) { *out << probe.name; }

class BattleProbes : public SoldierBattle, public testing::WithParamInterface<Probe> {
 public:
  using SoldierBattle::AddGroup;
  using SoldierBattle::Battle;
  using SoldierBattle::Start;

  void SetUp() override {
    SoldierBattle::SetUp();
    battle_testing::LayDemoWorld();
    // A side's home point, taken as a direction, is where its groups face
    // when they hold: side 0 east across the meadow, side 1 west.
    PlayerHooks players = GetPlayerHooks();
    players.playerHome = [](int32_t player, int32_t* x, int32_t* z) {
      *x = player == 0 ? 100 : -100;
      *z = 0;
      return true;
    };
    SetPlayerHooks(players);
    ResetThinkScheduler();
    spotClock_ = 0;
  }
  void TearDown() override {
    SetSessionTurnHooks(SessionTurnHooks{});
    FreeRoundsInFlight();
    SetBattleOptionsHooks(BattleOptionsHooks{});
    SoldierBattle::TearDown();
  }

  // A fresh battle for the next seed.
  void Again(uint32_t seed) {
    TearDown();
    clock.now = 0;
    SetUp();
    platform::Srand(seed);
  }

  // One step of the battle as the program runs it: the rounds in flight and
  // the danger's decay, the spotting pass every 500 ms, every soldier's step,
  // then the think scheduler.
  void Step() {
    UpdateRoundsInFlight();
    TheDangerMap->Decay();
    if (clock.now >= spotClock_) {
      for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) s->spotted = false;
      for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) {
        if (s->is_able() && s->crew_role != 1) s->spot_enemies();
      }
      Battle().update_group_alerts();
      spotClock_ = clock.now + 500;
    }
    for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) s->frame_update();
    Battle().run_ai();
    clock.now += 100;
  }
  void Play(int32_t seconds) {
    for (int32_t i = 0; i < seconds * 10; ++i) Step();
  }
  // Moves the battle clock on until every round in flight has landed.
  void LandRounds() {
    for (int32_t i = 0; i < 100 && FirstRoundInFlight(); ++i) {
      UpdateRoundsInFlight();
      clock.now += 100;
    }
  }

  // Lays element type `type` over the cells of the square of half-width
  // `half` units round (x, z).
  void Lay(int32_t type, float x, float z, float half) {
    TerrainCellGrid& grid = *TheTerrainCellGrid;
    for (float cx = x - half; cx <= x + half + 0.01f; cx += GridFrameRecord::kCellSize) {
      for (float cz = z - half; cz <= z + half + 0.01f; cz += GridFrameRecord::kCellSize) {
        RwV3d cell = GridFrame.WorldToGrid(RwV3d{cx, 0.0f, cz});
        grid.ClampCell(&cell);
        grid.SetTerrainType(grid.CellIndex(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z)), type);
      }
    }
  }

  // The group's members, in group order.
  static std::vector<soldier*> Members(full_group& g) {
    std::vector<soldier*> men;
    for (soldier* s = g.first_member; s; s = s->next_in_group) men.push_back(s);
    return men;
  }
  // The group's men on foot (not a vehicle, not riding in one).
  static std::vector<soldier*> Infantry(full_group& g) {
    std::vector<soldier*> men;
    for (soldier* s : Members(g)) {
      if (!s->is_vehicle_unit() && s->crew_role == 0) men.push_back(s);
    }
    return men;
  }
  static soldier* Representative(full_group& g) {
    for (soldier* s : Members(g)) {
      if (s->is_vehicle_unit()) return s;
    }
    return nullptr;
  }

  // Puts the man at (x, z) facing `heading`, in `stance`, and keeps him so:
  // his posture is not chosen again.
  static void Stand(soldier& s, float x, float z, float heading, int32_t stance) {
    s.anim.stance = stance;
    Put(s, x, z, heading);
    s.posture_timer.period = UINT32_MAX;
    s.posture_timer.Start();
  }
  // He cannot answer: every magazine and grenade he carries is gone.
  static void Disarm(soldier& s) {
    for (auto& slot : s.magazines) {
      for (int32_t& m : slot) m = 0;
    }
    for (int32_t slot = 0; slot < 3; ++slot) {
      if (IsWeaponInstanceIndex(s.weapon_slot[slot])) {
        weapon_instance& w = *weapon_instance_table[s.weapon_slot[slot]];
        w.flags &= static_cast<uint8_t>(~kWeaponLoaded);
        w.magazine_rounds = 0;
      }
    }
  }
  static int32_t Hurt(const std::vector<soldier*>& men) {
    int32_t n = 0;
    for (const soldier* s : men) n += s->condition >= kConditionWounded ? 1 : 0;
    return n;
  }

 private:
  // The kit, so that the soldiers' models and animations load: a shot is
  // fired at its animation's fire frame.
  demodata::ModelKit kit_;
  uint32_t spotClock_ = 0;
};

// Each suite's one test: the probe plays its situation over its seeds,
// prints what it measured on a `[probe]` line and checks that it saw what a
// player expects.
inline void PlayProbe(BattleProbes& fixture, const Probe& probe) {
  const ProbeOutcome outcome = probe.run(fixture);
  std::printf("[probe] %s: %s\n", probe.name, outcome.figures.c_str());
  EXPECT_TRUE(outcome.expected) << outcome.figures;
}

inline std::string Seconds(int32_t tenths) {
  if (tenths < 0) return "never";
  std::ostringstream out;
  out << tenths / 10 << "." << tenths % 10 << " s";
  return out.str();
}

inline void LineUp(const std::vector<soldier*>& men, float x, float z, float heading, int32_t stance) {
  int32_t k = 0;
  for (soldier* s : men) {
    BattleProbes::Stand(*s, x, z - 1.25f * static_cast<float>(men.size()) + 2.5f * static_cast<float>(k++), heading,
                        stance);
  }
}

// The wounds (and worse) the men took, by the battle's soldier messages.
inline int32_t HitsThatHarmed(const std::vector<soldier*>& men) {
  int32_t n = 0;
  for (const auto& [code, who] : behaviour_testing::SoldierMessages()) {
    if (code < kMessageWounded || code > kMessageKilled) continue;
    for (const soldier* s : men) n += s->index == who ? 1 : 0;
  }
  return n;
}

// The crewman manning the vehicle's post, null for an empty post.
inline soldier* CrewAt(const vehicle& record, int32_t post) {
  const int32_t index = record.crew_post[post];
  return IsUnitIndex(index) ? soldier_table[index] : nullptr;
}

// An antitank team crouched at `x`, facing east: its men with a launcher or
// rocket tube, their grenades kept out of it, and the others unable to fire.
inline std::vector<soldier*> AntitankMen(full_group& team, float x) {
  std::vector<soldier*> men = BattleProbes::Infantry(team);
  LineUp(men, x, kMeadowZ, kEast, kCrouching);
  std::vector<soldier*> launchers;
  for (soldier* s : men) {
    if (IsWeaponInstanceIndex(s->weapon_slot[kProbeLauncherSlot])) {
      launchers.push_back(s);
      for (int32_t& grenades : s->magazines[3]) grenades = 0;
    } else {
      BattleProbes::Disarm(*s);
    }
  }
  return launchers;
}

// The German launcher team at 20 units: its two launcher men.
inline std::vector<soldier*> LauncherMen(full_group& team) { return AntitankMen(team, 20.0f); }

// The armoured group's vehicle stands at `x` on the meadow facing
// `heading`, its crew unable to answer.
inline soldier& StillArmour(full_group& armour, float x, float heading) {
  soldier& tank = *BattleProbes::Representative(armour);
  tank.set_position_and_facing(RwV3d{x, 0.0f, kMeadowZ}, heading);
  for (soldier* s : BattleProbes::Members(armour)) BattleProbes::Disarm(*s);
  return tank;
}

// The launchers' rounds, loaded and spare.
inline int32_t LauncherRounds(const std::vector<soldier*>& launchers) {
  int32_t rounds = 0;
  for (const soldier* s : launchers) rounds += s->count_rounds(kProbeLauncherSlot, kLauncherCharge);
  return rounds;
}

// The rounds the man holds for a slot's weapon of ammunition type t (every
// type for -1), read from the weapon and his spare magazines themselves,
// not from the count the game keeps.
inline int32_t RoundsHeld(const soldier& s, int32_t slot, int32_t t) {
  const weapon_instance* w =
      IsWeaponInstanceIndex(s.weapon_slot[slot]) ? weapon_instance_table[s.weapon_slot[slot]] : nullptr;
  if (!w) return 0;
  const int32_t size = Weapon_data_base->rows[w->weapon].words[kWeaponMagazineSize];
  int32_t rounds = 0;
  for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
    if (t >= 0 && type != t) continue;
    rounds += s.magazines[slot][type] * size;
    if (w->loaded_type == type && w->magazine_rounds > 0) rounds += w->magazine_rounds;
  }
  return rounds;
}

// The rounds a man holds, his grenades among them.
inline int32_t RoundsCarried(const soldier& s) {
  int32_t rounds = 0;
  for (int32_t slot = 0; slot <= 2; ++slot) rounds += RoundsHeld(s, slot, -1);
  for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) rounds += s.magazines[3][type];
  return rounds;
}

// Counts, step by step, the rounds each man fires and the bursts they come
// in: a burst is an engagement of his in which at least one round went.
class FireTally {
 public:
  explicit FireTally(std::vector<soldier*> men)
      : men_(std::move(men)),
        held_(men_.size()),
        firing_(men_.size()),
        counted_(men_.size()),
        rounds_(men_.size()),
        bursts_(men_.size()) {
    for (size_t i = 0; i < men_.size(); ++i) held_[i] = RoundsCarried(*men_[i]);
  }
  void Step(BattleProbes& p) {
    p.Step();
    for (size_t i = 0; i < men_.size(); ++i) {
      const soldier& s = *men_[i];
      if (s.fire.firing && !firing_[i]) counted_[i] = false;
      firing_[i] = s.fire.firing;
      const int32_t held = RoundsCarried(s);
      if (held < held_[i]) {
        rounds_[i] += held_[i] - held;
        if (!counted_[i]) ++bursts_[i];
        counted_[i] = true;
      }
      held_[i] = held;
    }
  }
  int32_t Rounds(size_t i) const { return rounds_[i]; }
  int32_t Bursts(size_t i) const { return bursts_[i]; }
  int32_t TotalRounds() const {
    int32_t n = 0;
    for (int32_t r : rounds_) n += r;
    return n;
  }

 private:
  std::vector<soldier*> men_;
  std::vector<int32_t> held_;
  std::vector<bool> firing_;
  std::vector<bool> counted_;
  std::vector<int32_t> rounds_;
  std::vector<int32_t> bursts_;
};

// The tank of an American tank section stands on the meadow at 20 units
// facing east; German riflemen (unable to answer) stand in the open 80
// units in front of it. The tank's group.
inline full_group& TankBeforeMen(BattleProbes& p) {
  full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
  full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 100.0f, kMeadowZ);
  p.Start();
  BattleProbes::Representative(armour)->set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
  p.Lay(kOpen, 100.0f, kMeadowZ, 12.5f);
  const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
  LineUp(theirs, 100.0f, kMeadowZ, kWest, kStanding);
  for (soldier* s : theirs) BattleProbes::Disarm(*s);
  return armour;
}

// A player's order of the class and kind for the group alone, as it comes
// due.
inline DispatchedOrder PlayerOrder(const full_group& group, DispatchedOrder::Class orderClass, int32_t kind) {
  DispatchedOrder order;
  order.order_class = orderClass;
  order.turn = 1;
  order.selection.Add(group.own_index);
  order.selection.SetCurrentGroup(group.own_index);
  order.kind = kind;
  return order;
}

// The player's FIRE order: the group attacks the target group.
inline bool OrderFireAt(const full_group& group, const full_group& target) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::AttackGroup, 0);
  order.target_group = target.own_index;
  return apply_net_order(order);
}

// The player's move order of the kind (0-2): the group's centre goes to the
// point, each man to his place in the group's shape about it.
inline bool OrderMoveTo(const full_group& group, float x, float z, int32_t kind) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::Move, kind);
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// The player's order to fire at a point on the ground.
inline bool OrderFireAtPoint(const full_group& group, float x, float z) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::AttackLocation, 0);
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// The player's order to put smoke on a point.
inline bool OrderSmokeAt(const full_group& group, float x, float z) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::AttackLocation, 1);
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// The rounds that go into the air - shells, bombs, smoke, grenades - seen
// as they are launched: each step's new rounds in flight are those that
// were not in flight before it.
class LaunchWatch {
 public:
  // One step of the battle, its launches noted.
  void Step(BattleProbes& p) {
    std::vector<round_in_flight> before;
    for (const round_in_flight* r = FirstRoundInFlight(); r; r = r->next) before.push_back(*r);
    p.Step();
    for (const round_in_flight* r = FirstRoundInFlight(); r; r = r->next) {
      bool old = false;
      for (const round_in_flight& b : before) old = old || Same(b, *r);
      if (!old) launched_.push_back(*r);
    }
  }
  // The rounds of the type launched so far by the men.
  int32_t Count(const std::vector<soldier*>& men, int32_t ammo) const {
    int32_t n = 0;
    for (const round_in_flight& r : launched_) {
      for (const soldier* s : men) n += r.shooter == s->index && r.ammo == ammo ? 1 : 0;
    }
    return n;
  }
  // Those of them aimed within `radius` units of the point.
  int32_t CountNear(const std::vector<soldier*>& men, int32_t ammo, float x, float z, float radius) const {
    int32_t n = 0;
    for (const round_in_flight& r : launched_) {
      if (r.ammo != ammo || std::hypot(r.to.x - x, r.to.z - z) > radius) continue;
      for (const soldier* s : men) n += r.shooter == s->index ? 1 : 0;
    }
    return n;
  }

 private:
  // A round in flight is known by where it flies from and to, what it is
  // and who fired it: a round launched where another landed in the same
  // step differs from it at least in its aim.
  static bool Same(const round_in_flight& a, const round_in_flight& b) {
    return a.shooter == b.shooter && a.weapon == b.weapon && a.ammo == b.ammo && a.from.x == b.from.x &&
           a.from.z == b.from.z && a.to.x == b.to.x && a.to.z == b.to.z;
  }
  std::vector<round_in_flight> launched_;
};

// The group's current order is of the kind.
inline bool OnOrder(const full_group& group, int32_t kind) {
  AIGroupOrder order;
  return group.peek_current_order(order) && order.kind == kind;
}

// Every man's shots as the battle's watches tell them: the shots his
// rounds went in (with the rounds and their types, in order), the hit
// rolls his shots made, and the rounds he launched (shells, bombs,
// rockets), read off the rounds in flight after every step.
class ShotLedger {
 public:
  struct Man {
    int32_t shots = 0;
    int32_t rounds = 0;
    int32_t rolls = 0;
    int32_t launches = 0;
    std::vector<int32_t> typesSpent;
    std::vector<int32_t> typesLaunched;
  };
  ShotLedger() {
    Men().clear();
    SetRoundWatch(RoundWatch{[](int32_t shooter, int32_t type, int32_t rounds) {
                               Man& m = Men()[shooter];
                               ++m.shots;
                               m.rounds += rounds;
                               m.typesSpent.push_back(type);
                             },
                             [](int32_t shooter) { ++Men()[shooter].rolls; }});
  }
  ~ShotLedger() { SetRoundWatch(RoundWatch{}); }
  ShotLedger(const ShotLedger&) = delete;
  ShotLedger& operator=(const ShotLedger&) = delete;

  void Step(BattleProbes& p) {
    p.Step();
    std::vector<const round_in_flight*> now;
    for (const round_in_flight* r = FirstRoundInFlight(); r; r = r->next) {
      now.push_back(r);
      // A round not in the list after the last step was launched in this one.
      const bool seen = std::any_of(flying_.begin(), flying_.end(), [r](const Flying& f) {
        return f.round == r && f.to.x == r->to.x && f.to.z == r->to.z && f.delay >= r->delay_ms;
      });
      if (!seen && r->shooter >= 0) {
        ++Men()[r->shooter].launches;
        Men()[r->shooter].typesLaunched.push_back(r->ammo);
      }
    }
    flying_.clear();
    for (const round_in_flight* r : now) flying_.push_back(Flying{r, r->to, r->delay_ms});
  }
  void Play(BattleProbes& p, int32_t tenths) {
    for (int32_t t = 0; t < tenths; ++t) Step(p);
  }
  static Man& Of(const soldier& s) { return Men()[s.index]; }
  // The men among these whose shots and hit rolls differ.
  static int32_t Unjudged(const std::vector<soldier*>& men) {
    int32_t n = 0;
    for (const soldier* s : men) n += Of(*s).shots != Of(*s).rolls ? 1 : 0;
    return n;
  }

 private:
  struct Flying {
    const round_in_flight* round;
    RwV3d to;
    int32_t delay;
  };
  static std::map<int32_t, Man>& Men() {
    static std::map<int32_t, Man> men;
    return men;
  }
  std::vector<Flying> flying_;
};

}  // namespace battle_probes
