// The soldier's thinking: target scores and the targets an order allows, the
// phases of order execution, the default defence and suppressive fire.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "SoldierBehaviourSupport.h"
#include "battle/ChebyshevDistance.h"
#include "battle/GroupTable.h"
#include "battle/SessionTurnHooks.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/SoldierOrders.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

namespace {

using behaviour_testing::SoldierBattle;

constexpr float kOneDegree = 3.1415927f / 180.0f;
constexpr int32_t kMaxRangeWord = 32;

int64_t g_turn = 0;

class SoldierThinkTest : public SoldierBattle {
 protected:
  void SetUp() override {
    SoldierBattle::SetUp();
    us_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    ge_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 300.0f, 60.0f);
    Start();
    g_turn = 0;
    SetSessionTurnHooks({.currentTurn = [] { return g_turn; }});
    a_ = &Member(*us_, 1);
    b_ = &Member(*ge_, 1);
    Put(*a_, 100.0f, 100.0f);
    a_->orders.Clear();
    a_->orders.morale.timer.period = 10000;
    a_->orders.morale.timer.Start();
  }
  void TearDown() override {
    SetSessionTurnHooks(SessionTurnHooks{});
    SoldierBattle::TearDown();
  }

  // The score without its draw, checking that exactly one draw was made.
  int32_t ScoreWithoutDraw(int32_t target) {
    platform::Srand(9);
    const int32_t draw = platform::Rand() % 5;
    platform::Srand(9);
    const int32_t score = a_->target_score(target);
    EXPECT_EQ(battle_testing::DrawsSinceSeed(9), 1);
    return score - draw;
  }

  // Puts b `d` units from a at `degrees` from north.
  void PutAt(soldier& b, float d, float degrees = 90.0f) {
    Put(b, a_->position.x + d * std::sin(degrees * kOneDegree), a_->position.z - d * std::cos(degrees * kOneDegree));
  }

  full_group* us_ = nullptr;
  full_group* ge_ = nullptr;
  full_group* tank_ = nullptr;
  soldier* a_ = nullptr;
  soldier* b_ = nullptr;
};

TEST_F(SoldierThinkTest, TheTargetScoreTable) {
  weapon_facts& rifle = Weapon_data_base->rows[a_->weapon_index(a_->get_active_weapon_slot())];
  const int32_t savedRange = rifle.words[kMaxRangeWord];
  rifle.words[kMaxRangeWord] = 200;
  b_->facts.words[16] = 100;
  // Value 100 and the match of two quality-2 groups (7).
  constexpr int32_t kBase = 107;
  struct Case {
    float dx;
    int32_t expected;
  } cases[] = {
      {10.0f, kBase + 10 + 9}, {11.0f, kBase + 5 + 9}, {25.0f, kBase + 5 + 8},
      {26.0f, kBase + 8},      {150.0f, kBase - 5},    {201.0f, kBase - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    Put(*b_, a_->position.x + c.dx, a_->position.z);
    EXPECT_EQ(ScoreWithoutDraw(b_->index), c.expected);
  }
  Put(*b_, a_->position.x + 26.0f, a_->position.z);
  // Memory and threat.
  a_->fire.previous_target = b_->index;
  b_->under_fire_count = 2;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), kBase + 8 + 35);
  a_->fire.previous_target = -1;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), kBase + 8 - 5);
  b_->under_fire_count = 0;
  b_->fire.target = a_->index;
  b_->fire.target_group = a_->group;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), kBase + 8 + 15);
  b_->fire.target = -1;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), kBase + 8 + 5);
  // A quality beyond the tables counts as the best (3): MatchBonus[3][2] 5
  // and the memory bonus 55.
  int32_t& quality = Group_data_base->rows[us_->name_record.id].words[20];
  const int32_t savedQuality = quality;
  quality = 9;
  b_->fire.target_group = -1;
  a_->fire.previous_target = b_->index;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), 100 + 5 + 8 + 55);
  quality = savedQuality;
  a_->fire.previous_target = -1;
  b_->fire.target_group = a_->group;
  // Without a group of its own: no match, no memory bonus.
  b_->fire.target_group = -1;
  a_->fire.previous_target = b_->index;
  const int32_t ownGroup = a_->group;
  a_->group = -1;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), 100 + 8);
  a_->group = ownGroup;
  // No weapon reaches anything.
  rifle.words[kMaxRangeWord] = 0;
  a_->fire.previous_target = -1;
  EXPECT_EQ(ScoreWithoutDraw(b_->index), kBase - 10);
  rifle.words[kMaxRangeWord] = savedRange;
  // Targets that cannot be engaged score -1 with no draw.
  platform::Srand(9);
  b_->crew_role = 1;
  EXPECT_EQ(a_->target_score(b_->index), -1);
  b_->crew_role = 0;
  b_->condition = kConditionIncapacitated;
  EXPECT_EQ(a_->target_score(b_->index), -1);
  EXPECT_EQ(a_->target_score(-1), -1);
  EXPECT_EQ(a_->target_score(9999), -1);
  EXPECT_EQ(battle_testing::DrawsSinceSeed(9), 0);
}

TEST_F(SoldierThinkTest, TheBestScoringEnemyInSightIsChosen) {
  // Four Germans ahead within 15 units (nearer scores more by 10 a unit
  // within 10, far more than the draw's 0-4): 14, 3 (the best), 6, and 2
  // units away, the last one unspotted. The rest of the squad is unspotted.
  for (soldier* m = ge_->first_member; m; m = m->next_in_group) m->spotted = false;
  Put(*a_, 100.0f, 100.0f, 1.5707964f);
  soldier& far = Member(*ge_, 0);
  soldier& best = Member(*ge_, 1);
  soldier& next = Member(*ge_, 2);
  soldier& hidden = Member(*ge_, 3);
  const float distances[4] = {14.0f, 3.0f, 6.0f, 2.0f};
  soldier* placed[4] = {&far, &best, &next, &hidden};
  for (int32_t i = 0; i < 4; ++i) {
    PutAt(*placed[i], distances[i]);
    placed[i]->spotted = i != 3;
    placed[i]->facts.words[16] = 100;  // all worth the same as a target: the distance decides
  }
  platform::Srand(3);
  EXPECT_EQ(a_->pick_target_in_group(ge_->own_index), best.index);
  EXPECT_EQ(a_->target_ptr, &best);
  EXPECT_EQ(battle_testing::DrawsSinceSeed(3), 3);  // one draw per candidate scored
  // Out of sight of its side, or out of action, the best drops out.
  best.spotted = false;
  EXPECT_EQ(a_->pick_target_in_group(ge_->own_index), next.index);
  best.spotted = true;
  best.condition = kConditionIncapacitated;
  EXPECT_EQ(a_->pick_target_in_group(ge_->own_index), next.index);
  best.condition = kConditionFit;
  // Another group's soldiers are not this group's.
  EXPECT_EQ(a_->pick_target_in_group(us_->own_index), -1);
  EXPECT_EQ(a_->target_ptr, nullptr);
  // By order: the march's 50 units ahead take in all three, the best first.
  a_->orders.Clear();
  a_->orders.AddMoveOrder(false, kOrderMove, 0, RwV3d{0.0f, 0.0f, 0.0f});
  EXPECT_EQ(a_->pick_target_for_order(kOrderMove), best.index);
}

TEST_F(SoldierThinkTest, TheTargetsAnOrderAllows) {
  struct Case {
    const char* what;
    int32_t kind;  // the move order it follows, or -1 for a defend order
    int32_t radius;
    int32_t arc;
    float d;
    float degrees;
    bool allowed;
  } cases[] = {
      {"assault, close", 0, 0, 0, 9.5f, 90.0f, true},
      {"assault, beyond 10", 0, 0, 0, 11.5f, 0.0f, false},
      {"march, within 50 ahead", 1, 0, 0, 49.5f, 10.0f, true},
      {"march, beyond 50", 1, 0, 0, 52.0f, 10.0f, false},
      {"march, 89 degrees off", 1, 0, 0, 30.0f, 89.0f, true},
      {"march, 91 degrees off", 1, 0, 0, 30.0f, 91.0f, false},
      {"march, behind, close", 1, 0, 0, 9.5f, 180.0f, true},
      {"caution, 24", 2, 0, 0, 24.5f, 350.0f, true},
      {"caution, 27", 2, 0, 0, 27.0f, 350.0f, false},
      {"defend with range 0, at 9", -1, 0, 90, 9.5f, 180.0f, true},
      {"defend with range 0, at 11", -1, 0, 90, 11.5f, 0.0f, false},
      {"defend 100 and 45, at 40 degrees", -1, 100, 45, 60.0f, 40.0f, true},
      {"defend 100 and 45, at -50 degrees", -1, 100, 45, 60.0f, 310.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a_->orders.Clear();
    if (c.kind >= 0) {
      a_->orders.AddMoveOrder(false, c.kind, 0, RwV3d{0.0f, 0.0f, 0.0f});
    } else {
      a_->orders.executing = false;
      a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, c.radius, c.arc);
    }
    PutAt(*b_, c.d, c.degrees);
    EXPECT_EQ(a_->target_allowed(b_->index, c.kind >= 0 ? c.kind : kOrderDefend), c.allowed);
  }
  // A tank on an assault takes on vehicles only.
  soldier& tank = *tank_->first_member;
  ASSERT_EQ(tank.unit_kind, 2);
  tank.orders.Clear();
  tank.orders.AddMoveOrder(false, kOrderMoveAssault, 0, RwV3d{0.0f, 0.0f, 0.0f});
  Put(*b_, tank.position.x + 5.0f, tank.position.z);
  EXPECT_FALSE(tank.target_allowed(b_->index, kOrderMoveAssault));
  // Nobody takes on a mounted crewman or the fallen.
  a_->orders.Clear();
  a_->orders.AddMoveOrder(false, kOrderMove, 0, RwV3d{0.0f, 0.0f, 0.0f});
  PutAt(*b_, 5.0f);
  b_->crew_role = 1;
  EXPECT_FALSE(a_->target_allowed(b_->index, kOrderMove));
  b_->crew_role = 0;
  b_->condition = kConditionDead;
  EXPECT_FALSE(a_->target_allowed(b_->index, kOrderMove));
}

TEST_F(SoldierThinkTest, ASoldierTakesOverItsGroupsMoveUnlessItIsThereAlready) {
  const RwV3d near{a_->position.x + 4.9f, 0.0f, a_->position.z};
  us_->orders.Clear();
  us_->orders.AddMoveOrder(false, kOrderMove, 0, near);
  a_->execute_group_order();
  EXPECT_TRUE(a_->orders.at_objective);
  EXPECT_EQ(a_->orders.count, 0);

  const RwV3d far{a_->position.x + 5.0f, 0.0f, a_->position.z + 1.0f};
  us_->orders.Clear();
  us_->orders.AddMoveOrder(false, kOrderSneak, 0, far);
  a_->orders.Clear();
  g_turn = 42;
  a_->execute_group_order();
  EXPECT_FALSE(a_->orders.at_objective);
  ASSERT_EQ(a_->orders.count, 1);
  EXPECT_EQ(a_->orders.slots[0].kind, kOrderSneak);
  EXPECT_EQ(a_->orders.slots[0].turn, 42);
  EXPECT_NEAR(a_->orders.slots[0].arrival_point.x, far.x, 1e-3f);
  EXPECT_NEAR(a_->orders.slots[0].arrival_point.z, far.z, 1e-3f);
  // It moves: a march to a cover cell near the point.
  EXPECT_NE(a_->find_action(kActionMove), -1);
  EXPECT_LE(ChebyshevDistanceF(a_->personal_destination, far), a_->search_radius * 2.5f);
}

// A soldier stalled 10 units short of the spot his move was taking him to
// moves again only after 150 turns from the order, 30 s after his group's
// first contact, while the group neither holds (fights) nor is under fire.
TEST_F(SoldierThinkTest, AStalledSoldierMovesAgainOnlyAfter150TurnsAnd30SecondsOfContact) {
  const RwV3d point{a_->position.x + 10.0f, 0.0f, a_->position.z};
  a_->orders.AddMoveOrder(false, kOrderMove, 100, point);
  us_->contact_time = 10000;
  struct Step {
    int64_t turn;
    uint32_t clock;
    bool hold;
    bool underFire;
    bool moves;
  } steps[] = {
      {250, 40000, false, false, false},  // turn 250 is not past 100 + 150
      {251, 39999, false, false, false},  // contact 29,999 ms ago
      {251, 40000, true, false, false},   // the group holds
      {251, 40000, false, true, false},   // the group is under fire
      {251, 40000, false, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.turn << " " << s.clock << (s.hold ? " held" : "")
                                    << (s.underFire ? " under fire" : ""));
    a_->reset_actions();
    a_->personal_destination = point;
    g_turn = s.turn;
    clock.now = s.clock;
    us_->hold = s.hold;
    us_->under_fire = s.underFire;
    us_->last_attacked_time = static_cast<int32_t>(s.clock);
    a_->execute_group_order();
    EXPECT_EQ(a_->find_action(kActionMove) != -1, s.moves);
    EXPECT_FALSE(a_->orders.at_objective);
  }
  // Within 2.5 units it has arrived.
  a_->orders.Clear();
  a_->orders.AddMoveOrder(false, kOrderMove, 100, RwV3d{a_->position.x + 2.4f, 0.0f, a_->position.z});
  a_->execute_group_order();
  EXPECT_TRUE(a_->orders.at_objective);
}

// A man whose walk is over at the spot his move chose for him has arrived,
// though the spot lies off his point: it is one the move's cover search
// could choose, within half its square (and the cell the point lies in)
// of the point - 15 units for a march. So too a man halted there (a halt
// makes his destination where he stands); not one who stands elsewhere, or
// whose spot lies beyond the square.
TEST_F(SoldierThinkTest, AManAtTheSpotHisMoveChoseNearHisPointHasArrived) {
  struct Case {
    float pointOff;
    float destinationOff;
    bool arrived;
  } cases[] = {
      {12.0f, 0.0f, true},   // at his spot, 12 units from his point
      {15.0f, 1.5f, true},   // his path ended at his spot's cell centre
      {15.0f, 3.0f, false},  // short of his spot
      {16.0f, 0.0f, false},  // a spot beyond the square
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointOff << " from the point, " << c.destinationOff << " from the spot");
    a_->orders.Clear();
    a_->orders.AddMoveOrder(false, kOrderMove, 0, RwV3d{a_->position.x + c.pointOff, 0.0f, a_->position.z});
    a_->reset_actions();
    a_->personal_destination = RwV3d{a_->position.x, a_->position.y, a_->position.z + c.destinationOff};
    a_->execute_group_order();
    EXPECT_EQ(a_->orders.at_objective, c.arrived);
  }
  // Not while he is still on his way.
  a_->orders.Clear();
  a_->orders.AddMoveOrder(false, kOrderMove, 0, RwV3d{a_->position.x + 12.0f, 0.0f, a_->position.z});
  a_->reset_actions();
  a_->personal_destination = a_->position;
  a_->queue_action(kActionMove, -1, 500, 0);
  a_->execute_group_order();
  EXPECT_FALSE(a_->orders.at_objective);
}

// An immobilised tank is done with its march where it stands: it takes up
// no stalled move again (each restart would choose it a new spot, over and
// over), and its group's march can end. A tank that can move restarts.
TEST_F(SoldierThinkTest, AnImmobilisedTankIsDoneWithItsMarchWhereItStands) {
  soldier& tank = *tank_->first_member;
  ASSERT_TRUE(tank.is_vehicle_unit());
  vehicle& record = *tank.get_vehicle();
  const RwV3d point{tank.position.x + 40.0f, 0.0f, tank.position.z};
  g_turn = 400;
  clock.now = 60000;
  for (const bool immobilised : {false, true}) {
    SCOPED_TRACE(immobilised);
    record.immobilised = immobilised;
    tank.orders.Clear();
    tank.orders.AddMoveOrder(false, kOrderMove, 0, point);
    tank.reset_actions();
    tank.current_action = kActionRest;
    tank.personal_destination = tank.position;
    tank.vehicle_search_watch.Start();
    tank.execute_group_order();
    EXPECT_EQ(tank.orders.at_objective, immobilised);
    EXPECT_EQ(tank.find_action(kActionMove) != -1, !immobilised);
  }
}

TEST_F(SoldierThinkTest, AnAttackOnAGroupItCannotSeeFacesTheGroup) {
  a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  a_->orders.AddGroupOrder(false, kOrderAttackGroup, 0, ge_->own_index);
  a_->orders.at_objective = true;
  a_->next_shot_ms = -1;
  ge_->centre = RwV3d{a_->position.x + 40.0f, 0.0f, a_->position.z};
  // His last target has fallen.
  b_->condition = kConditionDead;
  a_->fire.target = b_->index;
  a_->execute_group_order();
  EXPECT_EQ(a_->engage_range, 150);
  EXPECT_NEAR(a_->wanted_heading, 90.0f * kOneDegree, 1e-3f);
  EXPECT_NE(a_->find_action(kActionRest), -1);
  EXPECT_EQ(a_->orders.count, 1);
  EXPECT_EQ(a_->fire.target, -1);
  // His turn done, facing the group, he keeps still: no turn and no new rest while it
  // stays within the arc he faces.
  a_->set_position_and_facing(a_->position, a_->wanted_heading);
  for (const float across : {0.0f, 10.0f}) {
    a_->reset_actions();
    a_->engage_range = 0;
    ge_->centre = RwV3d{a_->position.x + 40.0f, 0.0f, a_->position.z + across};
    a_->execute_group_order();
    EXPECT_EQ(a_->find_action(kActionRest), -1) << across;
    EXPECT_EQ(a_->engage_range, 0) << across;
  }
  // The group moves round to his side: he turns to it again.
  ge_->centre = RwV3d{a_->position.x, 0.0f, a_->position.z + 40.0f};
  a_->execute_group_order();
  EXPECT_EQ(a_->engage_range, 150);
  EXPECT_NEAR(a_->wanted_heading, 180.0f * kOneDegree, 1e-3f);
  b_->condition = kConditionFit;
  // In a fire pause the order waits.
  a_->reset_actions();
  a_->engage_range = 0;
  a_->next_shot_ms = 0;
  a_->execute_group_order();
  EXPECT_EQ(a_->engage_range, 0);
  // The target group gone: the order list is emptied.
  a_->next_shot_ms = -1;
  group_table[ge_->own_index] = nullptr;
  a_->execute_group_order();
  group_table[ge_->own_index] = ge_;
  EXPECT_EQ(a_->orders.count, 0);
  EXPECT_EQ(a_->orders.current, -1);
}

// Under an attack order a man's engagement ends - his burst closes, or his
// try is refused - and he is done with the order only for the moment: once
// his fire pause is over the order engages him again.
TEST_F(SoldierThinkTest, AnAttackOrderEngagesAgainOnceTheFirePauseIsOver) {
  for (soldier* m = ge_->first_member; m; m = m->next_in_group) m->spotted = false;
  Put(*a_, 100.0f, 100.0f, 0.0f);
  PutAt(*b_, 40.0f, 0.0f);
  b_->spotted = true;
  a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  a_->orders.AddGroupOrder(false, kOrderAttackGroup, 0, ge_->own_index);
  a_->orders.executing = true;
  // At his burst: still engaged.
  a_->fire.firing = true;
  a_->next_shot_ms = 400;
  a_->execute_group_order();
  EXPECT_FALSE(a_->orders.at_objective);
  // The burst closed: done for now, waiting out the pause.
  a_->fire.firing = false;
  a_->execute_group_order();
  EXPECT_TRUE(a_->orders.at_objective);
  EXPECT_FALSE(a_->fire.firing);
  // The pause over: he fires at the group again, and is at it once more.
  a_->next_shot_ms = -1;
  a_->reset_actions();
  a_->execute_group_order();
  EXPECT_TRUE(a_->fire.firing);
  EXPECT_EQ(a_->fire.target, b_->index);
  EXPECT_FALSE(a_->orders.at_objective);
  // His man gives himself up: he is fired at no more, and the others of
  // his group are out of sight, so the soldier watches the group.
  b_->surrendered = true;
  a_->fire.firing = false;
  a_->next_shot_ms = -1;
  a_->reset_actions();
  a_->execute_group_order();
  EXPECT_FALSE(a_->fire.firing);
  EXPECT_TRUE(a_->orders.at_objective);
  EXPECT_EQ(a_->orders.count, 1);
  // The group out of action: the attack is over and his list is emptied.
  ge_->state = kGroupSurrendered;
  a_->next_shot_ms = -1;
  a_->execute_group_order();
  EXPECT_EQ(a_->orders.count, 0);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(*a_), kOrderDefend);
}

// A tank has no fire pause of its own: under an attack order its tries come
// as its own target search does, one each five seconds.
TEST_F(SoldierThinkTest, ATanksAttackTriesComeEveryFiveSeconds) {
  soldier& tank = *tank_->first_member;
  ASSERT_TRUE(tank.is_vehicle_unit());
  tank.orders.Clear();
  tank.orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  tank.orders.AddGroupOrder(false, kOrderAttackGroup, 0, ge_->own_index);
  tank.orders.executing = true;
  tank.next_shot_ms = -1;
  tank.engage_range = 0;
  tank.vehicle_search_watch.period = 5000;
  const uint32_t started = tank.vehicle_search_watch.Start();
  clock.now += 1000;
  // While one of its crew fires, the tank is at its engagement.
  soldier* crewman = tank.next_in_group;
  ASSERT_NE(crewman, nullptr);
  ASSERT_EQ(crewman->crew_role, 1);
  crewman->fire.firing = true;
  tank.execute_group_order();
  EXPECT_FALSE(tank.orders.at_objective);
  crewman->fire.firing = false;
  tank.execute_group_order();
  EXPECT_TRUE(tank.orders.at_objective);
  EXPECT_EQ(tank.vehicle_search_watch.start, started);
  EXPECT_EQ(tank.engage_range, 0);
  // Five seconds on it tries: the group is out of its sight, so it faces it.
  clock.now += 4001;
  tank.execute_group_order();
  EXPECT_EQ(tank.vehicle_search_watch.start, clock.now);
  EXPECT_GE(tank.engage_range, 150);
}

// Fire at a point from a weapon of the mortars' kind, fired indirectly, is
// one fire mission: the first man whose engagement ends closes the order
// for his whole group.
TEST_F(SoldierThinkTest, IndirectFireAtAPointEndsTheGroupsOrder) {
  weapon_facts& row = Weapon_data_base->rows[a_->weapon_index(0)];
  const int32_t id = row.words[kWeaponId];
  row.words[kWeaponId] = 12031;
  us_->orders.AddPointOrder(false, kOrderFireAtPoint, 0, RwV3d{100.0f, 0.0f, 300.0f});
  for (soldier* m = us_->first_member; m; m = m->next_in_group) {
    m->orders.Clear();
    m->orders.AddPointOrder(false, kOrderFireAtPoint, 0, RwV3d{100.0f, 0.0f, 300.0f});
    m->orders.executing = true;
  }
  a_->fire.slot = 0;
  a_->fire.indirect = 1;
  a_->next_shot_ms = -1;
  EXPECT_FALSE(us_->is_order_done());
  a_->execute_group_order();
  row.words[kWeaponId] = id;
  for (const soldier* m = us_->first_member; m; m = m->next_in_group) EXPECT_TRUE(m->orders.at_objective);
  EXPECT_TRUE(us_->is_order_done());
}

// The team fires a smoke order's smoke when the order begins. A man is at
// it while his smoke goes; once his burst is over (or he had no part in it)
// he is done with the order for the moment, like any man under an attack,
// and once his pause is over he lets it go: his standing order and his own
// search again.
TEST_F(SoldierThinkTest, ASmokeOrderIsOverForAManOnceHisPartInItIs) {
  const RwV3d point{a_->position.x, 0.0f, a_->position.z + 200.0f};
  a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  a_->orders.AddPointOrder(false, kOrderFireSmoke, 0, point);
  a_->orders.executing = true;
  a_->fire.firing = true;
  a_->next_shot_ms = 400;
  a_->execute_group_order();
  EXPECT_FALSE(a_->orders.at_objective);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(*a_), kOrderFireSmoke);
  a_->fire.firing = false;
  a_->execute_group_order();
  EXPECT_TRUE(a_->orders.at_objective);
  EXPECT_EQ(a_->orders.count, 1);
  a_->next_shot_ms = -1;
  a_->execute_group_order();
  EXPECT_EQ(a_->orders.count, 0);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(*a_), kOrderDefend);
}

// Under fire at a point a man fires again after each pause while his
// weapons reach the point; once nothing he carries reaches it, or the ground
// hides it from him, he lets the order go and goes back to his standing
// order and his own search. Smoke across the line refuses his try only for
// the moment: he keeps the order and tries again at his next think.
TEST_F(SoldierThinkTest, AFireOrderAtAPointIsLetGoOnceNothingReachesIt) {
  enum class Between { Nothing, Smoke, Ridge };
  struct Case {
    const char* what;
    float distance;
    Between between;
    bool fires, keeps;
  } cases[] = {
      {"within reach", 60.0f, Between::Nothing, true, true},
      {"beyond every weapon's reach", 400.0f, Between::Nothing, false, false},
      {"smoke across the line", 60.0f, Between::Smoke, false, true},
      {"a ridge between", 60.0f, Between::Ridge, false, false},
  };
  TerrainCellGrid& grid = *TheTerrainCellGrid;
  const std::vector<uint32_t> ground(grid.Words(), grid.Words() + grid.CellCount());
  const RwV3d middle{a_->position.x - 30.0f, 0.0f, a_->position.z};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::copy(ground.begin(), ground.end(), grid.Words());
    if (c.between == Between::Smoke) {
      for (int32_t level = 0; level < 3; ++level) grid.AddSmoke(middle, 10);
    } else if (c.between == Between::Ridge) {
      for (float z = middle.z - 10.0f; z <= middle.z + 10.0f; z += 2.5f) {
        RwV3d cell = GridFrame.WorldToGrid(RwV3d{middle.x, 0.0f, z});
        grid.ClampCell(&cell);
        const int32_t index = grid.CellIndex(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z));
        grid.SetCellWordAt(index, (grid.CellWordAt(index) & kCellLowBitsMask) | PackCellHeight(20.0f));
      }
    }
    a_->orders.Clear();
    a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
    a_->orders.AddPointOrder(false, kOrderFireAtPoint, 0, RwV3d{a_->position.x - c.distance, 0.0f, a_->position.z});
    a_->orders.executing = true;
    a_->orders.at_objective = true;
    a_->reset_actions();
    a_->fire.reset();
    a_->next_shot_ms = -1;
    a_->execute_group_order();
    EXPECT_EQ(a_->fire.firing, c.fires);
    EXPECT_EQ(a_->orders.at_objective, !c.fires);
    EXPECT_EQ(soldier_orders::CurrentOrderKind(*a_), c.keeps ? kOrderFireAtPoint : kOrderDefend);
  }
  std::copy(ground.begin(), ground.end(), grid.Words());
}

// A tank under fire at a point tries every five seconds, its crew at the
// point. A try that finds the gun in its pause between rounds leaves the
// order standing while the crew can still fire at the point; a try while
// one of the crew fires finds the tank at its work. With no round left that
// reaches, it lets the order go.
TEST_F(SoldierThinkTest, ATankHoldsFireAtAPointWhileItsCrewCanFire) {
  soldier& tank = *tank_->first_member;
  ASSERT_TRUE(tank.is_vehicle_unit());
  std::vector<soldier*> crew;
  for (soldier* m = tank.next_in_group; m; m = m->next_in_group) crew.push_back(m);
  ASSERT_FALSE(crew.empty());
  const auto tryAgain = [&] {
    tank.orders.at_objective = true;
    tank.next_shot_ms = -1;
    tank.vehicle_search_watch.period = 0;
    for (soldier* m : crew) {
      m->reset_actions();
      m->fire.firing = false;
      m->next_shot_ms = 500;
    }
  };
  tank.orders.Clear();
  tank.orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  tank.orders.AddPointOrder(false, kOrderFireAtPoint, 0, RwV3d{tank.position.x, 0.0f, tank.position.z + 150.0f});
  tank.orders.executing = true;
  tryAgain();
  tank.execute_group_order();
  EXPECT_EQ(tank.vehicle_search_watch.period, 5000u);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(tank), kOrderFireAtPoint);
  EXPECT_TRUE(tank.orders.at_objective);
  tryAgain();
  crew[0]->fire.firing = true;
  crew[0]->current_action = kActionFire;
  tank.execute_group_order();
  EXPECT_FALSE(tank.orders.at_objective);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(tank), kOrderFireAtPoint);
  tryAgain();
  for (soldier* m : crew) {
    for (int32_t& magazines : m->magazines[0]) magazines = 0;
    if (IsWeaponInstanceIndex(m->weapon_slot[0])) Instance(*m, 0).magazine_rounds = 0;
  }
  tank.execute_group_order();
  EXPECT_EQ(soldier_orders::CurrentOrderKind(tank), kOrderDefend);
}

// The team fires a smoke order's smoke when the order begins. A shot it
// could not fire then, its man in his pause, is owed: he fires it once his
// pause is over, and lets the order go once it is fired. A man without
// smoke that reaches lets it go at once, owed or not.
TEST_F(SoldierThinkTest, SmokeOwedFromTheOrdersStartGoesOnceThePauseIsOver) {
  team& own = *team_table[a_->team];
  for (soldier* m = own.first_member; m; m = m->next_in_team) {
    m->reset_actions();
    m->next_shot_ms = 400;
  }
  own.centre = a_->position;
  const RwV3d point{a_->position.x, 0.0f, a_->position.z + 20.0f};
  ASSERT_TRUE(a_->can_smoke_at(20));
  EXPECT_FALSE(own.fire_smoke_at(&point));
  EXPECT_EQ(own.smoke_owed, 1);
  a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  a_->orders.AddPointOrder(false, kOrderFireSmoke, 0, point);
  a_->orders.executing = true;
  a_->orders.at_objective = true;
  a_->execute_group_order();
  EXPECT_EQ(a_->orders.count, 1);
  EXPECT_FALSE(a_->fire.firing);
  // The pause over: the smoke goes.
  a_->next_shot_ms = -1;
  a_->execute_group_order();
  EXPECT_TRUE(a_->fire.firing);
  EXPECT_EQ(a_->fire.ammo, 3);
  EXPECT_EQ(own.smoke_owed, 0);
  EXPECT_FALSE(a_->orders.at_objective);
  // Fired, his part is over.
  a_->reset_actions();
  a_->fire.firing = false;
  a_->next_shot_ms = -1;
  a_->execute_group_order();
  EXPECT_EQ(a_->orders.count, 0);
  // Owed, but he has no smoke left that reaches.
  own.smoke_owed = 1;
  for (auto& slot : a_->magazines) slot[3] = 0;
  a_->orders.AddPointOrder(false, kOrderFireSmoke, 0, point);
  a_->orders.at_objective = true;
  a_->execute_group_order();
  EXPECT_EQ(a_->orders.count, 0);
  EXPECT_EQ(own.smoke_owed, 1);
}

// A team of eight owes a smoke order two shots. Its one man with smoke in
// reach fires one of them, and that is all a smoke order asks of one man:
// the other is owed to nobody, and once his pause is over he lets the order
// go rather than fire a second, though he still carries smoke.
TEST_F(SoldierThinkTest, AManFiresOneShotOfHisTeamsSmoke) {
  team& own = *team_table[a_->team];
  const int32_t members = own.member_count;
  own.member_count = 8;
  for (soldier* m = own.first_member; m; m = m->next_in_team) {
    m->reset_actions();
    m->next_shot_ms = -1;
    for (auto& slot : m->magazines) slot[3] = 0;
  }
  a_->magazines[3][3] = 2;
  own.centre = a_->position;
  const RwV3d point{a_->position.x, 0.0f, a_->position.z + 20.0f};
  ASSERT_TRUE(a_->can_smoke_at(20));
  EXPECT_TRUE(own.fire_smoke_at(&point));
  EXPECT_TRUE(a_->fire.firing);
  EXPECT_EQ(own.smoke_owed, 0);
  a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  a_->orders.AddPointOrder(false, kOrderFireSmoke, 0, point);
  a_->orders.executing = true;
  // His shot gone and his pause over.
  a_->reset_actions();
  a_->fire.firing = false;
  a_->next_shot_ms = -1;
  a_->execute_group_order();
  EXPECT_FALSE(a_->fire.firing);
  EXPECT_EQ(a_->orders.count, 0);
  own.member_count = members;
}

// A man on the move holds his group where it is when he opens fire (he
// engages, and fires before he walks on); the group being in contact does
// not hold it.
TEST_F(SoldierThinkTest, AManOnTheMoveHoldsHisGroupWhenHeOpensFire) {
  for (soldier* m = ge_->first_member; m; m = m->next_in_group) m->spotted = false;
  Put(*a_, 100.0f, 100.0f, 0.0f);
  a_->orders.AddMoveOrder(false, kOrderMove, 0, RwV3d{100.0f, 0.0f, 20.0f});
  a_->next_shot_ms = -1;
  us_->orders.contact = true;
  us_->hold = false;
  a_->execute_group_order();
  EXPECT_FALSE(us_->hold);
  EXPECT_FALSE(a_->fire.firing);
  PutAt(*b_, 30.0f, 0.0f);
  b_->spotted = true;
  a_->execute_group_order();
  EXPECT_TRUE(a_->fire.firing);
  EXPECT_TRUE(us_->hold);
}

// An engagement whose shot was lost with his queue (a halt empties it) ends
// once his pause is over, and his target is no longer counted as fired on.
TEST_F(SoldierThinkTest, AnEngagementThatLostItsShotLetsItsTargetGo) {
  for (soldier* m = ge_->first_member; m; m = m->next_in_group) m->spotted = false;
  Put(*a_, 100.0f, 100.0f, 0.0f);
  PutAt(*b_, 30.0f, 0.0f);
  b_->spotted = true;
  a_->next_shot_ms = -1;
  ASSERT_TRUE(a_->engage_unit(b_->index, false));
  ASSERT_EQ(b_->under_fire_count, 1);
  a_->reset_actions();
  a_->current_action = kActionRest;
  a_->next_shot_ms = -1;
  // Out of his sight now: he does not engage him again.
  b_->spotted = false;
  a_->execute_group_order();
  EXPECT_FALSE(a_->fire.firing);
  EXPECT_EQ(b_->under_fire_count, 0);
}

TEST_F(SoldierThinkTest, TheDefaultDefenceFacesTheThreatOrTheEnemysSide) {
  a_->orders.Clear();
  a_->target_ptr = nullptr;
  a_->fire.target_group = -1;
  us_->threat_group = nullptr;
  us_->orders.standing_order.Reset();
  EXPECT_TRUE(a_->set_default_defend_order());
  const AIGroupOrder& order = a_->orders.standing_order;
  EXPECT_TRUE(order.valid);
  EXPECT_EQ(order.kind, kOrderDefend);
  EXPECT_EQ(order.radius, 150);
  EXPECT_EQ(order.arc, 90);
  EXPECT_EQ(order.facing, 0);  // side 0's enemy lies toward -z
  // A target in sight: its distance, at least 15.
  a_->target_ptr = b_;
  Put(*b_, a_->position.x + 40.0f, a_->position.z);
  a_->set_default_defend_order();
  EXPECT_EQ(a_->orders.standing_order.radius, 40);
  EXPECT_EQ(a_->orders.standing_order.facing, 90);
  EXPECT_EQ(a_->engage_range, 40);
  PutAt(*b_, 12.0f, 180.0f);
  a_->set_default_defend_order();
  EXPECT_EQ(a_->orders.standing_order.radius, 15);
  // The group hides or ambushes: its ranges.
  us_->orders.standing_order.SetDefendOrder(kOrderHide, 0, 0, 10, 90);
  a_->set_default_defend_order();
  EXPECT_EQ(a_->orders.standing_order.kind, kOrderHide);
  EXPECT_EQ(a_->orders.standing_order.radius, 25);
  us_->orders.standing_order.SetDefendOrder(kOrderAmbush, 0, 0, 10, 90);
  a_->set_default_defend_order();
  EXPECT_EQ(a_->orders.standing_order.kind, kOrderAmbush);
  EXPECT_EQ(a_->orders.standing_order.radius, 50);
}

// Without a fit target the default defence faces the group fired at, else
// the group's attacker while it is still in action, else the enemy's side.
TEST_F(SoldierThinkTest, TheDefaultDefenceFacesTheGroupsAttackerWhileItFights) {
  const float y = a_->position.y;
  // The attacker 30 east and 40 south: 50 away, heading 180 - atan(30/40) = 143.13.
  ge_->centre = RwV3d{a_->position.x + 30.0f, y, a_->position.z + 40.0f};
  tank_->centre = RwV3d{a_->position.x + 20.0f, y, a_->position.z};
  Put(*b_, a_->position.x, a_->position.z - 30.0f);
  struct Case {
    const char* what;
    soldier* target;
    int32_t targetCondition;
    full_group* fireGroup;
    int32_t attackerState;
    int32_t facing, range;
  } cases[] = {
      {"the attacker in action", nullptr, kConditionFit, nullptr, kGroupInAction, 143, 50},
      {"the attacker surrendered: the enemy's side", nullptr, kConditionFit, nullptr, 2, 0, 150},
      {"the attacker destroyed: the enemy's side", nullptr, kConditionFit, nullptr, 5, 0, 150},
      {"a fallen target leaves the attacker", b_, kConditionIncapacitated, nullptr, kGroupInAction, 143, 50},
      {"the group fired at comes before the attacker", nullptr, kConditionFit, tank_, kGroupInAction, 90, 20},
  };
  us_->orders.standing_order.Reset();
  us_->threat_group = ge_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a_->orders.Clear();
    a_->target_ptr = c.target;
    b_->condition = c.targetCondition;
    a_->fire.target_group = c.fireGroup ? c.fireGroup->own_index : -1;
    ge_->state = c.attackerState;
    EXPECT_TRUE(a_->set_default_defend_order());
    EXPECT_EQ(a_->orders.standing_order.kind, kOrderDefend);
    EXPECT_EQ(a_->orders.standing_order.facing, c.facing);
    EXPECT_EQ(a_->orders.standing_order.radius, c.range);
    EXPECT_EQ(a_->engage_range, c.range);
  }
  b_->condition = kConditionFit;
  ge_->state = kGroupInAction;
}

TEST_F(SoldierThinkTest, SuppressiveFireRollsOnceEvery90Seconds) {
  us_->orders.contact = true;
  ge_->centre = RwV3d{a_->position.x, 0.0f, a_->position.z + 100.0f};
  us_->threat_group = ge_;
  a_->target_ptr = nullptr;
  a_->next_shot_ms = -1;
  a_->magazines[0][3] = 1;
  a_->second_timer.period = 0;
  clock.now = 1000;
  // Find a seed whose roll fails, so the result does not depend on the shot.
  uint32_t seed = 1;
  for (; seed < 100; ++seed) {
    platform::Srand(seed);
    if (platform::Rand() % 1000 >= 200) break;
  }
  platform::Srand(seed);
  EXPECT_FALSE(a_->suppressive_fire());
  EXPECT_EQ(battle_testing::DrawsSinceSeed(seed), 1);
  EXPECT_FALSE(a_->fire.firing);
  EXPECT_EQ(a_->second_timer.period, 90000u);
  EXPECT_EQ(a_->second_timer.start, 1000u);
  // Within the 90 seconds: nothing at all.
  clock.now = 90999;
  platform::Srand(seed);
  EXPECT_FALSE(a_->suppressive_fire());
  EXPECT_EQ(battle_testing::DrawsSinceSeed(seed), 0);
  // No smoke to fire, or the threat within 15 units: no roll, but the watch
  // restarts.
  struct Case {
    const char* what;
    int32_t smoke;
    float distance;
  } cases[] = {{"no smoke", 0, 100.0f}, {"threat too close", 1, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock.now += 90000;
    for (int32_t slot = 0; slot < kSoldierAmmoSlots; ++slot) a_->magazines[slot][3] = slot == 0 ? c.smoke : 0;
    ge_->centre = RwV3d{a_->position.x, 0.0f, a_->position.z + c.distance};
    platform::Srand(seed);
    EXPECT_FALSE(a_->suppressive_fire());
    EXPECT_EQ(battle_testing::DrawsSinceSeed(seed), 0);
    EXPECT_EQ(a_->second_timer.start, clock.now);
  }
  // A smoke round in his weapon is smoke he carries, spare or not.
  clock.now += 90000;
  for (int32_t slot = 0; slot < kSoldierAmmoSlots; ++slot) a_->magazines[slot][3] = 0;
  weapon_instance& rifle = *weapon_instance_table[a_->weapon_slot[0]];
  rifle.loaded_type = 3;
  rifle.magazine_rounds = 1;
  rifle.flags |= kWeaponLoaded;
  ge_->centre = RwV3d{a_->position.x, 0.0f, a_->position.z + 100.0f};
  platform::Srand(seed);
  EXPECT_FALSE(a_->suppressive_fire());
  EXPECT_EQ(battle_testing::DrawsSinceSeed(seed), 1);
}

// A tank lays area fire only with smoke to fire: smoke rounds at a mount
// position, or a smoke round loaded in a mount weapon, of a weapon neither
// knocked out nor taken out. Without it there is no roll at all.
TEST_F(SoldierThinkTest, ATankRollsForAreaFireOnlyWithSmokeAtAMount) {
  soldier& tank = *tank_->first_member;
  ASSERT_TRUE(tank.is_vehicle_unit());
  vehicle& v = *tank.get_vehicle();
  weapon_instance& gun = *weapon_instance_table[v.mount_weapon[0][0]];
  const weapon_instance saved = gun;
  tank_->orders.contact = true;
  ge_->centre = RwV3d{tank.position.x, 0.0f, tank.position.z + 100.0f};
  tank_->threat_group = ge_;
  tank.target_ptr = nullptr;
  tank.next_shot_ms = -1;
  // A seed whose roll fails at the tank's chance, so no shot follows.
  uint32_t seed = 1;
  for (; seed < 100; ++seed) {
    platform::Srand(seed);
    if (platform::Rand() % 1000 >= 500) break;
  }
  struct Case {
    const char* what;
    int32_t mount, position;  // smoke rounds there (-1: none)
    bool smokeLoaded, gunKnockedOut;
    int32_t draws;
  } cases[] = {
      {"no smoke anywhere", -1, 0, false, false, 0},
      {"smoke rounds at the coaxial gun", 1, 0, false, false, 1},
      {"smoke rounds at the main gun", 0, 0, false, false, 1},
      {"a smoke round loaded in the main gun", -1, 0, true, false, 1},
      {"smoke only at a knocked-out gun", 0, 0, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& mount : v.ammo) {
      for (auto& position : mount) position[3] = 0;
    }
    gun = saved;
    if (gun.loaded_type == 3) gun.loaded_type = 0;
    if (c.mount >= 0) v.ammo[c.mount][c.position][3] = 2;
    if (c.smokeLoaded) {
      gun.loaded_type = 3;
      gun.flags |= kWeaponLoaded;
    }
    if (c.gunKnockedOut) gun.flags |= kWeaponUnusable;
    clock.now += 90000;
    tank.second_timer.period = 0;
    platform::Srand(seed);
    EXPECT_FALSE(tank.suppressive_fire());
    EXPECT_EQ(battle_testing::DrawsSinceSeed(seed), c.draws);
  }
  gun = saved;
}

TEST_F(SoldierThinkTest, ThinkingRunsTheMoraleCheckOnItsWatchAndClearsTheOccupiedFlag) {
  clock.now = 9999;
  a_->occupied_flag = true;
  EXPECT_TRUE(a_->think());
  EXPECT_FALSE(a_->occupied_flag);
  EXPECT_EQ(a_->orders.morale.timer.start, 0u);
  clock.now = 10000;
  a_->think();
  EXPECT_EQ(a_->orders.morale.timer.start, 10000u);
  // A surrendered soldier keeps only its upkeep.
  clock.now = 30000;
  a_->surrendered = true;
  a_->think();
  EXPECT_EQ(a_->orders.morale.timer.start, 10000u);
}

// An attack order's men and the groups they may meet: an American squad,
// the German squad it is ordered to attack and another German squad.
class AttackOrderTest : public SoldierBattle {
 protected:
  void SetUp() override {
    SoldierBattle::SetUp();
    us_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    ordered_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 600.0f);
    other_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 400.0f, 600.0f);
    Start();
    for (full_group* g : {ordered_, other_}) {
      for (soldier* m = g->first_member; m; m = m->next_in_group) m->spotted = false;
    }
    a_ = &Member(*us_, 1);
    Put(*a_, 100.0f, 100.0f, 0.5f * 3.1415927f);
    us_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 90, 50, 90);
    a_->orders.Clear();
    a_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 90, 50, 90);
    a_->orders.AddGroupOrder(false, kOrderAttackGroup, 0, ordered_->own_index);
    a_->orders.executing = true;
  }
  // His pause over, he is done with the order for the moment; his group is
  // not in contact.
  void Ready() {
    us_->orders.contact = false;
    a_->reset_actions();
    a_->fire.reset();
    a_->next_shot_ms = -1;
    a_->orders.at_objective = true;
  }
  // The group's second man stands `d` units east of him, seen.
  soldier& East(full_group& g, float d) {
    soldier& s = Member(g, 1);
    Put(s, a_->position.x + d, a_->position.z);
    s.spotted = true;
    return s;
  }

  full_group* us_ = nullptr;
  full_group* ordered_ = nullptr;
  full_group* other_ = nullptr;
  soldier* a_ = nullptr;
};

// A man under an attack order who can engage none of the ordered group
// (none of its men in his view and reach) fights as his standing order lets
// him, with his own search; whenever one of its men is in his view and
// reach, the ordered group comes first. Under the attack the search goes by
// the standing order's range.
TEST_F(AttackOrderTest, AManWhoCanEngageNoneOfTheOrderedGroupFightsAsHisStandingOrderLets) {
  soldier& far = East(*ordered_, 300.0f);
  soldier& near = East(*other_, 40.0f);
  Ready();
  a_->execute_group_order();
  EXPECT_EQ(a_->fire.target, near.index);
  EXPECT_TRUE(a_->fire.firing);
  EXPECT_FALSE(a_->orders.at_objective);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(*a_), kOrderAttackGroup);
  // The ordered group's man within reach: he comes first.
  Put(far, a_->position.x + 150.0f, a_->position.z);
  Ready();
  a_->execute_group_order();
  EXPECT_EQ(a_->fire.target, far.index);
  // Of the ordered group, the man he reaches, though another, beyond his
  // reach, is worth more and beyond the standing order's range.
  soldier& second = Member(*ordered_, 2);
  Put(second, a_->position.x + 100.0f, a_->position.z);
  second.spotted = true;
  Put(far, a_->position.x + 300.0f, a_->position.z);
  far.facts.words[16] = 500;
  Ready();
  a_->execute_group_order();
  EXPECT_EQ(a_->fire.target, second.index);
  second.spotted = false;
  // Out of reach again, and the other man beyond the standing order's 50
  // units: nobody to engage, so he watches the ordered group.
  Put(far, a_->position.x + 300.0f, a_->position.z);
  Put(near, a_->position.x + 80.0f, a_->position.z);
  Ready();
  a_->engage_range = 0;
  a_->execute_group_order();
  EXPECT_FALSE(a_->fire.firing);
  EXPECT_GE(a_->engage_range, 150);
  EXPECT_EQ(soldier_orders::CurrentOrderKind(*a_), kOrderAttackGroup);
}

}  // namespace
