// Dirt kick-ups, explosions and craters: frame timing, follow-ups and their
// draws, the pools' overflow, the explosion's smoke puff, debris and crater,
// and the decal pool.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/crt/Random.h"
#include "platform/kit/Random.h"
#include "visuals/DirtKickupController.h"
#include "visuals/EffectTestSupport.h"
#include "visuals/GrenadeExplosionController.h"
#include "visuals/ShellHole.h"
#include "world/Buildings.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"

namespace {

using effecttest::EffectTest;
using effecttest::RandSequence;

// Steps the kick-up, explosion and crater pools with chosen time steps and checks slots, frames,
// positions and random draws. Kick-up tests own a local controller, while the Explosions fixture
// builds a small cell map and element table and publishes them, with a crater pool, through
// globals. Control there runs from AddExplosion through repeated Update calls to a decal in holes_
// at the fifth frame. The platform's and the kit's generators are separate, so a test seeds the
// one it predicts before acting, and an extra or reordered draw breaks it.
constexpr float kDirtFrame = 1.0f / 33.0f;

// ---- Dirt kick-ups ----

// A slot that held a chained kick-up, reused (here after the world's
// unload cleared it), starts without a chain: it spawns no follow-up and
// draws nothing, as in a fresh pool.
TEST_F(EffectTest, AReusedKickupSlotStartsWithoutAChain) {
  DirtKickupController dirt;
  DirtKickupController::Kickup& old = dirt.Slot(dirt.AddKickup(1, 2, 3, 0.5f, 0, kDirtFrame));
  old.chain_count = 3;
  old.chain_interval = 0.25f;
  // 5.0 is far past the 0.25 interval, so if these values survived into the reused slot the very
  // first update would spawn a follow-up.
  old.chain_timer = 5.0f;
  old.chain_step = {1.0f, 0.0f, 0.0f};
  dirt.ClearAll();
  const int32_t slot = dirt.AddKickup(4, 5, 6, 0.5f, 0, kDirtFrame);
  ASSERT_EQ(slot, 0);
  const DirtKickupController::Kickup& k = dirt.Slot(slot);
  EXPECT_EQ(k.chain_count, 0);
  EXPECT_FLOAT_EQ(k.chain_interval, -1.0f);
  EXPECT_FLOAT_EQ(k.chain_timer, 0.0f);
  EXPECT_FLOAT_EQ(k.chain_step.x, 0.0f);
  platform::Srand(77);
  dirt.Update(0.05f);
  EXPECT_FALSE(dirt.Slot(1).active) << "no follow-up";
  // Reseeding and drawing again gives the first number after seed 77. The two match only if Update
  // left the generator where the first Srand put it.
  const int32_t next = platform::Rand();
  platform::Srand(77);
  EXPECT_EQ(next, platform::Rand()) << "no draw";
}

TEST_F(EffectTest, AKickupPlaysFifteenFramesAndEnds) {
  DirtKickupController dirt;
  const int32_t slot = dirt.AddKickup(1, 2, 3, 0.5f, 0, kDirtFrame);
  dirt.Slot(slot).chain_count = 0;
  int32_t updates = 0;
  while (dirt.Slot(slot).active && updates < 100) {
    // The step is shorter than a frame on purpose. 15 / 33 s is 0.4545 s, which 46 steps of 0.01
    // cover. If the time left over at each frame change were dropped, every frame would need four
    // steps and the count would be 60.
    dirt.Update(0.01f);
    ++updates;
  }
  // 15 frames of 1/33 s: about 0.45 s.
  EXPECT_EQ(updates, 46);
  for (int32_t i = 1; i < DirtKickupController::kSlots; ++i) EXPECT_FALSE(dirt.Slot(i).active);
}

TEST_F(EffectTest, AFrameTimeOfZeroTakesTheDefault) {
  DirtKickupController dirt;
  const int32_t slot = dirt.AddKickup(0, 0, 0, 1.0f, 0, 0.0f);
  EXPECT_FLOAT_EQ(dirt.Slot(slot).seconds_per_frame, DirtKickupController::kDefaultSecondsPerFrame);
  // One long update has to run through all the frames at once, so the end does not depend on being
  // called once per frame.
  dirt.Update(1.0f);
  EXPECT_FALSE(dirt.Slot(slot).active);
}

TEST_F(EffectTest, TheTwoHundredAndFirstKickupTakesSlotZero) {
  DirtKickupController dirt;
  for (int32_t i = 0; i < DirtKickupController::kSlots; ++i) ASSERT_EQ(dirt.AddKickup(i, 0, 0, 1, 0, kDirtFrame), i);
  // A full pool replaces slot 0 instead of refusing. The negative x marks the newcomer, since the
  // loop gave slot 0 an x of 0.
  EXPECT_EQ(dirt.AddKickup(-5, 0, 0, 1, 0, kDirtFrame), 0);
  EXPECT_FLOAT_EQ(dirt.Slot(0).position.x, -5.0f);
}

TEST_F(EffectTest, AKickupSpawnsOneFollowUpPerUpdateOnceItsIntervalIsReached) {
  DirtKickupController dirt;
  const int32_t parent = dirt.AddKickup(10, 0, 10, 0.5f, 0, kDirtFrame);
  DirtKickupController::Kickup& k = dirt.Slot(parent);
  k.chain_count = 2;
  k.chain_interval = 0.25f;
  k.chain_timer = 0.0f;
  k.chain_step = {1.0f, 0.0f, 0.0f};
  // The expectations below rely on the generator standing at the start of this sequence again, so
  // that draws[0] is the first number Update takes.
  const std::vector<int32_t> draws = RandSequence(42, 4);
  dirt.Update(0.2f);
  EXPECT_FALSE(dirt.Slot(1).active) << "before the interval no follow-up";
  // The parent's timer goes from 0.2 to 0.3 and so passes the interval of 0.25.
  dirt.Update(0.1f);
  ASSERT_TRUE(dirt.Slot(1).active);
  const float r0 = static_cast<float>(draws[0] % 100);
  // The draw varies the parent's size by about nine percent either way: r0 = 0 gives 0.5 * 0.91 =
  // 0.455, and r0 = 99 gives 0.5 * 1.0882 = 0.5441.
  EXPECT_FLOAT_EQ(dirt.Slot(1).size, 0.5f * (1.0f + 0.18f * r0 / 100.0f - 0.09f));
  EXPECT_FLOAT_EQ(dirt.Slot(1).position.x, 11.0f);
  // The follow-up takes over the interval but not the count. With a count of its own it would
  // spawn too, and the chain would multiply.
  EXPECT_EQ(dirt.Slot(1).chain_count, 0) << "follow-ups do not spawn";
  EXPECT_FLOAT_EQ(dirt.Slot(1).chain_interval, 0.25f);
  EXPECT_EQ(dirt.Slot(parent).chain_count, 2) << "the parent's count is left as it is";
  // One more each update while the parent runs: the same point again.
  dirt.Update(0.01f);
  // A step of only 0.01 is enough here because the parent's timer is not rewound after a spawn.
  // The place is again the parent's position plus one step, 10 + 1, not a second step further on.
  ASSERT_TRUE(dirt.Slot(2).active);
  EXPECT_FLOAT_EQ(dirt.Slot(2).position.x, 11.0f);
  const float r1 = static_cast<float>(draws[1] % 100);
  EXPECT_FLOAT_EQ(dirt.Slot(2).size, 0.5f * (1.0f + 0.18f * r1 / 100.0f - 0.09f));
  // Exactly one draw per follow-up.
  EXPECT_EQ(platform::Rand(), draws[2]);
}

TEST_F(EffectTest, AKickupWithoutChainDrawsNothing) {
  DirtKickupController dirt;
  const int32_t slot = dirt.AddKickup(0, 0, 0, 1.0f, 0, kDirtFrame);
  dirt.Slot(slot).chain_count = 0;
  const std::vector<int32_t> draws = RandSequence(7, 1);
  // 20 steps of 0.035 make 0.7 s, longer than the 0.4545 s a kick-up lives, so its ending is
  // covered as well as its frames.
  for (int32_t i = 0; i < 20; ++i) dirt.Update(0.035f);
  EXPECT_EQ(platform::Rand(), draws[0]);
  EXPECT_FALSE(dirt.Slot(1).active);
}

// ---- Explosions and craters ----

class Explosions : public EffectTest {
 protected:
  Explosions() {
    // A 40 x 40 cell map from the origin: element 1 everywhere, water (11)
    // in column 10, building ground (5) in column 20.
    map_.Init(40, 40, 0.0f, 0.0f, 0.0f);
    for (int32_t row = 0; row < 40; ++row) {
      map_.GetCell(10, row)->type = 11;
      map_.GetCell(20, row)->type = 5;
      // The two special columns are skipped here because the lines above have already set their
      // cells for this row.
      for (int32_t col = 0; col < 40; ++col) {
        if (col != 10 && col != 20) map_.GetCell(col, row)->type = 1;
      }
    }
    GameElementMap = &map_;
    // The grid frame is a global shared with other tests, so it is saved before the overwrite and
    // put back in the destructor.
    savedFrame_ = GridFrame;
    GridFrame.origin = {0, 0, 0};
    GridFrame.cellSize = GridFrameRecord::kCellSize;
    GridFrame.inverseCellSize = GridFrameRecord::kInverseCellSize;
    // make_unique zeroes the array, so element 5 is the only one that carries the building ground
    // flag.
    elements_ = std::make_unique<element_record[]>(kElementTableCapacity);
    elements_[5].words[kElementFlags] = kElementBuildingGround;
    elements_data_base = elements_.get();
    TheShellHole = &holes_;
  }
  // This body runs before the members are destroyed, so the globals stop pointing at map_,
  // elements_ and holes_ while those still exist.
  ~Explosions() override {
    GameElementMap = nullptr;
    GridFrame = savedFrame_;
    elements_data_base = nullptr;
    TheShellHole = nullptr;
  }

  // The centre of cell (col, row).
  static RwV3d Cell(int32_t col, int32_t row) { return {col * 2.5f + 1.25f, 0.0f, row * 2.5f + 1.25f}; }

  ElementMapClass map_;
  GridFrameRecord savedFrame_;
  std::unique_ptr<element_record[]> elements_;
  ShellHole holes_;
  GrenadeExplosionController explosions_;
};

TEST_F(Explosions, StartingOneDrawsTheSequenceThenTheSmokeFrame) {
  const std::vector<int32_t> draws = RandSequence(99, 3);
  const RwV3d p = Cell(3, 3);
  explosions_.AddExplosion(12, p.x, p.y, p.z, 4.0f, 1, 2.7f, true, 1.0f / 15.0f);
  const GrenadeExplosionController::Explosion& e = explosions_.Slot(0);
  // The order of the two draws is part of the contract: the first picks one of two sequences, the
  // second a smoke frame from 0 to 15. The third number, still unused afterwards, shows that
  // nothing else was drawn.
  EXPECT_EQ(e.sequence, draws[0] & 1);
  EXPECT_EQ(e.smoke_frame, draws[1] & 15);
  EXPECT_EQ(platform::Rand(), draws[2]);
  EXPECT_EQ(e.crater_heading, 2) << "a heading of 2.7 radians is kept as 2";
  EXPECT_EQ(e.weapon, 12);
}

TEST_F(Explosions, ShowTheirSpriteForFortyFiveFramesAndSmokeForNinety) {
  const RwV3d p = Cell(3, 3);
  explosions_.AddExplosion(0, p.x, 1.0f, p.z, 4.0f, 1, 0.0f, false, 1.0f / 15.0f);
  int32_t updates = 0;
  while (explosions_.Slot(0).active && updates < 200) {
    // The small excess keeps rounding from leaving the timer just short of a frame, which would
    // cost an extra update. Over 90 updates it adds up to 0.0009 s, far too little to gain a
    // frame.
    explosions_.Update(1.0f / 15.0f + 1e-5f);
    ++updates;
  }
  EXPECT_EQ(updates, 90) << "six seconds";
  EXPECT_EQ(explosions_.Slot(0).frame, 90);
  // 18 units over 90 frames is 0.2 a frame on average. The slot's values stay readable after the
  // explosion has ended.
  EXPECT_NEAR(explosions_.Slot(0).smoke_position.y - 1.0f, 18.0f, 1e-3f) << "the puff rises 18 units";
}

TEST_F(Explosions, TheTwentyFirstTakesSlotZero) {
  for (int32_t i = 0; i < GrenadeExplosionController::kSlots; ++i) {
    explosions_.AddExplosion(i, 1, 0, 1, 1.0f, 0, 0.0f, false, 0.1f);
  }
  // No update has run, so all the slots are still active and the newcomer has to displace one.
  // Slot 1 keeping its weapon shows that nothing was shifted along.
  explosions_.AddExplosion(77, 1, 0, 1, 1.0f, 0, 0.0f, false, 0.1f);
  EXPECT_EQ(explosions_.Slot(0).weapon, 77);
  EXPECT_EQ(explosions_.Slot(1).weapon, 1);
}

TEST_F(Explosions, LeaveACraterAtTheirFifthFrame) {
  const RwV3d p = Cell(4, 6);
  explosions_.AddExplosion(0, p.x, 0.0f, p.z, 4.7f, 1, 1.5f, true, 0.1f);
  // Each step is slightly longer than the 0.1 s frame and so advances one frame: four of them stop
  // one short of the crater.
  for (int32_t i = 0; i < 4; ++i) explosions_.Update(0.1001f);
  EXPECT_EQ(holes_.Count(), 0);
  explosions_.Update(0.1001f);
  ASSERT_EQ(holes_.Count(), 1);
  const ShellHole::Decal& d = holes_.Slot(0);
  EXPECT_EQ(d.texture, ShellHole::kBlastC) << "an HE round's crater is Blast_C";
  EXPECT_FLOAT_EQ(d.size, 4.7f * ShellHole::kSizeFactor);
  // The heading of 1.5 went through the explosion's whole-number field and comes out as 1.
  EXPECT_FLOAT_EQ(d.heading, 1.0f);
  EXPECT_FLOAT_EQ(d.position.x, p.x);
  // These steps carry the explosion on to frame 15, where a crater triggered by every frame from
  // the fifth on would have shown up as more decals.
  for (int32_t i = 0; i < 10; ++i) explosions_.Update(0.1001f);
  EXPECT_EQ(holes_.Count(), 1) << "once";
}

TEST_F(Explosions, OnBuildingGroundTheCraterLiesOnTheBuildingsFloor) {
  // A building with its floor 3.5 up stands on rows 0-9 of the building
  // ground column and, its id stamped past its ground, on the open column
  // beside it; rows from 10 on are building ground with no building.
  BuildingClass house;
  house.tileId = 7;
  house.floorHeight = 3.5f;
  BuildingTable[0] = &house;
  BuildingCount = 1;
  EnvLib_ElementMap = &map_;
  // An ASSERT leaves the test function early, so the globals are cleared by a destructor. It is
  // declared after house and therefore runs first, before the table's pointer to house would
  // dangle.
  struct Unset {
    ~Unset() {
      BuildingTable[0] = nullptr;
      BuildingCount = 0;
      EnvLib_ElementMap = nullptr;
    }
  } unset;
  for (int32_t row = 0; row < 10; ++row) {
    map_.GetCell(20, row)->building = 7;
    map_.GetCell(21, row)->building = 7;
  }
  struct Case {
    int32_t col, row;
    float y;  // the crater's height
  } cases[] = {{20, 4, 3.5f}, {21, 4, 0.25f}, {20, 14, 0.25f}};
  // The floor height needs both conditions: (20, 4) has the flagged element and a building id and
  // gets 3.5. (21, 4) has only the id and (20, 14) only the flag, so both keep the explosion's own
  // height of 0.25.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
    explosions_.ClearAll();
    const int32_t before = holes_.Count();
    // Craters pile up over the cases, because clearing the explosions does not touch holes_. The
    // slot the next crater will take is therefore read before the explosion runs.
    const int32_t slot = holes_.NextSlot();
    const RwV3d p = Cell(c.col, c.row);
    explosions_.AddExplosion(0, p.x, 0.25f, p.z, 4.0f, 1, 0.0f, true, 0.1f);
    for (int32_t i = 0; i < 5; ++i) explosions_.Update(0.1001f);
    ASSERT_EQ(holes_.Count(), before + 1);
    EXPECT_FLOAT_EQ(holes_.Slot(slot).position.y, c.y);
    EXPECT_FLOAT_EQ(holes_.Slot(slot).position.x, p.x);
  }
}

TEST_F(Explosions, OverWaterLeaveNoCraterAndWithoutAMapDoNotRun) {
  const RwV3d water = Cell(10, 5);
  explosions_.AddExplosion(0, water.x, 0.0f, water.z, 4.0f, 1, 0.0f, true, 0.1f);
  for (int32_t i = 0; i < 10; ++i) explosions_.Update(0.1001f);
  EXPECT_EQ(holes_.Count(), 0);
  EXPECT_EQ(explosions_.Slot(0).frame, 10) << "the explosion itself plays";

  GameElementMap = nullptr;
  // 0.5 s would be worth five frames, so an unchanged frame count shows that the whole update is
  // skipped, not just the crater.
  explosions_.Update(0.5f);
  EXPECT_EQ(explosions_.Slot(0).frame, 10);
}

TEST_F(Explosions, AFireExplosionLeavesAScorchByTheKitsGenerator) {
  RpRandomSeed(5);
  // Looks ahead at the number the crater will use, then reseeds so that the explosion meets it
  // again. Any other draw from the kit's generator before the crater would shift the choice
  // between the two burn textures.
  const uint32_t r = RpRandom();
  RpRandomSeed(5);
  const RwV3d p = Cell(2, 2);
  explosions_.AddExplosion(0, p.x, 0.0f, p.z, 2.0f, 2, 0.0f, true, 0.1f);
  for (int32_t i = 0; i < 6; ++i) explosions_.Update(0.1001f);
  ASSERT_EQ(holes_.Count(), 1);
  EXPECT_EQ(holes_.Slot(0).texture, ShellHole::kBurn + static_cast<int32_t>(r & 1u));
}

TEST_F(Explosions, WithoutABattleThereIsNoCraterToAdd) {
  TheShellHole = nullptr;
  const RwV3d p = Cell(2, 2);
  explosions_.AddExplosion(0, p.x, 0.0f, p.z, 2.0f, 1, 0.0f, true, 0.1f);
  for (int32_t i = 0; i < 6; ++i) explosions_.Update(0.1001f);
  // The crater is marked as done even with no pool to take it, so the explosion does not try again
  // on later frames.
  EXPECT_TRUE(explosions_.Slot(0).crater_done);
  EXPECT_EQ(holes_.Count(), 0);
}

TEST_F(Explosions, ClearAllEndsThemAll) {
  explosions_.AddExplosion(0, 1, 0, 1, 1.0f, 0, 0.0f, false, 0.1f);
  explosions_.ClearAll();
  EXPECT_FALSE(explosions_.Slot(0).active);
}

TEST_F(EffectTest, CratersWithoutBurnAreBlastAOrBByTheKitsGenerator) {
  ShellHole holes;
  RpRandomSeed(11);
  uint32_t expected[6];
  for (uint32_t& e : expected) e = RpRandom() & 1u;
  RpRandomSeed(11);
  // Each hole must use exactly one draw: a second one would put the textures out of step with the
  // expected list from the next hole on.
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t slot = holes.AddHole({1, 0, 1}, 1, 0.0f, 1.0f, false);
    EXPECT_EQ(slot, i);
    EXPECT_EQ(holes.Slot(slot).texture, static_cast<int32_t>(expected[i]));
  }
  // With the last argument true the texture is fixed as Blast_C, here even for type 0.
  EXPECT_EQ(holes.AddHole({1, 0, 1}, 0, 0.0f, 1.0f, true), 6);
  EXPECT_EQ(holes.Slot(6).texture, ShellHole::kBlastC);
}

TEST_F(EffectTest, TheTwoThousandAndFirstHoleIsRefused) {
  ShellHole holes;
  for (int32_t i = 0; i < ShellHole::kDecals; ++i)
    ASSERT_EQ(holes.AddHole({static_cast<float>(i), 0, 0}, 1, 0, 1, true), i);
  EXPECT_EQ(holes.Count(), ShellHole::kDecals);
  // Unlike the kick-up and explosion pools, the full decal pool turns the newcomer away and
  // reports -1, so callers have to expect that answer.
  EXPECT_EQ(holes.AddHole({-1, 0, 0}, 1, 0, 1, true), -1);
  EXPECT_FLOAT_EQ(holes.Slot(0).position.x, 0.0f) << "slot 0 is never overwritten";
}

}  // namespace
