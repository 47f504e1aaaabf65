// The task forces' deployment deciders on a small map: forward along the
// frontier nearest the enemy, around crowded frontiers, defensively on the
// side's own victory locations with the cover pass, and nothing at all for a
// side without an area.
#include <gtest/gtest.h>

#include <vector>

#include "behaviour/CoverMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/ObjectRef.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CPlayer.h"
#include "opponent/CTaskForce.h"
#include "tests/opponent/OpponentBattle.h"

namespace {

using BKAI::CPlayer;
using opponent_testing::OpponentBattle;

class DeployTest : public ::testing::Test {
 protected:
  // A cover table for a 40 x 40 terrain grid: one block per map square.
  DeployTest() {
    grid_.SetSize(40, 40);
    cover_.Allocate(&grid_);
    savedCover_ = TheCoverMap;
    TheCoverMap = &cover_;
    savedSession_ = Net_Session;
    Net_Session = &session_;
  }
  ~DeployTest() override {
    TheCoverMap = savedCover_;
    Net_Session = savedSession_;
  }
  // One byte of the square's cover block.
  void Cover(int32_t x, int32_t y, int32_t byte, uint8_t value) {
    TheCoverBlocks[battle.Map().CellIndex(x, y) * kCoverBlockBytes + byte] = value;
  }
  CPlayer& Computer() { return battle.Player(1); }
  void Build() {
    Computer().GatherGroups();
    Computer().SortGroups();
    Computer().CreateTaskForces();
    battle.Map().ComputeCellCorners();
    battle.Map().BuildFrontiers();
  }
  std::vector<int32_t> GroupsIn(int32_t x, int32_t y) { return battle.Map().GetCell(x, y).groups; }
  // The group's last placement move waiting in the session's deployment
  // queue goes to the middle of the square.
  void ExpectSentTo(int32_t group, int32_t x, int32_t y) {
    const RwV3d centre = battle.Map().GetCell(x, y).Centre();
    const TQ_Net::OrderMove* last = nullptr;
    TQ_Net::EventQueue& queue = session_.Queue(TQ_Net::kPhaseDeployment);
    for (int32_t i = 0; i < queue.Count(); ++i) {
      const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(queue.At(i));
      if (move && move->selection.Contains(group)) last = move;
    }
    ASSERT_NE(last, nullptr) << group;
    EXPECT_EQ(last->kind, 3);
    EXPECT_EQ(last->sender_slot, 1);
    EXPECT_FLOAT_EQ(last->point.x, centre.x) << group;
    EXPECT_FLOAT_EQ(last->point.z, centre.z) << group;
  }

  TerrainCellGrid grid_;
  CoverMap cover_;
  CoverMap* savedCover_ = nullptr;
  TQ_Net::Session session_;
  TQ_Net::Session* savedSession_ = nullptr;
  OpponentBattle battle;
};

// A long frontier at y = 3 with the front at (0, 3): the first force takes
// the front and the square beside it; the second passes over every square
// within two of those and takes (4, 3) and its neighbour (3, 3).
TEST_F(DeployTest, ForwardForcesSpreadAlongTheFrontier) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 0, 3, 9, 3);
  for (int32_t g : {10, 11, 12, 13}) battle.AddGroup(g, 1, 1);
  Build();
  ASSERT_EQ(Computer().taskForces.size(), 2u);
  Computer().taskForces[0]->ChooseBehaviour();
  EXPECT_EQ(GroupsIn(0, 3), std::vector<int32_t>{10});
  EXPECT_EQ(GroupsIn(1, 3), std::vector<int32_t>{11});
  Computer().taskForces[1]->ChooseBehaviour();
  EXPECT_EQ(GroupsIn(4, 3), std::vector<int32_t>{12});
  EXPECT_EQ(GroupsIn(3, 3), std::vector<int32_t>{13});
  EXPECT_TRUE(GroupsIn(2, 3).empty());
  ExpectSentTo(10, 0, 3);
  ExpectSentTo(13, 3, 3);
}

// The front square is side 1's end of the nearest pair: (4, 4), found
// first at 5.66 from side 0's (0, 0), stays before (5, 2) at 5.39. Measured
// from it, a lone group deploys on (4, 4) itself; (5, 2) would be the
// nearer one measured from the enemy's square.
TEST_F(DeployTest, TheDecidersMeasureFromTheirOwnFrontSquare) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 4, 4, 4, 4);
  OpponentBattle::Area(1, 5, 2, 5, 2);
  battle.AddGroup(10, 1, 1);
  Build();
  Computer().taskForces[0]->ChooseBehaviour();
  EXPECT_EQ(GroupsIn(4, 4), std::vector<int32_t>{10});
  EXPECT_TRUE(GroupsIn(5, 2).empty());
  ExpectSentTo(10, 4, 4);
}

// Every frontier square lies near a placed group, the front square holding
// one: the first empty square and an empty neighbour still take the groups.
TEST_F(DeployTest, ACrowdedFrontierTakesTheFirstEmptySquare) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 0, 3, 2, 3);
  battle.AddGroup(10, 1, 1);
  battle.AddGroup(11, 1, 1);
  Build();
  battle.Map().CellAt(0, 3)->groups.push_back(99);
  Computer().taskForces[0]->ChooseBehaviour();
  EXPECT_EQ(GroupsIn(1, 3), std::vector<int32_t>{10});
  EXPECT_EQ(GroupsIn(2, 3), std::vector<int32_t>{11});
  ExpectSentTo(10, 1, 3);
}

// Outnumbered with two groups and three free victory locations of its own:
// the groups hold the first two and the third ends the deployment, so no
// group is moved into cover.
TEST_F(DeployTest, OutnumberedForcesHoldTheirVictoryLocations) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 0, 4, 9, 9);
  battle.Map().SetVictoryLocation(1, 9, 1, 1, 1);
  battle.Map().SetVictoryLocation(5, 9, 1, 2, 1);
  battle.Map().SetVictoryLocation(9, 9, 1, 1, 1);
  battle.Map().SetVictoryLocation(9, 5, 0, 0, 1);  // side 0's to score
  battle.AddGroup(20, 1, 1);
  battle.AddGroup(21, 1, 1);
  Cover(0, 9, 0, 50);  // better cover beside (1, 9), never taken
  Build();
  Computer().outnumbered = 1;
  Computer().taskForces[0]->ChooseBehaviour();
  EXPECT_EQ(GroupsIn(1, 9), std::vector<int32_t>{20});
  EXPECT_EQ(GroupsIn(5, 9), std::vector<int32_t>{21});
  EXPECT_TRUE(GroupsIn(9, 9).empty());
  EXPECT_TRUE(GroupsIn(0, 4).empty());
}

// Outnumbered with one group, the only victory location already held near
// by an earlier force's group: the group goes to the front, and the cover
// pass moves both into the best cover next to them.
TEST_F(DeployTest, TheCoverPassMovesEveryPlacedGroup) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 0, 4, 9, 9);
  battle.Map().SetVictoryLocation(5, 9, 1, 1, 1);
  battle.AddGroup(20, 1, 1);
  Build();
  battle.Map().CellAt(5, 9)->groups.push_back(99);
  Cover(1, 5, 3, 40);
  Cover(6, 8, 19, 9);
  Cover(5, 8, 20, 200);  // beyond the score's bytes
  Computer().outnumbered = 1;
  Computer().taskForces[0]->ChooseBehaviour();
  EXPECT_TRUE(GroupsIn(0, 4).empty());
  EXPECT_EQ(GroupsIn(1, 5), std::vector<int32_t>{20});
  EXPECT_TRUE(GroupsIn(5, 9).empty());
  EXPECT_EQ(GroupsIn(6, 8), std::vector<int32_t>{99});
  ExpectSentTo(20, 1, 5);
}

// A side without any square of its own has no front: its groups get no
// placement and stay where the battle file put them.
TEST_F(DeployTest, ASideWithoutAnAreaIsNotDeployed) {
  OpponentBattle::Area(0, 0, 0, 2, 2);
  battle.AddGroup(10, 1, 1, 77.0f, 66.0f)->destination = RwV3d{1.0f, 2.0f, 3.0f};
  CPlayer& computer = Computer();
  computer.RequestInput(BKAI::kPlayerSetUp);
  computer.Step();
  EXPECT_EQ(computer.frontCell[0], 0.0f);
  EXPECT_EQ(computer.enemyDirection[0], 0.0f);
  EXPECT_EQ(computer.enemyDirection[1], 0.0f);
  EXPECT_EQ(session_.Queue(TQ_Net::kPhaseDeployment).Count(), 1);  // the fade event alone
  for (const BKAI::CMapCell& cell : battle.Map().CopyCells()) EXPECT_TRUE(cell.groups.empty());
}

// At set-up the player finds its front and the direction of the enemy's.
TEST_F(DeployTest, TheFrontAndTheEnemyDirection) {
  OpponentBattle::Area(0, 2, 1, 4, 1);
  OpponentBattle::Area(1, 3, 6, 5, 8);
  battle.AddGroup(10, 1, 1);
  CPlayer& computer = Computer();
  computer.RequestInput(BKAI::kPlayerSetUp);
  computer.Step();
  EXPECT_EQ(computer.frontCell[0], 3.0f);
  EXPECT_EQ(computer.frontCell[1], 6.0f);
  EXPECT_EQ(computer.enemyDirection[0], -1.0f);
  EXPECT_EQ(computer.enemyDirection[1], -5.0f);
  float dx = 0.0f;
  float dy = 0.0f;
  ThePlayerManager->EnemyDirectionOfPlayer(1, &dx, &dy);
  EXPECT_EQ(dy, -5.0f);
  // Set up, the group lists are emptied again.
  for (const BKAI::CMapCell& cell : battle.Map().CopyCells()) EXPECT_TRUE(cell.groups.empty());
  ExpectSentTo(10, 3, 6);
}

// The placements a task force sends as the battle loads are told apart from
// the orders a player gives: a deploy order given in the deployment carries
// the due turn, and a march is no placement at all. A replayed battle leaves
// out only the placements, which it makes again.
TEST_F(DeployTest, PlacementsAreToldApartFromThePlayersOrders) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 0, 3, 9, 3);
  for (int32_t g : {10, 11}) battle.AddGroup(g, 1, 1);
  Build();
  ASSERT_FALSE(Computer().taskForces.empty());
  Computer().taskForces[0]->ChooseBehaviour();
  TQ_Net::EventQueue& queue = session_.Queue(TQ_Net::kPhaseDeployment);
  ASSERT_EQ(queue.Count(), 2);
  for (int32_t i = 0; i < queue.Count(); ++i) {
    const auto* placement = dynamic_cast<const TQ_Net::Order*>(queue.At(i));
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(BKAI::IsTaskForcePlacement(*placement)) << i;
  }

  session_.phase = TQ_Net::kPhaseDeployment;
  const RwV3d point{10.0f, 0.0f, 20.0f};
  ObjectRef deploy(new TQ_Net::OrderMove(0, TQ_AI::SelectList(10), 3, false, point));
  const auto& given = *static_cast<const TQ_Net::Order*>(deploy.Get());
  EXPECT_EQ(given.turn, session_.dueTurn);
  EXPECT_FALSE(BKAI::IsTaskForcePlacement(given));
  ObjectRef march(new TQ_Net::OrderMove(0, TQ_AI::SelectList(10), 1, false, point));
  auto& marching = *static_cast<TQ_Net::Order*>(march.Get());
  marching.turn = 0;
  EXPECT_FALSE(BKAI::IsTaskForcePlacement(marching));
}

}  // namespace
