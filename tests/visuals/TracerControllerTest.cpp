// Tracers: class speeds, the pool's overflow, flight and arrival, the dirt
// kick-up where a tracer lands with its follow-up count from the weapon
// table, and the freeze while the session is held up.
#include "visuals/TracerControllerClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/WeaponTable.h"
#include "battle/weapon_instance.h"
#include "visuals/DirtKickupController.h"
#include "visuals/EffectTestSupport.h"
#include "world/GameWorldHandles.h"

namespace {

using effecttest::EffectTest;

// Checks how tracers fly, land and free their records. The fixture owns a tracer controller and a
// dirt controller and publishes the latter through GameDirtKickups, which is where an arriving
// tracer's kick-up is then looked for. A test adds tracers with a start, an aim point and a weapon
// class, steps them with Update in seconds, and reads the result from Record or from the first
// dirt slot. Tests that expect dirt pass true as AddTracer's last argument.
class Tracers : public EffectTest {
 protected:
  Tracers() { GameDirtKickups = &dirt_; }
  // The global is cleared before dirt_ is destroyed, so it does not outlive the controller it
  // points to.
  ~Tracers() override { GameDirtKickups = nullptr; }

  DirtKickupController dirt_;
  TracerControllerClass tracers_;
};

TEST_F(Tracers, FlyAtTheSpeedOfTheirClass) {
  struct Case {
    int32_t weaponClass;
    float speed;
  };
  // Classes 4 and 5 are the slow ones here; the other listed classes share 75 units a second.
  const Case cases[] = {{0, 75.0f}, {1, 75.0f}, {3, 75.0f}, {4, 30.0f}, {5, 20.0f}, {9, 75.0f}, {13, 75.0f}};
  for (const Case& c : cases) {
    // Emptying the pool puts each case's tracer in record 0 again. The aim point is 1000 away, so
    // a step of 0.1 s, at most 7.5 units, cannot reach it.
    tracers_.ClearAll();
    tracers_.AddTracer({0, 0, 0}, {0, 0, 1000}, 100.0f, c.weaponClass, nullptr, false);
    EXPECT_FLOAT_EQ(tracers_.Record(0).speed, c.speed) << "class " << c.weaponClass;
    tracers_.Update(0.1f);
    EXPECT_NEAR(tracers_.Record(0).current.z, c.speed * 0.1f, 1e-3f) << "class " << c.weaponClass;
  }
}

TEST_F(Tracers, AClassOutsideTheTableFliesAsClassZero) {
  // One class above the table and one below zero: both are stored as 0, so the speed is class 0's
  // 75.
  tracers_.AddTracer({0, 0, 0}, {0, 0, 100}, 100.0f, 14, nullptr, false);
  tracers_.AddTracer({0, 0, 0}, {0, 0, 100}, 100.0f, -3, nullptr, false);
  EXPECT_EQ(tracers_.Record(0).weapon_class, 0);
  EXPECT_EQ(tracers_.Record(1).weapon_class, 0);
  EXPECT_FLOAT_EQ(tracers_.Record(1).speed, 75.0f);
}

TEST_F(Tracers, ASixtyFifthTracerReplacesTheFirst) {
  for (int32_t i = 0; i < TracerControllerClass::kTracers; ++i) {
    tracers_.AddTracer({static_cast<float>(i), 0, 0}, {0, 0, 500}, 100.0f, 1, nullptr, false);
  }
  // Half a second moves every streak 37.5 units off its start while all stay in flight, so the
  // check on current below can tell a reset record from a stale one.
  tracers_.Update(0.5f);
  // Query gives four for each tracer in flight, 256 for a full pool.
  EXPECT_EQ(tracers_.Query(), 64 * 4);
  tracers_.AddTracer({-7, 0, 0}, {-7, 0, 500}, 100.0f, 1, nullptr, false);
  EXPECT_FLOAT_EQ(tracers_.Record(0).start.x, -7.0f);
  EXPECT_FLOAT_EQ(tracers_.Record(0).current.x, -7.0f) << "the streak jumps back to the new muzzle";
  EXPECT_FLOAT_EQ(tracers_.Record(1).start.x, 1.0f);
}

TEST_F(Tracers, ATracerWhoseEndIsItsStartArrivesAtOnce) {
  tracers_.AddTracer({5, 1, 5}, {5, 1, 5}, 100.0f, 1, nullptr, false);
  // A flight of no length counts as complete on the first step, with progress 1 rather than a
  // share of zero.
  tracers_.Update(0.035f);
  EXPECT_FLOAT_EQ(tracers_.Record(0).progress, 1.0f);
  EXPECT_FALSE(tracers_.Record(0).active);
  EXPECT_EQ(tracers_.ActiveCount(), 0);
}

TEST_F(Tracers, ProgressIsTheShareOfTheWayFlownBeforeTheStep) {
  tracers_.AddTracer({0, 0, 0}, {0, 0, 30}, 100.0f, 4, nullptr, false);
  // Class 4 covers 30 units a second. Progress is stored before moving, so it reads 0 after this
  // step and 15 / 30 = 0.5 after the next, when current is already at 22.5.
  tracers_.Update(0.5f);  // 15 of 30
  EXPECT_FLOAT_EQ(tracers_.Record(0).progress, 0.0f);
  tracers_.Update(0.25f);
  EXPECT_FLOAT_EQ(tracers_.Record(0).progress, 0.5f);
  EXPECT_NEAR(tracers_.Record(0).current.z, 22.5f, 1e-4f);
}

TEST_F(Tracers, AnArrivingTracerMovesByExactlyTheRemainingWayAndKicksUpDirt) {
  tracers_.AddTracer({0, 2, 0}, {30, 2, 40}, 100.0f, 1, nullptr, true);
  // The way is 50 long (30 and 40 at right angles). The second step could cover 45 more but only 5
  // remain, so it must stop on the aim point.
  tracers_.Update(0.6f);  // 45 of 50
  EXPECT_TRUE(tracers_.Record(0).active);
  EXPECT_FALSE(dirt_.Slot(0).active);
  tracers_.Update(0.6f);
  EXPECT_FALSE(tracers_.Record(0).active);
  EXPECT_NEAR(tracers_.Record(0).current.x, 30.0f, 1e-4f);
  EXPECT_NEAR(tracers_.Record(0).current.z, 40.0f, 1e-4f);
  const DirtKickupController::Kickup& k = dirt_.Slot(0);
  ASSERT_TRUE(k.active);
  // No land is loaded, so the point keeps the aim point's height.
  EXPECT_FLOAT_EQ(k.position.x, 30.0f);
  EXPECT_FLOAT_EQ(k.position.y, 2.0f);
  EXPECT_FLOAT_EQ(k.size, 0.5f);
  EXPECT_FLOAT_EQ(k.seconds_per_frame, 0.030303f);
  EXPECT_EQ(k.chain_count, 0) << "a tracer without a weapon has no follow-ups";
  EXPECT_FLOAT_EQ(k.chain_interval, 0.25f);
  EXPECT_FLOAT_EQ(k.chain_step.x, 1.0f);
  EXPECT_FLOAT_EQ(k.chain_step.z, 0.0f);
}

TEST_F(Tracers, TheWeaponsRoundsPerShotLessOneAreTheFollowUps) {
  auto table = std::make_unique<WeaponTable>();
  table->count = 3;
  // Four rounds per shot leave three follow-ups after the first kick-up. Row 2 is the last one
  // that count allows.
  table->rows[2].words[kWeaponRoundsPerShot] = 4;
  Weapon_data_base = table.get();
  weapon_instance weapon;
  weapon.weapon = 2;
  tracers_.AddTracer({0, 0, 0}, {0, 0, 1}, 100.0f, 7, &weapon, true);
  tracers_.Update(0.1f);
  EXPECT_EQ(dirt_.Slot(0).chain_count, 3);
  // The global is reset while the table still exists, since the table is freed when the test ends.
  Weapon_data_base = nullptr;
}

TEST_F(Tracers, AHeldUpSessionFreezesThem) {
  tracers_.AddTracer({0, 0, 0}, {0, 0, 100}, 100.0f, 1, nullptr, false);
  // Each flag is tried alone, as either must stop the flight. The last step then gives 75 * 0.5 =
  // 37.5, so held-up time is not made good.
  effecttest::g_paused = true;
  tracers_.Update(0.5f);
  EXPECT_FLOAT_EQ(tracers_.Record(0).current.z, 0.0f);
  effecttest::g_paused = false;
  effecttest::g_stalled = true;
  tracers_.Update(0.5f);
  EXPECT_FLOAT_EQ(tracers_.Record(0).current.z, 0.0f);
  effecttest::g_stalled = false;
  tracers_.Update(0.5f);
  EXPECT_FLOAT_EQ(tracers_.Record(0).current.z, 37.5f);
}

TEST_F(Tracers, ReadTheirClassTexturesFromTheDemoData) {
  for (int32_t c = 0; c < TracerControllerClass::kWeaponClasses; ++c) {
    EXPECT_NE(tracers_.ClassTexture(c), nullptr) << "class " << c << "\n" << diagnostics_.text();
  }
  // Equal pointers, not just equal pictures: classes 1 and 2 share one texture object.
  EXPECT_EQ(tracers_.ClassTexture(2), tracers_.ClassTexture(1)) << "one picture read once serves both classes";
}

}  // namespace
