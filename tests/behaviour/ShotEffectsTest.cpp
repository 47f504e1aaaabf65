// The effects a shot starts, as fire control and the rounds in flight reach
// them: the tracer, the flash at a tank's gun or at another mount's frame,
// the grenade's spin and flight time, smoke, and the muzzle points of a
// soldier's weapon bone and of a vehicle's mount frames.
#include "behaviour/ShotEffects.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/kit/Atomic.h"
#include "platform/kit/Frame.h"
#include "visuals/MuzzleFlashController.h"
#include "visuals/ProjectileController.h"
#include "visuals/SmokeController.h"
#include "visuals/TracerControllerClass.h"
#include "visuals/UnitTestSupport.h"
#include "world/EnvironmentSystem.h"

namespace {

// The shot effects find their controllers through the EnvLib globals, so a test chooses what can
// be shown by creating only the controllers it needs. Several tests first call with the global
// still null to check the answer without one, which is why no controller may survive from one test
// to the next.
class ShotEffects : public unittest::UnitTest {
 protected:
  // gtest destroys the fixture after each test, even when a failed ASSERT has left the body early,
  // so the controllers are freed on that path too. Deleting a null pointer does nothing, which
  // covers the controllers a test never made.
  ~ShotEffects() override {
    delete EnvLib_Tracers;
    EnvLib_Tracers = nullptr;
    delete EnvLib_MuzzleFlashes;
    EnvLib_MuzzleFlashes = nullptr;
    delete EnvLib_Projectiles;
    EnvLib_Projectiles = nullptr;
    delete EnvLib_Smokes;
    EnvLib_Smokes = nullptr;
  }

  // A demo tank with its model bound, so that its tags are read.
  vehicle& Tank() {
    // The soldier holds its vehicle as an index into vehicle_table, not as a pointer.
    soldier& rep = AddVehicleUnit(0, 2);
    rep.bind_animation(rep.base_anim_index() + 1);
    return *vehicle_table[rep.vehicle];
  }
};

TEST_F(ShotEffects, ATracerFliesFromTheMuzzleWhenTheControllerIsThere) {
  const RwV3d from{1.0f, 2.0f, 3.0f};
  const RwV3d to{40.0f, 2.0f, 3.0f};
  shot_effects::AddTracer(from, to, 100.0f, 7, nullptr, true);  // nothing to start: no controller
  EnvLib_Tracers = new TracerControllerClass;
  shot_effects::AddTracer(from, to, 100.0f, 7, nullptr, true);
  const TracerControllerClass::Tracer& t = EnvLib_Tracers->Record(0);
  EXPECT_TRUE(t.active);
  EXPECT_TRUE(t.kicks_up_dirt);
  EXPECT_FLOAT_EQ(t.start.x, 1.0f);
  EXPECT_FLOAT_EQ(t.end.x, 40.0f);
  EXPECT_EQ(t.weapon_class, 7);
  EXPECT_FLOAT_EQ(t.speed, 75.0f);
  // One call takes one record, and the call made before the controller existed was not kept for
  // later.
  EXPECT_FALSE(EnvLib_Tracers->Record(1).active);
}

TEST_F(ShotEffects, TheMainGunFlashesAtItsBarrelTheBarrelsLengthAhead) {
  vehicle& v = Tank();
  // The frame is read from this part further down, so the test must stop here if the model did not
  // bind it.
  ASSERT_NE(v.model_links.gun_part, nullptr);
  EnvLib_MuzzleFlashes = new MuzzleFlashController;
  shot_effects::AddMuzzleFlash(v, 0, true, 20.0f);
  const MuzzleFlashController::Flash& f = EnvLib_MuzzleFlashes->Record(0);
  ASSERT_TRUE(f.active);
  EXPECT_TRUE(f.on);
  EXPECT_TRUE(f.placed);
  EXPECT_FLOAT_EQ(f.period, 0.0125f);
  EXPECT_EQ(f.frame, RpAtomicGetFrame(v.model_links.gun_part));
  EXPECT_FLOAT_EQ(f.offset, v.model_links.gun_length);
  // The main gun's flash carries its distance in offset and has no position record, unlike the
  // flash of another mount.
  EXPECT_EQ(f.data, nullptr);
}

TEST_F(ShotEffects, AnotherMountFlashesAtItsOwnFrameWithItsPosition) {
  vehicle& v = Tank();
  ASSERT_NE(v.mount_positions[4].frame, nullptr);
  EnvLib_MuzzleFlashes = new MuzzleFlashController;
  shot_effects::AddMuzzleFlash(v, 4, false, 2.0f);
  const MuzzleFlashController::Flash& f = EnvLib_MuzzleFlashes->Record(0);
  ASSERT_TRUE(f.active);
  EXPECT_TRUE(f.on);
  EXPECT_FLOAT_EQ(f.period, 0.0125f);
  EXPECT_EQ(f.frame, v.mount_positions[4].frame);
  // The flash points at the vehicle's own array element, not at a copy, so the vehicle has to
  // outlive it.
  EXPECT_EQ(f.data, &v.mount_positions[4]);
}

// Position 7 has no frame, -1 lies below the range and kVehiclePositions is one past its end. The
// last is passed with the main gun flag set, so that flag does not bypass the range check.
TEST_F(ShotEffects, AMountWithoutAFrameOrAPositionOutOfRangeShowsNoFlash) {
  vehicle& v = Tank();
  ASSERT_EQ(v.mount_positions[7].frame, nullptr);
  EnvLib_MuzzleFlashes = new MuzzleFlashController;
  shot_effects::AddMuzzleFlash(v, 7, false, 2.0f);
  shot_effects::AddMuzzleFlash(v, -1, false, 2.0f);
  shot_effects::AddMuzzleFlash(v, kVehiclePositions, true, 2.0f);
  EXPECT_FALSE(EnvLib_MuzzleFlashes->Record(0).active);
}

// The second argument is the arc's height above the throw, and the time is that of a rise and an
// equal fall. In the last case the target is 20 units up, above the 8 asked for, so 20 is used: 2
// x sqrt(392) / 9.8, about 4.04 s.
TEST_F(ShotEffects, AThrownGrenadeSpinsAndAnswersItsFlightTime) {
  const RwV3d from{0.0f, 1.5f, 0.0f};
  const RwV3d to{12.0f, 1.5f, 0.0f};
  // Without a controller the time of the same arc still comes back: the
  // round's delay must not hang on what is drawn.
  const float unseen = shot_effects::ThrowGrenade(0, 8.0f, from, to);
  // 156.8 is 2 x 9.8 x 8, the square of the upward speed that reaches 8 units, giving about 2.56
  // s; the 12 units of ground distance play no part.
  EXPECT_NEAR(unseen, 2.0f * std::sqrt(156.8f) / 9.8f, 1e-5f);
  EnvLib_Projectiles = new ProjectileController;
  const float seen = shot_effects::ThrowGrenade(1, 8.0f, from, to);
  EXPECT_FLOAT_EQ(seen, unseen);
  const ProjectileController::Grenade& g = EnvLib_Projectiles->Slot(0);
  EXPECT_TRUE(g.active);
  EXPECT_EQ(g.side, 1);
  EXPECT_FLOAT_EQ(g.spin_rate[0], 0.8726646f);
  EXPECT_FLOAT_EQ(g.spin_rate[1], 1.3962635f);
  EXPECT_FLOAT_EQ(g.flight_time, seen);
  // A target above the arc's top: the arc rises to it.
  EXPECT_NEAR(shot_effects::ThrowGrenade(0, 8.0f, from, RwV3d{5.0f, 21.5f, 0.0f}),
              2.0f * std::sqrt(2.0f * 9.8f * 20.0f) / 9.8f, 1e-4f);
}

TEST_F(ShotEffects, SmokeStartsAnEmitterWhenTheControllerIsThere) {
  const RwV3d at{5.0f, 0.0f, 5.0f};
  // -1 means that no emitter was started; otherwise the answer is the emitter's slot, 0 for the
  // first.
  EXPECT_EQ(shot_effects::AddSmoke(4, at, 2.0f, 4, 1.0f, 2.0f, 1), -1);
  EnvLib_Smokes = new SmokeController;
  EXPECT_EQ(shot_effects::AddSmoke(4, at, 2.0f, 4, 1.0f, 2.0f, 1), 0);
  EXPECT_TRUE(EnvLib_Smokes->Slot(0).running);
  EXPECT_EQ(EnvLib_Smokes->Slot(0).type, 1);
}

TEST_F(ShotEffects, ASoldiersShotLeavesItsWeaponBoneOrOneAboveIt) {
  soldier& s = AddInfantry(0, 1001);
  s.position = {4.0f, 1.0f, 9.0f};
  // No animation is bound yet, so there is no weapon bone and the point is the soldier's position
  // raised by 1, from y 1 to 2.
  const RwV3d raised = shot_effects::SoldierMuzzlePoint(s);
  EXPECT_FLOAT_EQ(raised.x, 4.0f);
  EXPECT_FLOAT_EQ(raised.y, 2.0f);
  EXPECT_FLOAT_EQ(raised.z, 9.0f);
  s.anim.stance = 1;
  s.bind_animation(1);
  // Without a bone the call would fall back to the raised point, and the comparisons below would
  // read through null.
  ASSERT_NE(s.anim.weapon_bone, nullptr);
  const RwV3d bone = shot_effects::SoldierMuzzlePoint(s);
  EXPECT_FLOAT_EQ(bone.x, s.anim.weapon_bone->pos.x);
  EXPECT_FLOAT_EQ(bone.y, s.anim.weapon_bone->pos.y);
  EXPECT_FLOAT_EQ(bone.z, s.anim.weapon_bone->pos.z);
}

TEST_F(ShotEffects, AMountsShotLeavesItsFrameOrTheVehicleTop) {
  vehicle& v = Tank();
  ASSERT_NE(v.mount_positions[0].frame, nullptr);
  const RwMatrix* ltm = RwFrameGetLTM(v.mount_positions[0].frame);
  const RwV3d gun = shot_effects::MountMuzzlePoint(v, 0);
  EXPECT_FLOAT_EQ(gun.x, ltm->pos.x);
  EXPECT_FLOAT_EQ(gun.y, ltm->pos.y);
  EXPECT_FLOAT_EQ(gun.z, ltm->pos.z);
  // The position is changed only after the gun's frame has been checked. Mount 7 has no frame, so
  // its point is the vehicle's position raised by 1.5, from y 2 to 3.5.
  v.position = {10.0f, 2.0f, 20.0f};
  const RwV3d bare = shot_effects::MountMuzzlePoint(v, 7);
  EXPECT_FLOAT_EQ(bare.x, 10.0f);
  EXPECT_FLOAT_EQ(bare.y, 3.5f);
  EXPECT_FLOAT_EQ(bare.z, 20.0f);
}

}  // namespace
