#pragma once
// CameraControllerClass: the one battle camera. It is a CameraClass (the kit
// camera the frame clears, draws into and presents) and adds the control
// that flies it over the battlefield: three control states (free flight,
// third person behind a group, first person behind a soldier) of which one
// is current, the follow targets, and the per-frame update that keeps the
// camera over the map and between the player's height limits above the
// ground, works out the zoom and the view pitch from that height, finds the
// terrain cell under it and writes the kit camera's matrix.
//
// One static object, TheCamera; start-up creates its kit camera and shutdown
// destroys it. The battle start places it over the middle of the map.
//
// Invariant: the third-person state is current exactly while a group is
// followed, the first-person state exactly while a soldier is; the other
// follow index is -1 then.
#include <cstdint>

#include "world/CameraClass.h"
#include "world/FirstPersonCameraControlState.h"
#include "world/FreeCameraControlState.h"
#include "world/ThirdPersonCameraControlState.h"

class soldier;

class CameraControllerClass : public CameraClass {
 public:
  // The zoom grows by this much per unit of height above the ground.
  static constexpr float kZoomPerUnit = 0.016f;
  // The view pitch runs from 4 degrees at the ground by 84 degrees over
  // every 298 units of height.
  static constexpr float kViewPitchBaseDegrees = 4.0f;
  static constexpr float kViewPitchRangeDegrees = 88.0f - 4.0f;
  static constexpr float kViewPitchHeightRange = 300.0f - 2.0f;
  static constexpr float kRadiansPerDegree = 0.017453292f;

  CameraControllerClass();
  CameraControllerClass(const CameraControllerClass&) = delete;
  CameraControllerClass& operator=(const CameraControllerClass&) = delete;

  // Keeps x and z on the map (a coordinate below 0 becomes 1, one beyond
  // the grid frame's extent becomes extent - 1; the tile under the camera
  // is then unknown, -1) and stores the position for the next update. The
  // height is kept by the update. A coordinate that is not a finite number
  // keeps its current value.
  void SetPosition(float x, float y, float z);
  // Stores yaw (brought into [0, 2pi]), pitch and roll for the next update;
  // a value that is not a finite number keeps its current value.
  void SetOrientation(float yaw, float pitch, float roll);
  // Once per frame between the two passes of the update list, on the battle
  // and scenario map screens only: the input, the current state's update
  // while a battle runs on a loaded world, the height over the ground, and
  // the kit camera's matrix when position or orientation changed.
  void Update(float seconds);
  // Hands the frame's input (at most one second of it) to the current
  // state, unless the chat line takes the keyboard.
  void HandleInput(float seconds);

  // Free flight; no group or soldier followed.
  void SetFreeMode();
  // Third person behind the group: the state's view reset, `keep` stored
  // (false: placed once, then back to free flight). Returns keep.
  bool FollowGroup(int32_t group, bool keep);
  // First person behind the soldier, likewise.
  bool FollowSoldier(int32_t soldierIndex, bool keep);
  // Jumps once behind the current group of the player's selection.
  void FollowSelectedGroup();
  // Tile under the camera 0; both follow states reset. The current state
  // stays.
  void ResetControlStates();

  // 0 free, 1 third person, 2 first person.
  int32_t GetControlStateType() const { return current_->GetType(); }
  int32_t GetFollowedGroup() const { return followedGroup_; }
  int32_t GetFollowedSoldier() const { return followedSoldier_; }
  // The followed soldier's record; null when none.
  soldier* GetFollowedSoldierRecord() const;
  float GetZoom() const { return zoom_; }
  // The index of the terrain cell under the camera.
  int32_t GetTileUnderCamera() const { return tileUnderCamera_; }

  const FreeCameraControlState& GetFreeState() const { return freeState_; }
  const ThirdPersonCameraControlState& GetThirdPersonState() const { return thirdPersonState_; }
  const FirstPersonCameraControlState& GetFirstPersonState() const { return firstPersonState_; }

 private:
  // The ground under P (the terrain, or a building's floor or the water's
  // surface on the element grid), P's height kept between the limits above
  // it, and the zoom and view angles from the height; the tile under the
  // camera on the way.
  void KeepAboveGround(RwV3d* p, const RwV3d& o);
  // Writes the camera's axes and position into the kit frame.
  void WriteFrameMatrix(const RwV3d& p, const RwV3d& o);
  // The follow state reset, given `keep` and made current; nothing followed
  // yet; an earlier release of the middle button forgotten.
  void StartFollowing(ThirdPersonCameraControlState& state, bool keep);

  bool positionDirty_ = false;
  bool orientationDirty_ = false;
  float zoom_ = 1.0f;
  int32_t tileUnderCamera_ = 0;
  int32_t followedGroup_ = -1;
  int32_t followedSoldier_ = -1;
  FreeCameraControlState freeState_;
  ThirdPersonCameraControlState thirdPersonState_;
  FirstPersonCameraControlState firstPersonState_;
  CameraControlState* current_ = &freeState_;
};

// The main camera.
extern CameraControllerClass TheCamera;
