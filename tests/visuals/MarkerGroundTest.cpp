// The order markers against the battlefield: the ground their ribbons lie on
// (raised over buildings' ground, at the water's surface over water), the
// drawing states they leave behind, and the fire line's sight bands from
// the line-of-sight walk over the terrain cells.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "behaviour/SoldierFixture.h"
#include "platform/d3d/RecordingDevice.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElement.h"
#include "visuals/MarkerElementController.h"
#include "visuals/TestLand.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/WaterAnimClass.h"

namespace {

using behaviour_testing::SoldierTest;

constexpr float kGround = 10.0f;
constexpr int32_t kWaterA = 11;
constexpr int32_t kWaterB = 12;
constexpr int32_t kBuildingGround = 8;

// Flat land at 10 under a 24 x 24 cell grid; a 25-sample square height field
// 10 apart covers it.
class MarkerGround : public SoldierTest {
 protected:
  void SetUp() override {
    SoldierTest::SetUp();
    MakeGrid(24, kGround);
    land_->Load(8, std::vector<float>(64, kGround));
    if (HasFatalFailure()) return;
    savedWater_ = WaterLevel;
    WaterLevel = 8.5f;
    TheMarkerElementController = &controller_;
  }
  void TearDown() override {
    EnvLib_Device = nullptr;
    TheMarkerElementController = nullptr;
    WaterLevel = savedWater_;
    land_.reset();
    SoldierTest::TearDown();
  }

  std::optional<visuals_testing::TestLand> land_{std::in_place};
  float savedWater_ = 0.0f;
  MarkerElementController controller_;
};

TEST_F(MarkerGround, RibbonsLieOnTheGroundAboveBuildingsGroundAndOnTheWater) {
  behaviour_testing::SetElement(kBuildingGround, 0, 0, 0, 0, 0, false);
  elements_data_base[kBuildingGround].words[kElementFlags] = kElementBuildingGround;
  SetCell(4, 4, kWaterA, kGround);
  SetCell(5, 4, kWaterB, kGround);
  SetCell(6, 4, kBuildingGround, kGround);
  struct Case {
    int32_t x;
    float height;
  };
  // Open ground; both kinds of water, whatever the ground under them; the
  // ground of a building, raised 0.36.
  for (const Case& c : {Case{3, kGround}, Case{4, 8.6f}, Case{5, 8.6f}, Case{6, kGround + 0.36f}}) {
    const RwV3d p = Centre(c.x, 4, 0.0f);
    EXPECT_FLOAT_EQ(MarkerGroundHeight(p.x, p.z), c.height) << "cell " << c.x;
  }
  // Off the field the ground continues its edge and the cells are not read.
  EXPECT_FLOAT_EQ(MarkerGroundHeight(-30.0f, Centre(4, 4, 0.0f).z), kGround);
}

TEST_F(MarkerGround, DrawingTheElementsLeavesCullingClockwiseAndTheOtherStatesAsFound) {
  d3d::RecordingDevice recording;
  EnvLib_Device = recording.device();
  IDirect3DDevice7* device = recording.device();
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  ObjectRef held(controller_.CreateElement(2));
  auto* element = static_cast<MarkerElement*>(held.Get());
  element->SetStart(Centre(2, 2, 0.0f));
  element->SetEnd(Centre(9, 9, 0.0f));
  MarkerElementController::UpdateAll(0.0f);
  // The element sets its own states (culling off among them) to be drawn.
  MarkerElementController::DrawAll();
  EXPECT_EQ(recording.device()->renderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
  EXPECT_EQ(recording.device()->renderState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
  EXPECT_EQ(recording.device()->renderState(D3DRENDERSTATE_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EnvLib_Device = nullptr;
}

// Over open ground every step of the line adds the weather's obscuration,
// the start cell's included: 50 a step passes 200 in cell 3, 500 in cell 9,
// 750 in cell 14 and reaches 1,000, which blocks the line, in cell 19.
TEST_F(MarkerGround, TheFireLineWalksToItsOwnFourThresholds) {
  WeatherObscuration = 50;
  float d[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  EXPECT_FALSE(FireLineSightWalk(Centre(0, 3, kGround), Centre(23, 3, kGround), 2, 2, &d[0], &d[1], &d[2], &d[3]));
  EXPECT_EQ(d[0], 3.0f);
  EXPECT_EQ(d[1], 9.0f);
  EXPECT_EQ(d[2], 14.0f);
  EXPECT_EQ(d[3], 19.0f);
  // Short of the fourth the line is clear and leaves it alone.
  float e[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_TRUE(FireLineSightWalk(Centre(0, 3, kGround), Centre(16, 3, kGround), 2, 2, &e[0], &e[1], &e[2], &e[3]));
  EXPECT_EQ(e[2], 14.0f);
  EXPECT_EQ(e[3], 0.0f);
}

}  // namespace
