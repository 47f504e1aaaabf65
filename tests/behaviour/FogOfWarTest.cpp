// The fog of war and the view distance, and the small operations beside
// spotting: releasing a target, pausing, the blocking answer and the order
// accessors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SoldierFixture.h"
#include "battle/AnimationDatabase.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "behaviour/FogOfWarHooks.h"
#include "behaviour/OccupancyGrid.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/Atomic.h"
#include "world/CameraControllerClass.h"
#include "world/DeferredAtomics.h"

namespace {

using behaviour_testing::SoldierTest;

class FogTest : public SoldierTest {
 protected:
  void SetUp() override {
    SoldierTest::SetUp();
    MakeGrid(40, 0.0f);
    saved_step_ = App_StepMs;
    App_StepMs = 100;
    TheCamera.SetPosition(0.0f, 0.0f, 0.0f);
    FogOfWarHooks hooks;
    hooks.playerSide = [] { return 0; };
    hooks.viewDistance = [] { return 60.0f; };
    SetFogOfWarHooks(hooks);
    Battle().started = true;
  }
  void TearDown() override {
    SetFogOfWarHooks(FogOfWarHooks{});
    App_StepMs = saved_step_;
    SoldierTest::TearDown();
  }
  int32_t saved_step_ = 0;
};

TEST_F(FogTest, OwnSoldiersAreAlwaysDrawnWithinTheViewDistance) {
  soldier& own = AddSoldier(0, 0, 10, 10);  // 35 units from the camera
  own.update_visibility();
  EXPECT_TRUE(own.shown);
  EXPECT_TRUE(own.model_shown);
  EXPECT_EQ(own.shown_state, 3);
  EXPECT_EQ(own.seen_by_enemy_state, 0);
  EXPECT_FLOAT_EQ(own.anim.sort_key, std::sqrt(2.0f) * 26.25f);
  own.spotted = true;
  own.update_visibility();
  EXPECT_EQ(own.seen_by_enemy_state, 1);
  // Beyond the view distance it stays shown but is not drawn.
  soldier& far = AddSoldier(0, 0, 39, 39);
  far.update_visibility();
  EXPECT_TRUE(far.shown);
  EXPECT_FALSE(far.model_shown);
  EXPECT_EQ(far.anim.sort_key, kSortKeyOutOfView);
}

TEST_F(FogTest, AnEnemyStaysDrawnWhileItsLingerLasts) {
  soldier& enemy = AddSoldier(1, 0, 5, 5);
  enemy.linger_time = 2000;
  for (int32_t step = 0; step < 19; ++step) enemy.update_visibility();
  EXPECT_EQ(enemy.linger_time, 100);
  EXPECT_TRUE(enemy.shown);  // spotted 1,900 ms ago
  enemy.update_visibility();
  EXPECT_FALSE(enemy.shown);
  EXPECT_FALSE(enemy.model_shown);
  EXPECT_EQ(enemy.shown_state, 0);
  enemy.spotted = true;
  enemy.update_visibility();
  EXPECT_TRUE(enemy.shown);
}

TEST_F(FogTest, BeforeTheBattleStartsTheEnemyIsHiddenUnlessRevealed) {
  Battle().started = false;
  soldier& enemy = AddSoldier(1, 0, 5, 5);
  enemy.spotted = true;
  enemy.update_visibility();
  EXPECT_FALSE(enemy.shown);
  EXPECT_FALSE(enemy.model_shown);
  ConsoleLosTesting = 1;
  enemy.update_visibility();
  EXPECT_TRUE(enemy.shown);
  ConsoleLosTesting = 0;
  FogOfWarHooks hooks = GetFogOfWarHooks();
  hooks.freeDeployment = [] { return true; };
  SetFogOfWarHooks(hooks);
  soldier& far = AddSoldier(1, 0, 39, 39);
  far.update_visibility();
  EXPECT_TRUE(far.shown);
  EXPECT_TRUE(far.model_shown);  // free deployment draws beyond the view distance too
}

TEST_F(FogTest, MountedCrewmenAreLeftToTheirVehicle) {
  soldier& crewman = AddSoldier(1, 0, 5, 5);
  crewman.crew_role = 1;
  crewman.linger_time = 500;
  crewman.update_visibility();
  EXPECT_EQ(crewman.linger_time, 500);
  EXPECT_FALSE(crewman.shown);
}

// A vehicle's representative with two crew figures and both special parts,
// every atomic starting drawn and collidable.
class VehicleFogTest : public FogTest {
 protected:
  void SetUp() override {
    FogTest::SetUp();
    for (RpAtomic*& a : atomics_) {
      a = RpAtomicCreate();
      RpAtomicSetFlags(a, 5);
    }
    links().figures[0] = atomics_[0];
    links().figures[1] = atomics_[1];
    links().figure_count = 2;
    links().special_parts[0] = atomics_[2];
    links().special_parts[1] = atomics_[3];
    saved_sort_ = SeeThroughSortEnabled;
  }
  void TearDown() override {
    SeeThroughSortEnabled = saved_sort_;
    for (int32_t i = 0; i < kUnitTableSize; ++i)
      if (vehicle_table[i] == &vehicle_) vehicle_table[i] = nullptr;
    for (RpAtomic* a : atomics_) RpAtomicDestroy(a);
    FogTest::TearDown();
  }
  VehicleModelLinks& links() { return vehicle_.model_links; }
  soldier& AddRepresentative(int32_t side, int32_t kind, int32_t x, int32_t z) {
    soldier& rep = AddSoldier(side, 0, x, z);
    rep.unit_kind = kind;
    rep.vehicle = 7;
    vehicle_table[7] = &vehicle_;
    vehicle_.vehicle_index = 7;
    return rep;
  }
  std::vector<RwUInt32> Flags() const {
    std::vector<RwUInt32> flags;
    for (const RpAtomic* a : atomics_) flags.push_back(RpAtomicGetFlags(a));
    return flags;
  }

  vehicle vehicle_;
  RpAtomic* atomics_[4] = {};
  int32_t saved_sort_ = 1;
};

TEST_F(VehicleFogTest, ATurretedVehiclesCrewShowsOnlyWithItsHatchesOpen) {
  soldier& rep = AddRepresentative(0, 2, 5, 5);
  rep.shown_condition = 1;
  SeeThroughSortEnabled = 1;
  rep.update_visibility();
  // Hatches shut: the figures stay collidable but are not drawn; the first
  // special part is hidden, the second left to the see-through sort.
  EXPECT_EQ(Flags(), (std::vector<RwUInt32>{1, 1, 0, 5}));
  vehicle_.figures_shown = true;
  SeeThroughSortEnabled = 0;
  rep.update_visibility();
  EXPECT_EQ(Flags(), (std::vector<RwUInt32>{5, 5, 0, 0}));
  // The one vehicle that keeps its figures as its model made them.
  vehicle_.figures_shown = false;
  vehicle_.facts.words[kVehicleId] = 12018;
  rep.update_visibility();
  EXPECT_EQ(Flags(), (std::vector<RwUInt32>{5, 5, 0, 0}));
}

TEST_F(VehicleFogTest, AnUndrawnVehicleLeavesItsFiguresAndAKnockedOutOneHidesThem) {
  SeeThroughSortEnabled = 0;
  soldier& enemy = AddRepresentative(1, 2, 5, 5);  // not spotted: not drawn
  enemy.update_visibility();
  // Figures untouched; the special parts are hidden drawn or not.
  EXPECT_EQ(Flags(), (std::vector<RwUInt32>{5, 5, 0, 0}));
  for (RpAtomic* a : atomics_) RpAtomicSetFlags(a, 5);
  soldier& carrier = AddRepresentative(0, 1, 6, 6);
  carrier.update_visibility();
  EXPECT_EQ(Flags(), (std::vector<RwUInt32>{5, 5, 5, 5}));  // kind 1 crew as it is
  vehicle_.knocked_out = true;
  carrier.update_visibility();
  EXPECT_EQ(Flags(), (std::vector<RwUInt32>{0, 0, 5, 5}));
}

TEST_F(FogTest, ReleasingATargetLetsGoOfItsFireAndTheCloseCombat) {
  soldier& shooter = AddSoldier(0, 0, 5, 5);
  soldier& target = AddSoldier(1, 0, 9, 9);
  soldier& suppressor = AddSoldier(1, 0, 12, 12);
  shooter.fire.target = target.index;
  target.under_fire_count = 2;
  shooter.suppressor = &suppressor;
  suppressor.fire.firing = true;
  shooter.close_in = true;
  shooter.close_flags[1] = true;
  shooter.release_target();
  EXPECT_EQ(shooter.fire.target, -1);
  EXPECT_EQ(target.under_fire_count, 1);
  EXPECT_EQ(shooter.suppressor, nullptr);
  EXPECT_FALSE(suppressor.fire.firing);
  EXPECT_FALSE(shooter.close_in);
  EXPECT_FALSE(shooter.close_flags[1]);
  target.under_fire_count = 0;
  shooter.fire.target = target.index;
  shooter.release_target();
  EXPECT_EQ(target.under_fire_count, 0);
}

TEST_F(FogTest, APauseRestsThreeSecondsThenMovesOn) {
  soldier& s = AddSoldier(0, 0, 5, 5);
  s.current_action = 21;
  s.queue_action(13, -1, 0, 0);
  EXPECT_TRUE(s.pause_then_move());
  // The soldier rests now; the queued rest gives way to the move behind it,
  // which waits 3,000 ms.
  EXPECT_EQ(s.current_action, 1);
  const int32_t move = s.find_action(21);
  ASSERT_GE(move, 0);
  EXPECT_EQ(s.action_queue[move].delay, 3000);
  EXPECT_EQ(s.find_action(13), -1);
}

TEST_F(FogTest, OrderAccessorsReadTheSoldiersOwnList) {
  soldier& s = AddSoldier(0, 0, 5, 5);
  EXPECT_FALSE(s.has_current_order());
  s.orders.standing_order.valid = true;
  s.orders.standing_order.kind = 4;
  EXPECT_EQ(s.current_order().kind, 4);
  s.orders.slots[0].valid = true;
  s.orders.slots[0].kind = 1;
  s.orders.count = 1;
  s.orders.current = 0;
  EXPECT_TRUE(s.has_current_order());
  s.orders.executing = true;
  EXPECT_EQ(s.current_order().kind, 1);
  s.orders.executing = false;
  EXPECT_EQ(s.current_order().kind, 4);
  EXPECT_EQ(s.team_flag(), 0);  // no team
}

// Units meeting on a path: the relation codes and the pace they give way by.
class BlockingTest : public FogTest {
 protected:
  void SetUp() override {
    FogTest::SetUp();
    saved_index_[0] = AnimIdIndex[1];
    saved_index_[1] = AnimIdIndex[2];
    TheOccupancyGrid = new OccupancyGrid;
    ASSERT_TRUE(TheOccupancyGrid->Build());
    // Two animation ids: 1 stands (stride 0), 2 walks (stride 1.5).
    float walk = 1.5f;
    std::memcpy(&anim_data_base[2].words[kAnimGroundSpeed], &walk, 4);
    AnimIdIndex[1] = 1;
    AnimIdIndex[2] = 2;
  }
  void TearDown() override {
    AnimIdIndex[1] = saved_index_[0];
    AnimIdIndex[2] = saved_index_[1];
    FogTest::TearDown();
  }
  soldier& Blocker(int32_t side, int32_t x, int32_t z, int32_t anim) {
    soldier& b = AddSoldier(side, 0, x, z);
    b.anim.current_anim_id = anim;
    TheOccupancyGrid->StampUnitId(TheTerrainCellGrid->CellIndex(x, z), b.index);
    return b;
  }
  int32_t saved_index_[2] = {0, 0};
};

TEST_F(BlockingTest, AMovingUnitAheadSlowsThisOneAndSpeedsUpTheOther) {
  soldier& s = AddSoldier(0, 0, 5, 5);
  s.anim.current_anim_id = 2;
  soldier& other = Blocker(0, 6, 5, 2);
  other.anim.pace = 1.0f;
  other.anim.pace_limit = 1.2f;
  const int32_t cell = TheTerrainCellGrid->CellIndex(6, 5);
  EXPECT_EQ(s.resolve_blocking(cell), 1);  // the other's stride is at least this one's
  EXPECT_FLOAT_EQ(other.anim.pace, 1.2f);
  EXPECT_FLOAT_EQ(s.anim.pace, 0.5f);
  EXPECT_EQ(s.resolve_blocking(cell), 1);
  EXPECT_FLOAT_EQ(s.anim.pace, 1.0f);  // below 0.3 it gives up and starts afresh
  EXPECT_EQ(s.current_action, 1);      // without a path it pauses
}

TEST_F(BlockingTest, UnitsFacingApartGiveTheirRelation) {
  struct Case {
    int32_t side;
    int32_t ownKind;
    int32_t otherKind;
    int32_t code;
  };
  int32_t z = 2;
  for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 0, 4}, Case{0, 0, 2, 8}, Case{1, 0, 1, 12}, Case{0, 2, 0, 16},
                       Case{1, 1, 0, 20}, Case{0, 2, 2, 24}, Case{1, 2, 3, 28}}) {
    soldier& s = AddSoldier(0, 0, 5, z, 2, 0.0f);
    s.unit_kind = c.ownKind;
    soldier& other = Blocker(c.side, 6, z, 2);
    other.unit_kind = c.otherKind;
    other.facing = 3.0f;  // more than 90 degrees apart
    EXPECT_EQ(s.resolve_blocking(TheTerrainCellGrid->CellIndex(6, z)), c.code);
    z += 3;
  }
}

// Headings are compared the short way round: two either side of north
// (350 and 10 degrees) are 20 degrees apart, and the one behind slows for
// the one ahead; headings more than 90 degrees apart cross, and neither
// slows.
TEST_F(BlockingTest, HeadingsEitherSideOfNorthAreCloseNotCrossing) {
  struct Case {
    float own, other;  // degrees
    bool close;
  } cases[] = {{350.0f, 10.0f, true},   {10.0f, 350.0f, true},  {300.0f, 20.0f, true}, {100.0f, 20.0f, true},
               {170.0f, 280.0f, false}, {10.0f, 200.0f, false}, {200.0f, 10.0f, false}};
  constexpr float kDegree = kPi / 180.0f;
  int32_t z = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.own << " and " << c.other);
    soldier& s = AddSoldier(0, 0, 5, z, 2, c.own * kDegree);
    s.anim.current_anim_id = 2;
    soldier& other = Blocker(0, 6, z, 2);
    other.facing = c.other * kDegree;
    other.anim.pace = 1.0f;
    other.anim.pace_limit = 1.2f;
    s.resolve_blocking(TheTerrainCellGrid->CellIndex(6, z));
    EXPECT_FLOAT_EQ(s.anim.pace, c.close ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(other.anim.pace, c.close ? 1.2f : 1.0f);
    z += 3;
  }
}

TEST_F(BlockingTest, AStandingUnitOnTheDestinationMovesTheDestination) {
  soldier& s = AddSoldier(0, 0, 5, 5);
  s.anim.current_anim_id = 2;
  soldier& other = Blocker(1, 6, 5, 1);
  const int32_t cell = TheTerrainCellGrid->CellIndex(6, 5);
  // A destination within 2.6 units of the standing unit on both axes moves to
  // the cover search's cell (a cell corner, never the unit's own cell);
  // farther on either axis it stays.
  struct Case {
    float dx, dz;
    bool moves;
  } cases[] = {{0.0f, 0.0f, true},  {2.5f, -2.5f, true},  {-2.5f, 2.5f, true},
               {2.7f, 0.0f, false}, {0.0f, -2.7f, false}, {-2.7f, 2.5f, false}};
  const RwV3d corner{other.position.x - 1.25f, other.position.y, other.position.z - 1.25f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dz);
    const RwV3d before{other.position.x + c.dx, other.position.y, other.position.z + c.dz};
    s.personal_destination = before;
    EXPECT_EQ(s.resolve_blocking(cell), 0);
    const RwV3d after = s.personal_destination;
    if (c.moves) {
      EXPECT_FALSE(after.x == before.x && after.z == before.z);
      EXPECT_FALSE(after.x == corner.x && after.z == corner.z);
    } else {
      EXPECT_EQ(after.x, before.x);
      EXPECT_EQ(after.z, before.z);
    }
  }
  // On a passable cell a standing unit is passed at once.
  TheTerrainCellGrid->SetCellWordAt(cell, TheTerrainCellGrid->CellWordAt(cell) | kCellPassableBit);
  s.current_action = 21;
  EXPECT_EQ(s.resolve_blocking(cell), 0);
  EXPECT_EQ(s.current_action, 21);
  // Nobody on the cell: nothing to resolve.
  EXPECT_EQ(s.resolve_blocking(TheTerrainCellGrid->CellIndex(30, 30)), 0);
}

}  // namespace
