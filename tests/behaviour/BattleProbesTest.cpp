// Battle probes: the demo database's soldiers, weapons, vehicles and ground
// put into small situations on the demo world and played through the battle
// model, each situation checked for what a player of the demo expects to see
// - cover that hides and shields, men who lie down and slow down, armour that
// shrugs off rifles, machine guns that pin before they kill. Each probe plays
// a handful of seeds and prints the figures it measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SoldierBehaviourSupport.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/GameClock.h"
#include "battle/OrderDispatcher.h"
#include "battle/PlayerHooks.h"
#include "battle/ScenarioScheduler.h"
#include "battle/SessionTurnHooks.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/DangerMap.h"
#include "behaviour/RoundWatch.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "behaviour/VehicleShotWatch.h"
#include "core/Geometry.h"
#include "platform/crt/Random.h"
#include "support/DemoBattlefield.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ModelBuilder.h"
#include "world/GridFrame.h"

namespace {

using behaviour_testing::SoldierBattle;

// Group types of the demo database.
constexpr int32_t kUsRifleSquad = 1001;
constexpr int32_t kUsTankSection = 1003;
constexpr int32_t kUsAntitankGun = 1004;
constexpr int32_t kUsCarrierSquad = 1006;
constexpr int32_t kGeGrenadierSquad = 12001;
constexpr int32_t kGeMachineGunSquad = 12002;
constexpr int32_t kGePanzerSection = 12003;
constexpr int32_t kGeLauncherTeam = 12005;
constexpr int32_t kUsRocketTeam = 1005;
constexpr int32_t kGeMortarSection = 12006;

// Ground of the demo element table, and the shell hole a blast leaves.
constexpr int32_t kOpen = demodata::kOpenGround;
constexpr int32_t kDenseWoods = demodata::kDenseWoods;
constexpr int32_t kHouse = demodata::kHouseGround;
constexpr int32_t kShellHole = kShellHoleType;

// Weapons by id.
constexpr int32_t kGeMortar = 12050;
constexpr int32_t kHighExplosive = 2;
constexpr int32_t kArmourPiercing = 1;
constexpr int32_t kProbeBall = 0;
constexpr int32_t kSmoke = 3;
// The launchers' slot, and the shaped charge they fire.
constexpr int32_t kProbeLauncherSlot = 1;
constexpr int32_t kLauncherCharge = 2;
constexpr int32_t kProbeMarksmanshipWord = 10;

constexpr int32_t kProne = 0;
constexpr int32_t kCrouching = 1;
constexpr int32_t kStanding = 2;

// The open meadow west of the valley, south of the road: x 10-175 along this z.
constexpr float kMeadowZ = 285.0f;

constexpr float kEast = 0.5f * kPi;
constexpr float kWest = 1.5f * kPi;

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
void PrintTo(const Probe& probe, std::ostream* out) { *out << probe.name; }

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

std::string Seconds(int32_t tenths) {
  if (tenths < 0) return "never";
  std::ostringstream out;
  out << tenths / 10 << "." << tenths % 10 << " s";
  return out.str();
}

// ---------------------------------------------------------------- probes

void LineUp(const std::vector<soldier*>& men, float x, float z, float heading, int32_t stance) {
  int32_t k = 0;
  for (soldier* s : men) {
    BattleProbes::Stand(*s, x, z - 1.25f * static_cast<float>(men.size()) + 2.5f * static_cast<float>(k++), heading,
                        stance);
  }
}

// A squad on the meadow watches east. 150 units away one man lies in a
// thicket of dense woods, another stands on the open grass.
ProbeOutcome LyingInWoodsIsUnseen(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& watchers = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& enemy = p.AddGroup(kGeGrenadierSquad, 1, 170.0f, kMeadowZ);
    p.Start();
    LineUp(BattleProbes::Infantry(watchers), 15.0f, kMeadowZ, kEast, kCrouching);
    std::vector<soldier*> men = BattleProbes::Infantry(enemy);
    p.Lay(kDenseWoods, 165.0f, kMeadowZ - 10.0f, 0.0f);
    BattleProbes::Stand(*men[0], 165.0f, kMeadowZ - 10.0f, kWest, kProne);
    BattleProbes::Stand(*men[1], 165.0f, kMeadowZ + 10.0f, kWest, kStanding);
    for (size_t i = 2; i < men.size(); ++i) {
      BattleProbes::Stand(*men[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
    }
    for (soldier* s : men) BattleProbes::Disarm(*s);
    int32_t seen[2] = {-1, -1};
    for (int32_t t = 0; t < 100; ++t) {
      p.Step();
      for (int32_t m = 0; m < 2; ++m) {
        if (seen[m] < 0 && men[m]->spotted) seen[m] = t;
      }
    }
    figures << "seed " << seed << ": in the woods seen " << Seconds(seen[0]) << ", in the open " << Seconds(seen[1])
            << "; ";
    expected = expected && seen[0] < 0 && seen[1] >= 0 && seen[1] <= 20;
  }
  return {figures.str(), expected};
}

// The wounds (and worse) the men took, by the battle's soldier messages.
int32_t HitsThatHarmed(const std::vector<soldier*>& men) {
  int32_t n = 0;
  for (const auto& [code, who] : behaviour_testing::SoldierMessages()) {
    if (code < kMessageWounded || code > kMessageKilled) continue;
    for (const soldier* s : men) n += s->index == who ? 1 : 0;
  }
  return n;
}

// The shooter engages the men in turn and fires one shot at each, `shots`
// shots in all, as his fire action resolves them.
void FireShots(soldier& shooter, const std::vector<soldier*>& men, int32_t shots) {
  for (int32_t shot = 0; shot < shots; ++shot) {
    soldier& target = *men[static_cast<size_t>(shot) % men.size()];
    if (!target.is_able()) continue;
    shooter.next_shot_ms = -1;
    shooter.fire.reset();
    if (shooter.engage_unit(target.index, false)) shooter.fire_at_unit();
    shooter.reset_actions();
  }
}

// Four men of an American squad (unable to answer) stand on `ground` in
// `stance`; a German squad of `shooters`, holding the meadow, fires on them
// from `distance` units west for `seconds`, then `bombs` German mortar bombs
// land five units from each man, one to each side in turn. The wounds (and
// worse) they took.
int32_t HitsUnderFire(BattleProbes& p, uint32_t seed, int32_t shooters, float distance, int32_t ground, int32_t stance,
                      int32_t seconds, int32_t bombs) {
  p.Again(seed);
  const float x = 15.0f + distance;
  full_group& fire = p.AddGroup(shooters, 1, 15.0f, kMeadowZ);
  full_group& targets = p.AddGroup(kUsRifleSquad, 0, x, kMeadowZ);
  p.Start();
  LineUp(BattleProbes::Infantry(fire), 15.0f, kMeadowZ, kEast, kProne);
  std::vector<soldier*> men = BattleProbes::Infantry(targets);
  for (soldier* s : men) BattleProbes::Disarm(*s);
  for (size_t i = 4; i < men.size(); ++i) {
    BattleProbes::Stand(*men[i], 15.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
  }
  men.resize(4);
  // Fifteen units apart, each on his own patch of the ground.
  for (size_t i = 0; i < men.size(); ++i) {
    const float z = kMeadowZ - 22.5f + 15.0f * static_cast<float>(i);
    p.Lay(ground, x, z, 2.5f);
    BattleProbes::Stand(*men[i], x, z, kWest, stance);
  }
  p.Play(seconds);
  const int32_t mortar = FindWeaponIndex(kGeMortar);
  const float offsets[4][2] = {{5.0f, 0.0f}, {0.0f, 5.0f}, {-5.0f, 0.0f}, {0.0f, -5.0f}};
  for (int32_t bomb = 0; bomb < bombs; ++bomb) {
    for (soldier* s : men) {
      const RwV3d at{s->position.x + offsets[bomb % 4][0], 0.0f, s->position.z + offsets[bomb % 4][1]};
      LaunchRound(mortar, RwV3d{at.x, 30.0f, at.z}, at, kHighExplosive, false, -1);
    }
    p.LandRounds();
  }
  return HitsThatHarmed(men);
}

// A German machine gunner 220 units away fires 150 shots at sixteen men
// lying in the open, and as many at sixteen men standing there.
ProbeOutcome LyingInTheOpenIsHitLess(BattleProbes& p) {
  int32_t hits[2] = {0, 0};
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    for (int32_t k = 0; k < 2; ++k) {
      p.Again(seed);
      const float x = 235.0f;
      p.Lay(kOpen, 205.0f, kMeadowZ, 35.0f);
      full_group& mg = p.AddGroup(kGeMachineGunSquad, 1, 15.0f, kMeadowZ);
      full_group& a = p.AddGroup(kUsRifleSquad, 0, x, kMeadowZ - 10.0f);
      full_group& b = p.AddGroup(kUsRifleSquad, 0, x, kMeadowZ + 10.0f);
      p.Start();
      std::vector<soldier*> men = BattleProbes::Infantry(a);
      for (soldier* s : BattleProbes::Infantry(b)) men.push_back(s);
      LineUp(men, x, kMeadowZ, kWest, k == 0 ? kProne : kStanding);
      soldier& gunner = *BattleProbes::Infantry(mg)[1];
      BattleProbes::Stand(gunner, 15.0f, kMeadowZ, kEast, kProne);
      p.Play(1);
      FireShots(gunner, men, 150);
      hits[k] += HitsThatHarmed(men);
    }
  }
  std::ostringstream figures;
  figures << "hits that harmed, of 600 shots at 220 units: lying " << hits[0] << ", standing " << hits[1];
  return {figures.str(), hits[1] >= 20 && 3 * hits[0] <= hits[1]};
}

// Four men lying on house ground and four standing in the open take the
// same fire: a German squad's from 140 units for 20 seconds, then four
// mortar bombs each bursting five units away.
ProbeOutcome HouseShieldsItsMen(BattleProbes& p) {
  int32_t hits[2] = {0, 0};
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    for (int32_t k = 0; k < 2; ++k) {
      hits[k] += HitsUnderFire(p, seed, kGeGrenadierSquad, 140.0f, k == 0 ? kHouse : kOpen, k == 0 ? kProne : kStanding,
                               20, 4);
    }
  }
  std::ostringstream figures;
  figures << "wounds of 24 men: lying in the house " << hits[0] << ", standing in the open " << hits[1];
  return {figures.str(), hits[1] >= 12 && 3 * hits[0] <= hits[1]};
}

// A man in each of two fields either side of a house, 25 units apart,
// looking at each other across it.
ProbeOutcome HouseHidesMenFromEachOther(BattleProbes& p) {
  p.Again(1);
  full_group& us = p.AddGroup(kUsRifleSquad, 0, 60.0f, kMeadowZ);
  full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 90.0f, kMeadowZ);
  p.Start();
  std::vector<soldier*> a = BattleProbes::Infantry(us);
  std::vector<soldier*> b = BattleProbes::Infantry(ge);
  LineUp(a, 20.0f, kMeadowZ + 20.0f, kWest, kProne);
  LineUp(b, 160.0f, kMeadowZ + 20.0f, kEast, kProne);
  // A house eight units wide and six deep, its ground a cell wider.
  p.Lay(kHouse, 75.0f, kMeadowZ, 3.75f);
  BattleProbes::Stand(*a[0], 62.5f, kMeadowZ, kEast, kStanding);
  BattleProbes::Stand(*b[0], 87.5f, kMeadowZ, kWest, kStanding);
  p.Play(5);
  const bool seen = a[0]->can_see(*b[0]) || b[0]->can_see(*a[0]);
  return {seen ? "they see each other" : "neither sees the other", !seen};
}

// The crewman manning the vehicle's post, null for an empty post.
soldier* CrewAt(const vehicle& record, int32_t post) {
  const int32_t index = record.crew_post[post];
  return IsUnitIndex(index) ? soldier_table[index] : nullptr;
}

// The shooter engages the vehicle and lands `hits` hits on it, one by one,
// until it is knocked out; the hits it took.
int32_t HitVehicle(soldier& shooter, soldier& target, int32_t hits) {
  vehicle& record = *target.get_vehicle();
  for (int32_t hit = 0; hit < hits; ++hit) {
    if (record.knocked_out || record.destroyed) return hit;
    shooter.next_shot_ms = -1;
    shooter.fire.reset();
    shooter.reset_actions();
    if (!shooter.engage_unit(target.index, false)) {
      ADD_FAILURE() << "soldier " << shooter.index << " would not engage vehicle " << target.index;
      return hits;
    }
    shooter.hit_target_vehicle();
  }
  return hits;
}

// An American rifleman lands 100 hits on a medium panzer's front from 100
// units, and 100 on a half-track's; the American antitank gun fires on a
// second panzer's front from 300 units until it is knocked out.
ProbeOutcome ArmourStopsRiflesNotGuns(BattleProbes& p) {
  int32_t tankOut = 0;
  int32_t carrierHurt = 0;
  std::vector<int32_t> gunHits;
  const uint32_t seeds = 5;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& at = p.AddGroup(kUsAntitankGun, 0, 20.0f, kMeadowZ - 40.0f);
    full_group& panzer = p.AddGroup(kGePanzerSection, 1, 150.0f, kMeadowZ);
    full_group& panzer2 = p.AddGroup(kGePanzerSection, 1, 150.0f, kMeadowZ - 40.0f);
    full_group& carrier = p.AddGroup(kUsCarrierSquad, 1, 150.0f, kMeadowZ + 30.0f);
    p.Start();
    soldier& rifleman = *BattleProbes::Infantry(us)[1];
    soldier& tank = *BattleProbes::Representative(panzer);
    soldier& tank2 = *BattleProbes::Representative(panzer2);
    soldier& halftrack = *BattleProbes::Representative(carrier);
    soldier& gun = *BattleProbes::Representative(at);
    tank.set_position_and_facing(RwV3d{150.0f, 0.0f, kMeadowZ}, kWest);
    tank2.set_position_and_facing(RwV3d{330.0f, 0.0f, kMeadowZ - 40.0f}, kWest);
    halftrack.set_position_and_facing(RwV3d{150.0f, 0.0f, kMeadowZ + 40.0f}, kWest);
    gun.set_position_and_facing(RwV3d{30.0f, 0.0f, kMeadowZ - 40.0f}, kEast);
    for (soldier* t : {&tank, &tank2, &halftrack}) t->spotted = true;
    BattleProbes::Stand(rifleman, 50.0f, kMeadowZ, kEast, kProne);
    tankOut += HitVehicle(rifleman, tank, 100) < 100 ? 1 : 0;
    vehicle& carrierRecord = *halftrack.get_vehicle();
    const int32_t crew = carrierRecord.crew_alive;
    BattleProbes::Stand(rifleman, 50.0f, kMeadowZ + 40.0f, kEast, kProne);
    HitVehicle(rifleman, halftrack, 100);
    carrierHurt += carrierRecord.crew_alive < crew || carrierRecord.damaged ? 1 : 0;
    vehicle& gunRecord = *gun.get_vehicle();
    soldier* layer = CrewAt(gunRecord, 0);
    gunHits.push_back(layer ? HitVehicle(*layer, tank2, 20) : -1);
  }
  std::ostringstream figures;
  figures << "panzers knocked out by 100 rifle hits: " << tankOut << " of " << seeds
          << "; half-tracks hurt by 100 rifle hits: " << carrierHurt << " of " << seeds
          << "; antitank gun hits to knock a panzer out at 300:";
  int32_t quick = 0;
  for (int32_t h : gunHits) {
    figures << " " << (h == 20 ? std::string("over 20") : std::to_string(h));
    quick += h >= 1 && h <= 4 ? 1 : 0;
  }
  return {figures.str(),
          tankOut == 0 && carrierHurt == static_cast<int32_t>(seeds) && 2 * quick > static_cast<int32_t>(seeds)};
}

// A German machine-gun squad holding the meadow fires on an American squad
// crouching in the open 140 units away (unable to answer). Once a second:
// how many of its able men are more stressed than at the start, and how
// many are hurt; it should have pinned half of them before most are hurt.
ProbeOutcome MachineGunsPinBeforeTheyKill(BattleProbes& p) {
  std::ostringstream figures;
  int32_t pinnedFirst = 0;
  const uint32_t seeds = 4;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    p.Again(seed);
    full_group& mg = p.AddGroup(kGeMachineGunSquad, 1, 15.0f, kMeadowZ);
    full_group& squad = p.AddGroup(kUsRifleSquad, 0, 155.0f, kMeadowZ);
    p.Start();
    LineUp(BattleProbes::Infantry(mg), 15.0f, kMeadowZ, kEast, kProne);
    std::vector<soldier*> men = BattleProbes::Infantry(squad);
    LineUp(men, 155.0f, kMeadowZ, kWest, kCrouching);
    std::vector<int32_t> start;
    for (soldier* s : men) {
      BattleProbes::Disarm(*s);
      s->posture_timer.period = 0;
      start.push_back(s->morale_level);
    }
    int32_t pinned = -1;
    int32_t harmed = -1;
    for (int32_t second = 1; second <= 90 && (pinned < 0 || harmed < 0); ++second) {
      p.Play(1);
      int32_t able = 0;
      int32_t stressed = 0;
      for (size_t i = 0; i < men.size(); ++i) {
        if (!men[i]->is_able()) continue;
        ++able;
        stressed += men[i]->morale_level > start[i] ? 1 : 0;
      }
      if (pinned < 0 && able > 0 && 2 * stressed >= able) pinned = second;
      if (harmed < 0 && 2 * BattleProbes::Hurt(men) > static_cast<int32_t>(men.size())) harmed = second;
    }
    figures << "seed " << seed << ": half stressed after "
            << (pinned < 0 ? std::string("over 90") : std::to_string(pinned)) << " s, most hurt after "
            << (harmed < 0 ? std::string("over 90") : std::to_string(harmed)) << " s; ";
    pinnedFirst += pinned > 0 && (harmed < 0 || pinned < harmed) ? 1 : 0;
  }
  return {figures.str(), pinnedFirst == static_cast<int32_t>(seeds)};
}

// A medium panzer's gunner engages an American rifleman 200 units away and
// an American medium tank 300 units away.
ProbeOutcome TanksFireHighExplosiveAtMen(BattleProbes& p) {
  p.Again(1);
  full_group& panzer = p.AddGroup(kGePanzerSection, 1, 20.0f, kMeadowZ);
  full_group& us = p.AddGroup(kUsRifleSquad, 0, 160.0f, kMeadowZ + 20.0f);
  full_group& tank = p.AddGroup(kUsTankSection, 0, 160.0f, kMeadowZ - 20.0f);
  p.Start();
  soldier& rep = *BattleProbes::Representative(panzer);
  rep.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
  soldier& rifleman = *BattleProbes::Infantry(us)[1];
  BattleProbes::Stand(rifleman, 220.0f, kMeadowZ, kWest, kStanding);
  soldier& enemyTank = *BattleProbes::Representative(tank);
  enemyTank.set_position_and_facing(RwV3d{320.0f, 0.0f, kMeadowZ}, kWest);
  p.Lay(kOpen, 245.0f, kMeadowZ, 80.0f);
  rifleman.spotted = enemyTank.spotted = true;
  vehicle& record = *rep.get_vehicle();
  soldier* gunner = CrewAt(record, record.main_mount * kMountPositions);
  if (!gunner) return {"the panzer has no gunner", false};
  const char* names[5] = {"ball", "armour-piercing", "high explosive", "smoke", "special"};
  int32_t ammo[2] = {-1, -1};
  for (int32_t k = 0; k < 2; ++k) {
    gunner->next_shot_ms = -1;
    gunner->fire.reset();
    // The round it asks for; the one in the breech goes first.
    if (gunner->engage_unit((k == 0 ? rifleman : enemyTank).index, false) &&
        IsWeaponInstanceIndex(gunner->weapon_slot[0]))
      ammo[k] = weapon_instance_table[gunner->weapon_slot[0]]->requested_type;
    gunner->reset_actions();
  }
  std::ostringstream figures;
  figures << "at the rifleman: " << (ammo[0] >= 0 ? names[ammo[0]] : "no shot")
          << "; at the tank: " << (ammo[1] >= 0 ? names[ammo[1]] : "no shot");
  return {figures.str(), ammo[0] == kHighExplosive && ammo[1] == 1};
}

// A rifleman ordered 150 units east across open ground: how far he gets in
// ten seconds, once on his way, crawling, moving crouched and running upright.
ProbeOutcome LowerIsSlower(BattleProbes& p) {
  const char* ways[3] = {"running", "crouching", "crawling"};
  float covered[3] = {0.0f, 0.0f, 0.0f};
  for (int32_t mode = 0; mode < 3; ++mode) {
    p.Again(1);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    p.Start();
    soldier& s = *BattleProbes::Infantry(us)[1];
    BattleProbes::Stand(s, 20.0f, kMeadowZ, kEast, kCrouching);
    s.posture_timer.period = 0;
    p.Play(1);
    s.move_to(RwV3d{170.0f, 0.0f, kMeadowZ}, mode, 0, 0);
    p.Play(5);
    const float x0 = s.position.x;
    p.Play(10);
    covered[mode] = s.position.x - x0;
  }
  std::ostringstream figures;
  for (int32_t mode = 0; mode < 3; ++mode) figures << ways[mode] << " " << covered[mode] << " units; ";
  return {figures.str(),
          covered[2] > 0.0f && 2.0f * covered[2] <= covered[1] && 4.0f * covered[1] <= 3.0f * covered[0]};
}

// An eight-man squad loses its men one by one: its strength in thousandths.
ProbeOutcome SquadStrengthFallsWithEachLoss(BattleProbes& p) {
  p.Again(1);
  full_group& squad = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
  p.Start();
  squad.update_strength();
  std::vector<int32_t> strength = {squad.strength_permille};
  for (soldier* s : BattleProbes::Infantry(squad)) {
    s->apply_hit(1, 3, nullptr);
    squad.update_strength();
    strength.push_back(squad.strength_permille);
  }
  std::ostringstream figures;
  bool clear = true;
  for (size_t i = 0; i < strength.size(); ++i) {
    figures << strength[i] << (i + 1 < strength.size() ? ", " : " per mille");
    if (i > 0 && i + 1 < strength.size()) clear = clear && strength[i - 1] - strength[i] >= 60;
  }
  return {figures.str(), strength.size() == 9 && clear && strength[2] < 900};
}

// Shooters of each kind engage a man 60 units away: the bursts they choose.
ProbeOutcome AutomaticWeaponsFireBursts(BattleProbes& p) {
  struct Shooter {
    const char* name;
    int32_t group;
    int32_t member;
  };
  const Shooter shooters[] = {{"submachine gun", kUsRifleSquad, 0},
                              {"machine pistol", kGeGrenadierSquad, 0},
                              {"squad machine gun", kUsRifleSquad, 5},
                              {"general machine gun", kGeGrenadierSquad, 5},
                              {"rifle", kUsRifleSquad, 1}};
  std::ostringstream figures;
  bool bursts = true;
  for (const Shooter& shooter : shooters) {
    int32_t total = 0;
    const int32_t seeds = 10;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      p.Again(seed);
      const int32_t side = shooter.group == kUsRifleSquad ? 0 : 1;
      full_group& own = p.AddGroup(shooter.group, side, 20.0f, kMeadowZ);
      full_group& enemy = p.AddGroup(side == 0 ? kGeGrenadierSquad : kUsRifleSquad, 1 - side, 80.0f, kMeadowZ);
      p.Start();
      soldier& s = *BattleProbes::Infantry(own)[static_cast<size_t>(shooter.member)];
      soldier& target = *BattleProbes::Infantry(enemy)[1];
      BattleProbes::Stand(s, 20.0f, kMeadowZ, kEast, kProne);
      BattleProbes::Stand(target, 80.0f, kMeadowZ, kWest, kStanding);
      target.spotted = true;
      s.next_shot_ms = -1;
      if (s.engage_unit(target.index, false)) total += s.burst;
    }
    figures << shooter.name << " " << static_cast<float>(total) / seeds << " shots a burst; ";
    if (shooter.member != 1) bursts = bursts && total >= 2 * seeds;
  }
  return {figures.str(), bursts};
}

// Eight men lie each in a shell hole, eight others on open ground; three
// German mortar bombs land three units from each.
ProbeOutcome ShellHolesShieldMenLyingInThem(BattleProbes& p) {
  const int32_t mortar = FindWeaponIndex(kGeMortar);
  int32_t hits[2] = {0, 0};
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    for (int32_t k = 0; k < 2; ++k) {
      p.Again(seed);
      full_group& squad = p.AddGroup(kUsRifleSquad, 0, 80.0f, kMeadowZ);
      p.Start();
      std::vector<soldier*> men = BattleProbes::Infantry(squad);
      for (size_t i = 0; i < men.size(); ++i) {
        const float x = 20.0f + 20.0f * static_cast<float>(i);
        p.Lay(k == 0 ? kShellHole : kOpen, x, kMeadowZ, 0.0f);
        BattleProbes::Stand(*men[i], x, kMeadowZ, kEast, kProne);
      }
      for (int32_t bomb = 0; bomb < 3; ++bomb) {
        for (soldier* s : men) {
          const RwV3d at{s->position.x + 3.0f, 0.0f, s->position.z};
          LaunchRound(mortar, RwV3d{at.x, 30.0f, at.z}, at, kHighExplosive, false, -1);
        }
        p.LandRounds();
      }
      hits[k] += HitsThatHarmed(men);
    }
  }
  std::ostringstream figures;
  figures << "wounds of 144 bombs: in shell holes " << hits[0] << ", on open ground " << hits[1];
  return {figures.str(), hits[1] >= 10 && 2 * hits[0] <= hits[1]};
}

// An antitank team crouched at `x`, facing east: its men with a launcher or
// rocket tube, their grenades kept out of it, and the others unable to fire.
std::vector<soldier*> AntitankMen(full_group& team, float x) {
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
std::vector<soldier*> LauncherMen(full_group& team) { return AntitankMen(team, 20.0f); }

// The armoured group's vehicle stands at `x` on the meadow facing
// `heading`, its crew unable to answer.
soldier& StillArmour(full_group& armour, float x, float heading) {
  soldier& tank = *BattleProbes::Representative(armour);
  tank.set_position_and_facing(RwV3d{x, 0.0f, kMeadowZ}, heading);
  for (soldier* s : BattleProbes::Members(armour)) BattleProbes::Disarm(*s);
  return tank;
}

// The launchers' rounds, loaded and spare.
int32_t LauncherRounds(const std::vector<soldier*>& launchers) {
  int32_t rounds = 0;
  for (const soldier* s : launchers) rounds += s->count_rounds(kProbeLauncherSlot, kLauncherCharge);
  return rounds;
}

// A German launcher team crouches 20 units in front of an American medium
// tank (its crew unable to answer); only its two shoulder launchers, of two
// rounds each, may fire. In most seeds the tank should be knocked out
// within 30 seconds and the four rounds the team carries.
ProbeOutcome LaunchersKnockOutATankClose(BattleProbes& p) {
  std::ostringstream figures;
  int32_t knockedOut = 0;
  bool withinRounds = true;
  const uint32_t seeds = 8;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    p.Again(seed);
    full_group& team = p.AddGroup(kGeLauncherTeam, 1, 20.0f, kMeadowZ);
    full_group& armour = p.AddGroup(kUsTankSection, 0, 40.0f, kMeadowZ);
    p.Start();
    soldier& tank = StillArmour(armour, 40.0f, kWest);
    const std::vector<soldier*> launchers = LauncherMen(team);
    const int32_t carried = LauncherRounds(launchers);
    const vehicle& record = *tank.get_vehicle();
    int32_t out = -1;
    for (int32_t t = 0; t < 300 && out < 0; ++t) {
      p.Step();
      if (record.knocked_out || record.destroyed) out = t;
    }
    const int32_t spent = carried - LauncherRounds(launchers);
    figures << "seed " << seed << ": knocked out " << Seconds(out) << ", " << spent << " of " << carried << " rounds; ";
    knockedOut += out >= 0 ? 1 : 0;
    withinRounds = withinRounds && launchers.size() == 2 && carried == 4 && spent >= 1 && spent <= carried;
  }
  return {figures.str(), withinRounds && 2 * knockedOut > static_cast<int32_t>(seeds)};
}

// The same team faces five American medium tanks side by side, one more
// than the rounds it carries. In a minute and a half it should fire every
// round and then have none: no launcher shows a round on its monitor,
// weapon choice no longer takes the launcher against a tank still standing,
// and no more tanks are knocked out than the rounds it carried.
ProbeOutcome LaunchersRunOutOfRounds(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    p.Again(seed);
    full_group& team = p.AddGroup(kGeLauncherTeam, 1, 20.0f, kMeadowZ);
    std::vector<soldier*> tanks;
    for (int32_t i = 0; i < 5; ++i) {
      const float z = kMeadowZ - 20.0f + 10.0f * static_cast<float>(i);
      full_group& armour = p.AddGroup(kUsTankSection, 0, 40.0f, z);
      tanks.push_back(BattleProbes::Representative(armour));
      for (soldier* s : BattleProbes::Members(armour)) BattleProbes::Disarm(*s);
    }
    p.Start();
    for (size_t i = 0; i < tanks.size(); ++i) {
      tanks[i]->set_position_and_facing(RwV3d{40.0f, 0.0f, kMeadowZ - 20.0f + 10.0f * static_cast<float>(i)}, kWest);
    }
    const std::vector<soldier*> launchers = LauncherMen(team);
    const int32_t carried = LauncherRounds(launchers);
    p.Play(90);
    int32_t out = 0;
    soldier* standing = nullptr;
    for (soldier* t : tanks) {
      const vehicle& record = *t->get_vehicle();
      if (record.knocked_out || record.destroyed) {
        ++out;
      } else {
        standing = t;
      }
    }
    int32_t shown = 0;
    int32_t chosen = 0;
    for (soldier* s : launchers) {
      shown += s->has_panzerfaust() ? 1 : 0;
      if (!standing) continue;
      standing->spotted = true;
      s->reset_actions();
      s->fire.reset();
      s->next_shot_ms = -1;
      chosen += s->engage_unit(standing->index, false) && s->fire.slot == kProbeLauncherSlot ? 1 : 0;
    }
    const int32_t left = LauncherRounds(launchers);
    figures << "seed " << seed << ": " << carried << " rounds carried, " << left << " left, " << shown
            << " launchers showing a round, " << chosen << " taken against a tank, " << out << " tanks out; ";
    expected = expected && carried == 4 && left == 0 && shown == 0 && chosen == 0 && out <= carried && standing;
  }
  return {figures.str(), expected};
}

int32_t RoundsHeld(const soldier& s, int32_t slot, int32_t t);

// The gunner's aimed shots at vehicles judged so far, from the battle's
// watch.
int32_t& RocketsJudged() {
  static int32_t judged = 0;
  return judged;
}

// An American rocket team crouches 20 units from the side of a German
// medium panzer (its crew unable to answer); only the rocket tube fires.
// Its tube holds one round, so every rocket empties it: each rocket that
// goes must be an aimed shot judged against the panzer's armour, and in
// most seeds the panzer should be knocked out within the three rockets the
// gunner carries.
ProbeOutcome RocketsAreJudgedAsAimedShots(BattleProbes& p) {
  std::ostringstream figures;
  int32_t knockedOut = 0;
  bool judged = true;
  const uint32_t seeds = 8;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    p.Again(seed);
    full_group& team = p.AddGroup(kUsRocketTeam, 0, 20.0f, kMeadowZ);
    full_group& panzer = p.AddGroup(kGePanzerSection, 1, 40.0f, kMeadowZ);
    p.Start();
    // Heading north: its flank toward the team.
    soldier& tank = StillArmour(panzer, 40.0f, 0.0f);
    const std::vector<soldier*> tubes = AntitankMen(team, 20.0f);
    if (tubes.empty()) return {"the rocket team has no rocket gunner", false};
    soldier* gunner = tubes.front();
    BattleProbes::Disarm(*gunner);
    gunner->magazines[kProbeLauncherSlot][kArmourPiercing] = 2;
    weapon_instance& tube = *weapon_instance_table[gunner->weapon_slot[kProbeLauncherSlot]];
    tube.loaded_type = kArmourPiercing;
    tube.magazine_rounds = 1;
    tube.flags |= kWeaponLoaded;
    const vehicle& record = *tank.get_vehicle();
    RocketsJudged() = 0;
    static int32_t gunnerIndex = -1;
    gunnerIndex = gunner->index;
    SetVehicleShotWatch([](const VehicleShotSeen& shot) { RocketsJudged() += shot.shooter == gunnerIndex ? 1 : 0; });
    const int32_t carried = RoundsHeld(*gunner, kProbeLauncherSlot, -1);
    int32_t out = -1;
    for (int32_t t = 0; t < 600 && out < 0; ++t) {
      p.Step();
      if (record.knocked_out || record.destroyed) out = t;
    }
    p.LandRounds();
    SetVehicleShotWatch(nullptr);
    const int32_t fired = carried - RoundsHeld(*gunner, kProbeLauncherSlot, -1);
    figures << "seed " << seed << ": " << fired << " rockets, " << RocketsJudged() << " judged, knocked out "
            << Seconds(out) << "; ";
    knockedOut += out >= 0 && fired <= 3 ? 1 : 0;
    judged = judged && fired >= 1 && RocketsJudged() == fired;
  }
  return {figures.str(), judged && 2 * knockedOut > static_cast<int32_t>(seeds)};
}

// An American rifleman lying 15 units from a German standing in the open
// (unable to answer) fires a burst whose first round is the last of his
// magazine. With a spare magazine the round is resolved like any other of
// the burst (the German is hit before the reload starts), and he reloads,
// the burst's next shot waiting behind the reload. Without one his burst
// is that round alone: the burst closes as every burst does at the end of
// its last fire animation (the German no longer under his fire), and he
// rests with an empty rifle.
ProbeOutcome ARiflemansLastRoundIsAShotLikeAnyOther(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (const bool spare : {true, false}) {
    p.Again(1);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 35.0f, kMeadowZ);
    p.Start();
    std::vector<soldier*> ours = BattleProbes::Infantry(us);
    std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    soldier& rifleman = *ours[1];
    soldier& target = *theirs[1];
    for (size_t i = 0; i < ours.size(); ++i) {
      if (ours[i] == &rifleman) continue;
      BattleProbes::Disarm(*ours[i]);
      BattleProbes::Stand(*ours[i], 15.0f, 100.0f + 10.0f * static_cast<float>(i), kEast, kProne);
    }
    for (size_t i = 0; i < theirs.size(); ++i) {
      BattleProbes::Disarm(*theirs[i]);
      if (theirs[i] != &target)
        BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
    }
    BattleProbes::Stand(rifleman, 20.0f, kMeadowZ, kEast, kProne);
    BattleProbes::Stand(target, 35.0f, kMeadowZ, kWest, kStanding);
    target.spotted = true;
    // A steady marksman: at 15 units every shot he fires hits.
    rifleman.facts.words[kProbeMarksmanshipWord] = 900;
    rifleman.morale_level = 0;
    for (auto& slot : rifleman.magazines) {
      for (int32_t& m : slot) m = 0;
    }
    weapon_instance& rifle = *weapon_instance_table[rifleman.weapon_slot[0]];
    rifle.magazine_rounds = 1;
    rifleman.magazines[0][rifle.loaded_type] = spare ? 1 : 0;
    bool firedRound = false;
    int32_t burst = 0;
    int32_t after = -1;
    for (int32_t t = 0; t < 100 && after < 0; ++t) {
      p.Step();
      // He engages by himself; with a spare, his burst is made three rounds
      // (as rounds and a spare allow), so that it goes on past the first.
      if (burst == 0 && rifleman.fire.firing) {
        if (spare) rifleman.burst = 3;
        burst = rifleman.burst;
      }
      firedRound = firedRound || rifleman.anim.fired;
      if (firedRound && rifleman.current_action != kActionFire) after = rifleman.current_action;
    }
    const bool hit = target.condition >= kConditionWounded;
    const bool reloadThenShot = rifleman.find_action(kActionFire) >= 0;
    figures << (spare ? "with" : "without") << " a spare, burst of " << burst << ": then action " << after
            << (hit ? ", the German hit" : ", the German unhurt") << (rifleman.fire.firing ? ", still firing" : "")
            << ", under fire " << target.under_fire_count << "; ";
    if (spare) {
      expected = expected && burst == 3 && after == kActionReload && hit && rifleman.fire.firing && reloadThenShot;
    } else {
      expected = expected && burst == 1 && (after == kActionRest || after == kActionRestAim) && !rifleman.fire.firing &&
                 target.under_fire_count == 0 && !(rifle.flags & kWeaponLoaded);
    }
  }
  return {figures.str(), expected};
}

// The rounds the man holds for a slot's weapon of ammunition type t (every
// type for -1), read from the weapon and his spare magazines themselves,
// not from the count the game keeps.
int32_t RoundsHeld(const soldier& s, int32_t slot, int32_t t) {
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
int32_t RoundsCarried(const soldier& s) {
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

// A player's order of the class and kind for the group alone, as it comes
// due.
DispatchedOrder PlayerOrder(const full_group& group, DispatchedOrder::Class orderClass, int32_t kind) {
  DispatchedOrder order;
  order.order_class = orderClass;
  order.turn = 1;
  order.selection.Add(group.own_index);
  order.selection.SetCurrentGroup(group.own_index);
  order.kind = kind;
  return order;
}

// The player's FIRE order: the group attacks the target group.
bool OrderFireAt(const full_group& group, const full_group& target) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::AttackGroup, 0);
  order.target_group = target.own_index;
  return apply_net_order(order);
}

// The player's move order of the kind (0-2): the group's centre goes to the
// point, each man to his place in the group's shape about it.
bool OrderMoveTo(const full_group& group, float x, float z, int32_t kind) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::Move, kind);
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// The player's order to fire at a point on the ground.
bool OrderFireAtPoint(const full_group& group, float x, float z) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::AttackLocation, 0);
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// The player's order to put smoke on a point.
bool OrderSmokeAt(const full_group& group, float x, float z) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::AttackLocation, 1);
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// An American rifle squad crouches on the meadow; a German squad crouches in
// the open 120 units east (unable to answer). Ordered to fire at it, each
// man should keep firing while he sees it: more than one burst a man in a
// minute.
ProbeOutcome AFireOrderKeepsItsMenFiring(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 140.0f, kMeadowZ);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    LineUp(BattleProbes::Infantry(ge), 140.0f, kMeadowZ, kWest, kCrouching);
    for (soldier* s : BattleProbes::Infantry(ge)) BattleProbes::Disarm(*s);
    p.Play(1);
    const bool ordered = OrderFireAt(us, ge);
    FireTally tally(men);
    for (int32_t t = 0; t < 600; ++t) tally.Step(p);
    int32_t once = 0;
    int32_t again = 0;
    figures << "seed " << seed << ": bursts";
    for (size_t i = 0; i < men.size(); ++i) {
      figures << " " << tally.Bursts(i);
      once += tally.Bursts(i) == 1 ? 1 : 0;
      again += tally.Bursts(i) >= 2 ? 1 : 0;
    }
    figures << " (" << tally.TotalRounds() << " rounds), " << BattleProbes::Hurt(BattleProbes::Infantry(ge))
            << " Germans hurt; ";
    expected = expected && ordered && once == 0 && 2 * again > static_cast<int32_t>(men.size());
  }
  return {figures.str(), expected};
}

// The American rocket team crouches on the meadow, a German medium panzer
// (its crew unable to answer) in the open 100, 130 and 160 units east, its
// front toward the team: in view and within the tube's reach. Ordered to
// fire at it, the gunner should fire all three of his rockets, unless one
// of them knocks the panzer out first.
ProbeOutcome TheRocketTeamFiresAllItsRocketsWhenOrdered(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  int32_t second = 0;
  for (const float distance : {100.0f, 130.0f, 160.0f}) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      p.Again(seed);
      full_group& team = p.AddGroup(kUsRocketTeam, 0, 12.0f, kMeadowZ);
      full_group& panzer = p.AddGroup(kGePanzerSection, 1, 12.0f + distance, kMeadowZ);
      p.Start();
      soldier& tank = StillArmour(panzer, 12.0f + distance, kWest);
      const std::vector<soldier*> tubes = AntitankMen(team, 12.0f);
      if (tubes.empty()) return {"the rocket team has no rocket gunner", false};
      soldier* gunner = tubes.front();
      const int32_t carried = gunner->count_rounds(kProbeLauncherSlot, kArmourPiercing);
      p.Play(1);
      const bool ordered = OrderFireAt(team, panzer);
      const vehicle& record = *tank.get_vehicle();
      FireTally tally({gunner});
      for (int32_t t = 0; t < 600 && tally.Rounds(0) < carried && !record.knocked_out && !record.destroyed; ++t)
        tally.Step(p);
      const bool out = record.knocked_out || record.destroyed;
      figures << distance << " units, seed " << seed << ": " << tally.Rounds(0) << " of " << carried << " rockets"
              << (out ? ", knocked out" : "") << "; ";
      second += tally.Rounds(0) >= 2 ? 1 : 0;
      expected = expected && ordered && carried == 3 && (tally.Rounds(0) == carried || (out && tally.Rounds(0) >= 1));
    }
  }
  return {figures.str(), expected && second >= 3};
}

// The German launcher team is ordered to fire at an American medium tank 60
// units away, beyond its launchers' reach; the tank (its crew unable to
// answer) then drives up to 15 units from the team. Once it is within
// reach, the launchers should fire at it.
ProbeOutcome LaunchersOrderedBeyondReachFireWhenTheTankComes(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    p.Again(seed);
    full_group& team = p.AddGroup(kGeLauncherTeam, 1, 20.0f, kMeadowZ);
    full_group& armour = p.AddGroup(kUsTankSection, 0, 80.0f, kMeadowZ);
    p.Start();
    soldier& tank = StillArmour(armour, 80.0f, kWest);
    const std::vector<soldier*> launchers = LauncherMen(team);
    const int32_t carried = LauncherRounds(launchers);
    p.Play(1);
    const bool ordered = OrderFireAt(team, armour);
    p.Play(10);
    const int32_t beyondReach = carried - LauncherRounds(launchers);
    // It drives west at 5 units a second, then stops 15 units away.
    for (float x = 75.0f; x >= 35.0f; x -= 5.0f) {
      tank.set_position_and_facing(RwV3d{x, 0.0f, kMeadowZ}, kWest);
      p.Play(1);
    }
    const vehicle& record = *tank.get_vehicle();
    for (int32_t t = 0; t < 300 && !record.knocked_out && !record.destroyed; ++t) p.Step();
    const int32_t fired = carried - LauncherRounds(launchers) - beyondReach;
    const bool out = record.knocked_out || record.destroyed;
    figures << "seed " << seed << ": " << beyondReach << " rounds beyond reach, " << fired << " within"
            << (out ? ", knocked out" : "") << "; ";
    expected = expected && ordered && beyondReach == 0 && fired >= 1;
  }
  return {figures.str(), expected};
}

// A German medium panzer 120 units from an American squad standing in the
// open (unable to answer) has just fired its last armour-piercing round, as
// it would at a tank; its hull machine gun is silent. Within a minute its
// main gun should go on with its high explosive, and the shells should
// harm the men, in every seed.
ProbeOutcome TanksGoOnWithHighExplosive(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  const uint32_t seeds = 3;
  for (uint32_t seed = 1; seed <= seeds; ++seed) {
    p.Again(seed);
    full_group& panzer = p.AddGroup(kGePanzerSection, 1, 20.0f, kMeadowZ);
    full_group& squad = p.AddGroup(kUsRifleSquad, 0, 140.0f, kMeadowZ);
    p.Start();
    soldier& rep = *BattleProbes::Representative(panzer);
    rep.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
    p.Lay(kOpen, 140.0f, kMeadowZ, 15.0f);
    std::vector<soldier*> men = BattleProbes::Infantry(squad);
    LineUp(men, 140.0f, kMeadowZ, kWest, kStanding);
    for (soldier* s : men) BattleProbes::Disarm(*s);
    vehicle& record = *rep.get_vehicle();
    const int32_t main = record.main_mount;
    soldier* gunner = CrewAt(record, main * kMountPositions);
    soldier* machineGunner = CrewAt(record, (1 - main) * kMountPositions);
    if (!gunner || !machineGunner) return {"the panzer lacks a crewman", false};
    for (int32_t& rounds : record.ammo[1 - main][0]) rounds = 0;
    BattleProbes::Disarm(*machineGunner);
    // The last armour-piercing round in the breech, none spare: it is fired.
    weapon_instance& gun = *weapon_instance_table[gunner->weapon_slot[0]];
    record.ammo[main][0][kArmourPiercing] = gunner->magazines[0][kArmourPiercing] = 0;
    gun.loaded_type = gun.requested_type = kArmourPiercing;
    gun.magazine_rounds = 1;
    gun.flags |= kWeaponLoaded;
    gunner->expend_round(&gun);
    if (gun.loaded_type != -1) return {"the gun did not run out", false};
    const auto shells = [&] {
      return record.ammo[main][0][kHighExplosive] + (gun.loaded_type == kHighExplosive ? gun.magazine_rounds : 0);
    };
    const int32_t before = shells();
    p.Play(60);
    const int32_t spent = before - shells();
    const int32_t hurt = HitsThatHarmed(men);
    figures << "seed " << seed << ": " << spent << " of " << before << " shells fired, " << hurt
            << " wounds and worse; ";
    expected = expected && spent >= 2 && hurt >= 1;
  }
  return {figures.str(), expected};
}

// An American rifleman lying in the open has two rounds of ball left in his
// rifle and his two armour-piercing magazines; German riflemen stand 120
// units away (unable to answer). When the ball runs out he should go on
// with the armour-piercing magazines until he has fired every round, each
// shot spending one; all the while the rounds the game counts should be
// every round he holds, and the monitor's count every round of the type it
// shows; the out-of-ammunition message should come once none is left, and
// not before.
ProbeOutcome RiflemenGoOnWithOtherAmmunition(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 140.0f, kMeadowZ);
    p.Start();
    std::vector<soldier*> ours = BattleProbes::Infantry(us);
    soldier& rifleman = *ours[1];
    for (size_t i = 0; i < ours.size(); ++i) {
      if (ours[i] == &rifleman) continue;
      BattleProbes::Disarm(*ours[i]);
      BattleProbes::Stand(*ours[i], 15.0f, 100.0f + 10.0f * static_cast<float>(i), kEast, kProne);
    }
    p.Lay(kOpen, 140.0f, kMeadowZ, 15.0f);
    std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(theirs, 140.0f, kMeadowZ, kWest, kStanding);
    for (soldier* s : theirs) BattleProbes::Disarm(*s);
    BattleProbes::Stand(rifleman, 20.0f, kMeadowZ, kEast, kProne);
    for (int32_t& grenades : rifleman.magazines[3]) grenades = 0;
    weapon_instance& rifle = *weapon_instance_table[rifleman.weapon_slot[0]];
    rifle.loaded_type = rifle.requested_type = kProbeBall;
    rifle.magazine_rounds = 2;
    rifleman.magazines[0][kProbeBall] = 0;
    if (rifleman.magazines[0][kArmourPiercing] != 2)
      return {"the rifleman carries no armour-piercing magazines", false};
    const int32_t carried = RoundsHeld(rifleman, 0, -1);
    int32_t shots = 0;
    int32_t miscounted = 0;
    int32_t monitorOff = 0;
    int32_t earlyMessage = -1;
    int32_t message = -1;
    int32_t emptied = -1;
    for (int32_t t = 0; t < 1500 && (message < 0 || emptied < 0); ++t) {
      const bool firedBefore = rifleman.anim.fired;
      const size_t posted = behaviour_testing::SoldierMessages().size();
      p.Step();
      shots += !firedBefore && rifleman.anim.fired ? 1 : 0;
      const int32_t held = RoundsHeld(rifleman, 0, -1);
      if (emptied < 0 && held == 0) emptied = t;
      int32_t counted = 0;
      for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) counted += rifleman.count_rounds(0, type);
      miscounted += counted != held ? 1 : 0;
      // The monitor shows the rounds of the forced type, else of the type
      // in use, in the slot in use.
      const int32_t shown = rifleman.active_ammo_type >= 0 ? rifleman.active_ammo_type
                            : rifleman.fire.ammo >= 0      ? rifleman.fire.ammo
                                                           : 0;
      const int32_t slot = rifleman.get_active_weapon_slot();
      monitorOff += rifleman.count_rounds(slot, shown) != RoundsHeld(rifleman, slot, shown) ? 1 : 0;
      const auto& messages = behaviour_testing::SoldierMessages();
      for (size_t m = posted; m < messages.size(); ++m) {
        if (messages[m] != std::make_pair(kMessageOutOfAmmunition, rifleman.index)) continue;
        if (held > 0 && earlyMessage < 0) earlyMessage = held;
        if (message < 0) message = t;
      }
    }
    const int32_t left = RoundsHeld(rifleman, 0, -1);
    figures << "seed " << seed << ": " << shots << " shots, " << carried - left << " of " << carried
            << " rounds spent, " << left << " left; counted wrong at " << miscounted << " steps, the monitor at "
            << monitorOff << "; out of ammunition "
            << (earlyMessage >= 0 ? "said with " + std::to_string(earlyMessage) + " rounds left"
                : message >= 0    ? "said at " + Seconds(message) + ", the last round at " + Seconds(emptied)
                                  : std::string("never said"))
            << "; ";
    expected = expected && left == 0 && shots == carried && miscounted == 0 && monitorOff == 0 && earlyMessage < 0 &&
               message >= emptied;
  }
  return {figures.str(), expected};
}

// In an exposed position with no danger and no enemy near, the American and
// German machine gunners and a rifleman take the posture their weapon asks.
ProbeOutcome MachineGunnersLieDownAlike(BattleProbes& p) {
  p.Again(1);
  full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
  full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 170.0f, kMeadowZ);
  p.Start();
  soldier* men[3] = {BattleProbes::Infantry(us)[5], BattleProbes::Infantry(ge)[5], BattleProbes::Infantry(us)[1]};
  const char* names[3] = {"American machine gunner", "German machine gunner", "rifleman"};
  std::ostringstream figures;
  int32_t stance[3] = {-1, -1, -1};
  for (int32_t i = 0; i < 3; ++i) {
    // The German gunner 150 units from the American squad, its centre as far from his.
    const float x = i == 1 ? 170.0f : 20.0f + 10.0f * static_cast<float>(i);
    BattleProbes::Stand(*men[i], x, kMeadowZ, i == 1 ? kWest : kEast, kStanding);
    men[i]->exposure = 255;
    men[i]->danger = 0;
    men[i]->posture_timer.period = 0;
    men[i]->choose_posture();
    stance[i] = men[i]->anim.stance;
    figures << names[i] << " "
            << (stance[i] == kProne       ? "lies down"
                : stance[i] == kCrouching ? "crouches"
                                          : "stands")
            << "; ";
  }
  return {figures.str(), stance[0] == kProne && stance[1] == kProne && stance[2] != kProne};
}

// An American rifle squad on the meadow is marched 40 units east by the
// player's move order, each man to his own place in the squad's shape. Once
// the squad has got there, German riflemen (unable to answer) step out onto
// open ground 100 units east of it, within reach of its rifles. Its men
// should have ended their move - none still trying to walk on with no path
// to walk - and most of them should fire on the Germans within half a
// minute.
ProbeOutcome AMarchedSquadFightsFromItsPlace(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    for (size_t i = 0; i < theirs.size(); ++i) {
      BattleProbes::Disarm(*theirs[i]);
      BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
    }
    p.Play(1);
    const bool ordered = OrderMoveTo(us, 60.0f, kMeadowZ, 1);
    int32_t arrived = -1;
    for (int32_t t = 0; t < 900 && arrived < 0; ++t) {
      p.Step();
      AIGroupOrder order;
      if (!us.peek_current_order(order) || !IsMoveOrderKind(order.kind)) arrived = t;
    }
    p.Play(5);
    p.Lay(kOpen, 160.0f, kMeadowZ, 12.5f);
    LineUp(theirs, 160.0f, kMeadowZ, kWest, kStanding);
    FireTally tally(men);
    for (int32_t t = 0; t < 300; ++t) tally.Step(p);
    int32_t fired = 0;
    int32_t stuck = 0;
    for (size_t i = 0; i < men.size(); ++i) {
      const soldier& s = *men[i];
      fired += tally.Rounds(i) > 0 ? 1 : 0;
      stuck += !s.path_buffer && (s.current_action == kActionMove || s.find_action(kActionMove) >= 0) ? 1 : 0;
    }
    figures << "seed " << seed << ": there after " << Seconds(arrived) << "; " << stuck << " of " << men.size()
            << " men still moving with no path, " << fired << " fired; ";
    expected = expected && ordered && arrived >= 0 && stuck == 0 && 2 * fired > static_cast<int32_t>(men.size());
  }
  return {figures.str(), expected};
}

// An American rifle squad crouching on the meadow is ordered to fire at a
// point 380 units east, beyond the reach of every weapon it has. Then a
// German squad lying on open ground 100 units east of it opens fire on it.
// The men should answer: several of them fire back within a minute.
ProbeOutcome ASquadFiringAtAPointOutOfReachAnswersFire(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    for (size_t i = 0; i < theirs.size(); ++i)
      BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
    p.Play(1);
    const bool ordered = OrderFireAtPoint(us, 400.0f, kMeadowZ);
    // The order stands a while before the Germans come.
    p.Play(2);
    p.Lay(kOpen, 120.0f, kMeadowZ, 12.5f);
    LineUp(theirs, 120.0f, kMeadowZ, kWest, kProne);
    std::vector<soldier*> everyone = men;
    everyone.insert(everyone.end(), theirs.begin(), theirs.end());
    FireTally tally(everyone);
    for (int32_t t = 0; t < 600; ++t) tally.Step(p);
    int32_t fired = 0;
    int32_t incoming = 0;
    for (size_t i = 0; i < everyone.size(); ++i) {
      if (i < men.size()) {
        fired += tally.Rounds(i) > 0 ? 1 : 0;
      } else {
        incoming += tally.Rounds(i);
      }
    }
    int32_t down = 0;
    for (const soldier* s : men) down += s->is_able() ? 0 : 1;
    figures << "seed " << seed << ": " << incoming << " German rounds; " << fired << " of " << men.size()
            << " men fired back, " << down << " of them down; ";
    expected = expected && ordered && incoming > 0 && fired >= 3;
  }
  return {figures.str(), expected};
}

// The rounds a man holds in his weapons (not his grenades) that reach
// `range` units.
int32_t RoundsReaching(const soldier& s, int32_t range) {
  int32_t rounds = 0;
  for (int32_t slot = 0; slot <= 2; ++slot) {
    const int32_t weapon = s.weapon_index(slot);
    if (weapon < 0) continue;
    const int32_t* words = Weapon_data_base->rows[weapon].words;
    for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
      if (words[kWeaponMinRange] <= range && range <= words[kWeaponRange0 + type]) rounds += RoundsHeld(s, slot, type);
    }
  }
  return rounds;
}

// An American rifle squad crouches on the meadow; the men whose weapons
// reach 150 units have only the rounds in them. It is ordered to fire at a
// point 150 units east. Once the rounds that reach so far are spent,
// German riflemen (unable to answer) come up to 20 units from it, where the
// leader's submachine gun and pistol and the men's grenades reach them. The
// squad should fire on them within half a minute, as a squad under no order
// does.
ProbeOutcome ASquadThatHasFiredOutAtAPointFightsOff(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  const int32_t range = 150;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    for (soldier* s : men) {
      for (int32_t slot = 0; slot <= 2; ++slot) {
        if (RoundsHeld(*s, slot, -1) == 0) continue;
        const int32_t* words = Weapon_data_base->rows[s->weapon_index(slot)].words;
        for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
          if (words[kWeaponRange0 + type] >= range) s->magazines[slot][type] = 0;
        }
      }
    }
    for (size_t i = 0; i < theirs.size(); ++i) {
      BattleProbes::Disarm(*theirs[i]);
      BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
    }
    int32_t reaching = 0;
    for (const soldier* s : men) reaching += RoundsReaching(*s, range);
    p.Play(1);
    const bool ordered = OrderFireAtPoint(us, 20.0f + static_cast<float>(range), kMeadowZ);
    int32_t firedOut = -1;
    for (int32_t t = 0; t < 900 && firedOut < 0; ++t) {
      p.Step();
      int32_t left = 0;
      for (const soldier* s : men) left += RoundsReaching(*s, range);
      if (left == 0) firedOut = t;
    }
    p.Play(2);
    p.Lay(kOpen, 40.0f, kMeadowZ, 12.5f);
    LineUp(theirs, 40.0f, kMeadowZ, kWest, kStanding);
    FireTally tally(men);
    for (int32_t t = 0; t < 300; ++t) tally.Step(p);
    figures << "seed " << seed << ": " << reaching << " rounds reaching the point, spent after " << Seconds(firedOut)
            << "; then " << tally.TotalRounds() << " rounds at the Germans 20 units off; ";
    expected = expected && ordered && reaching > 0 && firedOut >= 0 && tally.TotalRounds() >= 3;
  }
  return {figures.str(), expected};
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

// The tank of an American tank section stands on the meadow facing east.
// It is ordered to lay smoke 180 units east, within its gun's reach for
// smoke. When the smoke has flown, German riflemen (unable to answer) step
// out onto open ground 60 units in front of it, well short of the smoke.
// The tank should fire its smoke, and then fight on: within a minute a
// crewman should fire at the men, a round other than smoke.
ProbeOutcome ATankFightsOnAfterItsSmoke(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    soldier& tank = *BattleProbes::Representative(armour);
    tank.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
    const std::vector<soldier*> crew = BattleProbes::Members(armour);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    for (size_t i = 0; i < theirs.size(); ++i) {
      BattleProbes::Disarm(*theirs[i]);
      BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
    }
    p.Play(1);
    const bool ordered = OrderSmokeAt(armour, 200.0f, kMeadowZ);
    LaunchWatch launches;
    int32_t smoked = -1;
    for (int32_t t = 0; t < 300 && smoked < 0; ++t) {
      launches.Step(p);
      if (launches.Count(crew, kSmoke) > 0) smoked = t;
    }
    p.Lay(kOpen, 80.0f, kMeadowZ, 12.5f);
    LineUp(theirs, 80.0f, kMeadowZ, kWest, kStanding);
    // A round other than smoke spent by a crewman engaging one of the men.
    int32_t engaged = -1;
    for (int32_t t = 0; t < 600 && engaged < 0; ++t) {
      std::vector<int32_t> before;
      for (const soldier* s : crew) before.push_back(RoundsHeld(*s, 0, -1) - RoundsHeld(*s, 0, kSmoke));
      p.Step();
      for (size_t i = 0; i < crew.size(); ++i) {
        const soldier& s = *crew[i];
        const soldier* target = IsUnitIndex(s.fire.target) ? soldier_table[s.fire.target] : nullptr;
        if (target && target->group == ge.own_index && RoundsHeld(s, 0, -1) - RoundsHeld(s, 0, kSmoke) < before[i])
          engaged = t;
      }
    }
    figures << "seed " << seed << ": smoke fired " << Seconds(smoked) << ", then at the men " << Seconds(engaged)
            << "; ";
    expected = expected && ordered && smoked >= 0 && engaged >= 0;
  }
  return {figures.str(), expected};
}

// The smoke a man's slot-0 weapon fired, counted as it flew, and the smoke
// he held before each round and at the end.
struct SmokeFired {
  int32_t rounds = 0;
  std::vector<int32_t> heldBefore;
  int32_t heldAtEnd = 0;

  // Each round spent one of those held, and no more went.
  bool OneEach(int32_t carried) const {
    bool each = heldAtEnd == carried - rounds;
    for (size_t i = 0; i < heldBefore.size(); ++i) each = each && heldBefore[i] == carried - static_cast<int32_t>(i);
    return each;
  }
  void Print(std::ostream& out) const {
    out << "holding";
    for (int32_t held : heldBefore) out << " " << held;
    out << " before them, " << heldAtEnd << " at the end";
  }
};

// Orders the group to lay smoke on the point `orders` times, each once the
// one before is done (or after half a minute) and the crew has had five
// seconds to make ready, and watches the smoke `shooter`'s slot-0 weapon
// fires.
SmokeFired LaySmoke(BattleProbes& p, const full_group& group, soldier& shooter, float x, float z, int32_t orders,
                    bool* ordered) {
  SmokeFired fired;
  LaunchWatch launches;
  const auto step = [&] {
    const int32_t held = RoundsHeld(shooter, 0, kSmoke);
    const int32_t before = launches.Count({&shooter}, kSmoke);
    launches.Step(p);
    for (int32_t k = before; k < launches.Count({&shooter}, kSmoke); ++k) fired.heldBefore.push_back(held);
  };
  for (int32_t n = 0; n < orders; ++n) {
    const bool taken = OrderSmokeAt(group, x, z);
    if (n == 0) *ordered = taken;
    AIGroupOrder order;
    for (int32_t t = 0; t < 300 && (t < 10 || (group.peek_current_order(order) && order.kind == kOrderFireSmoke)); ++t)
      step();
    for (int32_t t = 0; t < 50; ++t) step();
  }
  fired.rounds = launches.Count({&shooter}, kSmoke);
  fired.heldAtEnd = RoundsHeld(shooter, 0, kSmoke);
  return fired;
}

// A German mortar section lies on the meadow; only its first mortar may
// fire. Its high explosive is gone; it has three smoke bombs, in the first
// seed all spare with the tube empty, in the second one of them in the tube.
// Ordered five times over to lay smoke 200 units east, it should fire the
// three and no more, each bomb spending one. The gun of an American tank
// has two smoke rounds left and nothing else, none in the breech: ordered
// twice to lay smoke 140 units in front of it, it should fire, each round
// spending one.
ProbeOutcome SmokeRoundsAreSpentOneEach(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& section = p.AddGroup(kGeMortarSection, 1, 20.0f, kMeadowZ);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(section);
    LineUp(men, 20.0f, kMeadowZ, kEast, kProne);
    soldier* mortar = nullptr;
    for (soldier* s : men) {
      if (!mortar && s->weapon_index(0) >= 0 &&
          Weapon_data_base->rows[s->weapon_index(0)].words[kWeaponId] == kGeMortar) {
        mortar = s;
      } else {
        BattleProbes::Disarm(*s);
      }
    }
    if (!mortar) return {"the mortar section has no mortar", false};
    BattleProbes::Disarm(*mortar);
    mortar->magazines[0][kSmoke] = seed == 1 ? 3 : 2;
    if (seed == 2) {
      weapon_instance& tube = *weapon_instance_table[mortar->weapon_slot[0]];
      tube.loaded_type = tube.requested_type = kSmoke;
      tube.magazine_rounds = 1;
      tube.flags |= kWeaponLoaded;
    }
    const int32_t carried = RoundsHeld(*mortar, 0, kSmoke);
    p.Play(1);
    bool ordered = false;
    const SmokeFired fired = LaySmoke(p, section, *mortar, 220.0f, kMeadowZ, carried + 2, &ordered);
    figures << "seed " << seed << ": the mortar fired " << fired.rounds << " of " << carried << " smoke bombs, ";
    fired.Print(figures);
    figures << "; ";
    expected = expected && ordered && carried == 3 && fired.rounds == carried && fired.OneEach(carried);
  }
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
    p.Start();
    soldier& tank = *BattleProbes::Representative(armour);
    tank.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
    vehicle& record = *tank.get_vehicle();
    const int32_t main = record.main_mount;
    soldier* gunner = CrewAt(record, main * kMountPositions);
    if (!gunner) return {"the tank has no gunner", false};
    for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
      record.ammo[main][0][type] = gunner->magazines[0][type] = type == kSmoke ? 2 : 0;
    }
    weapon_instance& gun = *weapon_instance_table[gunner->weapon_slot[0]];
    gun.loaded_type = gun.requested_type = -1;
    gun.magazine_rounds = 0;
    gun.flags &= static_cast<uint8_t>(~kWeaponLoaded);
    const int32_t carried = RoundsHeld(*gunner, 0, kSmoke);
    p.Play(1);
    bool ordered = false;
    const SmokeFired fired = LaySmoke(p, armour, *gunner, 160.0f, kMeadowZ, carried, &ordered);
    figures << "the tank, seed " << seed << ": fired " << fired.rounds << " of " << carried << " smoke rounds, ";
    fired.Print(figures);
    figures << "; ";
    expected = expected && ordered && carried == 2 && fired.rounds >= 1 && fired.OneEach(carried);
  }
  return {figures.str(), expected};
}

// An American rifle squad crouching on the meadow is ordered to fire at a
// German squad (unable to answer). Two of its men stand in the open 120
// units east; the others lie in a thicket further off, out of sight. The
// squad's fire brings the two down. The German squad is still in action,
// but nothing of it is in sight: the men have nothing to engage. They
// should keep still, not turn this way and that: no man more than three
// turns (a turn begun, or his facing changed at once) in a minute, two a
// man on the whole.
ProbeOutcome MenWithNothingToEngageKeepStill(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 140.0f, kMeadowZ);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    p.Lay(kOpen, 140.0f, kMeadowZ, 7.5f);
    p.Lay(kDenseWoods, 165.0f, kMeadowZ - 40.0f, 7.5f);
    for (size_t i = 0; i < theirs.size(); ++i) {
      BattleProbes::Disarm(*theirs[i]);
      if (i < 2) {
        BattleProbes::Stand(*theirs[i], 140.0f, kMeadowZ - 5.0f + 10.0f * static_cast<float>(i), kWest, kStanding);
      } else {
        BattleProbes::Stand(*theirs[i], 160.0f + 2.5f * static_cast<float>(i - 2), kMeadowZ - 40.0f, kWest, kProne);
      }
    }
    const bool ordered = OrderFireAt(us, ge);
    // The squad's fire brings the two down; any still up after a minute
    // falls then.
    int32_t felled = -1;
    for (int32_t t = 0; t < 600 && felled < 0; ++t) {
      p.Step();
      if (!theirs[0]->is_able() && !theirs[1]->is_able()) felled = t;
    }
    for (size_t i = 0; i < 2; ++i) {
      if (theirs[i]->is_able()) theirs[i]->apply_hit(1, 3, nullptr);
    }
    p.Play(2);
    std::vector<int32_t> turns(men.size(), 0);
    std::vector<int32_t> action(men.size());
    std::vector<float> facing(men.size());
    for (size_t i = 0; i < men.size(); ++i) {
      action[i] = men[i]->current_action;
      facing[i] = men[i]->facing;
    }
    int32_t seen = 0;
    for (int32_t t = 0; t < 600; ++t) {
      p.Step();
      for (size_t i = 0; i < men.size(); ++i) {
        const soldier& s = *men[i];
        const bool turning = s.current_action == kActionTurn;
        if (turning && action[i] != kActionTurn) ++turns[i];
        if (!turning && action[i] != kActionTurn && std::fabs(s.facing - facing[i]) > 0.001f) ++turns[i];
        action[i] = s.current_action;
        facing[i] = s.facing;
      }
      for (size_t i = 2; i < theirs.size(); ++i) seen += theirs[i]->spotted ? 1 : 0;
    }
    int32_t most = 0;
    int32_t all = 0;
    figures << "seed " << seed << ": turns a man in a minute";
    for (int32_t n : turns) {
      figures << " " << n;
      most = std::max(most, n);
      all += n;
    }
    figures << " (the two down after " << Seconds(felled) << ", the others seen " << seen << " times); ";
    expected = expected && ordered && ge.state == kGroupInAction && seen == 0 && most <= 3 &&
               all <= 2 * static_cast<int32_t>(men.size());
  }
  return {figures.str(), expected};
}

// The rounds each man spends, told by the group of the man he is engaging
// as they go (-1: a point, or nobody).
class TargetTally {
 public:
  explicit TargetTally(std::vector<soldier*> men) : men_(std::move(men)), held_(men_.size()) {
    for (size_t i = 0; i < men_.size(); ++i) held_[i] = RoundsCarried(*men_[i]);
  }
  void Step(BattleProbes& p) {
    std::vector<int32_t> aimedAt;
    for (const soldier* s : men_) aimedAt.push_back(s->fire.target_group);
    p.Step();
    for (size_t i = 0; i < men_.size(); ++i) {
      const int32_t held = RoundsCarried(*men_[i]);
      const int32_t group = aimedAt[i] >= 0 ? aimedAt[i] : men_[i]->fire.target_group;
      if (held < held_[i]) spent_.emplace_back(group, held_[i] - held);
      held_[i] = held;
    }
  }
  int32_t At(const full_group& g) const {
    int32_t n = 0;
    for (const auto& [group, rounds] : spent_) n += group == g.own_index ? rounds : 0;
    return n;
  }

 private:
  std::vector<soldier*> men_;
  std::vector<int32_t> held_;
  std::vector<std::pair<int32_t, int32_t>> spent_;
};

// The group's current order is of the kind.
bool OnOrder(const full_group& group, int32_t kind) {
  AIGroupOrder order;
  return group.peek_current_order(order) && order.kind == kind;
}

// An American tank stands on the meadow facing east and is ordered to fire
// at a point 150 units east, well within its gun's reach, with rounds to
// spare; its machine gun has none left. The order should stand for the
// whole minute, the gun's pauses between rounds notwithstanding, and the
// gun keep firing: rounds in each of its three 20-second spells.
ProbeOutcome ATankHoldsAFireOrderAtAPoint(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
    p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    soldier& tank = *BattleProbes::Representative(armour);
    tank.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
    vehicle& record = *tank.get_vehicle();
    const int32_t other = 1 - record.main_mount;
    soldier* machineGunner = CrewAt(record, other * kMountPositions);
    if (!machineGunner) return {"the tank has no machine gunner", false};
    BattleProbes::Disarm(*machineGunner);
    for (int32_t& rounds : record.ammo[other][0]) rounds = 0;
    p.Play(1);
    const bool ordered = OrderFireAtPoint(armour, 170.0f, kMeadowZ);
    FireTally tally(BattleProbes::Members(armour));
    int32_t ended = -1;
    int32_t spells[3] = {0, 0, 0};
    for (int32_t t = 0; t < 600; ++t) {
      const int32_t before = tally.TotalRounds();
      tally.Step(p);
      spells[t / 200] += tally.TotalRounds() - before;
      if (ended < 0 && !OnOrder(armour, kOrderFireAtPoint)) ended = t;
    }
    figures << "seed " << seed << ": the order ended " << (ended < 0 ? std::string("never") : Seconds(ended))
            << ", rounds by 20 s " << spells[0] << "/" << spells[1] << "/" << spells[2] << "; ";
    expected = expected && ordered && ended < 0 && spells[0] > 0 && spells[1] > 0 && spells[2] > 0;
  }
  return {figures.str(), expected};
}

// An American rifle squad crouching on the meadow is ordered to fire at a
// point 150 units east. Five seconds on, thick smoke drifts across the line
// between them for 20 seconds, then clears. The men should fire at the
// point again once it has cleared, as they did before: the order stands.
ProbeOutcome ASquadFiresAtAPointAgainOnceTheSmokeClears(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    p.Play(1);
    const bool ordered = OrderFireAtPoint(us, 170.0f, kMeadowZ);
    FireTally tally(men);
    for (int32_t t = 0; t < 50; ++t) tally.Step(p);
    const int32_t first = tally.TotalRounds();
    const RwV3d across{95.0f, 0.0f, kMeadowZ};
    for (int32_t level = 0; level < 3; ++level) TheTerrainCellGrid->AddSmoke(across, 30);
    for (int32_t t = 0; t < 200; ++t) tally.Step(p);
    const int32_t smoked = tally.TotalRounds() - first;
    TheTerrainCellGrid->ClearSmoke(across, 30);
    for (int32_t t = 0; t < 300; ++t) tally.Step(p);
    const int32_t after = tally.TotalRounds() - first - smoked;
    figures << "seed " << seed << ": rounds " << first << " before the smoke, " << smoked << " in it, " << after
            << " in the 30 s after it; the order " << (OnOrder(us, kOrderFireAtPoint) ? "stands" : "ended") << "; ";
    expected = expected && ordered && first > 0 && after > 0;
  }
  return {figures.str(), expected};
}

// The soldiers of the men who carry the weapon (by id) in slot 0.
std::vector<soldier*> CarryingSlot0(const std::vector<soldier*>& men, int32_t weaponId) {
  std::vector<soldier*> carriers;
  for (soldier* s : men) {
    if (s->weapon_index(0) >= 0 && Weapon_data_base->rows[s->weapon_index(0)].words[kWeaponId] == weaponId)
      carriers.push_back(s);
  }
  return carriers;
}

// Gives the order to lay smoke on (x, z) at the first step at which every
// one of `firers` is in his pause between rounds (or at his shot), then
// watches their smoke for 30 seconds. The smoke rounds they launched at the
// point; -1 when they were never all in their pause within `wait` steps.
int32_t SmokeInThePause(BattleProbes& p, const full_group& group, const std::vector<soldier*>& firers, float x, float z,
                        int32_t wait, bool* ordered) {
  int32_t t = 0;
  const auto pausing = [&] {
    for (const soldier* s : firers) {
      if (s->next_shot_ms < 0) return false;
    }
    return true;
  };
  for (; t < wait && !pausing(); ++t) p.Step();
  if (!pausing()) return -1;
  *ordered = OrderSmokeAt(group, x, z);
  LaunchWatch launches;
  for (int32_t k = 0; k < 300; ++k) launches.Step(p);
  return launches.CountNear(firers, kSmoke, x, z, 60.0f);
}

// An American tank on the meadow fires at German riflemen in the open 80
// units east (unable to answer); a German mortar section fires at a point
// 200 units east of it. Each is ordered to lay smoke elsewhere while its
// gunner, or both its mortar men, are in their pause between rounds: the
// smoke should go once the pause is over.
ProbeOutcome SmokeOrderedInThePauseIsFired(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 100.0f, kMeadowZ);
    p.Start();
    soldier& tank = *BattleProbes::Representative(armour);
    tank.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
    p.Lay(kOpen, 100.0f, kMeadowZ, 12.5f);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(theirs, 100.0f, kMeadowZ, kWest, kStanding);
    for (soldier* s : theirs) BattleProbes::Disarm(*s);
    vehicle& record = *tank.get_vehicle();
    soldier* gunner = CrewAt(record, record.main_mount * kMountPositions);
    if (!gunner) return {"the tank has no gunner", false};
    bool ordered = false;
    const int32_t tankSmoke = SmokeInThePause(p, armour, {gunner}, 200.0f, kMeadowZ, 300, &ordered);
    figures << "tank, seed " << seed << ": " << tankSmoke << " smoke rounds; ";
    expected = expected && ordered && tankSmoke >= 1;

    p.Again(seed);
    full_group& section = p.AddGroup(kGeMortarSection, 1, 20.0f, kMeadowZ);
    p.AddGroup(kUsRifleSquad, 0, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(section);
    LineUp(men, 20.0f, kMeadowZ, kEast, kProne);
    const std::vector<soldier*> mortars = CarryingSlot0(men, kGeMortar);
    p.Play(1);
    ordered = OrderFireAtPoint(section, 220.0f, kMeadowZ);
    const int32_t mortarSmoke = SmokeInThePause(p, section, mortars, 200.0f, kMeadowZ - 120.0f, 600, &ordered);
    figures << "mortar section, seed " << seed << ": " << mortarSmoke << " smoke bombs; ";
    expected = expected && ordered && mortars.size() == 2 && mortarSmoke >= 1;
  }
  return {figures.str(), expected};
}

// An American rifle squad on the meadow is given, in one go as the player
// chains them, a march 40 units east and then fire at a point 140 units
// beyond. Once it has got there it should fire at the point: most of its
// men within a minute.
ProbeOutcome AFireOrderChainedAfterAMoveIsCarriedOut(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    p.Play(1);
    bool ordered = OrderMoveTo(us, 60.0f, kMeadowZ, 1);
    DispatchedOrder fire = PlayerOrder(us, DispatchedOrder::Class::AttackLocation, 0);
    fire.point = RwV3d{200.0f, 0.0f, kMeadowZ};
    fire.append = true;
    ordered = ordered && apply_net_order(fire);
    int32_t arrived = -1;
    for (int32_t t = 0; t < 900 && arrived < 0; ++t) {
      p.Step();
      if (!OnOrder(us, kOrderMove)) arrived = t;
    }
    FireTally tally(men);
    int32_t stood = 0;
    for (int32_t t = 0; t < 600; ++t) {
      tally.Step(p);
      stood += OnOrder(us, kOrderFireAtPoint) ? 1 : 0;
    }
    int32_t fired = 0;
    for (size_t i = 0; i < men.size(); ++i) fired += tally.Rounds(i) > 0 ? 1 : 0;
    figures << "seed " << seed << ": there after " << Seconds(arrived) << "; the order to fire stood " << Seconds(stood)
            << ", " << fired << " of " << men.size() << " men fired " << tally.TotalRounds() << " rounds; ";
    expected = expected && ordered && arrived >= 0 && 2 * fired > static_cast<int32_t>(men.size());
  }
  return {figures.str(), expected};
}

// An American rifle squad crouching on the meadow is ordered to fire at a
// German squad (unable to answer) standing in the open 330 units east,
// beyond its rifles' reach but in view - or lying in woods 150 units east,
// out of its sight. German riflemen then come out onto open ground 90 units
// off and open fire. The squad should answer them as it would under
// no order; once they are gone and the ordered squad stands in view within
// reach, it should fire at that squad again.
ProbeOutcome AnAttackOrderOutOfReachDoesNotBlind(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (const bool inView : {true, false}) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      p.Again(seed);
      full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
      full_group& ordered = p.AddGroup(kGeGrenadierSquad, 1, 350.0f, kMeadowZ);
      full_group& near = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
      p.Start();
      const std::vector<soldier*> men = BattleProbes::Infantry(us);
      const std::vector<soldier*> far = BattleProbes::Infantry(ordered);
      const std::vector<soldier*> theirs = BattleProbes::Infantry(near);
      LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
      for (soldier* s : far) BattleProbes::Disarm(*s);
      if (inView) {
        p.Lay(kOpen, 350.0f, kMeadowZ, 12.5f);
        LineUp(far, 350.0f, kMeadowZ, kWest, kStanding);
      } else {
        p.Lay(kDenseWoods, 170.0f, kMeadowZ, 12.5f);
        LineUp(far, 170.0f, kMeadowZ, kWest, kProne);
      }
      // Three of the near Germans fire: enough to answer, not so many that
      // the squad is gone before the ordered one shows itself.
      for (size_t i = 0; i < theirs.size(); ++i) {
        BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
        if (i >= 3) BattleProbes::Disarm(*theirs[i]);
      }
      p.Play(1);
      const bool given = OrderFireAt(us, ordered);
      p.Play(5);
      p.Lay(kOpen, 105.0f, kMeadowZ - 30.0f, 12.5f);
      LineUp(theirs, 105.0f, kMeadowZ - 30.0f, kWest, kProne);
      TargetTally tally(men);
      for (int32_t t = 0; t < 600; ++t) tally.Step(p);
      const int32_t atNear = tally.At(near);
      const int32_t hurt = BattleProbes::Hurt(theirs);
      // The near Germans gone, the ordered squad comes out 150 units east.
      for (soldier* s : theirs) {
        if (s->is_able()) s->apply_hit(1, 3, nullptr);
      }
      p.Lay(kOpen, 170.0f, kMeadowZ + 30.0f, 12.5f);
      LineUp(far, 170.0f, kMeadowZ + 30.0f, kWest, kStanding);
      for (int32_t t = 0; t < 300; ++t) tally.Step(p);
      const int32_t atOrdered = tally.At(ordered);
      figures << (inView ? "in view" : "out of sight") << ", seed " << seed << ": " << atNear
              << " rounds at the near Germans (" << hurt << " of " << theirs.size() << " hurt), then " << atOrdered
              << " at the ordered squad; ";
      expected = expected && given && atNear > 0 && atOrdered > 0;
    }
  }
  return {figures.str(), expected};
}

// Two German riflemen come out onto open ground at (x, z), lying, and open
// fire for `seconds`; then they are down.
void UnderFireFor(BattleProbes& p, full_group& group, float x, float z, int32_t seconds) {
  const std::vector<soldier*> men = BattleProbes::Infantry(group);
  const std::vector<soldier*> two(men.begin() + 1, men.begin() + 3);
  p.Lay(kOpen, x, z, 5.0f);
  LineUp(two, x, z, kWest, kProne);
  p.Play(seconds);
  for (soldier* s : two) {
    if (s->is_able()) s->apply_hit(1, 3, nullptr);
  }
}

// How far the group's centre is from the point.
float CentreOff(const full_group& group, float x, float z) {
  return std::hypot(group.centre.x - x, group.centre.z - z);
}

// The player's march to the point, stamped with the battle's turn.
bool OrderMarchNow(const full_group& group, float x, float z) {
  DispatchedOrder order = PlayerOrder(group, DispatchedOrder::Class::Move, kOrderMove);
  order.turn = GetSessionTurnHooks().currentTurn();
  order.point = RwV3d{x, 0.0f, z};
  return apply_net_order(order);
}

// Steps until the group's centre is within 10 units of the point, at most
// three minutes: the tenths of seconds it took, -1 never.
int32_t StepsToGetThere(BattleProbes& p, const full_group& group, float x, float z) {
  for (int32_t t = 0; t < 1800; ++t) {
    p.Step();
    // Each man takes the best cover within 10 units of his place in the
    // group's shape, so the centre of a group that is there may lie that
    // far and a little more from the point.
    if (CentreOff(group, x, z) < 15.0f) return t;
  }
  return -1;
}

// An American rifle squad on the meadow fires at a German (unable to
// answer) standing in the open 90 units east until he falls. It is then
// marched 150 units east; on the way German riflemen open fire on it from
// open ground to its flank, and it halts and fires back. Once they are down
// and the fire on it has stopped, it should go on to its point. There,
// fired on and halted again, it is given a new march 60 units on, which it
// should follow: there within a minute and a half.
ProbeOutcome AMarchHaltedUnderFireGoesOn(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    SetSessionTurnHooks({.currentTurn = [] { return static_cast<int64_t>(GameClockMs() / 100); }});
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& lone = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 20.0f);
    full_group& first = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 50.0f);
    full_group& second = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 80.0f);
    p.Start();
    LineUp(BattleProbes::Infantry(us), 20.0f, kMeadowZ, kEast, kCrouching);
    for (full_group* g : {&lone, &first, &second}) {
      const std::vector<soldier*> men = BattleProbes::Infantry(*g);
      for (size_t i = 0; i < men.size(); ++i) {
        if (g == &lone || i < 1 || i > 2) BattleProbes::Disarm(*men[i]);
        BattleProbes::Stand(*men[i], 300.0f, g->centre.z + 5.0f * static_cast<float>(i), kWest, kProne);
      }
    }
    // The squad fires once.
    soldier& decoy = *BattleProbes::Infantry(lone)[0];
    p.Lay(kOpen, 110.0f, kMeadowZ, 5.0f);
    BattleProbes::Stand(decoy, 110.0f, kMeadowZ, kWest, kStanding);
    for (int32_t t = 0; t < 300 && decoy.is_able(); ++t) p.Step();
    if (decoy.is_able()) decoy.apply_hit(1, 3, nullptr);
    p.Play(5);
    // The march, fired on from its flank once it is under way.
    bool ordered = OrderMarchNow(us, 170.0f, kMeadowZ);
    p.Play(10);
    UnderFireFor(p, first, us.centre.x + 40.0f, kMeadowZ - 110.0f, 20);
    const float halted = us.centre.x;
    const int32_t there = StepsToGetThere(p, us, 170.0f, kMeadowZ);
    const float off = CentreOff(us, 170.0f, kMeadowZ);
    // Halted under fire again, it is given a new march.
    UnderFireFor(p, second, us.centre.x + 40.0f, kMeadowZ - 110.0f, 15);
    ordered = ordered && OrderMarchNow(us, 230.0f, kMeadowZ);
    const int32_t followed = StepsToGetThere(p, us, 230.0f, kMeadowZ);
    figures << "seed " << seed << ": halted at x " << static_cast<int32_t>(halted) << ", at its point "
            << Seconds(there) << " after the fire stopped (" << static_cast<int32_t>(off)
            << " units off), the new march's point " << Seconds(followed) << " after it ("
            << static_cast<int32_t>(CentreOff(us, 230.0f, kMeadowZ)) << " units off); ";
    expected = expected && ordered && there >= 0 && followed >= 0 && followed <= 900;
  }
  return {figures.str(), expected};
}

// ---------------------------------------------------------------- every shot a round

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

// The American rocket team crouches 20 units from a German medium panzer
// whose front faces it (its crew unable to answer). The gunner's tube holds
// one rocket, with none spare or one spare. The step his first rocket is
// judged, the team is given a move. The rocket that went was a shot; with
// none left he launches nothing more, and with one left it goes only as a
// judged shot.
ProbeOutcome ARocketGunnerMovedAfterHisShotFiresNoMore(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (const int32_t spare : {0, 1}) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      p.Again(seed);
      full_group& team = p.AddGroup(kUsRocketTeam, 0, 20.0f, kMeadowZ);
      full_group& panzer = p.AddGroup(kGePanzerSection, 1, 40.0f, kMeadowZ);
      p.Start();
      StillArmour(panzer, 40.0f, kWest);
      const std::vector<soldier*> tubes = AntitankMen(team, 20.0f);
      if (tubes.empty()) return {"the rocket team has no rocket gunner", false};
      soldier& gunner = *tubes.front();
      BattleProbes::Disarm(gunner);
      gunner.magazines[kProbeLauncherSlot][kArmourPiercing] = spare;
      weapon_instance& tube = *weapon_instance_table[gunner.weapon_slot[kProbeLauncherSlot]];
      tube.loaded_type = kArmourPiercing;
      tube.magazine_rounds = 1;
      tube.flags |= kWeaponLoaded;
      ShotLedger ledger;
      const ShotLedger::Man& his = ShotLedger::Of(gunner);
      int32_t judged = -1;
      for (int32_t t = 0; t < 300 && judged < 0; ++t) {
        ledger.Step(p);
        if (his.rolls > 0) judged = t;
      }
      const bool moved = OrderMoveTo(team, 20.0f, kMeadowZ - 30.0f, 1);
      ledger.Play(p, 100);
      p.LandRounds();
      figures << (spare ? "one left" : "the last") << ", seed " << seed << ": first judged " << Seconds(judged) << ", "
              << his.launches << " launched, " << his.shots << " spent, " << his.rolls << " judged; ";
      expected = expected && moved && judged >= 0 && his.launches == his.shots && his.shots == his.rolls &&
                 his.shots <= 1 + spare;
    }
  }
  return {figures.str(), expected};
}

// An American rifle squad and a German squad crouch 110 units apart on the
// open meadow and fight for a minute; every fifteen seconds the Americans
// are given a march of ten units, as a player would. Every round a man
// spends goes in a shot whose hit roll is made: shots and hit rolls agree
// for every man of both sides.
ProbeOutcome ARifleSquadSpendsOnlyJudgedRounds(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 130.0f, kMeadowZ);
    p.Start();
    p.Lay(kOpen, 75.0f, kMeadowZ, 60.0f);
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    LineUp(theirs, 130.0f, kMeadowZ, kWest, kCrouching);
    ShotLedger ledger;
    int32_t moves = 0;
    for (int32_t leg = 0; leg < 4; ++leg) {
      ledger.Play(p, 150);
      moves +=
          OrderMoveTo(us, 25.0f + 5.0f * static_cast<float>(leg % 2), kMeadowZ + 10.0f * (leg % 2 ? 1.0f : -1.0f), 1)
              ? 1
              : 0;
    }
    int32_t shots = 0;
    int32_t rolls = 0;
    std::vector<soldier*> everyone = men;
    everyone.insert(everyone.end(), theirs.begin(), theirs.end());
    for (const soldier* s : everyone) {
      shots += ShotLedger::Of(*s).shots;
      rolls += ShotLedger::Of(*s).rolls;
    }
    const int32_t off = ShotLedger::Unjudged(everyone);
    figures << "seed " << seed << ": " << shots << " shots, " << rolls << " hit rolls, " << off << " of "
            << everyone.size() << " men apart, " << moves << " marches; ";
    expected = expected && moves == 4 && shots >= 40 && off == 0;
  }
  return {figures.str(), expected};
}

// An American medium tank stands on the meadow with two rounds of each of
// its gun's types and fires for a minute at German infantry standing in
// the open 130 units away, then at a German panzer (its crew unable to
// answer). Each judged shot of its crew spends one round, and the gun
// launches no round it does not hold: every round launched is one spent.
ProbeOutcome ATankSpendsOneRoundAShot(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (const bool atTank : {false, true}) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      p.Again(seed);
      full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
      full_group& enemy = atTank ? p.AddGroup(kGePanzerSection, 1, 150.0f, kMeadowZ)
                                 : p.AddGroup(kGeGrenadierSquad, 1, 150.0f, kMeadowZ);
      p.Start();
      soldier& rep = *BattleProbes::Representative(armour);
      rep.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
      p.Lay(kOpen, 150.0f, kMeadowZ, 15.0f);
      if (atTank) {
        StillArmour(enemy, 150.0f, kWest);
      } else {
        const std::vector<soldier*> theirs = BattleProbes::Infantry(enemy);
        LineUp(theirs, 150.0f, kMeadowZ, kWest, kStanding);
        for (soldier* s : theirs) BattleProbes::Disarm(*s);
      }
      vehicle& record = *rep.get_vehicle();
      const int32_t main = record.main_mount;
      soldier* gunner = CrewAt(record, main * kMountPositions);
      if (!gunner) return {"the tank has no gunner", false};
      for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) {
        if (record.ammo[main][0][t] > 2) record.ammo[main][0][t] = 2;
        gunner->magazines[0][t] = record.ammo[main][0][t];
      }
      ShotLedger ledger;
      ledger.Play(p, 600);
      p.LandRounds();
      const std::vector<soldier*> crew = BattleProbes::Members(armour);
      int32_t shots = 0;
      int32_t rolls = 0;
      int32_t launches = 0;
      int32_t gunShots = 0;
      for (const soldier* s : crew) {
        shots += ShotLedger::Of(*s).shots;
        rolls += ShotLedger::Of(*s).rolls;
        launches += ShotLedger::Of(*s).launches;
      }
      gunShots = ShotLedger::Of(*gunner).shots;
      const int32_t off = ShotLedger::Unjudged(crew);
      int32_t left = 0;
      for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) left += record.ammo[main][0][t] < 0 ? 1 : 0;
      figures << (atTank ? "at the panzer" : "at the men") << ", seed " << seed << ": " << shots << " shots ("
              << gunShots << " of the gun), " << rolls << " hit rolls, " << launches << " rounds launched; ";
      expected = expected && gunShots >= 2 && off == 0 && launches <= gunShots && left == 0;
    }
  }
  return {figures.str(), expected};
}

// A round flies as the type spent. The German panzer's gun has one
// armour-piercing round in its breech and high explosive spare; at
// infantry it fires the armour-piercing round out first, and the rounds
// after it are high explosive, launched and counted so. An American
// rifleman whose ball does not reach a German 130 units away (the ball's
// reach shortened to 100 units for the probe; the armour-piercing's is 250)
// fires only what he has loaded: a whole magazine of ball goes back among
// the spares for the armour-piercing, a partly spent one keeps the rifle
// out of the fight; no type's count ever grows, and the ball, which cannot
// reach, is never spent.
ProbeOutcome ARoundFliesAsTheTypeSpent(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  {
    p.Again(1);
    full_group& panzer = p.AddGroup(kGePanzerSection, 1, 20.0f, kMeadowZ);
    full_group& squad = p.AddGroup(kUsRifleSquad, 0, 140.0f, kMeadowZ);
    p.Start();
    soldier& rep = *BattleProbes::Representative(panzer);
    rep.set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
    p.Lay(kOpen, 140.0f, kMeadowZ, 15.0f);
    const std::vector<soldier*> men = BattleProbes::Infantry(squad);
    LineUp(men, 140.0f, kMeadowZ, kWest, kStanding);
    for (soldier* s : men) BattleProbes::Disarm(*s);
    vehicle& record = *rep.get_vehicle();
    const int32_t main = record.main_mount;
    soldier* gunner = CrewAt(record, main * kMountPositions);
    soldier* machineGunner = CrewAt(record, (1 - main) * kMountPositions);
    if (!gunner || !machineGunner) return {"the panzer lacks a crewman", false};
    BattleProbes::Disarm(*machineGunner);
    weapon_instance& gun = *weapon_instance_table[gunner->weapon_slot[0]];
    record.ammo[main][0][kArmourPiercing] = gunner->magazines[0][kArmourPiercing] = 0;
    gun.loaded_type = gun.requested_type = kArmourPiercing;
    gun.magazine_rounds = 1;
    gun.flags |= kWeaponLoaded;
    const int32_t shellsBefore = record.ammo[main][0][kHighExplosive];
    ShotLedger ledger;
    ledger.Play(p, 600);
    p.LandRounds();
    const ShotLedger::Man& his = ShotLedger::Of(*gunner);
    const int32_t shellsSpent = shellsBefore - record.ammo[main][0][kHighExplosive] -
                                (gun.loaded_type == kHighExplosive && (gun.flags & kWeaponLoaded) ? 1 : 0);
    int32_t shellsLaunched = 0;
    for (int32_t t : his.typesLaunched) shellsLaunched += t == kHighExplosive ? 1 : 0;
    const bool apFirst = !his.typesSpent.empty() && his.typesSpent.front() == kArmourPiercing;
    bool restHe = his.typesSpent.size() >= 2;
    for (size_t i = 1; i < his.typesSpent.size(); ++i) restHe = restHe && his.typesSpent[i] == kHighExplosive;
    figures << "the panzer's gun: spent";
    for (int32_t t : his.typesSpent) figures << " " << (t == kHighExplosive ? "HE" : t == kArmourPiercing ? "AP" : "?");
    figures << ", launched";
    for (int32_t t : his.typesLaunched)
      figures << " " << (t == kHighExplosive ? "HE" : t == kArmourPiercing ? "AP" : "?");
    figures << ", " << shellsSpent << " shells gone from the count; ";
    expected = expected && apFirst && restHe && shellsLaunched == shellsSpent &&
               shellsSpent == static_cast<int32_t>(his.typesSpent.size()) - 1;
  }
  for (const bool whole : {true, false}) {
    p.Again(1);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 150.0f, kMeadowZ);
    p.Start();
    std::vector<soldier*> ours = BattleProbes::Infantry(us);
    std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    soldier& rifleman = *ours[1];
    for (size_t i = 0; i < ours.size(); ++i) {
      if (ours[i] == &rifleman) continue;
      BattleProbes::Disarm(*ours[i]);
      BattleProbes::Stand(*ours[i], 15.0f, 100.0f + 10.0f * static_cast<float>(i), kEast, kProne);
    }
    for (size_t i = 0; i < theirs.size(); ++i) {
      BattleProbes::Disarm(*theirs[i]);
      BattleProbes::Stand(*theirs[i], i == 1 ? 150.0f : 300.0f, i == 1 ? kMeadowZ : 100.0f + 10.0f * i, kWest,
                          kStanding);
    }
    p.Lay(kOpen, 150.0f, kMeadowZ, 5.0f);
    BattleProbes::Stand(rifleman, 20.0f, kMeadowZ, kEast, kCrouching);
    theirs[1]->spotted = true;
    for (int32_t& grenades : rifleman.magazines[3]) grenades = 0;
    weapon_instance& rifle = *weapon_instance_table[rifleman.weapon_slot[0]];
    int32_t* rifleWords = Weapon_data_base->rows[rifle.weapon].words;
    const int32_t ballReach = rifleWords[kWeaponRange0 + kProbeBall];
    rifleWords[kWeaponRange0 + kProbeBall] = 100;
    const int32_t size = rifleWords[kWeaponMagazineSize];
    rifle.loaded_type = kProbeBall;
    rifle.flags |= kWeaponLoaded;
    rifle.magazine_rounds = whole ? size : size - 3;
    rifleman.magazines[0][kProbeBall] = 1;
    rifleman.magazines[0][kArmourPiercing] = 1;
    const int32_t ballBefore = RoundsHeld(rifleman, 0, kProbeBall);
    const int32_t apBefore = RoundsHeld(rifleman, 0, kArmourPiercing);
    ShotLedger ledger;
    bool grew = false;
    int32_t ball = ballBefore;
    int32_t ap = apBefore;
    for (int32_t t = 0; t < 400; ++t) {
      ledger.Step(p);
      const int32_t ballNow = RoundsHeld(rifleman, 0, kProbeBall);
      const int32_t apNow = RoundsHeld(rifleman, 0, kArmourPiercing);
      grew = grew || ballNow > ball || apNow > ap;
      ball = ballNow;
      ap = apNow;
    }
    rifleWords[kWeaponRange0 + kProbeBall] = ballReach;
    const ShotLedger::Man& his = ShotLedger::Of(rifleman);
    int32_t apShots = 0;
    for (int32_t t : his.typesSpent) apShots += t == kArmourPiercing ? 1 : 0;
    figures << "the rifleman, " << (whole ? "a whole" : "a partly spent") << " magazine of ball: " << his.shots
            << " shots, " << apShots << " of them armour-piercing; ball " << ballBefore << " -> " << ball
            << ", armour-piercing " << apBefore << " -> " << ap << (grew ? ", a count grew" : "") << "; ";
    expected = expected && !grew && ball == ballBefore && apShots == his.shots && apBefore - ap == apShots &&
               (whole ? apShots >= 3 : apShots == 0);
  }
  return {figures.str(), expected};
}

// An American rifle squad crouching on the meadow is firing at a German
// squad standing in the open 45 units east (unable to answer) when it is
// given an assault 60 units north, along the Germans' front; one more
// German stands by the way, 8 units east of it. No man walks on with an
// engagement whose shot is long overdue (but to close in on his target for
// close combat), and the men search as they go: the assault lets them
// engage the German by the way as they pass him.
ProbeOutcome AManEngagedWhenAMoveComesSearchesAsHeWalks(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 65.0f, kMeadowZ - 30.0f);
    p.Start();
    p.Lay(kOpen, 45.0f, kMeadowZ - 30.0f, 30.0f);
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    soldier& byTheWay = *theirs.back();
    theirs.pop_back();
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    LineUp(theirs, 65.0f, kMeadowZ - 30.0f, kWest, kStanding);
    BattleProbes::Stand(byTheWay, 28.0f, kMeadowZ - 40.0f, kWest, kStanding);
    for (soldier* s : theirs) BattleProbes::Disarm(*s);
    BattleProbes::Disarm(byTheWay);
    int32_t engaged = 0;
    for (int32_t t = 0; t < 100 && engaged < 3; ++t) {
      p.Step();
      engaged = 0;
      for (const soldier* s : men) engaged += s->fire.firing ? 1 : 0;
    }
    const bool ordered = OrderMoveTo(us, 20.0f, kMeadowZ - 60.0f, 0);
    std::vector<int32_t> overdue(men.size(), 0);
    int32_t longest = 0;
    int32_t atHim = 0;
    for (int32_t t = 0; t < 400; ++t) {
      p.Step();
      for (size_t i = 0; i < men.size(); ++i) {
        const soldier& s = *men[i];
        const bool walking = s.current_action == kActionMove;
        // A man closing in on his target for close combat walks engaged.
        overdue[i] = walking && s.fire.firing && !s.closing && s.next_shot_ms < -3000 ? overdue[i] + 1 : 0;
        longest = std::max(longest, overdue[i]);
        const bool moving = walking || s.find_action(kActionMove) >= 0;
        atHim += moving && s.fire.firing && s.fire.target == byTheWay.index ? 1 : 0;
      }
    }
    figures << "seed " << seed << ": " << engaged << " men engaged at the order; walking, the longest spell with a shot"
            << " 3 s overdue " << Seconds(longest) << ", engaged at the German by the way " << Seconds(atHim)
            << " man-time" << (byTheWay.is_able() ? "" : ", he is down") << "; ";
    expected = expected && ordered && engaged >= 3 && longest <= 20 && (atHim > 0 || !byTheWay.is_able());
  }
  return {figures.str(), expected};
}

TEST_P(BattleProbes, ShowsWhatAPlayerExpects) {
  const ProbeOutcome outcome = GetParam().run(*this);
  std::printf("[probe] %s: %s\n", GetParam().name, outcome.figures.c_str());
  EXPECT_TRUE(outcome.expected) << outcome.figures;
}

INSTANTIATE_TEST_SUITE_P(
    Demo, BattleProbes,
    testing::Values(
        Probe{"LyingInWoodsIsUnseen", LyingInWoodsIsUnseen}, Probe{"LyingInTheOpenIsHitLess", LyingInTheOpenIsHitLess},
        Probe{"HouseShieldsItsMen", HouseShieldsItsMen},
        Probe{"HouseHidesMenFromEachOther", HouseHidesMenFromEachOther},
        Probe{"ArmourStopsRiflesNotGuns", ArmourStopsRiflesNotGuns},
        Probe{"LaunchersKnockOutATankClose", LaunchersKnockOutATankClose},
        Probe{"LaunchersRunOutOfRounds", LaunchersRunOutOfRounds},
        Probe{"RocketsAreJudgedAsAimedShots", RocketsAreJudgedAsAimedShots},
        Probe{"ARiflemansLastRoundIsAShotLikeAnyOther", ARiflemansLastRoundIsAShotLikeAnyOther},
        Probe{"AFireOrderKeepsItsMenFiring", AFireOrderKeepsItsMenFiring},
        Probe{"TheRocketTeamFiresAllItsRocketsWhenOrdered", TheRocketTeamFiresAllItsRocketsWhenOrdered},
        Probe{"LaunchersOrderedBeyondReachFireWhenTheTankComes", LaunchersOrderedBeyondReachFireWhenTheTankComes},
        Probe{"MachineGunsPinBeforeTheyKill", MachineGunsPinBeforeTheyKill},
        Probe{"TanksFireHighExplosiveAtMen", TanksFireHighExplosiveAtMen}, Probe{"LowerIsSlower", LowerIsSlower},
        Probe{"SquadStrengthFallsWithEachLoss", SquadStrengthFallsWithEachLoss},
        Probe{"AutomaticWeaponsFireBursts", AutomaticWeaponsFireBursts},
        Probe{"ShellHolesShieldMenLyingInThem", ShellHolesShieldMenLyingInThem},
        Probe{"MachineGunnersLieDownAlike", MachineGunnersLieDownAlike},
        Probe{"TanksGoOnWithHighExplosive", TanksGoOnWithHighExplosive},
        Probe{"RiflemenGoOnWithOtherAmmunition", RiflemenGoOnWithOtherAmmunition},
        Probe{"AMarchedSquadFightsFromItsPlace", AMarchedSquadFightsFromItsPlace},
        Probe{"ASquadFiringAtAPointOutOfReachAnswersFire", ASquadFiringAtAPointOutOfReachAnswersFire},
        Probe{"ASquadThatHasFiredOutAtAPointFightsOff", ASquadThatHasFiredOutAtAPointFightsOff},
        Probe{"ATankFightsOnAfterItsSmoke", ATankFightsOnAfterItsSmoke},
        Probe{"SmokeRoundsAreSpentOneEach", SmokeRoundsAreSpentOneEach},
        Probe{"MenWithNothingToEngageKeepStill", MenWithNothingToEngageKeepStill},
        Probe{"ARocketGunnerMovedAfterHisShotFiresNoMore", ARocketGunnerMovedAfterHisShotFiresNoMore},
        Probe{"ARifleSquadSpendsOnlyJudgedRounds", ARifleSquadSpendsOnlyJudgedRounds},
        Probe{"ATankSpendsOneRoundAShot", ATankSpendsOneRoundAShot},
        Probe{"ARoundFliesAsTheTypeSpent", ARoundFliesAsTheTypeSpent},
        Probe{"AManEngagedWhenAMoveComesSearchesAsHeWalks", AManEngagedWhenAMoveComesSearchesAsHeWalks},
        Probe{"ATankHoldsAFireOrderAtAPoint", ATankHoldsAFireOrderAtAPoint},
        Probe{"ASquadFiresAtAPointAgainOnceTheSmokeClears", ASquadFiresAtAPointAgainOnceTheSmokeClears},
        Probe{"SmokeOrderedInThePauseIsFired", SmokeOrderedInThePauseIsFired},
        Probe{"AFireOrderChainedAfterAMoveIsCarriedOut", AFireOrderChainedAfterAMoveIsCarriedOut},
        Probe{"AnAttackOrderOutOfReachDoesNotBlind", AnAttackOrderOutOfReachDoesNotBlind},
        Probe{"AMarchHaltedUnderFireGoesOn", AMarchHaltedUnderFireGoesOn}),
    [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
