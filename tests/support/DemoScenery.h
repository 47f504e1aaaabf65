#pragma once
// The demo battlefield for the pixel tests and the frame benchmark: after
// the demo world is loaded as a battle loads it, what a battle start adds
// to the scenery (the buildings stamped into the element grid, the victory
// flags on the demo's victory locations with their owners, the debris set,
// with one explosion's pieces thrown over a ruined house), and two places
// to look from: low among the village's houses and trees, and high over the
// whole map. The battle camera is put there the way the frame reads it: its
// position (which the viewer, the sky and the trees follow) and its kit
// frame looking at the target.
#include <cstdint>
#include <vector>

#include "battle/scenario.h"
#include "core/AppBattleState.h"
#include "core/Geometry.h"
#include "platform/kit/Camera.h"
#include "support/PixelHarness.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoWorld.h"
#include "world/Buildings.h"
#include "world/CameraControllerClass.h"
#include "world/ExplosionDebris.h"
#include "world/GridFrame.h"
#include "world/VictoryFlagHooks.h"
#include "world/VictoryFlags.h"

namespace battlefield_testing {

struct Viewpoint {
  const char* name;
  RwV3d eye;
  RwV3d target;
};

// On the road in the village, looking east along it between the houses,
// past the village's flag and the debris over the ruined house.
inline Viewpoint LowView() {
  return {"low",
          {244.0f, demodata::DemoHeight(244.0f, 362.0f) + 4.5f, 362.0f},
          {300.0f, demodata::DemoHeight(300.0f, 363.0f) + 3.0f, 363.0f}};
}
// Where the debris flies: over the ruined house south of the road.
inline RwV3d DebrisPlace() { return {287.0f, demodata::DemoHeight(287.0f, 351.0f), 351.0f}; }
// Above the south-western corner, looking over the whole map.
inline Viewpoint HighView() { return {"high", {20.0f, 330.0f, 20.0f}, {400.0f, 0.0f, 430.0f}}; }

// The owners the flags show: the village held by side 0, the ford by side
// 1, the others by nobody, as the demo battle files say.
inline int32_t DemoFlagOwner(int32_t location) { return demodata::DemoVictoryLocationController(location); }

// The flags' hook set with the demo battle's victory locations and their
// owners in place of the campaign's and the computer opponent's map.
inline VictoryFlagHooks WithDemoVictoryLocations(VictoryFlagHooks hooks) {
  hooks.locationCount = [] { return static_cast<int32_t>(demodata::DemoVictoryLocations().size()); };
  hooks.location = [](int32_t i, int32_t* x, int32_t* z, int32_t* points) {
    const demodata::DemoVictoryLocation l = demodata::DemoVictoryLocations()[static_cast<size_t>(i)];
    *x = l.x;
    *z = l.z;
    *points = l.points;
    return true;
  };
  hooks.queryOwnership = [](int32_t x, int32_t z) {
    const std::vector<demodata::DemoVictoryLocation> all = demodata::DemoVictoryLocations();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].x == x && all[i].z == z) return DemoFlagOwner(static_cast<int32_t>(i));
    }
    return -1;
  };
  return hooks;
}

// A battle start's share of the scenery: the buildings stamped, the flags
// made, read in and placed; and a battle that is active but not begun, so
// that the frame's battle step turns and waves the flags and cuts the
// buildings away for the camera.
class DemoScenery {
 public:
  void Set() {
    current_scenario.AssignPointer(new scenario);
    App_BattleActive = true;
    GridFrame.SetCameraBoundsFromLand();
    RegisterBuildingsInTileMap();
    saved_ = GetVictoryFlagHooks();
    SetVictoryFlagHooks(WithDemoVictoryLocations(saved_));
    TheVictoryFlags = new VictoryFlags;
    TheVictoryFlags->LoadFromBattle();
    TheVictoryFlags->StampTiles();
    // An explosion's five pieces of debris, just thrown.
    TheExplosionDebris = new ExplosionDebris;
    for (int32_t i = 0; i < ExplosionDebris::kKinds; ++i) {
      TheExplosionDebris->Spawn(DebrisPlace(), 8.0f + 2.0f * static_cast<float>(i), i, i);
    }
  }
  void Clear() {
    delete TheExplosionDebris;
    TheExplosionDebris = nullptr;
    delete TheVictoryFlags;
    TheVictoryFlags = nullptr;
    SetVictoryFlagHooks(saved_);
    App_BattleActive = false;
    current_scenario.Release();
  }

  // The battle camera at the viewpoint, with the view angles its control
  // would work out there: the heading of the view and the pitch its height
  // above the ground gives.
  static void LookFrom(const Viewpoint& v) {
    TheCamera.SetPosition(v.eye.x, v.eye.y, v.eye.z);
    pixel_testing::LookAt(RwCameraGetFrame(TheCamera.GetRwCamera()), v.eye, v.target);
    const float height = v.eye.y - demodata::DemoHeight(v.eye.x, v.eye.z);
    const float pitchDegrees =
        height / CameraControllerClass::kViewPitchHeightRange * CameraControllerClass::kViewPitchRangeDegrees +
        CameraControllerClass::kViewPitchBaseDegrees;
    const RwV3d look{v.target.x - v.eye.x, v.target.y - v.eye.y, v.target.z - v.eye.z};
    TheCamera.SetViewAngles(RwV3d{VectorHeading(look), pitchDegrees * CameraControllerClass::kRadiansPerDegree, 0.0f});
  }

 private:
  VictoryFlagHooks saved_;
};

}  // namespace battlefield_testing
