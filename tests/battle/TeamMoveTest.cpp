// A team's move in formation, worked by hand from a fixed generator state:
// the shuffle of places, each member's target (deployment point plus the
// offset of its shuffled place) and each member's start delay.
#include <vector>

#include "DemoBattleSupport.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/TerrainCellGrid.h"

namespace {

using battle_testing::DemoBattle;

class TeamMoveTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    // Without cover cells the cover search draws nothing and keeps the
    // point, so the only draws are the shuffle's and one per move.
    delete TheTerrainCellGrid;
    TheTerrainCellGrid = nullptr;
  }

  // The start delay of the member's queued move; -1 when none is queued.
  static int32_t MoveDelay(const soldier& s) {
    const int32_t at = s.find_action(kActionMove);
    return at < 0 ? -1 : s.action_queue[at].delay;
  }
};

// Thirteen riflemen; the first is the leader, whom the move orders last. The
// fifth is out of action (condition 3) and the eighth a crewman: both are
// skipped without taking a place or a stagger step, their firing flag
// cleared.
//
// Seed 5: the generator's first 40 draws are
//   54 28693 12255 24449 27660 31430 23927 17649 27472 32640 5114 28321
//   13533 17476 426 4307 11963 20107 12150 1231 12517 10992 31193 28211
//   25936 23849 4352 19083 | 26922 3131 17451 7969 4959 16110 7253 14615
//   1122 15487 2583 | 13234
// Shuffle of 13, draws mod 13:
//   2 2 9 9 9 9 7 8 3 10 5 7 0 4 10 4 3 9 8 9 11 7 6 1 1 7 10 12
//   taking the new ones: P = 2 9 7 8 3 10 5 0 4 11 6 1 12 (28 draws).
// Ordered members: riflemen 1..12 in list order, then leader 0. The able
// ones take t = 0..9, then t wraps to 0 for the eleventh (the leader).
// Offsets by place: 0 (0,0) 1 (1.5,1.5) 2 (-1.5,-1.5) 3 (-1.5,1.5)
// 4 (1.5,-1.5) 5 (0,2) 6 (0,-2) 7 (-2,0) 8 (2,0) 9 (1,3), 10.. (0,0).
// With delay 3000 the spread is 3000 + d + 500, d = 1 + 1500 per mover:
//   member t  P[t] target (x, z)   spread  draw   draw % spread
//    1     0  2    (98.5, 98.5)    3501   26922   2415
//    2     1  9    (101, 103)      5001    3131   3131
//    3     2  7    (98, 100)       6501   17451   4449
//    4     -  out of action
//    5     3  8    (102, 100)      8001    7969   7969   (wounded, moves)
//    6     4  3    (98.5, 101.5)   9501    4959   4959
//    7     -  crewman
//    8     5  10   (100, 100)     11001   16110   5109
//    9     6  5    (100, 102)     12501    7253   7253
//   10     7  0    (100, 100)     14001   14615    614
//   11     8  4    (101.5, 98.5)  15501    1122   1122
//   12     9  11   (100, 100)     17001   15487  15487
//    0     0  2    (98.5, 98.5)   18501    2583   2583
// The next draw is the fortieth, 13234.
TEST_F(TeamMoveTest, AnInfantryTeamMovesInFormationWithStaggeredStarts) {
  team& t = *team_table[Battle().add_team()];
  std::vector<soldier*> members;
  for (int32_t i = 0; i < 13; ++i) {
    const int32_t index = Battle().add_soldier(1001, false);
    ASSERT_GE(index, 0);
    t.add_member(index, true, nullptr);
    soldier& s = *soldier_table[index];
    s.facts.words[kFactsRole] = i == 0 ? 1 : 0;
    s.condition = kConditionFit;
    s.crew_role = 0;
    s.fire.firing = true;
    members.push_back(&s);
  }
  ASSERT_EQ(t.member_count, 13);
  ASSERT_FALSE(t.is_vehicle_team());
  members[4]->condition = kConditionIncapacitated;
  members[5]->condition = kConditionWounded;
  members[7]->crew_role = 2;
  const RwV3d before4 = members[4]->personal_destination;
  const RwV3d before7 = members[7]->personal_destination;
  t.deployment_point = RwV3d{100.0f, 0.0f, 100.0f};

  platform::Srand(5);
  t.move_members(1, 3000);

  struct Expected {
    int32_t member;
    float x, z;
    int32_t delay;
  };
  const Expected expected[] = {{1, 98.5f, 98.5f, 2415},     {2, 101.0f, 103.0f, 3131}, {3, 98.0f, 100.0f, 4449},
                               {5, 102.0f, 100.0f, 7969},   {6, 98.5f, 101.5f, 4959},  {8, 100.0f, 100.0f, 5109},
                               {9, 100.0f, 102.0f, 7253},   {10, 100.0f, 100.0f, 614}, {11, 101.5f, 98.5f, 1122},
                               {12, 100.0f, 100.0f, 15487}, {0, 98.5f, 98.5f, 2583}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.member);
    const soldier& s = *members[e.member];
    EXPECT_FLOAT_EQ(s.personal_destination.x, e.x);
    EXPECT_FLOAT_EQ(s.personal_destination.z, e.z);
    EXPECT_EQ(MoveDelay(s), e.delay);
    EXPECT_EQ(s.move_mode, 1);
    EXPECT_EQ(s.waypoint_index, 1);
    EXPECT_FALSE(s.fire.firing);
  }
  for (int32_t skipped : {4, 7}) {
    SCOPED_TRACE(skipped);
    const soldier& s = *members[skipped];
    EXPECT_FALSE(s.fire.firing);
    EXPECT_EQ(MoveDelay(s), -1);
    EXPECT_NE(s.waypoint_index, 1);
  }
  EXPECT_EQ(members[4]->personal_destination.x, before4.x);
  EXPECT_EQ(members[7]->personal_destination.z, before7.z);
  EXPECT_EQ(t.fire_orders[0].kind, kFireOrderAfterMove);
  EXPECT_EQ(platform::Rand(), 13234) << "28 shuffle draws and one per mover, no more";
}

// A tank's team: the representative moves to the deployment point itself,
// whatever place the shuffle gives it; the three crewmen are skipped.
//
// Seed 5: draws 54 28693 12255 24449 27660 | 31430 | 23927.
// Shuffle of 4, draws mod 4: 2 1 3 1 0 -> P = 2 1 3 0 (five draws; P[0] = 2
// would put an infantryman at (-1.5, -1.5)). With delay 2000 the spread is
// 2000 + 1 + 500 = 2501: 31430 % 2501 = 1418.
TEST_F(TeamMoveTest, AVehicleTeamDrawsItsShuffleButMovesOnlyItsRepresentativeToThePoint) {
  full_group& g = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  team& t = *g.first_team;
  ASSERT_TRUE(t.is_vehicle_team());
  ASSERT_EQ(t.member_count, 4);
  ASSERT_TRUE(t.vehicle_record);
  soldier& representative = *t.vehicle_record->unit_soldier;
  for (soldier* m = t.first_member; m; m = m->next_in_team) m->fire.firing = true;
  t.deployment_point = RwV3d{150.0f, 0.0f, 100.0f};

  platform::Srand(5);
  t.move_members(0, 2000);

  EXPECT_FLOAT_EQ(representative.personal_destination.x, 150.0f);
  EXPECT_FLOAT_EQ(representative.personal_destination.z, 100.0f);
  EXPECT_EQ(MoveDelay(representative), 1418);
  EXPECT_EQ(representative.waypoint_index, 1);
  int32_t crewmen = 0;
  for (soldier* m = t.first_member; m; m = m->next_in_team) {
    EXPECT_FALSE(m->fire.firing);
    if (m == &representative) continue;
    ++crewmen;
    EXPECT_NE(m->crew_role, 0);
    EXPECT_EQ(MoveDelay(*m), -1);
    EXPECT_NE(m->waypoint_index, 1);
  }
  EXPECT_EQ(crewmen, 3);
  EXPECT_EQ(t.fire_orders[0].kind, kFireOrderAfterMove);
  EXPECT_EQ(platform::Rand(), 23927) << "five shuffle draws and one move, no more";
}

}  // namespace
