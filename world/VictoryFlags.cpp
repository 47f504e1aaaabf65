#include "core/Geometry.h"
#include "world/VictoryFlags.h"

#include <cmath>
#include <string>

#include "core/AppStep.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Random.h"
#include "world/PlaceOnGround.h"
#include "world/VictoryFlagHooks.h"

VictoryFlags* TheVictoryFlags = nullptr;

namespace {

constexpr const char* kFlagStem = "models\\vflags\\vflag_";
constexpr uint32_t kHeadingDivisions = 200;
constexpr float kTurnPerStep = 0.02f;
constexpr float kWaveScale = 1.3f;
constexpr float kBelowGround = 1.0f;
// A location worth more than this flies the major flag.
constexpr int32_t kMajorPoints = 2;
constexpr int32_t kNeutral = 2;
// Terrain cells per danger cell along each axis.
constexpr int32_t kCellsPerSquare = 4;

std::string FlagPath(const VictoryFlagRecord& f, const char* extension) {
  return kFlagStem + std::to_string(f.displayedOwner) + (f.points > kMajorPoints ? "1" : "0") + extension;
}

bool IsSide(int32_t owner) { return owner == 0 || owner == 1; }

// The owner digit a flag model shows for an owner.
int32_t Shown(int32_t owner) { return IsSide(owner) ? owner : kNeutral; }

// The 3 x 3 terrain cells around the one the flag stands on. Rows and
// columns at 0 or below are left out, and the whole block when its centre
// lies on or past the grid's last column or row.
void CloseAround(int32_t cx, int32_t cz, int32_t width, int32_t depth) {
  if (cx >= width - 1 || cz >= depth - 1) return;
  const VictoryFlagHooks& hooks = GetVictoryFlagHooks();
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dz = -1; dz <= 1; ++dz) {
      if (cx + dx <= 0 || cz + dz <= 0) continue;
      hooks.closeCellToVehicles(cx + dx, cz + dz);
    }
  }
}

}  // namespace

VictoryFlags::VictoryFlags() {
  for (VictoryFlagRecord& f : flags) {
    // A draw that divides by 200 would leave no heading: it counts as 200.
    uint32_t r = RpRandom() % kHeadingDivisions;
    if (r == 0) r = kHeadingDivisions;
    f.heading = kTwoPi / static_cast<float>(r);
  }
}

VictoryFlags::~VictoryFlags() {
  for (VictoryFlagRecord& f : flags) {
    f.model.ReleaseClump();
    if (f.animation) RpHAnimAnimationDestroy(f.animation);
    f.animation = nullptr;
  }
}

int32_t VictoryFlags::LoadFromBattle() {
  const VictoryFlagHooks& hooks = GetVictoryFlagHooks();
  const int32_t locations = hooks.locationCount();
  if (locations < 0) return 0;
  // The set holds 40 flags; a battle's further locations have none.
  count = 0;
  for (int32_t i = 0; i < locations && count < kMaxFlags; ++i) {
    int32_t x = 0, z = 0, points = 0;
    if (!hooks.location(i, &x, &z, &points)) continue;
    VictoryFlagRecord& f = flags[count++];
    f.position = RwV3d{static_cast<float>(x), 0.0f, static_cast<float>(z)};
    f.points = points;
    f.owner = hooks.queryOwnership(x, z);
    f.displayedOwner = Shown(f.owner);
  }
  return 0;
}

void VictoryFlags::StampTiles() {
  const VictoryFlagHooks& hooks = GetVictoryFlagHooks();
  int32_t width = 0, depth = 0;
  if (!hooks.terrainGridSize(&width, &depth)) width = depth = 0;
  const int32_t rowLength = width / kCellsPerSquare;
  const int32_t rows = depth / kCellsPerSquare;
  for (int32_t i = 0; i < count; ++i) {
    VictoryFlagRecord& f = flags[i];
    const float x = f.position.x, z = f.position.z;
    // The square comes from a battle file: outside the danger map it seeds
    // nothing and is never asked about.
    f.dangerCell = -1;
    if (x >= 0.0f && z >= 0.0f && x < static_cast<float>(rows) && z < static_cast<float>(rowLength)) {
      f.dangerCell = static_cast<int32_t>(static_cast<float>(rowLength) * x + z);
      hooks.setDangerOwner(f.dangerCell, static_cast<uint8_t>(f.owner & 0xFF));
      const int32_t middle = kCellsPerSquare / 2;
      CloseAround(static_cast<int32_t>(x) * kCellsPerSquare + middle,
                  static_cast<int32_t>(z) * kCellsPerSquare + middle, width, depth);
    }
    f.position.x = x * kSquareSize + kSquareSize / 2;
    f.position.z = z * kSquareSize + kSquareSize / 2;
    PlaceOnGround(&f.position);
    f.position.y -= kBelowGround;
  }
  LoadAllFlagModels();
}

void VictoryFlags::LoadAllFlagModels() {
  for (int32_t i = 0; i < count; ++i) LoadFlagModel(i);
  for (int32_t i = 0; i < count; ++i) LoadFlagAnimation(i);
}

bool VictoryFlags::LoadFlagModel(int32_t i) {
  VictoryFlagRecord& f = flags[i];
  // The bones belong to the model being replaced.
  f.hierarchy = nullptr;
  if (!f.model.LoadClump(FlagPath(f, ".dff").c_str(), ClumpWrapperClass::kAllAtomics)) return false;
  f.model.AddToWorld();
  f.model.SetPosition(f.position);
  f.model.SetHeading(f.heading);
  return true;
}

bool VictoryFlags::LoadFlagAnimation(int32_t i) {
  VictoryFlagRecord& f = flags[i];
  // The old animation goes once the model holds the new one, so that the
  // model never keeps one that is gone.
  // The record owns whatever animation the model read, bound or not.
  RpHAnimAnimation* old = f.animation;
  const bool bound = f.model.SetAnimationFromFile(FlagPath(f, ".anm").c_str());
  if (f.model.Animation() != old) {
    if (old) RpHAnimAnimationDestroy(old);
    f.animation = f.model.Animation();
  }
  if (!bound) return false;
  // Segment queries never hit a flag.
  f.model.SetMask(0);
  f.hierarchy = f.model.Hierarchy();
  if (f.hierarchy) RpHAnimHierarchySetCurrentAnimTime(f.hierarchy, 0.0f);
  return true;
}

void VictoryFlags::Update(int32_t) {
  const VictoryFlagHooks& hooks = GetVictoryFlagHooks();
  if (hooks.battleRunning()) {
    for (int32_t i = 0; i < count; ++i) {
      VictoryFlagRecord& f = flags[i];
      int32_t held = 0;
      if (f.dangerCell < 0 || !hooks.resolveOwner(f.dangerCell, &held)) continue;
      if (held == f.owner) continue;
      // Only a side loses or captures: nothing is told for "nobody" or
      // "unknown".
      if (IsSide(f.owner)) hooks.postBattleEvent(kMessageLost, f.owner);
      if (IsSide(held)) hooks.postBattleEvent(kMessageCaptured, held);
      f.owner = held;
      if (Shown(held) != f.displayedOwner) {
        f.displayedOwner = Shown(held);
        LoadFlagModel(i);
        LoadFlagAnimation(i);
      }
    }
  }
  const RwV3d scale{kWaveScale, kWaveScale, kWaveScale};
  for (int32_t i = 0; i < count; ++i) {
    VictoryFlagRecord& f = flags[i];
    // A flag whose model or bones could not be read only turns.
    if (f.hierarchy && f.model.Clump()) {
      RpHAnimHierarchyAddAnimTime(f.hierarchy, App_StepSeconds);
      RwFrameScale(RpClumpGetFrame(f.model.Clump()), &scale, rwCOMBINEPRECONCAT);
      RpHAnimHierarchyUpdateMatrices(f.hierarchy);
    }
    f.heading += kTurnPerStep;
    f.model.SetHeading(f.heading);
  }
}
