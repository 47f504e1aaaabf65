// Battle probes of vehicles: tanks that fire high explosive at men and go
// on with it when their armour-piercing is gone, a tank that fights on
// after laying smoke and holds a fire order at a point, and a tank that
// spends one round a shot.
#include <gtest/gtest.h>

#include <cstdio>

#include "BattleProbes.h"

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

class VehicleProbes : public BattleProbes {};

TEST_P(VehicleProbes, ShowsWhatAPlayerExpects) {
  const ProbeOutcome outcome = GetParam().run(*this);
  std::printf("[probe] %s: %s\n", GetParam().name, outcome.figures.c_str());
  EXPECT_TRUE(outcome.expected) << outcome.figures;
}

INSTANTIATE_TEST_SUITE_P(Demo, VehicleProbes,
                         testing::Values(Probe{"TanksFireHighExplosiveAtMen", TanksFireHighExplosiveAtMen},
                                         Probe{"TanksGoOnWithHighExplosive", TanksGoOnWithHighExplosive},
                                         Probe{"ATankFightsOnAfterItsSmoke", ATankFightsOnAfterItsSmoke},
                                         Probe{"ATankSpendsOneRoundAShot", ATankSpendsOneRoundAShot},
                                         Probe{"ATankHoldsAFireOrderAtAPoint", ATankHoldsAFireOrderAtAPoint}),
                         [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_probes
