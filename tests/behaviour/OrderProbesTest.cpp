// Battle probes of the player's orders: fire at a group or at a point, smoke,
// orders chained one after another, and what the men do when an order
// cannot be carried out - out of reach, smoked off, nothing left to engage.
#include <gtest/gtest.h>

#include <cstdio>

#include "BattleProbes.h"
#include "behaviour/ActionKinds.h"

namespace battle_probes {
namespace {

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
    full_group& armour = TankBeforeMen(p);
    vehicle& record = *BattleProbes::Representative(armour)->get_vehicle();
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

// Men of the squad placed for a smoke order on (100, kMeadowZ): `carrier`
// alone carries smoke, `grenades` smoke grenades, and stands `off` units
// west of the point; the others, disarmed, crouch 14 units west of it, so
// that the squad's centre lies within a grenade's throw of it.
void PlaceForSmoke(const std::vector<soldier*>& men, soldier& carrier, float off, int32_t grenades) {
  std::vector<soldier*> others;
  for (soldier* s : men) {
    if (s == &carrier) continue;
    BattleProbes::Disarm(*s);
    others.push_back(s);
  }
  LineUp(others, 86.0f, kMeadowZ, kEast, kCrouching);
  BattleProbes::Stand(carrier, 100.0f - off, kMeadowZ, kEast, kCrouching);
  carrier.magazines[3][kSmoke] = grenades;
}

// The rounds (and grenades) the man spends in a minute once German
// riflemen (unable to answer) stand in the open 45 units off, to his left
// front.
int32_t RoundsAtMenWhoShow(BattleProbes& p, soldier& man, full_group& ge) {
  const std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
  const float x = man.position.x + 20.0f;
  const float z = man.position.z - 40.0f;
  p.Lay(kOpen, x, z, 7.5f);
  LineUp(theirs, x, z, kWest, kStanding);
  FireTally tally({&man});
  for (int32_t t = 0; t < 600; ++t) tally.Step(p);
  return tally.Rounds(0);
}

// An American rifle squad is told to lay smoke on a point on the meadow.
// One man alone carries smoke. Standing 44 units from the point, beyond his
// grenade's throw, he cannot lay it, though the squad's centre is within a
// throw of it: the order should end, and he should fight on - when German
// riflemen show within a minute he fires on them. Standing 20 units from it
// with two smoke grenades, he throws one, the one shot a smoke order asks
// of a man, and fights on alike.
ProbeOutcome ASmokeOrderTakesOneShotAManWithinHisOwnReach(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  struct Case {
    const char* what;
    float off;
    int32_t grenades;
    int32_t thrown;
  };
  for (const Case& c : {Case{"beyond his reach", 44.0f, 1, 0}, Case{"within his reach", 20.0f, 2, 1}}) {
    for (uint32_t seed = 1; seed <= 2; ++seed) {
      p.Again(seed);
      full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
      full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
      p.Start();
      const std::vector<soldier*> men = BattleProbes::Infantry(us);
      soldier& carrier = *men[1];
      PlaceForSmoke(men, carrier, c.off, c.grenades);
      for (soldier* s : BattleProbes::Infantry(ge)) BattleProbes::Disarm(*s);
      p.Lay(kOpen, 80.0f, kMeadowZ, 22.5f);
      p.Play(1);
      const bool ordered = OrderSmokeAt(us, 100.0f, kMeadowZ);
      LaunchWatch launches;
      int32_t ended = -1;
      for (int32_t t = 0; t < 100; ++t) {
        launches.Step(p);
        if (ended < 0 && !OnOrder(us, kOrderFireSmoke)) ended = t;
      }
      const int32_t thrown = launches.Count({&carrier}, kSmoke);
      const int32_t rounds = RoundsAtMenWhoShow(p, carrier, ge);
      figures << c.what << ", seed " << seed << ": " << thrown << " of " << c.grenades
              << " smoke grenades thrown, the order ended " << Seconds(ended) << ", " << rounds
              << " rounds at the Germans; ";
      expected = expected && ordered && thrown == c.thrown && ended >= 0 && rounds > 0;
    }
  }
  return {figures.str(), expected};
}

// An American rifleman crouches on the meadow, the rest of his squad
// unable to fire. His rifle's ball reaches 100 units (shortened for the
// probe), its armour-piercing 250; a partly spent magazine of ball is in
// the rifle, which keeps it from armour-piercing until it is spent. Told to
// fire at a point 130 units east, he cannot: the order should end, and he
// should fight on - when German riflemen show within his ball's reach he
// fires on them.
ProbeOutcome ARiflemanWhoseMagazineWillNotReachLetsTheOrderGo(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    soldier& rifleman = *men[1];
    for (size_t i = 0; i < men.size(); ++i) {
      if (men[i] == &rifleman) continue;
      BattleProbes::Disarm(*men[i]);
      BattleProbes::Stand(*men[i], 15.0f, 100.0f + 10.0f * static_cast<float>(i), kEast, kProne);
    }
    for (soldier* s : BattleProbes::Infantry(ge)) BattleProbes::Disarm(*s);
    BattleProbes::Stand(rifleman, 20.0f, kMeadowZ, kEast, kCrouching);
    for (int32_t& grenades : rifleman.magazines[3]) grenades = 0;
    weapon_instance& rifle = *weapon_instance_table[rifleman.weapon_slot[0]];
    int32_t* rifleWords = Weapon_data_base->rows[rifle.weapon].words;
    const int32_t ballReach = rifleWords[kWeaponRange0 + kProbeBall];
    rifleWords[kWeaponRange0 + kProbeBall] = 100;
    rifle.loaded_type = rifle.requested_type = kProbeBall;
    rifle.flags |= kWeaponLoaded;
    rifle.magazine_rounds = rifleWords[kWeaponMagazineSize] - 3;
    rifleman.magazines[0][kProbeBall] = 1;
    rifleman.magazines[0][kArmourPiercing] = 1;
    p.Lay(kOpen, 85.0f, kMeadowZ, 65.0f);
    p.Play(1);
    const bool ordered = OrderFireAtPoint(us, 150.0f, kMeadowZ);
    int32_t ended = -1;
    for (int32_t t = 0; t < 100; ++t) {
      p.Step();
      if (ended < 0 && !OnOrder(us, kOrderFireAtPoint)) ended = t;
    }
    const int32_t rounds = RoundsAtMenWhoShow(p, rifleman, ge);
    rifleWords[kWeaponRange0 + kProbeBall] = ballReach;
    figures << "seed " << seed << ": the order ended " << Seconds(ended) << ", " << rounds
            << " rounds at the Germans; ";
    expected = expected && ordered && ended >= 0 && rounds > 0;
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

class OrderProbes : public BattleProbes {};

TEST_P(OrderProbes, ShowsWhatAPlayerExpects) { PlayProbe(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Demo, OrderProbes,
    testing::Values(
        Probe{"AFireOrderKeepsItsMenFiring", AFireOrderKeepsItsMenFiring},
        Probe{"TheRocketTeamFiresAllItsRocketsWhenOrdered", TheRocketTeamFiresAllItsRocketsWhenOrdered},
        Probe{"LaunchersOrderedBeyondReachFireWhenTheTankComes", LaunchersOrderedBeyondReachFireWhenTheTankComes},
        Probe{"ASquadFiringAtAPointOutOfReachAnswersFire", ASquadFiringAtAPointOutOfReachAnswersFire},
        Probe{"ASquadThatHasFiredOutAtAPointFightsOff", ASquadThatHasFiredOutAtAPointFightsOff},
        Probe{"MenWithNothingToEngageKeepStill", MenWithNothingToEngageKeepStill},
        Probe{"ASquadFiresAtAPointAgainOnceTheSmokeClears", ASquadFiresAtAPointAgainOnceTheSmokeClears},
        Probe{"SmokeOrderedInThePauseIsFired", SmokeOrderedInThePauseIsFired},
        Probe{"AFireOrderChainedAfterAMoveIsCarriedOut", AFireOrderChainedAfterAMoveIsCarriedOut},
        Probe{"AnAttackOrderOutOfReachDoesNotBlind", AnAttackOrderOutOfReachDoesNotBlind},
        Probe{"ASmokeOrderTakesOneShotAManWithinHisOwnReach", ASmokeOrderTakesOneShotAManWithinHisOwnReach},
        Probe{"ARiflemanWhoseMagazineWillNotReachLetsTheOrderGo", ARiflemanWhoseMagazineWillNotReachLetsTheOrderGo}),
    [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_probes
