// Battle probes of fire and its rounds: cover that hides and shields, men
// lying down who are hit less, armour that shrugs off rifles but not guns,
// launchers and rockets against tanks, bursts, machine guns that pin before
// they kill and the gunners who lie down to fire them, a squad weaker with
// each man it loses, and every round a man spends - his last, his other
// ammunition, his smoke - a shot that is judged and flies as the type spent.
#include <gtest/gtest.h>

#include "BattleProbes.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/VehicleShotWatch.h"

namespace battle_probes {
namespace {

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

class FireProbes : public BattleProbes {};

TEST_P(FireProbes, ShowsWhatAPlayerExpects) { PlayProbe(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Demo, FireProbes,
    testing::Values(Probe{"LyingInWoodsIsUnseen", LyingInWoodsIsUnseen},
                    Probe{"LyingInTheOpenIsHitLess", LyingInTheOpenIsHitLess},
                    Probe{"HouseShieldsItsMen", HouseShieldsItsMen},
                    Probe{"HouseHidesMenFromEachOther", HouseHidesMenFromEachOther},
                    Probe{"ArmourStopsRiflesNotGuns", ArmourStopsRiflesNotGuns},
                    Probe{"LaunchersKnockOutATankClose", LaunchersKnockOutATankClose},
                    Probe{"LaunchersRunOutOfRounds", LaunchersRunOutOfRounds},
                    Probe{"RocketsAreJudgedAsAimedShots", RocketsAreJudgedAsAimedShots},
                    Probe{"ARiflemansLastRoundIsAShotLikeAnyOther", ARiflemansLastRoundIsAShotLikeAnyOther},
                    Probe{"MachineGunsPinBeforeTheyKill", MachineGunsPinBeforeTheyKill},
                    Probe{"SquadStrengthFallsWithEachLoss", SquadStrengthFallsWithEachLoss},
                    Probe{"AutomaticWeaponsFireBursts", AutomaticWeaponsFireBursts},
                    Probe{"ShellHolesShieldMenLyingInThem", ShellHolesShieldMenLyingInThem},
                    Probe{"MachineGunnersLieDownAlike", MachineGunnersLieDownAlike},
                    Probe{"RiflemenGoOnWithOtherAmmunition", RiflemenGoOnWithOtherAmmunition},
                    Probe{"SmokeRoundsAreSpentOneEach", SmokeRoundsAreSpentOneEach},
                    Probe{"ARocketGunnerMovedAfterHisShotFiresNoMore", ARocketGunnerMovedAfterHisShotFiresNoMore},
                    Probe{"ARifleSquadSpendsOnlyJudgedRounds", ARifleSquadSpendsOnlyJudgedRounds},
                    Probe{"ARoundFliesAsTheTypeSpent", ARoundFliesAsTheTypeSpent}),
    [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_probes
