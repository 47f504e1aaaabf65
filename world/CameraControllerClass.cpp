/*
 * Moves the battle camera once per frame and holds it over the map and the ground. Update gives
 * the current control state the input and then its own update, both with this object to act on,
 * then copies the stored position and orientation, corrects the height in KeepAboveGround and
 * passes the same copies to WriteFrameMatrix. SetPosition and SetOrientation only store values and
 * raise the dirty flags, which drop once the matrix is written. The follow methods and SetFreeMode
 * change current_ and the follow indices together.
 */
#include "world/CameraControllerClass.h"

#include <algorithm>
#include <cmath>

#include "core/AppBattleState.h"
#include "core/Geometry.h"
#include "core/MouseWheelState.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputHooks.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "world/Buildings.h"
#include "world/CameraControllerHooks.h"
#include "world/CameraGround.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"
#include "world/WaterAnimClass.h"
#include "world/WeatherGlobeClass.h"

CameraControllerClass TheCamera;

namespace {

constexpr float kHalfPi = kPi / 2.0f;
// No frame's input counts for more than this many seconds.
constexpr float kLongestInputSeconds = 1.0f;

bool Finite(const RwV3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Keeps one coordinate on the map: below 0 it becomes 1, beyond the extent
// one short of it. True when it was changed.
bool ClampToMap(float* value, float extent) {
  // A NaN fails both tests and would pass unchanged, so SetPosition replaces such values first.
  // The extent itself is accepted: with an extent of 512, 512 stays and 600 becomes 511.
  if (*value < 0.0f) {
    *value = 1.0f;
    return true;
  }
  if (*value > extent) {
    *value = extent - 1.0f;
    return true;
  }
  return false;
}

}  // namespace

// The member initialisers start in free flight. current_ points into this same object, so a copied
// pointer would still aim at the source's state.
CameraControllerClass::CameraControllerClass() = default;

void CameraControllerClass::SetPosition(float x, float y, float z) {
  const RwV3d* current = GetPosition();
  RwV3d p{std::isfinite(x) ? x : current->x, std::isfinite(y) ? y : current->y, std::isfinite(z) ? z : current->z};
  // Both results are taken before they are combined: calling the second clamp inside the || would
  // skip z whenever x had been clamped.
  const bool clampedX = ClampToMap(&p.x, GridFrame.extentX);
  const bool clampedZ = ClampToMap(&p.z, GridFrame.extentZ);
  if (clampedX || clampedZ) tileUnderCamera_ = -1;
  SetPositionVector(p);
  positionDirty_ = true;
}

void CameraControllerClass::SetOrientation(float yaw, float pitch, float roll) {
  const RwV3d* current = GetOrientation();
  const RwV3d o{std::isfinite(yaw) ? CameraControlState::WrapAngle(yaw) : current->x,
                std::isfinite(pitch) ? pitch : current->y, std::isfinite(roll) ? roll : current->z};
  SetOrientationVector(o);
  orientationDirty_ = true;
}

void CameraControllerClass::HandleInput(float seconds) {
  if (GetBattleScreenHooks().chatLineOpen()) return;
  // A step that is no finite, positive time moves nothing.
  const float dt = std::isfinite(seconds) && seconds > 0.0f ? std::min(seconds, kLongestInputSeconds) : 0.0f;
  // A zero step is still handed on. A step of 2.5 seconds arrives as 1, an infinite one as 0.
  current_->HandleInput(dt, *this);
}

void CameraControllerClass::Update(float seconds) {
  if (CurrentScreenId != kBattleScreenId && CurrentScreenId != kScenarioMapScreenId) return;
  HandleInput(seconds);
  if (App_BattleActive && App_WorldLoaded) current_->Update(*this);

  // Read after the input and the state's update, so a move made there is height-corrected and
  // written in the same frame.
  RwV3d p = *GetPosition();
  const RwV3d o = *GetOrientation();
  // KeepAboveGround uses GameLandSystem without a check of its own, so it must not run before
  // there is one.
  if (GameLandSystem) KeepAboveGround(&p, o);
  if (positionDirty_ || orientationDirty_) WriteFrameMatrix(p, o);
  SetPositionVector(p);
  SetOrientationVector(o);
}

void CameraControllerClass::KeepAboveGround(RwV3d* p, const RwV3d& o) {
  float ground = 0.0f;
  // Off the field the ground continues the nearest edge's slope.
  if (const HeightFieldClass* field = GameLandSystem->GetHeightField()) field->GetHeight(p->x, p->z, &ground);
  // Set again on each pass and cleared below only while the camera is inside a building, so the
  // globe returns once the camera leaves.
  WeatherGlobeShown = true;

  // The element grid cell under the camera, when the camera is over the grid.
  const float cx = (p->x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize;
  const float cz = (p->z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize;
  ElementMapClass* grid = GameElementMap;
  // The range is tested on the floats because the casts truncate toward zero: -0.5 would otherwise
  // land in column 0. A NaN fails these comparisons too.
  if (grid && cx >= 0.0f && cz >= 0.0f && cx < static_cast<float>(grid->width) &&
      cz < static_cast<float>(grid->depth)) {
    const int32_t column = static_cast<int32_t>(cx);
    const int32_t row = static_cast<int32_t>(cz);
    const CameraTerrainHooks& terrain = GetCameraTerrainHooks();
    // The battle's terrain cell grid numbers the cells; without it (outside a
    // battle) the tile stays as it was and no building is looked for.
    int32_t tile = -1;
    const bool haveTile = terrain.cellIndex(column, row, &tile);
    if (haveTile) tileUnderCamera_ = tile;
    if (const ElementCell* cell = grid->GetCell(column, row)) {
      CameraGroundCell under;
      under.elementType = cell->type;
      under.buildingGround = IsBuildingGround(cell->type);
      under.building = haveTile ? FindBuildingIdAtTile(tile) : -1;
      if (under.building != -1) under.buildingFloor = BuildingFloorHeight(under.building);
      under.waterLevel = WaterLevel;
      if (CameraInsideBuilding(p->y, under)) WeatherGlobeShown = false;
      ground = CameraGroundHeight(ground, under);
    }
  }

  // A ground that is no number leaves the camera as it is.
  if (!std::isfinite(ground)) return;
  const CameraHeightHooks& limits = GetCameraHeightHooks();
  const float lowest = ground + static_cast<float>(limits.minimumHeight());
  const float highest = ground + static_cast<float>(limits.maximumHeight());
  // Negated so that a NaN height also becomes the lowest one. With ground at 10 and limits of 2
  // and 100 the height stays within 12 to 110; should the limits cross, the upper one wins because
  // it is applied last.
  if (!(p->y > lowest)) p->y = lowest;
  if (p->y >= highest) p->y = highest;

  // At a height of 50 the zoom is 50 * 0.016 + 1 = 1.8 and the view pitch 50 / 298 * 84 + 4, about
  // 18.1 degrees, stored in radians. It goes to the view angles only; o.y, which aims the matrix,
  // is left alone.
  const float height = p->y - ground;
  zoom_ = height * kZoomPerUnit + 1.0f;
  const float viewPitch =
      (height / kViewPitchHeightRange * kViewPitchRangeDegrees + kViewPitchBaseDegrees) * kRadiansPerDegree;
  SetViewAngles(RwV3d{o.x, viewPitch, o.z});
}

void CameraControllerClass::WriteFrameMatrix(const RwV3d& p, const RwV3d& o) {
  RwFrame* frame = IsCreated() ? RwCameraGetFrame(GetRwCamera()) : nullptr;
  // Nothing that is not a finite number reaches the kit.
  if (!frame || !Finite(p) || !Finite(o)) return;
  const RwV3d north{0.0f, 0.0f, -1.0f};
  RwV3d at;
  // Pitch comes before heading, while the direction still lies along the north axis. The right
  // axis below uses the heading alone, and the roll in o.z takes no part in any axis.
  RotateVectorPitch(&at, north, o.y);
  RotateVectorHeading(&at, at, o.x);
  RwV3dNormalize(&at, &at);
  RwV3d right;
  RotateVectorHeading(&right, north, o.x - kHalfPi);
  RwV3dNormalize(&right, &right);
  RwV3d up{at.y * right.z - at.z * right.y, at.z * right.x - at.x * right.z, at.x * right.y - at.y * right.x};
  RwV3dNormalize(&up, &up);

  RwMatrix* matrix = RwFrameGetMatrix(frame);
  matrix->right = right;
  matrix->up = up;
  matrix->at = at;
  matrix->pos = p;
  // This tells the kit that the axes are unit length and perpendicular, which the normalising and
  // the cross product above provide.
  matrix->flags = rwMATRIXTYPEORTHONORMAL;
  // The matrix was written directly, so the kit must be told that the frame changed.
  RwFrameUpdateObjects(frame);
  // Cleared only here: after an early return the flags stay up and the next update tries again.
  positionDirty_ = false;
  orientationDirty_ = false;
}

void CameraControllerClass::SetFreeMode() {
  current_ = &freeState_;
  followedGroup_ = -1;
  followedSoldier_ = -1;
}

void CameraControllerClass::StartFollowing(ThirdPersonCameraControlState& state, bool keep) {
  // Only a click made while following ends it: free flight leaves the
  // middle button's release unread.
  MouseWheelState.middleReleased = false;
  // Reset comes before SetKeep, so the caller's choice stands whatever Reset does to the state.
  state.Reset();
  state.SetKeep(keep);
  current_ = &state;
  followedGroup_ = -1;
  followedSoldier_ = -1;
}

bool CameraControllerClass::FollowGroup(int32_t group, bool keep) {
  StartFollowing(thirdPersonState_, keep);
  // Set after StartFollowing, which clears both indices. Going from soldier 7 to group 3 thus
  // leaves the soldier at -1 and the group at 3.
  followedGroup_ = group;
  return keep;
}

bool CameraControllerClass::FollowSoldier(int32_t soldierIndex, bool keep) {
  StartFollowing(firstPersonState_, keep);
  followedSoldier_ = soldierIndex;
  return keep;
}

void CameraControllerClass::FollowSelectedGroup() { FollowGroup(GetCameraFollowHooks().selectedGroup(), false); }

void CameraControllerClass::ResetControlStates() {
  tileUnderCamera_ = 0;
  thirdPersonState_.Reset();
  firstPersonState_.Reset();
}

soldier* CameraControllerClass::GetFollowedSoldierRecord() const {
  // The hook can return null as well, so a followed index does not guarantee a record.
  return followedSoldier_ == -1 ? nullptr : GetCameraFollowHooks().soldierRecord(followedSoldier_);
}
