// Soldiers of the demo database on the demo world: a rifle squad and a tank
// section ordered forward find their cover cells and walk their paths to
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "behaviour/MovementReads.h"
#include "behaviour/PathFinder.h"
#include "core/AppStep.h"
#include "core/Fnv.h"
#include "platform/kit/Spline.h"
#include "support/DemoBattlefield.h"

namespace battle_testing {
namespace {

class DemoBattleMovement : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    LayDemoWorld();
    savedStepMs_ = App_StepMs;
    savedStepSeconds_ = App_StepSeconds;
    App_StepMs = 100;
    App_StepSeconds = 0.1f;
  }
  void TearDown() override {
    App_StepMs = savedStepMs_;
    App_StepSeconds = savedStepSeconds_;
    DemoBattle::TearDown();
  }

  // The battle's soldiers who walk (a vehicle's crew rides in it), each set
  // to his walking animation.
  std::vector<soldier*> Walkers() {
    std::vector<soldier*> walkers;
    for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) {
      if (s->crew_role == 1) continue;
      SetWalkingAnimation(*s);
      walkers.push_back(s);
    }
    return walkers;
  }

 private:
  int32_t savedStepMs_ = 0;
  float savedStepSeconds_ = 0.0f;
};

TEST_F(DemoBattleMovement, ASquadAndATankSectionWalkToTheirCoverCells) {
  AddGroup(kUsRifleSquad, 0, 90.0f, 60.0f);
  AddGroup(kUsTankSection, 0, 200.0f, 60.0f);
  Start();
  const std::vector<soldier*> walkers = Walkers();
  ASSERT_GE(walkers.size(), 9u);
  // Forward, each to the best cell near its point; then
  // what the action step does with a move: the path, and moving.
  for (soldier* s : walkers) {
    RwV3d point{s->position.x, 0.0f, s->position.z + 60.0f};
    s->move_to(point, s->is_vehicle_unit() ? 0 : 1, 1, 0);
    EXPECT_NEAR(s->personal_destination.x, point.x, 12.5f * 2.5f);
    s->request_path(s->position, s->personal_destination);
    ASSERT_NE(s->path_buffer, nullptr) << s->index;
    s->current_action = 21;
  }
  int32_t walking = static_cast<int32_t>(walkers.size());
  for (int32_t tick = 0; tick < 3000 && walking > 0; ++tick) {
    walking = 0;
    for (soldier* s : walkers) {
      if (!s->path_buffer) continue;
      s->follow_path();
      if (s->path_buffer) ++walking;
    }
  }
  EXPECT_EQ(walking, 0);
  for (soldier* s : walkers) {
    const float dx = s->position.x - s->personal_destination.x;
    const float dz = s->position.z - s->personal_destination.z;
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 2.5f) << s->index;
    EXPECT_GT(s->position.z, 100.0f) << s->index;
  }
}

// A move taken from the queue as the program's step takes it: the soldier
// turns toward its path once, at the start, and then walks it to the end
// without turning back toward the waypoints it has passed, so that it
// covers the ground at the pace of its walk.
TEST_F(DemoBattleMovement, AMoveTakenFromTheQueueTurnsOnceAndThenWalksThePath) {
  AddGroup(kUsRifleSquad, 0, 90.0f, 60.0f);
  Start();
  soldier* s = Battle().soldier_list;
  while (s && s->crew_role == 1) s = s->next_in_battle;
  ASSERT_NE(s, nullptr);
  SetWalkingAnimation(*s);
  // Ordered behind its back, so that the walk starts with a turn.
  s->set_position_and_facing(s->position, 0.0f);
  s->reset_actions();
  s->current_action = s->previous_action = 1;
  const RwV3d start = s->position;
  s->move_to(RwV3d{start.x + 10.0f, 0.0f, start.z + 50.0f}, 1, 1, 0);
  const RwV3d goal = s->personal_destination;
  int32_t walkingSteps = 0;
  int32_t turnsAfterTheStart = 0;
  int32_t step = 0;
  bool walking = false;
  for (; step < 2000; ++step) {
    s->step_action_queue();
    s->follow_path();
    // Walking: on the path, moving, and the turn of the start behind it.
    if (s->current_action == 21 && s->path_buffer && s->find_action(4) == -1) walking = true;
    if (walking && s->current_action == 4) ++turnsAfterTheStart;
    if (walking) ++walkingSteps;
    if (walking && !s->path_buffer) break;
  }
  ASSERT_TRUE(walking);
  EXPECT_EQ(turnsAfterTheStart, 0);
  const float dx = s->position.x - goal.x;
  const float dz = s->position.z - goal.z;
  EXPECT_LT(std::sqrt(dx * dx + dz * dz), 2.5f);
  // The walk takes the path's length at the walk's pace, give or take the
  // pace's ramp and the slower ground on the way.
  const float seconds = static_cast<float>(walkingSteps) * App_StepSeconds;
  const float pace = movement::CurrentStride(*s);
  ASSERT_GT(pace, 0.0f);
  EXPECT_LT(seconds, 2.0f * s->path_length / pace + 5.0f) << "walked " << seconds << " s";
}

// A running FNV-1a digest of 32-bit values.
struct Digest {
  Fnv1a fnv;
  void Add(uint32_t v) { fnv.Add(v); }
  void Add(int32_t v) { Add(static_cast<uint32_t>(v)); }
  void Add(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(bits);
  }
};

// What a battle's worth of path requests found: every cell each search
// expanded, in order, every path's cells, and the curve a soldier follows
// along it, down to the last bit of its floats.
struct RequestsSeen {
  int64_t expansions = 0;
  int64_t nodes = 0;
  int32_t paths = 0;
  Digest expanded;
  Digest cells;
  Digest curves;
};

// The soldiers of 30 rifle squads and 10 tank sections at both ends of the
// demo world, every one ordered across the map (to the mirrored point
// beyond the stream) or 50 units forward. Both machines of a game must
// expand the same cells in the same order and walk the same curves, so the
// digests are pinned: a faster search or curve must leave them as they are.
TEST_F(DemoBattleMovement, AWholeBattlesPathRequestsExpandAndFindTheSameCells) {
  const float size = kDemoWorldSize;
  for (int32_t g = 0; g < 40; ++g) {
    const bool tank = g >= 30;
    const int32_t side = g % 2;
    AddGroup(tank ? (side ? 12003 : kUsTankSection) : kUsRifleSquad, side, 40.0f + 30.0f * static_cast<float>(g % 20),
             side ? size - 120.0f : 120.0f);
  }
  Start();
  const std::vector<soldier*> walkers = Walkers();
  ASSERT_EQ(walkers.size(), 250u);
  std::vector<std::pair<int32_t, int32_t>> trace;
  ThePathFinder.expansion_trace = &trace;
  auto request = [&](bool across) {
    RequestsSeen seen;
    for (soldier* s : walkers) {
      const RwV3d to = across ? RwV3d{size - s->position.x, 0.0f, size - s->position.z}
                              : RwV3d{s->position.x, 0.0f, s->position.z + (s->side == 0 ? 50.0f : -50.0f)};
      trace.clear();
      s->request_path(s->position, to);
      seen.expansions += ThePathFinder.Expansions();
      seen.nodes += ThePathFinder.NodesCreated();
      seen.expanded.Add(static_cast<int32_t>(trace.size()));
      for (const auto& [x, z] : trace) seen.expanded.Add(x * 1000 + z);
      seen.cells.Add(static_cast<int32_t>(s->path_cells.size()));
      for (const PathCell& c : s->path_cells) seen.cells.Add(c.x * 1000 + c.z);
      if (!s->path_buffer) continue;
      ++seen.paths;
      seen.curves.Add(s->path_length);
      seen.curves.Add(RpSplineGetLength(s->path_buffer));
      for (int32_t k = 0; k <= 8; ++k) {
        RwV3d at{};
        RwV3d tangent{};
        RpSplineFindPosition(s->path_buffer, rpSPLINEPATHSMOOTH, static_cast<float>(k) / 8.0f, &at, &tangent);
        seen.curves.Add(at.x);
        seen.curves.Add(at.z);
        seen.curves.Add(tangent.x);
      }
    }
    return seen;
  };
  const RequestsSeen across = request(true);
  const RequestsSeen forward = request(false);
  ThePathFinder.expansion_trace = nullptr;
  EXPECT_EQ(across.expansions, 1070066);
  EXPECT_EQ(across.nodes, 1230285);
  EXPECT_EQ(across.paths, 246);
  EXPECT_EQ(across.expanded.fnv.Value(), 7645753627322308073u);
  EXPECT_EQ(across.cells.fnv.Value(), 11988781271393968980u);
  EXPECT_EQ(across.curves.fnv.Value(), 8897973836921665822u);
  EXPECT_EQ(forward.expansions, 5517);
  EXPECT_EQ(forward.nodes, 16306);
  EXPECT_EQ(forward.paths, 245);
  EXPECT_EQ(forward.expanded.fnv.Value(), 887338727212849952u);
  EXPECT_EQ(forward.cells.fnv.Value(), 15714288701000253769u);
  EXPECT_EQ(forward.curves.fnv.Value(), 5619251906881405842u);
}

}  // namespace
}  // namespace battle_testing
