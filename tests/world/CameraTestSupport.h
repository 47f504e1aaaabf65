#pragma once
// Test helper for the battle camera: the input objects made as start-up
// makes them (keys and the mouse come from the synthetic input source), the
// kit engine on the null back end, a map of 10 x 10 land tiles (extent 1800)
// with a land system, the battle screen current, and a camera of its own in
// free flight at (900, 50, 900) looking along -z, its kit camera created.
// Every global the camera reads is put back around each test.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "core/AppBattleState.h"
#include "core/MouseWheelState.h"
#include "interface/InputTestSupport.h"
#include "platform/input/DikCodes.h"
#include "tests/platform/kit/KitEngineSupport.h"
#include "world/CameraControllerClass.h"
#include "world/CameraControllerHooks.h"
#include "world/ElementMapClass.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/LandSystemClass.h"
#include "world/WaterAnimClass.h"
#include "world/WeatherGlobeClass.h"

namespace camera_testing {

inline constexpr float kMapExtent = 1800.0f;
inline constexpr RwV3d kStart{900.0f, 50.0f, 900.0f};

class CameraTest : public input_testing::InputObjects {
 protected:
  void SetUp() override {
    InputObjects::SetUp();
    ASSERT_NE(kit_testing::StartNullEngine(), nullptr);
    ResetCameraGlobals();
    // The drag is measured only over the battle or the map screen.
    BattleScreenHooks screens;
    screens.battleOrMapScreenLoaded = [] { return true; };
    SetBattleScreenHooks(screens);
    CurrentScreenId = kBattleScreenId;
    GridFrame.SetBounds(10, 10, 720, 720, RwV3d{0.0f, 0.0f, 0.0f});
    GameLandSystem = &land_;
    camera_ = std::make_unique<CameraControllerClass>();
    ASSERT_TRUE(camera_->Create(64, 48, true));
    camera_->SetPosition(kStart.x, kStart.y, kStart.z);
    camera_->Update(0.0f);
  }

  void TearDown() override {
    camera_->Destroy();
    camera_.reset();
    ResetCameraGlobals();
    kit_testing::ShutEngine();
    InputObjects::TearDown();
  }

  static void ResetCameraGlobals() {
    SetCameraHeightHooks({});
    SetCameraTerrainHooks({});
    SetCameraFollowHooks({});
    GridFrame = GridFrameRecord{};
    GameLandSystem = nullptr;
    GameElementMap = nullptr;
    MouseWheelState = MouseWheelStateRecord{};
    App_BattleActive = false;
    App_WorldLoaded = false;
    WaterLevel = 0.0f;
    WeatherGlobeShown = true;
  }

  // The keys go down, the devices are read, the camera updates once, and
  // the keys come up again (read at once, so the next frame starts clean).
  void FrameWithKeys(std::initializer_list<uint8_t> keys, float seconds) {
    for (uint8_t key : keys) platform::input::InjectKey(key, true);
    Frame(seconds);
    camera_->Update(seconds);
    for (uint8_t key : keys) platform::input::InjectKey(key, false);
    Frame(seconds);
  }

  // An element grid of width x depth cells of type 0 under the map, from
  // the origin.
  ElementMapClass& UseGrid(int32_t width, int32_t depth) {
    grid_.Init(width, depth, 0.0f, 0.0f, 0.0f);
    for (int32_t row = 0; row < depth; ++row) {
      for (int32_t column = 0; column < width; ++column) grid_.GetCell(column, row)->type = 0;
    }
    GameElementMap = &grid_;
    return grid_;
  }

  const RwV3d& Position() const { return *camera_->GetPosition(); }
  const RwV3d& Orientation() const { return *camera_->GetOrientation(); }
  const RwMatrix& KitMatrix() const { return *RwFrameGetMatrix(RwCameraGetFrame(camera_->GetRwCamera())); }

  LandSystemClass land_;
  ElementMapClass grid_;
  std::unique_ptr<CameraControllerClass> camera_;
};

// |a - b| within 1e-4 on each axis.
inline bool Near(const RwV3d& a, const RwV3d& b, float tolerance = 1e-4f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline std::string Describe(const RwV3d& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace camera_testing

#define EXPECT_V3D_NEAR(got, want) \
  EXPECT_TRUE(::camera_testing::Near((got), (want))) << "got " << ::camera_testing::Describe(got)
