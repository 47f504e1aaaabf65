/*
 * Builds the building table from the world file and then answers questions about it: which
 * building stands on a cell, which one a blast hits and which walls and roofs a frame hides.
 * Reading the chunk fills the slots, and the battle start then stamps each slot's id into the
 * element grid. Cell lookups match the grid's building byte against the tile ids, so they depend
 * on that stamping having run. The hovered building is set from a point and spent by the next
 * cut-away, which resets it.
 */
#include "core/Geometry.h"
#include "world/Buildings.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/AppBattleState.h"
#include "platform/win32/Debug.h"
#include "world/BuildingBattleHooks.h"
#include "world/CameraControllerClass.h"
#include "world/Collideable.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/EnvironmentSystem.h"
#include "world/GridFrame.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileStream.h"

int32_t BuildingDamageThresholds[kDamageTriggerCount] = {40,  100, 170, 270, 300, 40,  100, 170,
                                                         270, 300, 40,  100, 170, 270, 300};
BuildingClass* BuildingTable[kMaxBuildings] = {};
int32_t BuildingCount = 0;
int32_t HoveredBuilding = -1;

namespace {

constexpr const char* kBuildingFolder = "models\\Buildings\\";
constexpr const char* kDefaultHouse = "models\\buildings\\house_a_01.dff";
// Buildings stand a little above their record's position; their floor a
// little above that.
constexpr float kBuildingLift = 0.36f;
constexpr float kFloorLift = 0.2f;
// Building ground that a stamp does not cross: it parts touching buildings.
constexpr uint8_t kStampBoundaryType = 29;
// Below this view pitch the camera is low enough to look into buildings.
constexpr float kLowViewPitch = 0.619252f;
// A building without anyone shown inside hides the walls that face this far
// from the view.
constexpr float kFarWallDifference = 1.7817963f;
constexpr float kNearestReach = 1000.0f;
constexpr int32_t kWallTagEnd = 40;
constexpr int32_t kRoofTagTens = 5;

void SayBuildings(const char* format, int32_t a) {
  char text[192];
  std::snprintf(text, sizeof text, format, a);
  OutputDebugStringA(text);
}

bool IsStampable(const ElementCell* cell) {
  return cell && IsBuildingGround(cell->type) && cell->type != kStampBoundaryType;
}

// `path` changes together with the model when the default house steps in, so the solid-model check
// below judges the model that was asked for last. An unusable record skips the first load
// altogether, since its path is empty.
void MakeBuilding(int32_t slot, const PlacedObjectRecord& record, bool usable) {
  auto* b = new BuildingClass;
  BuildingTable[slot] = b;
  b->slot = slot;
  std::string path = usable ? std::string(kBuildingFolder) + record.FileName() : std::string();
  if (!usable || !b->model.LoadClump(path.c_str(), ClumpWrapperClass::kAllAtomics)) {
    SayBuildings("ReadBuildingChunk() - Building %d stands in as the default house.\n", slot);
    path = kDefaultHouse;
    b->model.LoadClump(path.c_str(), ClumpWrapperClass::kAllAtomics);
  }
  b->model.AddToWorld();
  RwV3d position = record.position;
  // The lift is applied to a copy that then serves both the model and the stored position, keeping
  // the two equal. A record at height 10 gives a position at 10.36 and a floor at 10.56.
  position.y += kBuildingLift;
  b->floorHeight = position.y + kFloorLift;
  b->model.SetPosition(position);
  b->model.SetHeading(record.heading);
  b->CheckSolidModel(path.c_str());
  b->position = position;
  b->heading = record.heading;
  b->CollectParts();
  b->model.SetMask(kCollideBuilding);
  b->FindDamageStates();
  b->fire = 0;
}

// Column and row of a point's element cell; false off the grid.
bool PointCell(const RwV3d& point, int32_t* x, int32_t* z) {
  const ElementMapClass* grid = EnvLib_ElementMap;
  if (!grid) return false;
  const RwV3d cell = GridFrame.WorldToGrid(point);
  // The range test below is a negated "all in range", so a coordinate that is not a number fails
  // it and is turned away before the casts to integer.
  const auto width = static_cast<float>(grid->width);
  // Both are compared with the width: the grid is square.
  if (!(cell.x >= 0.0f && cell.z >= 0.0f && cell.x < width && cell.z < width)) return false;
  *x = static_cast<int32_t>(cell.x);
  *z = static_cast<int32_t>(cell.z);
  // The outputs are already written when this last check fails, so callers may use them only after
  // true.
  return *z < grid->depth;
}

// Inverse of the split in ElementCellOfTile: with a depth of 200, column 3 and row 7 give 607, and
// 607 / 200 and 607 % 200 give them back. The grid must exist; callers go through PointCell first,
// which checks it.
int32_t TileOf(int32_t x, int32_t z) { return x * EnvLib_ElementMap->depth + z; }

// The difference between two angles, 0 to pi.
float AngleDifference(float a, float b) {
  // Takes the short way round the circle: 0.1 and 6.2 differ by 6.1, which is more than pi, so the
  // result is about 0.18. This holds for angles at most one full turn apart.
  float d = std::fabs(a - b);
  if (d > kPi) d = kTwoPi - d;
  return d;
}

bool IsWall(const BuildingClass::Part& p) { return p.atomic && p.tag >= 0 && p.tag < kWallTagEnd; }

void ShowAllParts(BuildingClass& b) {
  for (int32_t i = 0; i < b.partCount; ++i) {
    if (b.parts[i].atomic) RpAtomicSetFlags(b.parts[i].atomic, rpATOMICRENDER | rpATOMICCOLLISIONTEST);
  }
}

// Zero clears the collision-test flag along with the render flag, so a hidden part also drops out
// of tests that honour it. ShowAllParts sets both again.
void Hide(BuildingClass::Part& p) {
  if (p.atomic) RpAtomicSetFlags(p.atomic, 0);
}

}  // namespace

ElementCell* ElementCellOfTile(int32_t cell, int32_t* x, int32_t* z) {
  ElementMapClass* grid = EnvLib_ElementMap;
  // The depth is tested before it divides. Only the column needs an upper bound, because the
  // remainder below is less than the depth by itself.
  if (!grid || grid->depth <= 0 || cell < 0 || cell / grid->depth >= grid->width) return nullptr;
  const int32_t column = cell / grid->depth;
  const int32_t row = cell % grid->depth;
  if (x) *x = column;
  if (z) *z = row;
  return grid->GetCell(column, row);
}

WorldChunkResult ReadBuildingChunk(WorldFileStream* stream) {
  int32_t count = 0;
  if (!stream->ReadInt32(&count)) {
    OutputDebugStringA("ReadBuildingChunk() - The buildings chunk is cut short.\n");
    return WorldChunkResult::kRefused;
  }
  // Dividing the remaining bytes avoids the overflow that multiplying a huge count could cause.
  // The check comes before the old buildings are cleared, so a refused count leaves them in place.
  if (count < 0 || count > stream->Remaining() / PlacedObjectRecord::kSize) {
    SayBuildings("ReadBuildingChunk() - Refused a building count of %d.\n", count);
    return WorldChunkResult::kRefused;
  }
  if (count > kMaxBuildings) SayBuildings("ReadBuildingChunk() - %d buildings: those past the 100th are left out.\n", count);
  // A second chunk replaces the buildings of the first.
  ClearAllBuildings();
  for (int32_t i = 0; i < count; ++i) {
    PlacedObjectRecord record;
    bool usable = false;
    if (ReadPlacedObjectRecord(stream, &record, &usable) != WorldChunkResult::kRead) return WorldChunkResult::kRefused;
    // The record has been read by now, which keeps the stream in step for whatever follows the
    // surplus records.
    if (i >= kMaxBuildings) continue;
    MakeBuilding(i, record, usable);
    // Raised one building at a time, so if a later record is refused the count still matches the
    // slots filled so far.
    BuildingCount = i + 1;
  }
  return WorldChunkResult::kRead;
}

void ClearAllBuildings() {
  // Iterates by reference so that the null lands in the table itself. It walks all the slots, not
  // just the counted ones; deleting a null is harmless.
  for (BuildingClass*& b : BuildingTable) {
    delete b;
    b = nullptr;
  }
  BuildingCount = 0;
}

int32_t RegisterBuildingsInTileMap() {
  for (int32_t i = 0; i < BuildingCount; ++i) {
    if (BuildingTable[i]) BuildingTable[i]->RegisterInTiles(i + 1);
  }
  return BuildingCount;
}

// Row by row: each run along a row is filled, then the cells above and
// below it that are still to be filled become new starts. A list of starts
// stands in for recursion, so that no grid is too large for the stack.
void FloodFillBuildingId(int32_t x, int32_t z, int32_t newId, int32_t oldId, bool forced) {
  // This comparison is the only use of `oldId`: the fill below replaces whatever id a stampable
  // cell holds.
  if (newId == oldId && !forced) return;
  ElementMapClass* grid = EnvLib_ElementMap;
  if (!grid || !grid->GetCell(x, z)) return;
  const auto id = static_cast<uint8_t>(newId);
  // The starting cell is written without a test of its type; only the cells reached from it must
  // be stampable.
  std::vector<std::pair<int32_t, int32_t>> starts{{x, z}};
  while (!starts.empty()) {
    const auto [sx, sz] = starts.back();
    starts.pop_back();
    int32_t left = sx, right = sx;
    while (left > 0 && IsStampable(grid->GetCell(left - 1, sz))) --left;
    while (right + 1 < grid->width && IsStampable(grid->GetCell(right + 1, sz))) ++right;
    // From column 5 in a row stampable from 3 to 7, the run covers all five cells, including those
    // that already carry the id.
    for (int32_t c = left; c <= right; ++c) grid->GetCell(c, sz)->building = id;
    for (int32_t row : {sz - 1, sz + 1}) {
      if (row < 0 || row >= grid->depth) continue;
      for (int32_t c = left; c <= right; ++c) {
        const ElementCell* n = grid->GetCell(c, row);
        // Skipping cells that already carry the id is what lets the loop end. A cell may be listed
        // more than once before it is filled, which only rewrites its run.
        if (IsStampable(n) && n->building != id) starts.emplace_back(c, row);
      }
    }
  }
}

void UpdateBuildingCutaway() {
  const RwV3d* view = TheCamera.GetViewAngles();
  const int32_t tile = TheCamera.GetTileUnderCamera();
  int32_t cameraBuilding = -1;
  if (tile != -1) {
    const ElementCell* cell = ElementCellOfTile(tile);
    // The byte counts only on building ground. Otherwise the camera's building stays -1, which
    // matches no index in the loop over buildings.
    if (cell && IsBuildingGround(cell->type)) cameraBuilding = FindBuildingIdAtTile(tile);
  }
  UpdateBuildingCutaway(view->x, view->y, cameraBuilding);
}

void UpdateBuildingCutaway(float viewYaw, float viewPitch, int32_t cameraBuilding) {
  // The flags are rebuilt from nothing each time, first from the hovered building and then from
  // the occupied ones, before any part is hidden.
  for (int32_t i = 0; i < BuildingCount; ++i) {
    if (BuildingTable[i]) BuildingTable[i]->showInterior = false;
  }
  if (HoveredBuilding >= 0 && HoveredBuilding < BuildingCount && BuildingTable[HoveredBuilding]) {
    BuildingTable[HoveredBuilding]->showInterior = true;
  }
  GetBuildingBattleHooks().markOccupiedBuildings([](int32_t building) {
    if (building >= 0 && building < BuildingCount && BuildingTable[building]) {
      BuildingTable[building]->showInterior = true;
    }
  });
  const bool low = viewPitch < kLowViewPitch;
  for (int32_t i = 0; i < BuildingCount; ++i) {
    BuildingClass* b = BuildingTable[i];
    if (!b) continue;
    // Undoes the hiding of the previous frame, so a wall comes back as soon as its reason to be
    // hidden is gone.
    ShowAllParts(*b);
    for (int32_t k = 0; k < b->partCount; ++k) {
      BuildingClass::Part& p = b->parts[k];
      const float d = AngleDifference(viewYaw, p.facing);
      if (b->showInterior) {
        // An opened building loses walls within a quarter turn of the view yaw, the opposite
        // choice to the closed case below. With yaw 0, a wall facing 0.5 goes here, while one
        // facing 3.1 goes there.
        if (low && IsWall(p) && d < 0.5f * kPi) Hide(p);
        // Tags 50 to 59 give 5. The roof of an opened building goes at any pitch, and `solid` is
        // not consulted in this branch.
        if (p.tag / 10 == kRoofTagTens) Hide(p);
      } else if (!b->solid && low && i != cameraBuilding) {
        if (IsWall(p) && d >= kFarWallDifference) Hide(p);
      }
    }
  }
  HoveredBuilding = -1;
}

int32_t DamageNearestBuilding(const RwV3d& point, float damage, int32_t fire) {
  int32_t nearest = -1;
  float best = kNearestReach;
  for (int32_t i = 0; i < BuildingCount; ++i) {
    const BuildingClass* b = BuildingTable[i];
    if (!b) continue;
    const float dx = point.x - b->position.x, dy = point.y - b->position.y, dz = point.z - b->position.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A building must hold the point within its own radius to compete. With one of radius 5 at
    // distance 6 and another of radius 20 at distance 12, the second is hit. On a tie the lower
    // slot wins.
    if (d <= b->radius && d < best) {
      best = d;
      nearest = i;
    }
  }
  if (nearest < 0) return 1;
  BuildingClass* b = BuildingTable[nearest];
  if (damage != 0.0f) {
    const float total = static_cast<float>(b->damage) + damage;
    // The sum is made in floating point and clamped inside the 32-bit range before the cast; an
    // infinite or undefined sum leaves the damage as it was.
    b->damage = std::isfinite(total) ? static_cast<int32_t>(std::clamp(total, -2.0e9f, 2.0e9f)) : b->damage;
    // States past the row's last threshold keep that threshold.
    const int32_t threshold = BuildingDamageThresholds[5 * b->style + std::min(b->damageState, 4)];
    // Damage equal to the threshold is not enough. One call moves at most one state on, and it
    // returns here without looking at `fire`.
    if (b->damage > threshold) return b->AdvanceDamageState(1) ? nearest : -1;
  }
  // Damage that stayed within the threshold has been added by now, yet without fire the answer is
  // still 1.
  if (fire == 0) return 1;
  b->SetOnFire(fire);
  return nearest;
}

void SetHoveredBuildingAt(const RwV3d& point) {
  int32_t x = 0, z = 0;
  if (!PointCell(point, &x, &z)) return;
  const ElementCell* cell = EnvLib_ElementMap->GetCell(x, z);
  // Off building ground the hovered building keeps its value; on building ground without a match
  // it becomes -1.
  if (cell && IsBuildingGround(cell->type)) HoveredBuilding = FindBuildingIdAtTile(TileOf(x, z));
}

int32_t FindBuildingAtPoint(const RwV3d& point) {
  int32_t x = 0, z = 0;
  if (!PointCell(point, &x, &z)) return -1;
  return FindBuildingIdAtTile(TileOf(x, z));
}

int32_t FindBuildingIdAtTile(int32_t cell) {
  const ElementCell* element = ElementCellOfTile(cell);
  if (!element || BuildingCount == 0) return -1;
  for (int32_t i = 0; i < BuildingCount; ++i) {
    if (BuildingTable[i] && BuildingTable[i]->tileId == element->building) return i;
  }
  return -1;
}

int32_t FindBuildingAtTile(int32_t cell) {
  const ElementCell* element = ElementCellOfTile(cell);
  if (!element || !IsBuildingGround(element->type)) return -1;
  return FindBuildingIdAtTile(cell);
}

float BuildingFloorHeight(int32_t building) {
  if (building < 0 || building >= BuildingCount || !BuildingTable[building]) return 0.0f;
  return BuildingTable[building]->floorHeight;
}
