// Muzzle flashes: the refusing pool, the scale by size, the placement at a
// gun frame, the two frames of a placed flash and the repeat of one that is
// not placed.
#include "visuals/MuzzleFlashController.h"

#include <gtest/gtest.h>

#include "platform/kit/Frame.h"
#include "visuals/EffectTestSupport.h"

namespace {

using effecttest::EffectTest;

// Takes flashes through their life: refused or given a slot, placed by a transform, stepped by
// Update, then freed or repeated. Adding a flash does not start it, so the tests set on, and where
// it matters period, directly in the record. A placed flash ends after its two frames, while one
// that is not placed waits in phase -1 and begins again. The flashes share one gun frame that the
// fixture creates and destroys.
class Flashes : public EffectTest {
 protected:
  Flashes() : frame_(RwFrameCreate()) {}
  ~Flashes() override { RwFrameDestroy(frame_); }

  RwFrame* frame_;
  MuzzleFlashController flashes_;
  // Only the address is compared; the record hands back the same pointer it was given.
  const int32_t data_ = 7;
};

// (x, y, z, 1) times the row-vector matrix.
RwV3d Transform(const float m[16], const RwV3d& p) {
  // With row vectors the translation sits in m[12] to m[14], so the origin maps to exactly that,
  // and (0, 0, 1) adds the third row.
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

TEST_F(Flashes, ScaleByTheirSize) {
  EXPECT_FLOAT_EQ(MuzzleFlashController::FlashScale(20.0f), 10.0f);
  // The scale is half the size at 2 and at 20, but 21 gives 6 and not 10.5, so it drops once the
  // size goes past 20.
  EXPECT_NEAR(MuzzleFlashController::FlashScale(21.0f), 6.0f, 1e-5f);
  EXPECT_FLOAT_EQ(MuzzleFlashController::FlashScale(2.0f), 1.0f);
}

TEST_F(Flashes, ANullFrameOrDataTakesNoSlot) {
  EXPECT_EQ(flashes_.AddFlash(nullptr, 1.0f, 2.0f, true), -1);
  EXPECT_EQ(flashes_.AddFlashAt(nullptr, &data_, true, 2.0f), -1);
  EXPECT_EQ(flashes_.AddFlashAt(frame_, nullptr, true, 2.0f), -1);
  EXPECT_FALSE(flashes_.Record(0).active);
  // The first valid call gets slot 0, which shows that the refused ones used nothing up.
  EXPECT_EQ(flashes_.AddFlashAt(frame_, &data_, true, 2.0f), 0);
  EXPECT_EQ(flashes_.Record(0).data, &data_);
}

TEST_F(Flashes, TheTwoHundredAndFirstIsRefused) {
  for (int32_t i = 0; i < MuzzleFlashController::kFlashes; ++i) {
    ASSERT_EQ(flashes_.AddFlash(frame_, 0.0f, 2.0f, true), i);
  }
  EXPECT_EQ(flashes_.AddFlash(frame_, 0.0f, 2.0f, true), -1);
  // Both ways of adding draw on the same pool, so both are refused.
  EXPECT_EQ(flashes_.AddFlashAt(frame_, &data_, true, 2.0f), -1);
}

TEST_F(Flashes, APlacedFlashPointsAlongItsFrameAheadAndAboveIt) {
  // The gun frame looks along +x, its up is +y, it stands at (10, 2, 5).
  RwMatrix* m = RwFrameGetMatrix(frame_);
  // This is the cross product of up and at, which keeps the three axes consistent.
  m->right = {0, 0, -1};
  m->up = {0, 1, 0};
  m->at = {1, 0, 0};
  m->pos = {10, 2, 5};
  // The fields were written directly, so RenderWare has to be told: first that the matrix changed,
  // then that the frame needs its world matrix worked out again.
  RwMatrixUpdate(m);
  RwFrameUpdateObjects(frame_);
  const int32_t slot = flashes_.AddFlash(frame_, 3.0f, 2.0f, true);
  ASSERT_EQ(slot, 0);
  const float* t = flashes_.Record(slot).transform;
  const RwV3d origin = Transform(t, {0, 0, 0});
  // 10 plus the 3 ahead along +x. The height below is the frame's 2 plus a lift of 0.05, which
  // AddFlashAt leaves out.
  EXPECT_NEAR(origin.x, 13.0f, 1e-4f);
  EXPECT_NEAR(origin.y, 2.05f, 1e-4f);
  EXPECT_NEAR(origin.z, 5.0f, 1e-4f);
  // Scale 1 (size 2): the geometry's +z runs along the frame's forward axis.
  const RwV3d tip = Transform(t, {0, 0, 1});
  EXPECT_NEAR(tip.x - origin.x, 1.0f, 1e-4f);
  EXPECT_NEAR(tip.y - origin.y, 0.0f, 1e-4f);
  EXPECT_NEAR(tip.z - origin.z, 0.0f, 1e-4f);
  // AddFlashAt puts it on the frame itself.
  const int32_t at = flashes_.AddFlashAt(frame_, &data_, true, 2.0f);
  const RwV3d atOrigin = Transform(flashes_.Record(at).transform, {0, 0, 0});
  EXPECT_NEAR(atOrigin.x, 10.0f, 1e-4f);
  EXPECT_NEAR(atOrigin.y, 2.0f, 1e-4f);
}

TEST_F(Flashes, APlacedFlashShowsTwoFramesAndFreesItsSlot) {
  const int32_t slot = flashes_.AddFlash(frame_, 0.0f, 2.0f, true);
  flashes_.Update(0.1f);
  EXPECT_EQ(flashes_.Record(slot).phase, 0) << "a flash that is not switched on is not advanced";
  flashes_.Record(slot).period = 0.0125f;
  flashes_.Record(slot).on = true;
  flashes_.Update(0.035f);
  EXPECT_EQ(flashes_.Record(slot).phase, 0);
  // One step of 0.035 is too short for a frame and two are enough. The timer then restarts at zero
  // instead of carrying the rest over.
  flashes_.Update(0.035f);
  EXPECT_EQ(flashes_.Record(slot).phase, 1);
  EXPECT_FLOAT_EQ(flashes_.Record(slot).timer, 0.0f);
  flashes_.Update(0.035f);
  flashes_.Update(0.035f);
  EXPECT_FALSE(flashes_.Record(slot).active);
  EXPECT_FALSE(flashes_.Record(slot).on);
  EXPECT_EQ(flashes_.AddFlash(frame_, 0.0f, 2.0f, true), slot);
}

TEST_F(Flashes, AFlashThatIsNotPlacedPausesAndRepeats) {
  const int32_t slot = flashes_.AddFlash(frame_, 0.0f, 2.0f, false);
  flashes_.Record(slot).period = 0.2f;
  flashes_.Record(slot).on = true;
  flashes_.Update(0.07f);
  // Each step of 0.07 is worth a whole frame, so the second one ends the flash's two frames and
  // starts the pause.
  flashes_.Update(0.07f);
  EXPECT_EQ(flashes_.Record(slot).phase, -1);
  EXPECT_TRUE(flashes_.Record(slot).active);
  flashes_.Update(0.1f);
  EXPECT_EQ(flashes_.Record(slot).phase, -1);
  // The pause reaches 0.1 + 0.1 = 0.2, the period itself, and meeting it exactly is enough to
  // begin again.
  flashes_.Update(0.1f);
  EXPECT_EQ(flashes_.Record(slot).phase, 0);
}

TEST_F(Flashes, FreezeWhileTheSessionIsHeldUp) {
  const int32_t slot = flashes_.AddFlash(frame_, 0.0f, 2.0f, true);
  flashes_.Record(slot).on = true;
  effecttest::g_stalled = true;
  // A full second would be enough to end a running flash, so phase and timer staying at zero show
  // that no time was counted.
  flashes_.Update(1.0f);
  EXPECT_EQ(flashes_.Record(slot).phase, 0);
  EXPECT_FLOAT_EQ(flashes_.Record(slot).timer, 0.0f);
}

}  // namespace
