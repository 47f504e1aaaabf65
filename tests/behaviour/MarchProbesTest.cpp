// Battle probes of marches and movement: men who go slower the lower they
// keep, a marched squad that fights from its place, a man engaged when a
// move comes who searches as he walks, a march halted under fire that
// goes on, a squad marched into a crowd whose men stop short where they
// are, and a tank halted on its march that tells its arrival once, there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BattleProbes.h"
#include "battle/BattleMessageHooks.h"
#include "behaviour/ActionKinds.h"

namespace battle_probes {
namespace {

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

// The men thrown in one step: those of the battle who moved more than 10
// units in it (nobody walks or drives that far in a tenth of a second),
// read before and after each step.
class ThrownWatch {
 public:
  void Step(BattleProbes& p) {
    before_.clear();
    for (const soldier* s = p.Battle().soldier_list; s; s = s->next_in_battle) before_.push_back(s->position);
    p.Step();
    size_t i = 0;
    for (const soldier* s = p.Battle().soldier_list; s && i < before_.size(); s = s->next_in_battle, ++i) {
      if (std::hypot(s->position.x - before_[i].x, s->position.z - before_[i].z) > 10.0f) ++thrown;
    }
  }
  int32_t thrown = 0;

 private:
  std::vector<RwV3d> before_;
};

// An American rifle squad on the meadow is marched 60 units east into a
// crowd: two more squads of its own side stand packed round the point,
// facing it. Its men near their places find men in their way, and some
// must stop short. Each should stop where he is, none thrown across the
// map (to its corner, 290 units away), and the march should end with
// every man near the point.
ProbeOutcome ASquadMarchedIntoACrowdStopsShort(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& front = p.AddGroup(kUsRifleSquad, 0, 80.0f, kMeadowZ);
    full_group& back = p.AddGroup(kUsRifleSquad, 0, 80.0f, kMeadowZ + 15.0f);
    p.Start();
    LineUp(BattleProbes::Infantry(us), 20.0f, kMeadowZ, kEast, kCrouching);
    for (full_group* g : {&front, &back}) {
      const std::vector<soldier*> men = BattleProbes::Infantry(*g);
      const float x = g == &front ? 70.0f : 77.5f;
      for (size_t i = 0; i < men.size(); ++i) {
        BattleProbes::Stand(*men[i], x + 2.5f * static_cast<float>(i % 5),
                            kMeadowZ - 5.0f + 2.5f * static_cast<float>(i / 5), kWest, kStanding);
      }
    }
    p.Play(1);
    const bool ordered = OrderMarchNow(us, 80.0f, kMeadowZ);
    ThrownWatch watch;
    int32_t ended = -1;
    for (int32_t t = 0; t < 900; ++t) {
      watch.Step(p);
      AIGroupOrder order;
      if (ended < 0 && (!us.peek_current_order(order) || !IsMoveOrderKind(order.kind))) ended = t;
    }
    float farthest = 0.0f;
    for (const soldier* s : BattleProbes::Infantry(us))
      farthest = std::max(farthest, std::hypot(s->position.x - 80.0f, s->position.z - kMeadowZ));
    figures << "seed " << seed << ": " << watch.thrown << " thrown, the march over after " << Seconds(ended)
            << ", its farthest man " << static_cast<int32_t>(farthest) << " units from the point; ";
    expected = expected && ordered && watch.thrown == 0 && ended >= 0 && farthest < 40.0f;
  }
  return {figures.str(), expected};
}

// The at-objective messages told for the group.
int32_t ArrivalsTold(const full_group& group) {
  int32_t n = 0;
  for (const auto& [code, g] : battle_testing::PostedMessages()) {
    n += code == kMessageAtObjective && g == group.own_index ? 1 : 0;
  }
  return n;
}

// An American tank is marched 150 units east across the meadow. Soon after
// it sets off a mortar bomb bursts 12 units from it: it halts under fire.
// It has not arrived: it should tell no arrival where it halted and keep
// its march, go on once the fire is over, and at its point tell its
// arrival once at most.
ProbeOutcome ATankHaltedOnItsMarchArrivesOnce(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  const int32_t mortar = FindWeaponIndex(kGeMortar);
  for (uint32_t seed = 1; seed <= 2; ++seed) {
    p.Again(seed);
    full_group& tanks = p.AddGroup(kUsTankSection, 0, 20.0f, kMeadowZ);
    p.Start();
    soldier& tank = *BattleProbes::Representative(tanks);
    p.Play(1);
    battle_testing::PostedMessages().clear();
    const bool ordered = OrderMarchNow(tanks, 170.0f, kMeadowZ);
    p.Play(10);
    ApplyRoundImpact(RwV3d{tank.position.x, 0.0f, tank.position.z - 12.0f}, -1, mortar, kHighExplosive);
    const bool halted = !tank.path_buffer;
    const float haltedAt = tank.position.x;
    p.Play(10);
    const int32_t toldHalted = ArrivalsTold(tanks);
    AIGroupOrder order;
    const bool marching = tanks.peek_current_order(order) && order.kind == kOrderMove;
    const int32_t there = StepsToGetThere(p, tanks, 170.0f, kMeadowZ);
    p.Play(10);
    const int32_t told = ArrivalsTold(tanks);
    figures << "seed " << seed << ": halted at x " << static_cast<int32_t>(haltedAt) << ", arrival told there "
            << toldHalted << " times, " << (marching ? "still marching" : "the march over") << "; at its point "
            << Seconds(there) << " later (x " << static_cast<int32_t>(tank.position.x) << "), arrival told " << told
            << " times in all; ";
    // At its point the group may find its centre there before the tank
    // tells its arrival, and end the march without the message.
    expected = expected && ordered && mortar >= 0 && halted && toldHalted == 0 && marching && there >= 0 && told <= 1;
  }
  return {figures.str(), expected};
}

class MarchProbes : public BattleProbes {};

TEST_P(MarchProbes, ShowsWhatAPlayerExpects) {
  const ProbeOutcome outcome = GetParam().run(*this);
  std::printf("[probe] %s: %s\n", GetParam().name, outcome.figures.c_str());
  EXPECT_TRUE(outcome.expected) << outcome.figures;
}

INSTANTIATE_TEST_SUITE_P(Demo, MarchProbes,
                         testing::Values(Probe{"LowerIsSlower", LowerIsSlower},
                                         Probe{"AMarchedSquadFightsFromItsPlace", AMarchedSquadFightsFromItsPlace},
                                         Probe{"AManEngagedWhenAMoveComesSearchesAsHeWalks",
                                               AManEngagedWhenAMoveComesSearchesAsHeWalks},
                                         Probe{"AMarchHaltedUnderFireGoesOn", AMarchHaltedUnderFireGoesOn},
                                         Probe{"ASquadMarchedIntoACrowdStopsShort", ASquadMarchedIntoACrowdStopsShort},
                                         Probe{"ATankHaltedOnItsMarchArrivesOnce", ATankHaltedOnItsMarchArrivesOnce}),
                         [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_probes
