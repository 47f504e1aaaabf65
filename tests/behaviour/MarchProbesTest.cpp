// Battle probes of marches and movement: men who go slower the lower they
// keep, men marching past an enemy who fire at it, a marched squad that
// fights from its place, a man engaged when a move comes who searches as
// he walks, a march halted under fire that goes on, a march in contact
// that halts under fire and holds and, the fire over, ends and takes up
// the order after it, a squad marched into a crowd whose men stop short
// where they are, and a tank halted on its march that tells its arrival
// once, there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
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

// The German group's men wait aside, lying at x 300; only the men from
// `firstArmed` up to (not with) `lastArmed` can fire.
void WaitAside(full_group& group, size_t firstArmed, size_t lastArmed) {
  const std::vector<soldier*> men = BattleProbes::Infantry(group);
  for (size_t i = 0; i < men.size(); ++i) {
    if (i < firstArmed || i >= lastArmed) BattleProbes::Disarm(*men[i]);
    BattleProbes::Stand(*men[i], 300.0f, group.centre.z + 5.0f * static_cast<float>(i), kWest, kProne);
  }
}

// The squad on the meadow fires at a German (unable to answer) standing in
// the open 90 units east of it until he falls, and is in contact: the
// German is the first man of `lone`.
void FireAtADecoy(BattleProbes& p, full_group& lone) {
  soldier& decoy = *BattleProbes::Infantry(lone)[0];
  p.Lay(kOpen, 110.0f, kMeadowZ, 5.0f);
  BattleProbes::Stand(decoy, 110.0f, kMeadowZ, kWest, kStanding);
  for (int32_t t = 0; t < 300 && decoy.is_able(); ++t) p.Step();
  if (decoy.is_able()) decoy.apply_hit(1, 3, nullptr);
  p.Play(5);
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

// Steps until the group's march is over, at most three minutes: the tenths
// of seconds it took, -1 never.
int32_t StepsUntilItsMarchIsOver(BattleProbes& p, const full_group& group) {
  for (int32_t t = 0; t < 1800; ++t) {
    if (!OnOrder(group, kOrderMove)) return t;
    p.Step();
  }
  return -1;
}

// How long after a march got there it was over, -1 for never.
int32_t OverAfter(BattleProbes& p, const full_group& group, int32_t there) {
  if (there < 0) return -1;
  const int32_t more = StepsUntilItsMarchIsOver(p, group);
  return more < 0 ? -1 : there + more;
}

// An American rifle squad on the meadow fires at a German (unable to
// answer) standing in the open 90 units east until he falls. It is then
// marched 150 units east; on the way German riflemen open fire on it from
// open ground to its flank, and it halts and fires back. Once they are down
// and the fire on it has stopped, it should go on to its point, and its
// march should end there. There, fired on and halted again, it is given a
// new march 60 units on, which it should follow: there within a minute and
// a half, and that march over too.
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
    WaitAside(lone, 0, 0);
    WaitAside(first, 1, 3);
    WaitAside(second, 1, 3);
    // The squad fires once.
    FireAtADecoy(p, lone);
    // The march, fired on from its flank once it is under way.
    bool ordered = OrderMarchNow(us, 170.0f, kMeadowZ);
    p.Play(10);
    UnderFireFor(p, first, us.centre.x + 40.0f, kMeadowZ - 110.0f, 20);
    const float halted = us.centre.x;
    const int32_t there = StepsToGetThere(p, us, 170.0f, kMeadowZ);
    const float off = CentreOff(us, 170.0f, kMeadowZ);
    const int32_t over = OverAfter(p, us, there);
    // Halted under fire again, it is given a new march.
    UnderFireFor(p, second, us.centre.x + 40.0f, kMeadowZ - 110.0f, 15);
    ordered = ordered && OrderMarchNow(us, 230.0f, kMeadowZ);
    const int32_t followed = StepsToGetThere(p, us, 230.0f, kMeadowZ);
    const float followedOff = CentreOff(us, 230.0f, kMeadowZ);
    const int32_t followedOver = OverAfter(p, us, followed);
    figures << "seed " << seed << ": halted at x " << static_cast<int32_t>(halted) << ", at its point "
            << Seconds(there) << " after the fire stopped (" << static_cast<int32_t>(off)
            << " units off), the march over " << Seconds(over) << "; the new march's point " << Seconds(followed)
            << " after it (" << static_cast<int32_t>(followedOff) << " units off), over " << Seconds(followedOver)
            << "; ";
    expected = expected && ordered && over >= 0 && followed >= 0 && followed <= 900 && followedOver >= 0;
  }
  return {figures.str(), expected};
}

// An American rifle squad crouching on the meadow is firing at a German
// squad standing in the open 45 units east (unable to answer) when it is
// given an assault 60 units north, along the Germans' front; one more
// German stands by the way, 8 units east of it. No man walks on with an
// engagement whose shot is long overdue (but to close in on his target for
// close combat): the new order's move ends the engagements it finds, and
// the Germans they were at are no longer counted as fired on. The men
// search as they go: the assault lets them engage the German by the way
// as they pass him.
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
    // The move ends the engagements it finds: the Germans they were at are
    // fired on by nobody now.
    int32_t stillCounted = 0;
    for (const soldier* s : theirs) stillCounted += s->under_fire_count;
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
    figures << "seed " << seed << ": " << engaged << " men engaged at the order, " << stillCounted
            << " shooters still counted at the Germans after it; walking, the longest spell with a shot"
            << " 3 s overdue " << Seconds(longest) << ", engaged at the German by the way " << Seconds(atHim)
            << " man-time" << (byTheWay.is_able() ? "" : ", he is down") << "; ";
    expected =
        expected && ordered && engaged >= 3 && stillCounted == 0 && longest <= 20 && (atHim > 0 || !byTheWay.is_able());
  }
  return {figures.str(), expected};
}

// Counts, step by step, each man's engagements and those that ended with
// no round gone while their target still stood and he walked on: the
// engagements his walk dropped.
class WalkOnTally {
 public:
  explicit WalkOnTally(std::vector<soldier*> men)
      : men_(std::move(men)), held_(men_.size()), target_(men_.size(), -1), went_(men_.size(), false) {
    for (size_t i = 0; i < men_.size(); ++i) held_[i] = RoundsCarried(*men_[i]);
  }
  void Step(BattleProbes& p) {
    p.Step();
    for (size_t i = 0; i < men_.size(); ++i) {
      const soldier& s = *men_[i];
      const int32_t held = RoundsCarried(s);
      if (held < held_[i]) {
        rounds_ += held_[i] - held;
        went_[i] = true;
      }
      held_[i] = held;
      if (s.fire.firing && target_[i] < 0 && s.fire.target >= 0) {
        ++engagements_;
        target_[i] = s.fire.target;
        went_[i] = false;
      } else if (!s.fire.firing && target_[i] >= 0) {
        const soldier* t = soldier_table[target_[i]];
        const bool walking = s.path_buffer || IsMoveAction(s.current_action) || s.find_action(kActionMove) >= 0;
        if (!went_[i] && walking && t && t->is_able()) ++dropped_;
        target_[i] = -1;
      }
    }
  }
  int32_t Rounds() const { return rounds_; }
  int32_t Engagements() const { return engagements_; }
  int32_t Dropped() const { return dropped_; }

 private:
  std::vector<soldier*> men_;
  std::vector<int32_t> held_;
  std::vector<int32_t> target_;
  std::vector<bool> went_;
  int32_t rounds_ = 0;
  int32_t engagements_ = 0;
  int32_t dropped_ = 0;
};

// An American rifle squad is marched 150 units east along the meadow. Seven
// German riflemen (unable to answer) stand in the open 35 units south of
// its way, in its view and within its rifles' reach. The men should fire at
// them as they pass and hurt them, each engagement's burst fired before he
// walks on: none is dropped without its round while its target still
// stands.
ProbeOutcome AMarchPastTheEnemyFiresAtIt(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    p.Again(seed);
    full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
    full_group& ge = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 100.0f);
    p.Start();
    const std::vector<soldier*> men = BattleProbes::Infantry(us);
    std::vector<soldier*> theirs = BattleProbes::Infantry(ge);
    LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
    p.Lay(kOpen, 100.0f, kMeadowZ - 35.0f, 20.0f);
    for (soldier* s : theirs) BattleProbes::Disarm(*s);
    theirs.resize(7);
    for (size_t i = 0; i < theirs.size(); ++i)
      BattleProbes::Stand(*theirs[i], 85.0f + 5.0f * static_cast<float>(i), kMeadowZ - 35.0f, 0.0f, kStanding);
    p.Play(1);
    const bool ordered = OrderMoveTo(us, 170.0f, kMeadowZ, kOrderMove);
    WalkOnTally tally(men);
    for (int32_t t = 0; t < 1200; ++t) tally.Step(p);
    const int32_t hurt = BattleProbes::Hurt(theirs);
    figures << "seed " << seed << ": " << tally.Engagements() << " engagements, " << tally.Dropped()
            << " dropped without a round as the man walked on, " << tally.Rounds() << " rounds, " << hurt << " of "
            << theirs.size() << " Germans hurt; ";
    expected = expected && ordered && tally.Rounds() > 0 && hurt > 0 && tally.Dropped() == 0;
  }
  return {figures.str(), expected};
}

// A march in contact under steady fire, as the player sees it: an
// American rifle squad on the meadow fires at a German (unable to answer)
// standing in the open 90 units east until he falls, so that it is in
// contact; it is then marched 150 units east, an order to fire at a point
// 30 units beyond chained after the march. Once it is under way three
// German riflemen lying on open ground 90 units off its flank open fire on
// it for a minute; then they are down.
struct MarchUnderFire {
  bool ordered = false;
  // Tenths of a second from the fire's start until no man of the squad
  // walks (-1 never), and how far its centre went meanwhile.
  int32_t halted = -1;
  float walked = 0.0f;
  // The rounds it fired back, its men who walked again and the furthest
  // its centre moved after the halt, all while the fire lasted.
  int32_t roundsBack = 0;
  int32_t walkedAgain = 0;
  float movedAfter = 0.0f;
  // Tenths of a second from the fire's end until the march was over (-1
  // never); the men then still on the move, and those farther from their
  // own points than the cover their move looks for about them; the rounds
  // of the order chained after it.
  int32_t ended = -1;
  int32_t stillWalking = 0;
  int32_t awayFromTheirPoints = 0;
  bool chainedTakenUp = false;
  int32_t roundsAtPoint = 0;
};

// On his way: a path to follow, or a move to start.
bool Walking(const soldier& s) { return s.is_able() && (s.path_buffer || s.find_action(kActionMove) >= 0); }

// The cover a marching man looks for lies within 15 units of his point.
constexpr float kMarchCoverReach = 15.0f;

MarchUnderFire MarchUnderSteadyFire(BattleProbes& p, uint32_t seed) {
  MarchUnderFire seen;
  p.Again(seed);
  full_group& us = p.AddGroup(kUsRifleSquad, 0, 20.0f, kMeadowZ);
  full_group& lone = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 20.0f);
  full_group& flank = p.AddGroup(kGeGrenadierSquad, 1, 300.0f, 60.0f);
  p.Start();
  const std::vector<soldier*> men = BattleProbes::Infantry(us);
  LineUp(men, 20.0f, kMeadowZ, kEast, kCrouching);
  WaitAside(lone, 0, 0);
  WaitAside(flank, 0, 3);
  FireAtADecoy(p, lone);
  seen.ordered = OrderMoveTo(us, 170.0f, kMeadowZ, kOrderMove);
  DispatchedOrder fire = PlayerOrder(us, DispatchedOrder::Class::AttackLocation, 0);
  fire.point = RwV3d{200.0f, 0.0f, kMeadowZ};
  fire.append = true;
  seen.ordered = seen.ordered && apply_net_order(fire);
  p.Play(5);
  // Each man's own point of the march: his place in the squad's shape.
  std::vector<RwV3d> points;
  for (const soldier* s : men) points.push_back(s->current_order().arrival_point);
  // The fire on its flank, for a minute.
  const std::vector<soldier*> all = BattleProbes::Infantry(flank);
  const std::vector<soldier*> three(all.begin(), all.begin() + 3);
  const float fromX = us.centre.x;
  p.Lay(kOpen, fromX + 30.0f, kMeadowZ - 90.0f, 7.5f);
  for (size_t i = 0; i < three.size(); ++i) {
    const float x = fromX + 25.0f + 5.0f * static_cast<float>(i);
    p.Lay(kShellHole, x, kMeadowZ - 90.0f, 0.0f);
    BattleProbes::Stand(*three[i], x, kMeadowZ - 90.0f, 0.0f, kProne);
  }
  FireTally back(men);
  std::vector<bool> walking(men.size(), false);
  float haltedX = 0.0f;
  for (int32_t t = 0; t < 600; ++t) {
    back.Step(p);
    bool anyone = false;
    for (size_t i = 0; i < men.size(); ++i) {
      const bool now = Walking(*men[i]);
      if (seen.halted >= 0 && now && !walking[i]) ++seen.walkedAgain;
      walking[i] = now;
      anyone = anyone || now;
    }
    if (seen.halted < 0 && !anyone) {
      seen.halted = t;
      seen.walked = us.centre.x - fromX;
      haltedX = us.centre.x;
    }
    if (seen.halted >= 0) seen.movedAfter = std::max(seen.movedAfter, std::fabs(us.centre.x - haltedX));
  }
  if (seen.halted < 0) seen.walked = us.centre.x - fromX;
  seen.roundsBack = back.TotalRounds();
  for (soldier* s : three) {
    for (int32_t hit = 0; hit < 10 && s->is_able(); ++hit) s->apply_hit(1, 3, nullptr);
  }
  // The fire over, the march goes on to its point and ends there; then the
  // squad fires at the point.
  for (int32_t t = 0; t < 2400 && seen.ended < 0; ++t) {
    p.Step();
    if (!OnOrder(us, kOrderMove)) seen.ended = t;
  }
  seen.chainedTakenUp = OnOrder(us, kOrderFireAtPoint);
  for (size_t i = 0; i < men.size(); ++i) {
    if (!men[i]->is_able()) continue;
    seen.stillWalking += Walking(*men[i]) ? 1 : 0;
    const float off =
        std::max(std::fabs(men[i]->position.x - points[i].x), std::fabs(men[i]->position.z - points[i].z));
    seen.awayFromTheirPoints += off > kMarchCoverReach + 2.5f ? 1 : 0;
  }
  FireTally atPoint(men);
  for (int32_t t = 0; t < 600 && seen.ended >= 0; ++t) atPoint.Step(p);
  seen.roundsAtPoint = atPoint.TotalRounds();
  return seen;
}

// The march in contact halts within seconds of the fire's start, fires back
// and holds where it stands while the fire lasts: no man walks on again.
ProbeOutcome AMarchInContactHaltsAndHoldsUnderFire(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    const MarchUnderFire seen = MarchUnderSteadyFire(p, seed);
    figures << "seed " << seed << ": halted " << Seconds(seen.halted) << " after the fire began, "
            << static_cast<int32_t>(seen.walked) << " units on; fired back " << seen.roundsBack << " rounds; "
            << seen.walkedAgain << " walked again, the centre moved " << static_cast<int32_t>(seen.movedAfter)
            << " units while the fire lasted; ";
    expected = expected && seen.ordered && seen.halted >= 0 && seen.halted <= 100 && seen.roundsBack > 0 &&
               seen.walkedAgain == 0;
  }
  return {figures.str(), expected};
}

// Once the fire on it has stopped, the march goes on and ends at its point,
// its men at their places; the order to fire at a point chained after it is
// taken up and carried out.
ProbeOutcome AMarchThatFoughtEndsAndTheNextOrderStarts(BattleProbes& p) {
  std::ostringstream figures;
  bool expected = true;
  for (uint32_t seed = 1; seed <= 3; ++seed) {
    const MarchUnderFire seen = MarchUnderSteadyFire(p, seed);
    figures << "seed " << seed << ": the march over " << Seconds(seen.ended) << " after the fire stopped, "
            << seen.stillWalking << " men still walking, " << seen.awayFromTheirPoints
            << " away from their places; then the fire order "
            << (seen.chainedTakenUp ? "taken up, " : "not taken up, ") << seen.roundsAtPoint
            << " rounds at the point; ";
    expected = expected && seen.ordered && seen.ended >= 0 && seen.stillWalking == 0 && seen.awayFromTheirPoints == 0 &&
               seen.chainedTakenUp && seen.roundsAtPoint > 0;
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

TEST_P(MarchProbes, ShowsWhatAPlayerExpects) { PlayProbe(*this, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Demo, MarchProbes,
    testing::Values(Probe{"LowerIsSlower", LowerIsSlower},
                    Probe{"AMarchPastTheEnemyFiresAtIt", AMarchPastTheEnemyFiresAtIt},
                    Probe{"AMarchedSquadFightsFromItsPlace", AMarchedSquadFightsFromItsPlace},
                    Probe{"AManEngagedWhenAMoveComesSearchesAsHeWalks", AManEngagedWhenAMoveComesSearchesAsHeWalks},
                    Probe{"AMarchHaltedUnderFireGoesOn", AMarchHaltedUnderFireGoesOn},
                    Probe{"AMarchInContactHaltsAndHoldsUnderFire", AMarchInContactHaltsAndHoldsUnderFire},
                    Probe{"AMarchThatFoughtEndsAndTheNextOrderStarts", AMarchThatFoughtEndsAndTheNextOrderStarts},
                    Probe{"ASquadMarchedIntoACrowdStopsShort", ASquadMarchedIntoACrowdStopsShort},
                    Probe{"ATankHaltedOnItsMarchArrivesOnce", ATankHaltedOnItsMarchArrivesOnce}),
    [](const testing::TestParamInfo<Probe>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace battle_probes
