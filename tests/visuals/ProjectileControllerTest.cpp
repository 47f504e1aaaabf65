// Thrown grenades: the flight time the throw answers, the arc, the grenade
// held on the ground, the pool's overflow and the two demo grenade models.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "visuals/EffectTestSupport.h"
#include "visuals/ProjectileController.h"
#include "visuals/TestLand.h"
#include "world/MeshCopy.h"
#include "world/PlaceOnGround.h"

namespace {

using effecttest::EffectTest;

class Grenades : public EffectTest {
 protected:
  ProjectileController grenades_;
};

TEST_F(Grenades, AThrowAtTheSameHeightFliesTwoAndAHalfSeconds) {
  ProjectileController::Grenade* g = grenades_.ThrowGrenade(0, 8.0f, 0, 1.5f, 0, 20, 1.5f, 10);
  EXPECT_NEAR(g->velocity.y, std::sqrt(156.8f), 1e-4f);
  EXPECT_NEAR(g->flight_time, 2.5555f, 1e-3f);
  EXPECT_FLOAT_EQ(g->target.x, 20.0f);
  // It lands on the target: on flat ground (no land) it comes back to its
  // start height at the end of its flight.
  const float dt = g->flight_time / 200.0f;
  for (int32_t i = 0; i < 199; ++i) grenades_.Update(dt);
  EXPECT_TRUE(g->active);
  int32_t more = 0;
  while (g->active && more < 5) {
    grenades_.Update(dt);
    ++more;
  }
  EXPECT_FALSE(g->active);
  EXPECT_LE(more, 2);
  // Within one step of the target, at the start height.
  EXPECT_NEAR(g->position.x, 20.0f, 0.11f);
  EXPECT_NEAR(g->position.z, 10.0f, 0.06f);
  EXPECT_NEAR(g->position.y, 1.5f, 0.2f);
}

// Ground that rises from 1 to 3 between x = 10 and x = 20: height samples
// 10 apart, four a side, from the origin.
class GrenadesOverGround : public Grenades {
 protected:
  void SetUp() override {
    std::vector<float> heights;
    for (int32_t row = 0; row < 4; ++row) heights.insert(heights.end(), {1.0f, 1.0f, 3.0f, 3.0f});
    land_.Load(4, heights);
  }
  visuals_testing::TestLand land_;
};

TEST_F(GrenadesOverGround, AFallingGrenadeStopsOnTheGroundARisingOneDoesNot) {
  // The arc of the flat throw above comes down through ground at 2.3-3 over
  // its last units: the grenade is held on it and lands at about 3, not at
  // its start height of 1.5.
  ProjectileController::Grenade* g = grenades_.ThrowGrenade(0, 8.0f, 0, 1.5f, 0, 20, 1.5f, 10);
  const float dt = g->flight_time / 200.0f;
  bool held = false;
  while (g->active) {
    grenades_.Update(dt);
    RwV3d ground = g->position;
    PlaceOnGround(&ground);
    EXPECT_GE(g->position.y, g->velocity.y < 0.0f ? ground.y : -1.0f);
    if (g->velocity.y < 0.0f && g->position.y == ground.y) held = true;
  }
  EXPECT_TRUE(held);
  EXPECT_NEAR(g->position.x, 20.0f, 0.11f);
  EXPECT_NEAR(g->position.y, 3.0f, 0.05f);

  // Thrown from below the ground (a man lying in a hole) it rises through
  // it: nothing holds it while it climbs.
  ProjectileController::Grenade* low = grenades_.ThrowGrenade(0, 8.0f, 0, 0.0f, 0, 20, 0.0f, 10);
  grenades_.Update(0.01f);
  EXPECT_GT(low->velocity.y, 0.0f);
  EXPECT_GT(low->position.y, 0.0f);
  EXPECT_LT(low->position.y, 1.0f);
}

TEST_F(Grenades, AHighTargetSetsTheTopOfTheArc) {
  ProjectileController::Grenade* g = grenades_.ThrowGrenade(1, 8.0f, 0, 0, 0, 10, 12.0f, 0);
  EXPECT_NEAR(g->velocity.y, std::sqrt(2.0f * 9.8f * 12.0f), 1e-4f);
  EXPECT_NEAR(g->flight_time, 2.0f * std::sqrt(2.0f * 9.8f * 12.0f) / 9.8f, 1e-4f);
}

TEST_F(Grenades, AThrowWithNothingToRiseLandsAtOnce) {
  ProjectileController::Grenade* g = grenades_.ThrowGrenade(0, 0.0f, 0, 5, 0, 10, 0, 0);
  EXPECT_FLOAT_EQ(g->flight_time, 0.0f);
  EXPECT_FLOAT_EQ(g->velocity.x, 0.0f);
  grenades_.Update(0.035f);
  EXPECT_FALSE(g->active);
}

TEST_F(Grenades, SpinAtTheRatesTheThrowerGives) {
  ProjectileController::Grenade* g = grenades_.ThrowGrenade(0, 1.0f, 0, 0, 0, 4, 0, 0);
  g->spin_rate[0] = 0.8726646f;
  g->spin_rate[1] = 1.3962635f;
  for (int32_t i = 0; i < 10; ++i) grenades_.Update(0.05f);
  EXPECT_NEAR(g->spin[0], 0.8726646f * 0.5f, 1e-5f);
  EXPECT_NEAR(g->spin[1], 1.3962635f * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(g->spin[2], 0.0f);
}

TEST_F(Grenades, TheTwoHundredAndFirstTakesSlotZero) {
  for (int32_t i = 0; i < ProjectileController::kSlots; ++i) {
    ASSERT_EQ(grenades_.ThrowGrenade(0, 8.0f, 0, 0, 0, static_cast<float>(i), 0, 0), &grenades_.Slot(i));
  }
  EXPECT_EQ(grenades_.ThrowGrenade(1, 8.0f, 0, 0, 0, -1, 0, 0), &grenades_.Slot(0));
  EXPECT_EQ(grenades_.Slot(0).side, 1);
}

TEST_F(Grenades, TheHeldUpSessionFreezesThem) {
  ProjectileController::Grenade* g = grenades_.ThrowGrenade(0, 8.0f, 0, 0, 0, 10, 0, 0);
  effecttest::g_paused = true;
  grenades_.Update(1.0f);
  EXPECT_FLOAT_EQ(g->elapsed, 0.0f);
  EXPECT_FLOAT_EQ(g->position.x, 0.0f);
}

TEST_F(Grenades, BothDemoGrenadeModelsAreCopiedIntoMeshes) {
  for (int32_t side = 0; side < ProjectileController::kSides; ++side) {
    const MeshCopy* mesh = grenades_.Mesh(side);
    ASSERT_NE(mesh, nullptr) << side << "\n" << diagnostics_.text();
    EXPECT_GT(mesh->vertexCount, 0);
    EXPECT_GT(mesh->groupCount, 0);
  }
}

}  // namespace
