#include "core/Geometry.h"
#include "world/BuildingClass.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit/Frame.h"
#include "platform/kit/UserData.h"
#include "platform/win32/Files.h"
#include "world/BuildingBattleHooks.h"
#include "world/Buildings.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/EnvironmentSystem.h"
#include "world/GridFrame.h"

namespace {

// The models whose walls are never cut away, compared exactly with the path.
constexpr const char* kSolidModels[] = {"house_kp_01.DFF", "house_kp_02.DFF", "house_kp_03.DFF", "house_kp_04.DFF",
                                        "house_kp_05.DFF", "house_kp_06.DFF", "industA_01.DFF",  "industB_02.DFF",
                                        "industC_03.DFF",  "industD_01.DFF"};
constexpr const char* kBuildingModelFolder = "models\\Buildings\\";
constexpr int32_t kTagsPerSide = 10;
constexpr int32_t kLastWallTag = 40;

bool FileExists(const std::string& path) {
  FILE* file = platform::OpenGameFile(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The path without its extension.
std::string Stem(const char* path) {
  std::string stem = path ? path : "";
  const size_t dot = stem.find_last_of('.');
  const size_t slash = stem.find_last_of('\\');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.resize(dot);
  return stem;
}

std::string VariantPath(const std::string& base, int32_t state) { return base + "d" + std::to_string(state) + ".dff"; }

// The first and second number of a tag text; -1 for each one missing.
void ReadTags(const char* text, int32_t* tag, int32_t* secondTag) {
  *tag = -1;
  *secondTag = -1;
  if (!text) return;
  int first = -1, second = -1;
  const int read = std::sscanf(text, "%d %d", &first, &second);
  if (read >= 1) *tag = first;
  if (read >= 2) *secondTag = second;
}

ElementMapClass* Grid() { return EnvLib_ElementMap; }

// The first column and row of the square of `side` cells around the cell
// of `position`, moved inward so that it lies inside the grid.
void SquareAround(const ElementMapClass& grid, const RwV3d& position, int32_t side, int32_t* x0, int32_t* z0) {
  const RwV3d cell = GridFrame.WorldToGrid(position);
  // A position off the grid (or no number) counts from its nearest edge.
  auto centre = [](float v, int32_t size) {
    if (!(v >= 0.0f)) return 0;
    return v >= static_cast<float>(size) ? size - 1 : static_cast<int32_t>(v);
  };
  *x0 = std::clamp(centre(cell.x, grid.width) - side / 2, 0, std::max(grid.width - side, 0));
  *z0 = std::clamp(centre(cell.z, grid.depth) - side / 2, 0, std::max(grid.depth - side, 0));
}

}  // namespace

BuildingClass::~BuildingClass() { model.ReleaseClump(); }

void BuildingClass::CheckSolidModel(const char* path) {
  solid = false;
  if (!path) return;
  for (const char* name : kSolidModels) {
    if (std::string(kBuildingModelFolder) + name == path) solid = true;
  }
}

void BuildingClass::CollectParts() {
  style = 0;
  for (Part& p : parts) p = Part{};
  partCount = 0;
  RpClump* clump = model.Clump();
  if (clump) {
    for (RpAtomic* atomic : clump->atomics) {
      // The cut-away needs only the first ten; the rest are left alone.
      if (partCount >= kMaxParts) break;
      Part& part = parts[partCount++];
      part.atomic = atomic;
      RwFrame* frame = RpAtomicGetFrame(atomic);
      const RwInt32 arrays = frame ? RwFrameGetUserDataArrayCount(frame) : 0;
      for (RwInt32 i = 0; i < arrays; ++i) {
        const char* text = ClumpWrapperClass::TagText(frame, i);
        if (text) ReadTags(text, &part.tag, &part.secondTag);
      }
      // The style indexes the damage thresholds' three rows.
      if (part.secondTag != -1) style = std::clamp(part.secondTag / 10, 0, kStyles - 1);
    }
  }
  radius = model.GetBoundingRadius();
  for (int32_t i = 0; i < partCount; ++i) {
    Part& p = parts[i];
    const int32_t side = p.tag >= 0 && p.tag < kLastWallTag ? p.tag / kTagsPerSide : -1;
    static constexpr float kTurn[4] = {kPi, 1.5f * kPi, 0.0f, 0.5f * kPi};
    p.facing = side >= 0 ? heading + kTurn[side] : 0.0f;
    while (p.facing >= kTwoPi) p.facing -= kTwoPi;
    p.valid = 1;
  }
}

void BuildingClass::FindDamageStates() {
  damageState = 0;
  damage = 0;
  lastDamageState = 0;
  hasDamageStates = false;
  std::string base = Stem(model.Name());
  const size_t n = base.size();
  // Only a digit 1-9 after a letter is a state; a state 0 needs no name.
  if (n >= 2 && std::isalpha(static_cast<unsigned char>(base[n - 2])) && base[n - 1] >= '1' && base[n - 1] <= '9') {
    damageState = base[n - 1] - '0';
    damage = BuildingDamageThresholds[5 * style + std::min(damageState - 1, 4)];
    base.resize(n - 2);
  }
  // Two characters hold the state in a name: the variants end at 9.
  int32_t state = damageState + 1;
  while (state <= kMaxDamageState && FileExists(VariantPath(base, state))) {
    hasDamageStates = true;
    ++state;
  }
  lastDamageState = state - 1;
}

bool BuildingClass::AdvanceDamageState(int32_t steps) {
  if (damageState == lastDamageState) return false;
  int32_t target = damageState + steps;
  if (target >= lastDamageState) {
    ClearTiles();
    target = lastDamageState;
  }
  std::string name = Stem(model.Name());
  if (damageState != 0 && name.size() >= 2) name.resize(name.size() - 2);
  name = target != 0 ? VariantPath(name, target) : name + ".dff";
  model.LoadClump(name.c_str(), ClumpWrapperClass::kAllAtomics);
  model.AddToWorld();
  CollectParts();
  model.SetMask(kCollideBuilding);
  damageState = target;
  return true;
}

int32_t BuildingClass::FootprintSide() const {
  const float r = std::ceil(radius);
  return 2 + static_cast<int32_t>(std::floor(0.4f * r));
}

bool BuildingClass::FindGroundCell(int32_t* outX, int32_t* outZ) const {
  ElementMapClass* grid = Grid();
  if (!grid || grid->width <= 0 || grid->depth <= 0) return false;
  const int32_t k = FootprintSide();
  for (int32_t s = 1; s * s <= k * k; ++s) {
    int32_t x0 = 0, z0 = 0;
    SquareAround(*grid, position, s, &x0, &z0);
    for (int32_t x = x0; x < x0 + s && x < grid->width; ++x) {
      for (int32_t z = z0; z < z0 + s && z < grid->depth; ++z) {
        const ElementCell* c = grid->GetCell(x, z);
        if (c && IsBuildingGround(c->type)) {
          *outX = x;
          *outZ = z;
          return true;
        }
      }
    }
  }
  return false;
}

void BuildingClass::RegisterInTiles(int32_t id) {
  int32_t x = 0, z = 0;
  if (!FindGroundCell(&x, &z)) return;
  tileByte = Grid()->GetCell(x, z)->building;
  FloodFillBuildingId(x, z, id, tileByte, true);
  tileId = id;
}

namespace {

// Calls `visit` for every building-ground cell of the building's k x k
// square that carries the building byte found under it. False when the
// building has no ground.
template <class Visit>
bool ForEachOwnCell(const BuildingClass& b, Visit visit) {
  int32_t gx = 0, gz = 0;
  if (!b.FindGroundCell(&gx, &gz)) return false;
  ElementMapClass* grid = Grid();
  const uint8_t byte = grid->GetCell(gx, gz)->building;
  const int32_t k = b.FootprintSide();
  int32_t x0 = 0, z0 = 0;
  SquareAround(*grid, b.position, k, &x0, &z0);
  for (int32_t x = x0; x < x0 + k && x < grid->width; ++x) {
    for (int32_t z = z0; z < z0 + k && z < grid->depth; ++z) {
      const ElementCell* c = grid->GetCell(x, z);
      if (c && c->building == byte && IsBuildingGround(c->type)) visit(x, z, *c);
    }
  }
  return true;
}

}  // namespace

int32_t BuildingClass::SetOnFire(int32_t value) {
  if (damageState == lastDamageState || style == 2) return -1;
  const BuildingBattleHooks& hooks = GetBuildingBattleHooks();
  if (!ForEachOwnCell(*this, [&hooks](int32_t x, int32_t z, const ElementCell&) { hooks.setCellOnFire(x, z); })) {
    return -1;
  }
  fire = value;
  return value;
}

void BuildingClass::ClearTiles() {
  const BuildingBattleHooks& hooks = GetBuildingBattleHooks();
  ForEachOwnCell(*this, [&hooks](int32_t x, int32_t z, const ElementCell& c) {
    hooks.setCellTerrainType(x, z, elements_data_base ? elements_data_base[c.type].words[kElementRuinType] : 0);
  });
}
