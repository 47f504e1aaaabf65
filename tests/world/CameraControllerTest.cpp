// The battle camera's controller: the map clamp, the yaw wrap, the height
// kept above the ground (terrain, water, the element grid's cells), the zoom
// and view pitch from the height, the kit matrix, and what the update leaves
// alone off the battle screens.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CameraTestSupport.h"
#include "core/Geometry.h"
#include "world/CameraGround.h"
#include "world/ElementMapClass.h"

namespace {

using camera_testing::CameraTest;
using camera_testing::kMapExtent;
using camera_testing::kStart;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

using CameraController = CameraTest;

TEST_F(CameraController, PositionsOutsideTheMapAreClamped) {
  struct Case {
    RwV3d asked;
    RwV3d stored;
    bool clamped;
  };
  const Case cases[] = {
      {{-5, 30, 2000}, {1, 30, kMapExtent - 1}, true},
      {{1800.5f, 30, -0.1f}, {kMapExtent - 1, 30, 1}, true},
      {{0, -40, kMapExtent}, {0, -40, kMapExtent}, false},  // the edges themselves, any height
      {{12, 30, 34}, {12, 30, 34}, false},
  };
  for (const Case& c : cases) {
    camera_->ResetControlStates();  // tile 0
    camera_->SetPosition(c.asked.x, c.asked.y, c.asked.z);
    EXPECT_V3D_NEAR(*camera_->GetPosition(), c.stored);
    EXPECT_EQ(camera_->GetTileUnderCamera(), c.clamped ? -1 : 0);
  }
}

TEST_F(CameraController, YawIsWrappedIntoOneTurnPitchAndRollAreKept) {
  struct Case {
    float yaw, want;
  };
  const Case cases[] = {{7.0f, 0.7168147f}, {-1.0f, 5.2831853f}, {kTwoPi, kTwoPi}, {0.0f, 0.0f}, {20.0f, 1.1504440f}};
  for (const Case& c : cases) {
    camera_->SetOrientation(c.yaw, -3.0f, 9.0f);
    EXPECT_NEAR(Orientation().x, c.want, 1e-5f) << c.yaw;
    EXPECT_FLOAT_EQ(Orientation().y, -3.0f);
    EXPECT_FLOAT_EQ(Orientation().z, 9.0f);
  }
  // Far beyond a few turns the yaw still lands inside one.
  camera_->SetOrientation(1e30f, 0, 0);
  EXPECT_GE(Orientation().x, 0.0f);
  EXPECT_LE(Orientation().x, kTwoPi);
}

TEST_F(CameraController, ValuesThatAreNoNumbersNeverReachTheKitFrame) {
  camera_->SetOrientation(0.5f, 0.25f, 0);
  camera_->Update(0);
  camera_->SetPosition(kNaN, kInfinity, 700);
  camera_->SetOrientation(kNaN, -kInfinity, kNaN);
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{kStart.x, kStart.y, 700}));
  EXPECT_V3D_NEAR(Orientation(), (RwV3d{0.5f, 0.25f, 0}));
  const RwMatrix& m = KitMatrix();
  EXPECT_FLOAT_EQ(m.pos.z, 700);
  for (float v : {m.right.x, m.right.y, m.right.z, m.up.x, m.up.y, m.up.z, m.at.x, m.at.y, m.at.z}) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_F(CameraController, HeightStaysBetweenTheLimitsAboveFlatGround) {
  struct Case {
    int32_t minimum, maximum;
    float asked, kept;
  };
  const Case cases[] = {
      {2, 100, 500, 100}, {2, 100, 0.5f, 2}, {2, 100, 2, 2},   {2, 100, 99.5f, 99.5f},
      {2, 100, 100, 100}, {25, 60, 10, 25},  {25, 60, 70, 60}, {2, 100, -30, 2},
  };
  static int32_t minimum, maximum;
  CameraHeightHooks limits;
  limits.minimumHeight = [] { return minimum; };
  limits.maximumHeight = [] { return maximum; };
  SetCameraHeightHooks(limits);
  for (const Case& c : cases) {
    minimum = c.minimum;
    maximum = c.maximum;
    camera_->SetPosition(kStart.x, c.asked, kStart.z);
    camera_->Update(0);
    EXPECT_FLOAT_EQ(Position().y, c.kept) << c.asked;
    EXPECT_FLOAT_EQ(KitMatrix().pos.y, c.kept) << c.asked;
  }
}

TEST_F(CameraController, ZoomAndViewPitchFollowTheHeight) {
  struct Case {
    float height, zoom, pitchDegrees;
  };
  const Case cases[] = {{2, 1.032f, 4.563758f}, {100, 2.6f, 32.187919f}, {50, 1.8f, 18.093960f}};
  for (const Case& c : cases) {
    camera_->SetOrientation(1.5f, 0.3f, 0.2f);
    camera_->SetPosition(kStart.x, c.height, kStart.z);
    camera_->Update(0);
    EXPECT_NEAR(camera_->GetZoom(), c.zoom, 1e-5f);
    const RwV3d& view = *camera_->GetViewAngles();
    EXPECT_FLOAT_EQ(view.x, 1.5f);
    EXPECT_NEAR(view.y, c.pitchDegrees * 0.017453292f, 1e-5f);
    EXPECT_FLOAT_EQ(view.z, 0.2f);
  }
}

TEST_F(CameraController, WithoutLandTheHeightIsNotKept) {
  GameLandSystem = nullptr;
  camera_->SetPosition(kStart.x, 500, kStart.z);
  camera_->Update(0);
  EXPECT_FLOAT_EQ(Position().y, 500);
  EXPECT_FLOAT_EQ(camera_->GetZoom(), 1.8f);  // from the last update over land
}

TEST_F(CameraController, TheKitMatrixHoldsTheAxesOfYawAndPitch) {
  struct Case {
    float yaw, pitch;
    RwV3d right, up, at;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {0, 0, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},              // along -z
      {kPi / 2, 0, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},         // along +x
      {kPi / 2, kPi / 4, {0, 0, -1}, {h, h, 0}, {h, -h, 0}},  // along +x, looking down
      {kPi, kPi / 2, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},       // straight down
      {0, 3 * kPi / 2, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},     // straight up
  };
  for (const Case& c : cases) {
    camera_->SetOrientation(c.yaw, c.pitch, 0);
    camera_->Update(0);
    const RwMatrix& m = KitMatrix();
    EXPECT_V3D_NEAR(m.right, c.right);
    EXPECT_V3D_NEAR(m.up, c.up);
    EXPECT_V3D_NEAR(m.at, c.at);
    EXPECT_V3D_NEAR(m.pos, kStart);
  }
}

TEST_F(CameraController, TheMatrixIsWrittenOnlyAfterAChange) {
  camera_->Update(0);
  RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(camera_->GetRwCamera()));
  m->pos.x = 123;  // someone else moved the kit frame
  camera_->Update(0);
  EXPECT_FLOAT_EQ(KitMatrix().pos.x, 123);
  camera_->SetOrientation(0.1f, 0, 0);
  camera_->Update(0);
  EXPECT_FLOAT_EQ(KitMatrix().pos.x, kStart.x);
}

TEST_F(CameraController, OffTheBattleAndMapScreensTheUpdateDoesNothing) {
  for (int32_t screen : {0, 8, 11, 12, 14}) {
    CurrentScreenId = screen;
    camera_->SetPosition(kStart.x, 500, kStart.z);
    FrameWithKeys({DIK_W, DIK_E}, 0.5f);
    EXPECT_FLOAT_EQ(Position().z, kStart.z) << screen;
    EXPECT_FLOAT_EQ(Position().y, 500) << screen;  // no height kept either
    EXPECT_FLOAT_EQ(Orientation().x, 0) << screen;
    EXPECT_FLOAT_EQ(KitMatrix().pos.y, kStart.y) << screen;  // as the last update left it
  }
  CurrentScreenId = kScenarioMapScreenId;
  FrameWithKeys({DIK_W}, 0.5f);
  EXPECT_FLOAT_EQ(Position().z, kStart.z - 31.5f);
  EXPECT_FLOAT_EQ(Position().y, 100);
}

TEST_F(CameraController, WaterCellsTakeTheWatersSurfaceAsTheGround) {
  ElementMapClass& grid = UseGrid(720, 720);
  grid.GetCell(360, 360)->type = kShallowWaterElement;  // under (900, 900)
  grid.GetCell(361, 360)->type = kDeepWaterElement;
  WaterLevel = 7.5f;
  camera_->SetPosition(kStart.x, 0, kStart.z);
  camera_->Update(0);
  EXPECT_FLOAT_EQ(Position().y, 9.5f);
  camera_->SetPosition(kStart.x + 2.5f, 200, kStart.z);
  camera_->Update(0);
  EXPECT_FLOAT_EQ(Position().y, 107.5f);
  camera_->SetPosition(kStart.x + 5.0f, 0, kStart.z);  // dry ground
  camera_->Update(0);
  EXPECT_FLOAT_EQ(Position().y, 2);
  EXPECT_TRUE(WeatherGlobeShown);
}

TEST_F(CameraController, TheTileUnderTheCameraComesFromTheBattlesTerrainGrid) {
  UseGrid(720, 720);
  // Without a battle's grid the tile stays as it was.
  camera_->SetPosition(100, 50, 200);
  camera_->Update(0);
  EXPECT_EQ(camera_->GetTileUnderCamera(), 0);

  CameraTerrainHooks terrain;
  terrain.cellIndex = [](int32_t column, int32_t row, int32_t* index) {
    *index = column * 720 + row;
    return true;
  };
  SetCameraTerrainHooks(terrain);
  camera_->Update(0);
  EXPECT_EQ(camera_->GetTileUnderCamera(), 40 * 720 + 80);
  // Off the grid it keeps the last one.
  GridFrame.origin = RwV3d{500, 0, 500};
  camera_->Update(0);
  EXPECT_EQ(camera_->GetTileUnderCamera(), 40 * 720 + 80);
}

TEST_F(CameraController, ANonSquareGridIsReadByColumnAndRow) {
  // 8 columns along x, 4 rows along z: a point at row 6 lies off the grid.
  ElementMapClass& grid = UseGrid(8, 4);
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t column = 0; column < 8; ++column) grid.GetCell(column, row)->type = kShallowWaterElement;
  }
  grid.GetCell(6, 2)->type = 0;
  WaterLevel = 30;
  struct Case {
    float x, z, kept;
  };
  const Case cases[] = {
      {6 * 2.5f + 1, 2 * 2.5f + 1, 2},   // dry cell (6, 2)
      {2 * 2.5f + 1, 2 * 2.5f + 1, 32},  // water cell (2, 2)
      {7 * 2.5f + 1, 3 * 2.5f + 1, 32},  // the last cell
      {2 * 2.5f + 1, 6 * 2.5f + 1, 2},   // row 6: beyond the depth, the terrain
      {8 * 2.5f + 1, 1, 2},              // column 8: beyond the width
  };
  for (const Case& c : cases) {
    camera_->SetPosition(c.x, 0, c.z);
    camera_->Update(0);
    EXPECT_FLOAT_EQ(Position().y, c.kept) << c.x << ", " << c.z;
  }
}

TEST(CameraGround, BuildingFloorsAndWaterTakeThePlaceOfTheTerrain) {
  struct Case {
    int32_t type;
    bool buildingGround;
    int32_t building;
    float cameraHeight;
    float ground;
    bool inside;
  };
  const Case cases[] = {
      {3, false, -1, 20, 1.0f, false},                        // open ground: the terrain
      {9, true, 4, 12, 6.0f, true},                           // in a building: its floor, under its roof
      {9, true, 4, 20, 6.0f, false},                          // above the building: its floor still
      {9, true, 4, 16.0f, 6.0f, false},                       // at floor + 10: above it
      {9, true, 4, 15.9f, 6.0f, true},                        //
      {kOpenBuildingGroundElement, true, 4, 8, 6.0f, false},  // open building ground
      {9, true, -1, 8, 1.0f, false},                          // building ground with no building
      {3, false, 4, 8, 6.0f, false},                          // a building on other ground: its floor
      {kShallowWaterElement, false, -1, 8, 3.0f, false},      // water: its surface
      {kDeepWaterElement, false, -1, 8, 3.0f, false},         //
      {kDeepWaterElement, false, 4, 8, 6.0f, false},          // a building in the water: its floor
  };
  for (const Case& c : cases) {
    CameraGroundCell cell;
    cell.elementType = c.type;
    cell.buildingGround = c.buildingGround;
    cell.building = c.building;
    cell.buildingFloor = 6.0f;
    cell.waterLevel = 3.0f;
    EXPECT_FLOAT_EQ(CameraGroundHeight(1.0f, cell), c.ground) << c.type << " " << c.building;
    EXPECT_EQ(CameraInsideBuilding(c.cameraHeight, cell), c.inside) << c.type << " " << c.cameraHeight;
  }
}

}  // namespace
