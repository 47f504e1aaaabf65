// Water: which placed models are water, the frame picture names, instances
// with their offsets and headings, the 20-placement table, the real-time
// frame clock (running during a pause), and the draw of every instance.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "interface/Texture.h"
#include "tests/world/SceneryFiles.h"
#include "tests/world/WorldTestSupport.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/ModelManager.h"
#include "world/SessionFlagHooks.h"
#include "world/WaterAnimClass.h"

namespace {

// Checks the animated water against recorded draw calls, with a hand-set clock in place of real
// time. The fixture copies models and pictures into its own folder, the tests place water through
// AddWater, and RenderAt moves the clock, renders once and hands back what was bound for each
// draw. Type records are reached without an object, and the divider, frame limit and tick clock
// are globals, so state outlives one water object and TearDown has to put it back. Files must be
// in place before AddWater, because that call loads the model and its frames.
uint32_t g_now = 0;

class Water : public world_testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    texture_testing::ResetManager();
    ASSERT_TRUE(StartEnvironment(false));
    for (const char* model : {"water_2.DFF", "water_3.DFF"}) {
      ASSERT_TRUE(Copy(std::string("models/world_objects/") + model, std::string("models/world_objects/") + model));
    }
    // A water model whose frames are not there.
    ASSERT_TRUE(Copy("models/world_objects/water_2.DFF", "models/world_objects/water_7.DFF"));
    for (int32_t frame = 0; frame < 4; ++frame) {
      for (int32_t type : {2, 3}) {
        // The file names come from FrameName itself, so fixture and class agree on them; the first
        // test pins the format with literal names.
        const std::string name = WaterAnimClass::FrameName(type, frame).GetNarrow();
        ASSERT_TRUE(Copy("textures/Water/" + name, "textures/Water/" + name));
      }
    }
    g_now = 5000;
    // The lambda captures nothing because g_now has namespace scope; RenderAt can therefore move
    // the time after the clock is installed.
    water_testing::SetClock([] { return g_now; });
    water_ = std::make_unique<WaterAnimClass>();
  }
  void TearDown() override {
    // The water object goes first, while the environment and the texture manager it drew with are
    // still up.
    water_.reset();
    water_testing::SetClock(nullptr);
    // Tests change the divider and the frame limit, and a leftover 0 or 2 would alter the frame
    // sequence of the next test.
    WaterFrameDivider = 2;
    WaterMaxFrames = 100;
    WaterAnimClock = 0;
    SetSessionFlagHooks({});
    texture_testing::ResetManager();
    WorldTest::TearDown();
  }
  bool Copy(const std::string& from, const std::string& to) {
    return world_testing::CopyDemoFile(dir_->path(), from, to);
  }
  // Renders at `ms` and returns the surface bound for each instance drawn.
  std::vector<IDirectDrawSurface7*> RenderAt(uint32_t ms) {
    // The clock is set before the render and old calls are dropped, so the result holds this
    // render's draws alone, in draw order. Its size equals the number of instances as long as a
    // model gives one draw.
    g_now = ms;
    Recorder().calls.clear();
    water_->Render();
    std::vector<IDirectDrawSurface7*> bound;
    for (const d3d::RecordedCall* d : Recorder().Draws()) bound.push_back(d->textures[0]);
    return bound;
  }
  static IDirectDrawSurface7* FrameSurface(int32_t type, int32_t frame) {
    // Gives null for a frame without a texture; the cast is unchecked and relies on the frame
    // handles holding TQ_Util::Texture objects.
    auto* t = static_cast<TQ_Util::Texture*>(WaterAnimClass::Record(type).frames[frame].Get());
    return t ? t->surface() : nullptr;
  }

  std::unique_ptr<WaterAnimClass> water_;
};

TEST_F(Water, FrameNamesHaveTwoDigitsBelowTenAndTypeNamesAreExact) {
  EXPECT_EQ(WaterAnimClass::FrameName(2, 7), String("water_2_07.bmp"));
  EXPECT_EQ(WaterAnimClass::FrameName(3, 5), String("water_3_05.bmp"));
  EXPECT_EQ(WaterAnimClass::FrameName(3, 10), String("water_3_10.bmp"));
  EXPECT_EQ(WaterAnimClass::FrameName(12, 0), String("water_12_00.bmp"));
  EXPECT_EQ(WaterAnimClass::TypeName(0), String("still_water.DFF"));
  EXPECT_EQ(WaterAnimClass::TypeName(1), String("80_80water.DFF"));
  EXPECT_EQ(WaterAnimClass::TypeName(29), String("water_29.DFF"));
  // Near misses: another letter case in the stem or the extension, number 30 just past the 29
  // above, and water_1, which is no name because type 1 is called 80_80water.
  for (const char* other : {"Water_2.DFF", "water_2.dff", "water_30.DFF", "water_1.DFF", "crate.dff", ""}) {
    EXPECT_FALSE(water_->AddWater(String(other), RwV3d{0, 0, 0}, 0.0f)) << other;
  }
}

TEST_F(Water, PlacementsOfOneTypeShareOneRecordWithTheirOffsetsAndTurnedHeadings) {
  ASSERT_TRUE(water_->AddWater(String("water_3.DFF"), RwV3d{100, 10, 200}, 90.0f));
  ASSERT_TRUE(water_->AddWater(String("water_3.DFF"), RwV3d{130, 11, 200}, 0.0f));
  ASSERT_TRUE(water_->AddWater(String("water_3.DFF"), RwV3d{160, 12, 200}, -45.0f));
  const WaterType& r = WaterAnimClass::Record(3);
  EXPECT_TRUE(r.active);
  EXPECT_TRUE(r.framesLoaded);
  EXPECT_EQ(r.typeIndex, 3);
  EXPECT_EQ(r.instanceCount, 3);
  EXPECT_EQ(r.frameCount, 4);
  EXPECT_NE(r.meshes[0], nullptr);
  EXPECT_EQ(water_->LoadedTypeCount(), 1);
  // The demo patch's atomic stands 0.05 above its model's origin.
  EXPECT_FLOAT_EQ(r.modelOffset[1], 0.05f);
  EXPECT_FLOAT_EQ(r.instancePositions[0][0], 100.0f);
  EXPECT_FLOAT_EQ(r.instancePositions[1][1], 11.05f);
  EXPECT_FLOAT_EQ(r.instancePositions[2][2], 200.0f);
  // Half a turn is added to the heading given: 90 becomes 270, 0 becomes 180 and -45 becomes 135.
  EXPECT_FLOAT_EQ(r.instanceHeadings[0], 270.0f);
  EXPECT_FLOAT_EQ(r.instanceHeadings[1], 180.0f);
  EXPECT_FLOAT_EQ(r.instanceHeadings[2], 135.0f);
  // The first placement of the type gave the water level.
  EXPECT_FLOAT_EQ(WaterLevel, 10.0f - 0.05f);
}

TEST_F(Water, PlacementsPastTheTwentiethAreLeftOut) {
  for (int32_t i = 0; i < 25; ++i) {
    // The result stays true for placements 20 to 24 although they are not stored, so true means
    // the name was taken as water, not that an instance was added.
    EXPECT_TRUE(water_->AddWater(String("water_2.DFF"), RwV3d{static_cast<float>(i), 0, 0}, 0.0f)) << i;
  }
  const WaterType& r = WaterAnimClass::Record(2);
  EXPECT_EQ(r.instanceCount, 20);
  // Slot 19 still holds x = 19, the twentieth placement, so the surplus ones do not overwrite
  // earlier entries.
  EXPECT_FLOAT_EQ(r.instancePositions[19][0], 19.0f);
  EXPECT_EQ(RenderAt(5000).size(), 20u);
}

TEST_F(Water, ATypeWithoutFramesIsNoWaterAndAMissingModelPlacesNothing) {
  // The model of type 7 is there but its pictures are not: the call answers false and the record
  // is left without a mesh.
  EXPECT_FALSE(water_->AddWater(String("water_7.DFF"), RwV3d{0, 5, 0}, 0.0f));
  EXPECT_FALSE(WaterAnimClass::Record(7).active);
  EXPECT_EQ(WaterAnimClass::Record(7).meshes[0], nullptr);
  // A missing model answers true, unlike missing frames, yet the record stays inactive and nothing
  // is drawn.
  EXPECT_TRUE(water_->AddWater(String("water_9.DFF"), RwV3d{0, 0, 0}, 0.0f));
  EXPECT_FALSE(WaterAnimClass::Record(9).active);
  EXPECT_EQ(water_->LoadedTypeCount(), 0);
  EXPECT_TRUE(RenderAt(6000).empty());
}

TEST_F(Water, TheMostFramesLookedForIsTheConsolesCount) {
  WaterMaxFrames = 2;
  ASSERT_TRUE(water_->AddWater(String("water_2.DFF"), RwV3d{0, 0, 0}, 0.0f));
  EXPECT_EQ(WaterAnimClass::Record(2).frameCount, 2);
  // The limit also holds for a direct LoadFrames call, which returns the number of frames found,
  // here 2 of the 4 copied.
  EXPECT_EQ(water_->LoadFrames(3), 2);
}

TEST_F(Water, ThePictureChangesEvery200MsOfRealTimeAndWrapsAlsoDuringAPause) {
  SessionFlagHooks flags;
  flags.paused = [] { return true; };
  SetSessionFlagHooks(flags);
  ASSERT_TRUE(water_->AddWater(String("water_2.DFF"), RwV3d{0, 0, 0}, 0.0f));
  std::vector<IDirectDrawSurface7*> shown;
  // The first render only starts the clock; then a tick every 100 ms.
  for (uint32_t t = 10000; t <= 11000; t += 50) {
    const auto bound = RenderAt(t);
    ASSERT_EQ(bound.size(), 1u);
    shown.push_back(bound[0]);
  }
  // Frame n shows from tick 2n + 1 on: renders at +100 and +200 show frame 0.
  EXPECT_EQ(shown[0], FrameSurface(2, 0));
  EXPECT_EQ(shown[4], FrameSurface(2, 0));   // +200: second tick, counter 1
  EXPECT_EQ(shown[6], FrameSurface(2, 1));   // +300
  EXPECT_EQ(shown[10], FrameSurface(2, 2));  // +500
  EXPECT_EQ(shown[14], FrameSurface(2, 3));  // +700
  EXPECT_EQ(shown[18], FrameSurface(2, 0));  // +900: wrapped after the last
  EXPECT_EQ(shown[7], shown[6]);             // no tick between
}

TEST_F(Water, EachInstanceDrawnOnATickStepsItsTypesCounter) {
  ASSERT_TRUE(water_->AddWater(String("water_2.DFF"), RwV3d{0, 0, 0}, 0.0f));
  ASSERT_TRUE(water_->AddWater(String("water_2.DFF"), RwV3d{40, 0, 0}, 0.0f));
  RenderAt(1000);
  RenderAt(1100);
  // The render at 1000 only starts the clock; at 1100 both instances step the shared counter, so
  // one tick moves it from 0 to 2.
  EXPECT_EQ(WaterAnimClass::Record(2).currentFrame, 2);
  WaterFrameDivider = 1;
  RenderAt(1200);
  // From 2, the two draws step it to 3 and then 4; with the divider at 1 that is the frame count,
  // so it starts over.
  EXPECT_EQ(WaterAnimClass::Record(2).currentFrame, 0);  // 4 / 1 reached the count
  // A divider the console could not give never divides by zero.
  WaterFrameDivider = 0;
  EXPECT_EQ(RenderAt(1300).size(), 2u);
}

TEST_F(Water, InstancesAreDrawnTurnedAndRaisedWithTheKitAndBlendStatesPutBack) {
  ASSERT_TRUE(water_->AddWater(String("water_3.DFF"), RwV3d{100, 10, 200}, 90.0f));
  // Blending is switched on beforehand so that both halves show: off during the draw, and on again
  // afterwards.
  EnvLib_Device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  const auto bound = RenderAt(100);
  const auto draws = Recorder().Draws();
  ASSERT_EQ(draws.size(), 1u);
  const d3d::RecordedCall& d = *draws[0];
  EXPECT_EQ(d.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  EXPECT_EQ(d.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(d.stageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
  // Turned by 270 degrees about y, placed 0.1 above the instance.
  EXPECT_NEAR(d.world._11, 0.0f, 1e-5f);
  EXPECT_NEAR(d.world._13, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(d.world._41, 100.0f);
  // Height 10 plus the model's 0.05 offset plus the 0.1 lift gives 10.15.
  EXPECT_FLOAT_EQ(d.world._42, 10.05f + 0.1f);
  EXPECT_FLOAT_EQ(d.world._43, 200.0f);
  DWORD blending = 0;
  EnvLib_Device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blending);
  EXPECT_EQ(blending, static_cast<DWORD>(TRUE));
}

TEST_F(Water, ANewWaterObjectStartsWithEmptyRecordsAndNoWaterLevel) {
  ASSERT_TRUE(water_->AddWater(String("water_2.DFF"), RwV3d{0, 7, 0}, 0.0f));
  EXPECT_NE(WaterLevel, 0.0f);
  // The new object is built before the assignment destroys the old one, so the checks below see
  // the shared records after both have run.
  water_ = std::make_unique<WaterAnimClass>();
  EXPECT_FALSE(WaterAnimClass::Record(2).active);
  // Unused is -1 because 0 is a real type, still_water.DFF.
  EXPECT_EQ(WaterAnimClass::Record(2).typeIndex, -1);
  EXPECT_EQ(WaterAnimClass::Record(2).frames[0].Get(), nullptr);
  EXPECT_FLOAT_EQ(WaterLevel, 0.0f);
}

TEST_F(Water, TheWorldFilesWaterObjectsBecomeWaterAndTheOthersModels) {
  GameWaterAnim = water_.get();
  std::vector<demodata::PlacedObjectData> objects = {{"models\\water_3.DFF", 0.0f, 50, 5, 60},
                                                     {"models\\water_3.DFF", 0.0f, 80, 5, 60},
                                                     {"models\\Water_3.DFF", 0.0f, 80, 5, 60}};
  demodata::WorldFileWriter w;
  demodata::WritePlacedObjectsChunk(w, 29, objects);
  demodata::WriteEndChunk(w);
  const bool loaded = LoadEnvironment(WriteWorld("models\\world\\water.wld", w).c_str());
  // The global only borrows the pointer. It is cleared before the assertion, since a failed ASSERT
  // leaves the test at once and would keep it pointing at an object TearDown destroys.
  GameWaterAnim = nullptr;
  ASSERT_TRUE(loaded);
  EXPECT_EQ(WaterAnimClass::Record(3).instanceCount, 2);
  // World objects stand 0.1 lower than their records say.
  EXPECT_FLOAT_EQ(WaterLevel, 4.9f - 0.05f);
  // The name in other letters is an ordinary model.
  EXPECT_NE(ModelManager::Models(), nullptr);
  UnloadEnvironment();
}

}  // namespace
