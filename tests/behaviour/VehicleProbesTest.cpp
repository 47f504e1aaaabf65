// Battle probes of vehicles: tanks that fire high explosive at men and go
// on with it when their armour-piercing is gone, a tank that fights on
// after laying smoke (or after a smoke order it cannot carry out) and holds
// a fire order at a point, a tank that spends one round a shot and one
// smoke round for a smoke order given mid-burst, and a towed gun whose
// first shot is paced as any other.
#include <gtest/gtest.h>

#include "BattleProbes.h"
#include "world/ClumpWrapperClass.h"

namespace battle_probes {
namespace {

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

// The tank of an American tank section stands on the meadow at 20 units
// facing east; German riflemen (unable to answer) lie far off, out of its
// sight. The two groups.
std::pair<full_group&, full_group&> TankWithMenAway(BattleProbes& p) {
  full_group& armour = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
  full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
  p.Start();
  BattleProbes::Representative(armour)->set_position_and_facing(RwV3d{20.0f, 0.0f, kMeadowZ}, kEast);
  const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
  for (size_t i = 0; i < theirs.size(); ++i) {
    BattleProbes::Disarm(*theirs[i]);
    BattleProbes::Stand(*theirs[i], 300.0f, 100.0f + 10.0f * static_cast<float>(i), kWest, kProne);
  }
  return {armour, ge};
}

// German riflemen (unable to answer) step out onto open ground 60 units in
// front of the tank at 20 units on the meadow; the steps, within a minute,
// until a crewman engaging one of them spends a round other than smoke (-1
// none).
int32_t TillTheMenInFrontAreFiredAt(BattleProbes& p, const std::vector<soldier*>& crew, const full_group& ge) {
  p.Lay(kOpen, 80.0f, kMeadowZ, 12.5f);
  std::vector<soldier*> theirs;
  for (soldier* s = ge.first_member; s; s = s->next_in_group) {
    if (!s->is_vehicle_unit() && s->crew_role == 0) theirs.push_back(s);
  }
  LineUp(theirs, 80.0f, kMeadowZ, kWest, kStanding);
  for (int32_t t = 0; t < 600; ++t) {
    std::vector<int32_t> before;
    for (const soldier* s : crew) before.push_back(RoundsHeld(*s, 0, -1) - RoundsHeld(*s, 0, kSmoke));
    p.Step();
    for (size_t i = 0; i < crew.size(); ++i) {
      const soldier& s = *crew[i];
      const soldier* target = IsUnitIndex(s.fire.target) ? soldier_table[s.fire.target] : nullptr;
      if (target && target->group == ge.own_index && RoundsHeld(s, 0, -1) - RoundsHeld(s, 0, kSmoke) < before[i])
        return t;
    }
  }
  return -1;
}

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
    auto [armour, ge] = TankWithMenAway(p);
    const std::vector<soldier*> crew = BattleProbes::Members(armour);
    p.Play(1);
    const bool ordered = OrderSmokeAt(armour, 200.0f, kMeadowZ);
    LaunchWatch launches;
    int32_t smoked = -1;
    for (int32_t t = 0; t < 300 && smoked < 0; ++t) {
      launches.Step(p);
      if (launches.Count(crew, kSmoke) > 0) smoked = t;
    }
    const int32_t engaged = TillTheMenInFrontAreFiredAt(p, crew, ge);
    figures << "seed " << seed << ": smoke fired " << Seconds(smoked) << ", then at the men " << Seconds(engaged)
            << "; ";
    expected = expected && ordered && smoked >= 0 && engaged >= 0;
  }
  return {figures.str(), expected};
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

// The tank of an American tank section stands on the meadow facing east
// and is told to lay smoke on a point 150 units east, within its gun's
// reach for smoke but behind a thicket of dense woods: the gun fires smoke
// only at what it sees. Ten seconds on, German riflemen step out in front
// of it. The tank should let the smoke order go, as it cannot carry it
// out, and fight: within a minute a crewman fires at the men.
ProbeOutcome ATankToldToSmokeWhatItCannotSeeFightsOn(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    auto [armour, ge] = TankWithMenAway(p);
    soldier& tank = *BattleProbes::Representative(armour);
    const std::vector<soldier*> crew = BattleProbes::Members(armour);
    p.Lay(kDenseWoods, 135.0f, kMeadowZ, 10.0f);
    const RwV3d point{170.0f, 0.0f, kMeadowZ};
    const bool hidden = !tank.ground_shows_point(point);
    p.Play(1);
    const bool ordered = OrderSmokeAt(armour, point.x, point.z);
    LaunchWatch launches;
    int32_t ended = -1;
    for (int32_t t = 0; t < 100; ++t) {
      launches.Step(p);
      if (ended < 0 && !OnOrder(armour, kOrderFireSmoke)) ended = t;
    }
    const int32_t engaged = TillTheMenInFrontAreFiredAt(p, crew, ge);
    figures << "seed " << seed << ": the point " << (hidden ? "hidden" : "in view") << ", "
            << launches.Count(crew, kSmoke) << " smoke rounds, the order ended " << Seconds(ended)
            << ", the men fired at " << Seconds(engaged) << " after they showed; ";
    expected = expected && ordered && hidden && ended >= 0 && engaged >= 0;
  }
  return {figures.str(), expected};
}

// An American tank on the meadow fires at German riflemen in the open 80
// units east (unable to answer), its gun holding eight smoke rounds. In the
// middle of one of its bursts it is told to lay smoke 150 units east: it
// should fire one smoke round at the point, as a tank that was not firing
// does, and keep the others.
ProbeOutcome ATankFiringWhenToldToSmokeFiresOneRound(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  constexpr int32_t kCarried = 8;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& armour = TankBeforeMen(p);
    vehicle& record = *BattleProbes::Representative(armour)->get_vehicle();
    const int32_t main = record.main_mount;
    soldier* gunner = CrewAt(record, main * kMountPositions);
    if (!gunner) return {"the tank has no gunner", false};
    record.ammo[main][0][kSmoke] = gunner->magazines[0][kSmoke] = kCarried;
    const auto midBurst = [&] {
      return gunner->fire.firing && gunner->fire.target >= 0 && gunner->fire.shots >= 1 &&
             gunner->fire.shots < gunner->burst && gunner->next_shot_ms < 0;
    };
    int32_t t = 0;
    for (; t < 600 && !midBurst(); ++t) p.Step();
    const bool firing = midBurst();
    const int32_t shotsIn = gunner->fire.shots;
    const bool ordered = OrderSmokeAt(armour, 170.0f, kMeadowZ);
    LaunchWatch launches;
    for (int32_t k = 0; k < 200; ++k) launches.Step(p);
    const int32_t atThePoint = launches.CountNear({gunner}, kSmoke, 170.0f, kMeadowZ, 30.0f);
    figures << "seed " << seed << ": told " << Seconds(t) << " in, " << shotsIn << " shots into its burst; "
            << atThePoint << " smoke rounds at the point, " << RoundsHeld(*gunner, 0, kSmoke) << " of " << kCarried
            << " kept; ";
    expected = expected && firing && ordered && atThePoint == 1 && RoundsHeld(*gunner, 0, kSmoke) == kCarried - 1;
  }
  return {figures.str(), expected};
}

// An American antitank gun stands on the meadow facing east; ten seconds
// on, a German panzer stands in the open 100 units east (its crew unable to
// answer). The gun's first shot comes as any shot does: its gunner's shot
// delay after he engages, with the gun's fire animation; and every round
// the gun spends goes in a judged shot.
ProbeOutcome ATowedGunsFirstShotIsPaced(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& gun = p.AddGroup(kUsAntitankGun, 0, 20.0f, kMeadowZ);
    full_group& panzer = p.AddGroup(kGePanzerSection, 1, 300.0f, 100.0f);
    p.Start();
    soldier& rep = *BattleProbes::Representative(gun);
    vehicle& record = *rep.get_vehicle();
    soldier* gunner = CrewAt(record, record.main_mount * kMountPositions);
    if (!gunner || rep.unit_kind != 1) return {"the antitank gun is no towed gun with a gunner", false};
    // The crew calm, their stress level set as their morale sets it: a man
    // whose level was never set has no stress factor, and no shot delay.
    for (soldier* s : BattleProbes::Members(gun)) s->set_stress_level(0);
    p.Play(10);
    p.Lay(kOpen, 120.0f, kMeadowZ, 10.0f);
    StillArmour(panzer, 120.0f, kWest);
    ShotLedger ledger;
    const ShotLedger::Man& his = ShotLedger::Of(*gunner);
    int32_t engagedAt = -1;
    int32_t delay = 0;
    int32_t judgedAt = -1;
    // The gun's model is kept as the program keeps it as it draws it: its
    // mount's heading is the model's.
    const auto keepModel = [&] {
      if (rep.current_model >= 0 && rep.current_model < kSoldierModels && rep.models[rep.current_model])
        rep.models[rep.current_model]->Update(0.1f);
    };
    const auto step = [&] {
      ledger.Step(p);
      keepModel();
    };
    keepModel();
    for (int32_t t = 0; t < 600 && judgedAt < 0; ++t) {
      step();
      if (engagedAt < 0 && gunner->fire.firing) {
        engagedAt = t;
        delay = gunner->next_shot_ms;
      }
      if (his.rolls > 0) judgedAt = t;
    }
    for (int32_t t = 0; t < 300; ++t) step();
    p.LandRounds();
    const std::vector<soldier*> crew = BattleProbes::Members(gun);
    const int32_t waited = (judgedAt - engagedAt) * 100;
    figures << "seed " << seed << ": engaged " << Seconds(engagedAt) << " with a shot delay of " << delay
            << " ms, first shot judged " << waited << " ms later; " << his.shots << " rounds spent, " << his.rolls
            << " judged, " << his.launches << " launched; ";
    expected = expected && engagedAt >= 0 && judgedAt >= 0 && delay > 100 && waited >= delay &&
               ShotLedger::Unjudged(crew) == 0 && his.launches <= his.shots;
  }
  return {figures.str(), expected};
}

class VehicleProbes : public BattleProbes {};

TEST_P(VehicleProbes, ShowsWhatAPlayerExpects) { PlayProbe(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Demo, VehicleProbes,
    testing::Values(Probe{"TanksFireHighExplosiveAtMen", TanksFireHighExplosiveAtMen},
                    Probe{"TanksGoOnWithHighExplosive", TanksGoOnWithHighExplosive},
                    Probe{"ATankFightsOnAfterItsSmoke", ATankFightsOnAfterItsSmoke},
                    Probe{"ATankSpendsOneRoundAShot", ATankSpendsOneRoundAShot},
                    Probe{"ATankHoldsAFireOrderAtAPoint", ATankHoldsAFireOrderAtAPoint},
                    Probe{"ATankToldToSmokeWhatItCannotSeeFightsOn", ATankToldToSmokeWhatItCannotSeeFightsOn},
                    Probe{"ATankFiringWhenToldToSmokeFiresOneRound", ATankFiringWhenToldToSmokeFiresOneRound},
                    Probe{"ATowedGunsFirstShotIsPaced", ATowedGunsFirstShotIsPaced}),
    [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_probes
