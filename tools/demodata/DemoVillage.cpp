// The demo world's village, woods and meadows: the houses by the road west
// of the ford (some damaged, two built together with a party wall between
// them, a farmhouse inside the farmyard wall), the trees of the trees chunk
// (copses of oak and maple round dense cores, a fir wood on the western
// hill, an orchard by the farm, poplars along the road, bushes in the
// gardens, shattered trees and barbed wire round the minefield, reeds and
// flowers by the water) with grass clusters over the meadows, and the
// victory locations the battle files name.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

constexpr int32_t kBuildingsChunk = 21;
// The house models' walls: 8 units along x, 6 along z; their ground a
// little wider, so that every cell under a wall is house ground.
constexpr float kHouseHalfX = 4.75f;
constexpr float kHouseHalfZ = 3.75f;
constexpr float kMapEdge = 716.0f;

struct House {
  const char* file;
  float x, z, heading;
};
// North of the road the houses face south, south of it north.
constexpr float kNorthRow = 374.0f;
constexpr float kSouthRow = 351.0f;
constexpr House kHouses[] = {
    {"house_a_01.dff", 230, kNorthRow, 0},
    {"house_b_01.dff", 251.5f, kNorthRow, 0},
    {"house_b_01.dff", 260.0f, kNorthRow, 0},  // built onto its neighbour
    {"house_kp_01.DFF", 281, kNorthRow, 0},
    {"house_a_01d1.dff", 302, kNorthRow, 0},
    {"house_b_01d1.dff", 238, kSouthRow, kPi},
    {"house_a_01.dff", 262, kSouthRow, kPi},
    {"house_a_01d2.dff", 287, kSouthRow, kPi},
    {"house_b_01.dff", 311, kSouthRow, kPi},
    {"house_a_01.dff", 241.25f, 481.25f, 0.5f * kPi},  // the farmhouse in the walled yard
};
// Where the two houses built together meet.
constexpr float kPartyWallX = (251.5f + 260.0f) / 2;

// 0 <= Unit < 1 from a hash.
float Unit(int32_t a, int32_t b, uint32_t seed) { return static_cast<float>(DemoHash(a, b, seed) % 10000u) / 10000.0f; }

float StreamDistance(float x, float z) { return std::fabs(x - DemoValleyX(z)); }

bool NearHouse(float x, float z, float margin) {
  for (const House& h : kHouses) {
    const bool turned = std::fabs(std::sin(h.heading)) > 0.5f;
    const float hx = (turned ? kHouseHalfZ : kHouseHalfX) + margin;
    const float hz = (turned ? kHouseHalfX : kHouseHalfZ) + margin;
    if (std::fabs(x - h.x) < hx && std::fabs(z - h.z) < hz) return true;
  }
  return false;
}

// Free ground for a tree: off the road, the houses, the stream and the pond.
bool FreeGround(float x, float z) {
  if (x < 4 || z < 4 || x > kMapEdge || z > kMapEdge) return false;
  if (std::fabs(z - kDemoRoadZ) < 7.0f) return false;
  if (StreamDistance(x, z) < 14.0f) return false;
  if (NearHouse(x, z, 3.0f)) return false;
  // The pond and the farmyard's wall.
  if (std::hypot(x - DemoValleyX(560.0f), z - 560.0f) < 46.0f) return false;
  return true;
}

void AddTree(std::vector<TreeEntryData>& trees, float x, float z, int32_t type) {
  if (FreeGround(x, z)) trees.push_back(TreeEntryData{x, z, type, 1.0f});
}

// A wood round (cx, cz): trees on a jittered lattice, `core` kinds in its
// middle and `edge` kinds round it.
void Wood(std::vector<TreeEntryData>& trees, float cx, float cz, float radius, float spacing,
          const std::vector<int32_t>& core, const std::vector<int32_t>& edge, uint32_t seed) {
  const auto n = static_cast<int32_t>(radius / spacing);
  for (int32_t i = -n; i <= n; ++i) {
    for (int32_t j = -n; j <= n; ++j) {
      const float x = cx + spacing * (static_cast<float>(i) + Unit(i, j, seed) - 0.5f);
      const float z = cz + spacing * (static_cast<float>(j) + Unit(j, i, seed + 1) - 0.5f);
      const float d = std::hypot(x - cx, z - cz);
      if (d > radius) continue;
      const std::vector<int32_t>& kinds = d < 0.45f * radius ? core : edge;
      AddTree(trees, x, z, kinds[DemoHash(i, j, seed + 2) % kinds.size()]);
    }
  }
}

}  // namespace

std::vector<PlacedObjectData> DemoBuildings() {
  std::vector<PlacedObjectData> houses;
  for (const House& h : kHouses) {
    PlacedObjectData o;
    o.name = std::string("models\\") + h.file;
    o.heading = h.heading;
    o.x = h.x;
    o.z = h.z;
    // The reader raises a building by 0.36: its floor stands on the ground.
    o.y = DemoHeight(h.x, h.z) - 0.3f;
    houses.push_back(o);
  }
  return houses;
}

int32_t DemoHouseGroundAt(float x, float z) {
  if (!NearHouse(x, z, 0.0f)) return -1;
  if (std::fabs(x - kPartyWallX) < kDemoCellSize / 2 && std::fabs(z - kNorthRow) < kHouseHalfZ) return kPartyWall;
  return kHouseGround;
}

std::vector<TreeEntryData> DemoTrees() {
  std::vector<TreeEntryData> trees;
  // The two copses of the element grid: oaks and maples round dense firs.
  Wood(trees, 250, 180, 30, 5.5f, {7, 8, 9}, {0, 1, 2, 3, 4}, 11);
  Wood(trees, 470, 600, 25, 5.5f, {7, 9, 10}, {0, 2, 3, 4, 18}, 12);
  // A fir wood on the western hill's northern slope.
  Wood(trees, 110, 630, 55, 7.0f, {7, 8, 9, 10}, {7, 8, 9, 10, 0}, 13);
  // The orchard west of the farmyard: apple trees in rows.
  for (int32_t row = 0; row < 6; ++row) {
    for (int32_t column = 0; column < 5; ++column) {
      AddTree(trees, 172.0f + 9.0f * static_cast<float>(column), 448.0f + 10.0f * static_cast<float>(row),
              (row + column) % 2 == 0 ? 5 : 6);
    }
  }
  // Poplars along the road, away from the village and the ford.
  for (float x = 40.0f; x < 700.0f; x += 18.0f) {
    if ((x > 205.0f && x < 335.0f) || StreamDistance(x, kDemoRoadZ) < 30.0f) continue;
    AddTree(trees, x, kDemoRoadZ - 9.0f, x < 400.0f ? 11 : 12);
    AddTree(trees, x + 9.0f, kDemoRoadZ + 9.0f, x < 400.0f ? 12 : 11);
  }
  // Gardens: bushes round the houses, a shrubby tree behind each.
  int32_t n = 0;
  for (const PlacedObjectData& h : DemoBuildings()) {
    const float behind = h.z > kDemoRoadZ ? 1.0f : -1.0f;
    for (int32_t k = 0; k < 4; ++k) {
      AddTree(trees, h.x - 6.0f + 4.0f * static_cast<float>(k), h.z + behind * 8.5f, 13 + (n + k) % 5);
    }
    AddTree(trees, h.x + 7.0f, h.z + behind * 13.0f, 18);
    ++n;
  }
  // Shell-torn trees round the minefield and barbed wire along its edges.
  for (int32_t i = 0; i < 14; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / 14.0f;
    AddTree(trees, 620.0f + 34.0f * std::cos(a), 265.0f + 26.0f * std::sin(a), 19 + i % 5);
  }
  for (float x = 600.0f; x <= 640.0f; x += 4.8f) {
    AddTree(trees, x, 248.0f, 24);
    AddTree(trees, x, 282.0f, 24);
  }
  for (float z = 252.8f; z < 282.0f; z += 4.8f) {
    AddTree(trees, 598.0f, z, 24);
    AddTree(trees, 642.0f, z, 24);
  }
  // Reeds and flowers along the stream's banks.
  for (float z = 20.0f; z < 700.0f; z += 12.0f) {
    for (float side : {-1.0f, 1.0f}) {
      const auto zi = static_cast<int32_t>(z);
      const float x = DemoValleyX(z) + side * (15.0f + 5.0f * Unit(zi, side > 0, 21));
      AddTree(trees, x, z,
              DemoHash(zi, side > 0, 22) % 3 == 0 ? 30 + static_cast<int32_t>(DemoHash(zi, 1, 23) % 4) : 34 + zi % 2);
    }
  }
  // Lone shrubs and grass clusters over the meadows and fields.
  for (int32_t i = 0; i < 60; ++i) AddTree(trees, 20.0f + 680.0f * Unit(i, 0, 31), 20.0f + 680.0f * Unit(i, 1, 31), 25);
  for (int32_t i = 0; i < 260; ++i) {
    AddTree(trees, 20.0f + 680.0f * Unit(i, 0, 41), 20.0f + 680.0f * Unit(i, 1, 41), 26 + i % 4);
  }
  return trees;
}

// A location is worth 4 points (a major one, drawn with the large flag) or
// 2 (a minor one): the maps draw a flag for these two values only.
std::vector<DemoVictoryLocation> DemoVictoryLocations() {
  return {
      {27, 36, 4, "village"},       // the road through the village
      {41, 36, 2, "ford"},          // the road on the stream's eastern bank
      {24, 46, 2, "farm"},          // the walled farmyard
      {17, 54, 2, "western hill"},  // the top of the western hill
      {56, 17, 2, "eastern hill"},  // the top of the eastern hill
  };
}

void WriteDemoVillage(WorldFileWriter& w) {
  WriteTreeChunk(w, DemoTrees());
  WritePlacedObjectsChunk(w, kBuildingsChunk, DemoBuildings());
}

}  // namespace demodata
