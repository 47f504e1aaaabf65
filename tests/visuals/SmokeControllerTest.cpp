// Smoke and fire emitters: emission timing and the end of an emitter, the
// particles' frames and drift, the flames' sway, the smoke and burning marks
// on the terrain cells, and the full pool.
#include <gtest/gtest.h>

#include <cmath>

#include "behaviour/TerrainCellGrid.h"
#include "visuals/EffectTestSupport.h"
#include "visuals/SmokeController.h"
#include "world/GridFrame.h"

namespace {

using effecttest::EffectTest;

class Smokes : public EffectTest {
 protected:
  Smokes() {
    grid_.SetSize(100, 100);
    TheTerrainCellGrid = &grid_;
    savedFrame_ = GridFrame;
    GridFrame.origin = {0, 0, 0};
    GridFrame.cellSize = GridFrameRecord::kCellSize;
    GridFrame.inverseCellSize = GridFrameRecord::kInverseCellSize;
  }
  ~Smokes() override {
    TheTerrainCellGrid = nullptr;
    GridFrame = savedFrame_;
  }

  int32_t SmokeAt(int32_t x, int32_t z) const { return TerrainCellGrid::SmokeLevel(grid_.CellWord(x, z)); }
  bool BurningAt(int32_t x, int32_t z) const { return TerrainCellGrid::IsBurning(grid_.CellWord(x, z)); }
  static int32_t Alive(const SmokeController::Emitter& e) {
    int32_t n = 0;
    for (const SmokeController::Particle& p : e.particles) n += p.free ? 0 : 1;
    return n;
  }

  TerrainCellGrid grid_;
  GridFrameRecord savedFrame_;
  SmokeController smokes_;
};

TEST_F(Smokes, AnEmitterEmitsEveryIntervalAndEndsAfterItsLastParticleDies) {
  // 40 places, lifetime 10 s: one particle every 0.25 s, 40 in all.
  const int32_t slot = smokes_.AddSmoke(40, 50, 0, 50, 10.0f, 40, 1.0f, 4.0f, 0);
  const SmokeController::Emitter& e = smokes_.Slot(slot);
  EXPECT_FLOAT_EQ(e.emit_interval, 0.25f);
  smokes_.Update(0.26f);
  EXPECT_EQ(Alive(e), 1);
  EXPECT_EQ(e.remaining, 39);
  float t = 0.26f;
  while (e.remaining > 0 && t < 20.0f) {
    smokes_.Update(0.05f);
    t += 0.05f;
  }
  const float lastEmission = t;
  EXPECT_NEAR(lastEmission, 10.0f, 0.06f);
  while (e.running && t < 40.0f) {
    smokes_.Update(0.05f);
    t += 0.05f;
  }
  EXPECT_FALSE(e.running);
  EXPECT_NEAR(t - lastEmission, 10.0f, 0.11f) << "the emitter ends ten seconds after its last emission";
  EXPECT_EQ(smokes_.RunningCount(), 0);
  EXPECT_EQ(SmokeAt(20, 20), 0) << "its smoke marks go with it";
}

TEST_F(Smokes, AnEmitterWithoutPlacesStillEnds) {
  const int32_t slot = smokes_.AddSmoke(0, 50, 0, 50, 1.0f, 3, 1.0f, 2.0f, 1);
  EXPECT_EQ(smokes_.Slot(slot).particles.size(), 1u);
  for (int32_t i = 0; i < 200 && smokes_.Slot(slot).running; ++i) smokes_.Update(0.05f);
  EXPECT_FALSE(smokes_.Slot(slot).running);
}

TEST_F(Smokes, SmokeFramesPlayBackAndForth) {
  const int32_t slot = smokes_.AddSmoke(1, 50, 0, 50, 100.0f, 1, 1.0f, 2.0f, 0);
  smokes_.Update(100.0f + 0.001f);  // emits the one particle
  const SmokeController::Particle& p = smokes_.Slot(slot).particles[0];
  ASSERT_FALSE(p.free);
  std::vector<int32_t> shown;
  for (int32_t i = 0; i < 20; ++i) {
    shown.push_back(std::abs(p.frame));
    smokes_.Update(1.0f / 15.0f + 1e-6f);
  }
  // Eight frames: up to 7, then down to 0 and up again.
  for (size_t i = 1; i < shown.size(); ++i) {
    const int32_t step = shown[i] - shown[i - 1];
    EXPECT_TRUE(step == 1 || step == -1) << i;
    EXPECT_LE(shown[i], 7);
  }
  EXPECT_NE(std::find(shown.begin(), shown.end(), 7), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), 0), shown.end());
}

TEST_F(Smokes, HighSmokeDriftsFasterUpToSixtyUnits) {
  const int32_t slot = smokes_.AddSmoke(1, 0, 80, 0, 100.0f, 1, 1.0f, 2.0f, 0);
  smokes_.Update(100.0f + 0.001f);
  const SmokeController::Particle& p = smokes_.Slot(slot).particles[0];
  const float x = p.position.x;
  smokes_.Update(1.0f);
  EXPECT_NEAR(p.position.x - x, 0.35f * 2.4f, 1e-4f);
}

TEST_F(Smokes, FlamesSwayAboutOneUnitEitherSideOfTheirAnchor) {
  const int32_t slot = smokes_.AddSmoke(1, 50, 0, 50, 1000.0f, 1, 1.0f, 2.0f, SmokeController::kFire);
  smokes_.Update(1000.0f + 0.001f);
  const SmokeController::Particle& p = smokes_.Slot(slot).particles[0];
  ASSERT_FALSE(p.free);
  float low = p.position.x;
  float high = p.position.x;
  for (int32_t i = 0; i < 1000; ++i) {
    smokes_.Update(0.035f);
    low = std::min(low, p.position.x);
    high = std::max(high, p.position.x);
  }
  EXPECT_NEAR(high - 50.0f, 1.0f, 0.05f);
  EXPECT_NEAR(50.0f - low, 1.0f, 0.05f);
}

TEST_F(Smokes, OverlappingScreensRaiseTheCellsByOneEachAndOneEndingKeepsTheOther) {
  // Cell (20, 20) is at 51.25; a radius of 5 marks 2 cells either side.
  const int32_t a = smokes_.AddSmoke(2, 51.25f, 0, 51.25f, 1.0f, 2, 1.0f, 5.0f, 1);
  EXPECT_EQ(SmokeAt(22, 20), 1);
  EXPECT_EQ(SmokeAt(20, 20), 2) << "the centre is raised once more";
  smokes_.AddSmoke(2, 53.75f, 0, 51.25f, 100.0f, 2, 1.0f, 5.0f, 1);
  EXPECT_EQ(SmokeAt(22, 20), 2);
  EXPECT_EQ(SmokeAt(23, 20), 1);
  EXPECT_EQ(SmokeAt(21, 20), 3) << "at most 3";
  // The first ends after its two short-lived particles.
  for (int32_t i = 0; i < 100 && smokes_.Slot(a).running; ++i) smokes_.Update(0.1f);
  ASSERT_FALSE(smokes_.Slot(a).running);
  EXPECT_EQ(SmokeAt(18, 20), 0);
  EXPECT_EQ(SmokeAt(22, 20), 1);
  EXPECT_EQ(SmokeAt(21, 20), 2);
}

TEST_F(Smokes, AFireBurnsItsCellsWhileItRuns) {
  const int32_t slot = smokes_.AddSmoke(1, 51.25f, 0, 51.25f, 0.5f, 1, 1.0f, 5.0f, SmokeController::kFire);
  EXPECT_TRUE(BurningAt(20, 20));
  EXPECT_TRUE(BurningAt(22, 18));
  EXPECT_FALSE(BurningAt(23, 20));
  for (int32_t i = 0; i < 100 && smokes_.Slot(slot).running; ++i) smokes_.Update(0.1f);
  EXPECT_FALSE(BurningAt(20, 20));
}

TEST_F(Smokes, AFullPoolReplacesSlotZeroAndEndsItsFireFirst) {
  smokes_.AddSmoke(1, 51.25f, 0, 51.25f, 100.0f, 1, 1.0f, 5.0f, SmokeController::kFire);
  for (int32_t i = 1; i < SmokeController::kEmitters; ++i) smokes_.AddSmoke(1, 200, 0, 200, 100.0f, 1, 1, 2, 0);
  EXPECT_EQ(smokes_.RunningCount(), 25);
  EXPECT_EQ(smokes_.AddSmoke(1, 150, 0, 150, 100.0f, 1, 1, 2, 1), 0);
  EXPECT_EQ(smokes_.RunningCount(), 25) << "the count stays true";
  EXPECT_FALSE(BurningAt(20, 20)) << "the replaced fire goes out";
  EXPECT_EQ(smokes_.Slot(0).type, 1);
  // A free slot is taken again once one ends.
  smokes_.ClearAll();
  EXPECT_EQ(smokes_.RunningCount(), 0);
  EXPECT_EQ(smokes_.AddSmoke(1, 150, 0, 150, 1.0f, 1, 1, 2, 1), 0);
  EXPECT_EQ(smokes_.AddSmoke(1, 150, 0, 150, 1.0f, 1, 1, 2, 1), 1);
}

TEST_F(Smokes, EmissionDrawsThreeNumbersForSmokeAndOneForFlame) {
  // Smoke, seed 3 (draws 48, 7196, 9294, then 9091): raised by 0.5, x +
  // 48 x 0.02 = 0.96, start frame 7196 mod 8 = 4, frame timer 94 x 0.01 / 15.
  platform::Srand(3);
  const int32_t slot = smokes_.AddSmoke(1, 10, 0, 10, 10.0f, 1, 1, 2, 0);
  smokes_.Update(10.01f);
  const SmokeController::Particle& p = smokes_.Slot(slot).particles[0];
  EXPECT_NEAR(p.position.y, 0.5f, 1e-5f);
  EXPECT_NEAR(p.position.x, 10.96f, 1e-5f);
  EXPECT_EQ(p.start_frame, 4);
  EXPECT_EQ(p.frame, 4);
  EXPECT_NEAR(p.frame_timer, 0.94f / 15.0f, 1e-6f);
  EXPECT_EQ(platform::Rand(), 9091);
  // Flame, seed 12 (draws 77, then 5628): at the emitter itself, start frame
  // 77 mod 16 = 13, timer 0 - one draw.
  platform::Srand(12);
  const int32_t fire = smokes_.AddSmoke(1, 20, 0, 20, 10.0f, 1, 1, 2, 3);
  smokes_.Update(10.01f);
  const SmokeController::Particle& f = smokes_.Slot(fire).particles[0];
  EXPECT_FALSE(f.free);
  EXPECT_EQ(f.start_frame, 13);
  EXPECT_EQ(f.frame, 13);
  EXPECT_FLOAT_EQ(f.frame_timer, 0.0f);
  EXPECT_FLOAT_EQ(f.position.x, 20.0f);
  EXPECT_FLOAT_EQ(f.position.y, 0.0f);
  EXPECT_FLOAT_EQ(f.anchor.x, 20.0f);
  EXPECT_EQ(platform::Rand(), 5628);
}

TEST_F(Smokes, AFlameDrawsItsStartAndDrawsAgainWhileItsFrameStaysThere) {
  // Seed 12: draws 77, 5628, then 6232.
  platform::Srand(12);
  const int32_t slot = smokes_.AddSmoke(1, 10, 0, 10, 10.0f, 1, 1, 2, 3);
  // Emitted with start frame 77 mod 16 = 13.
  smokes_.Update(10.01f);
  const SmokeController::Particle& p = smokes_.Slot(slot).particles[0];
  ASSERT_EQ(p.frame, 13);
  // 0.01 s: no frame step, so the frame still equals the start: a new start,
  // 5628 mod 16 = 12; the flame sways by 0.35 x 0.0291.
  smokes_.Update(0.01f);
  EXPECT_EQ(p.start_frame, 12);
  EXPECT_EQ(p.frame, 12);
  EXPECT_NEAR(p.position.x, 10.0f + 0.35f * 0.0291f, 1e-6f);
  // 0.06 s more: 0.07 s is past one frame of 1/15 s, the frame moves to 13,
  // away from its start, and nothing is drawn.
  smokes_.Update(0.06f);
  EXPECT_EQ(p.frame, 13);
  EXPECT_EQ(p.start_frame, 12);
  EXPECT_EQ(platform::Rand(), 6232);
}

}  // namespace
