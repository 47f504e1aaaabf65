// What stands on the demo world's land: its element grid and world objects.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

// The comparison is strict and cell centres lie 2.5 units apart, so the road takes four rows of
// cells, 143 to 146, with centres at z 358.75 to 366.25, each at most 3.75 from the middle.
constexpr float kRoadHalfWidth = 4.0f;

struct Copse {
  float x, z, radius;
};
constexpr Copse kCopses[] = {{250.0f, 180.0f, 30.0f}, {470.0f, 600.0f, 25.0f}};

}  // namespace

// The first test that matches wins, so the order is the rule for overlaps: houses cover
// everything, water cuts the road to make the ford, and the road crosses the marsh, which would
// otherwise break it on both banks.
uint8_t DemoElementAt(float x, float z) {
  if (const int32_t house = DemoHouseGroundAt(x, z); house >= 0) return static_cast<uint8_t>(house);
  const float stream = std::fabs(x - DemoValleyX(z));
  if (stream < 5.0f) return kDeepWater;
  if (stream < 11.0f) return kShallowWater;  // the road fords here
  if (std::fabs(z - kDemoRoadZ) < kRoadHalfWidth) return kDirtRoad;
  if (stream < 22.0f) return kMarsh;
  for (const Copse& c : kCopses) {
    const float d = std::hypot(x - c.x, z - c.z);
    // The core has to be tested before the full radius, which includes it. For the copse of radius
    // 30, woods are dense within 13.5 units and light from there to 30.
    if (d < 0.45f * c.radius) return kDenseWoods;
    if (d < c.radius) return kLightWoods;
  }
  if (z > 540.0f && z < 542.5f && x > 450.0f && x < 700.0f) return kHedge;  // one row of cells
  if (x > 600.0f && x < 640.0f && z > 250.0f && z < 280.0f) return kMinefield;
  // The cast drops the fraction toward zero, which finds the right tile only for coordinates that
  // are not negative.
  const auto column = static_cast<int32_t>(x / kLandTileSize);
  const auto row = static_cast<int32_t>(z / kLandTileSize);
  if (DemoFieldTile(column, row)) return kWheatField;
  // Meadow: grass in broad patches over open ground.
  return std::sin(x / 23.0f) + std::cos(z / 31.0f) > 0.3f ? kGrass : kOpenGround;
}

namespace {

PlacedObjectData OnGround(const std::string& file, float x, float z, float heading) {
  PlacedObjectData o;
  o.name = "models\\" + file;
  o.heading = heading;
  o.x = x;
  // The world-object reader lowers every object by a tenth of a unit.
  o.y = DemoHeight(x, z) + 0.1f;
  o.z = z;
  return o;
}

}  // namespace

ElementGridData DemoElementGrid() { return DemoElementGrid(kDemoElementCells); }

ElementGridData DemoElementGrid(int32_t cells) {
  ElementGridData grid;
  grid.width = grid.depth = cells;
  grid.cells.resize(static_cast<size_t>(cells) * static_cast<size_t>(cells));
  for (int32_t row = 0; row < cells; ++row) {
    for (int32_t column = 0; column < cells; ++column) {
      // Each cell is sampled at its centre: column 0 at 1.25, column 287 at 718.75. The spacing
      // doesn't depend on the grid's size, so a smaller grid holds the same types as that corner
      // of the full one.
      const float x = kDemoCellSize * (static_cast<float>(column) + 0.5f);
      const float z = kDemoCellSize * (static_cast<float>(row) + 0.5f);
      grid.cells[static_cast<size_t>(row) * cells + column].type = DemoElementAt(x, z);
    }
  }
  return grid;
}

std::vector<PlacedObjectData> DemoWorldObjects() {
  std::vector<PlacedObjectData> objects;
  // Trees around each copse's centre, oaks and firs in turn.
  int32_t n = 0;
  for (const Copse& c : kCopses) {
    for (int32_t k = 0; k < 5; ++k) {
      // The first tree stands at the centre, the other four on a ring at 0.55 of the radius, just
      // outside the dense core.
      const float angle = 1.3f * static_cast<float>(k) + c.x * 0.01f;
      const float r = (k == 0 ? 0.0f : 0.55f) * c.radius;
      const char* file = n % 2 == 0 ? "tree_oak.dff" : "tree_fir.dff";
      objects.push_back(
          OnGround(file, c.x + r * std::cos(angle), c.z + r * std::sin(angle), 0.7f * static_cast<float>(n)));
      ++n;
    }
  }
  // Crates by the road, east of the ford.
  const float ford = DemoValleyX(kDemoRoadZ);
  objects.push_back(OnGround("crate.dff", ford + 40.0f, kDemoRoadZ + 6.0f, 0.0f));
  objects.push_back(OnGround("crate.dff", ford + 41.5f, kDemoRoadZ + 7.5f, 0.4f));
  objects.push_back(OnGround("crate.dff", ford + 39.0f, kDemoRoadZ + 8.0f, 1.2f));
  return objects;
}

std::vector<PlacedObjectData> DemoWorldObjects(float extent) {
  std::vector<PlacedObjectData> inside;
  // With an extent of 360 only the first copse's five trees remain, as the crates begin at z
  // 368.5.
  for (const PlacedObjectData& o : DemoWorldObjects()) {
    if (o.x < extent && o.z < extent) inside.push_back(o);
  }
  return inside;
}

void WriteDemoElementGrid(WorldFileWriter& w) { WriteElementGridChunk(w, DemoElementGrid()); }

void WriteDemoWorldObjects(WorldFileWriter& w) { WritePlacedObjectsChunk(w, kWorldObjectsChunk, DemoWorldObjects()); }

}  // namespace demodata
