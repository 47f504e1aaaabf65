// The jump map's pictures: the map of each demo world (drawn from its
// ground: heights shaded, fields, the valley's stream, the road, the
// village's houses, woods, hedges and the farmyard's wall), its frame, the three
// group dots, the three minor victory-location flags and the camera arrow.
// Colour-keyed pictures use black as transparent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoMapPicture.h"
#include "tools/demodata/DemoWorld.h"
#include "world/GridFrame.h"

namespace demodata {

namespace {

// The map's grain for trees: a square of this many units is wooded when a
// tree of the woods, the orchard or the road's poplars stands in it.
constexpr float kTreeSquare = 4.0f;
constexpr int32_t kTreeSquares = 180;
// Tree kinds 0-12 are the trees proper; the higher kinds are bushes,
// shattered trees, wire, reeds, flowers and grass.
constexpr int32_t kLastTreeKind = 12;

bool Wooded(float x, float z) {
  static const std::vector<bool> squares = [] {
    std::vector<bool> wooded(static_cast<size_t>(kTreeSquares) * kTreeSquares, false);
    for (const TreeEntryData& tree : DemoTrees()) {
      if (tree.type > kLastTreeKind) continue;
      const auto column = static_cast<int32_t>(tree.x / kTreeSquare);
      const auto row = static_cast<int32_t>(tree.z / kTreeSquare);
      if (column < 0 || row < 0 || column >= kTreeSquares || row >= kTreeSquares) continue;
      wooded[static_cast<size_t>(row) * kTreeSquares + column] = true;
    }
    return wooded;
  }();
  const auto column = static_cast<int32_t>(x / kTreeSquare);
  const auto row = static_cast<int32_t>(z / kTreeSquare);
  if (column < 0 || row < 0 || column >= kTreeSquares || row >= kTreeSquares) return false;
  return squares[static_cast<size_t>(row) * kTreeSquares + column];
}

// The colour of the divider line that (x, z) lies on, if any: wide enough
// to show as a line of pixels on the smallest map.
bool OnDivider(float x, float z, Rgb* colour) {
  static const std::vector<DividerData> dividers = DemoDividers();
  constexpr float kHalfWidth = 2.2f;
  for (const DividerData& d : dividers) {
    for (size_t i = 1; i < d.points.size(); ++i) {
      const float ax = d.points[i - 1][0], az = d.points[i - 1][2];
      const float bx = d.points[i][0], bz = d.points[i][2];
      const float dx = bx - ax, dz = bz - az;
      const float t = std::clamp(((x - ax) * dx + (z - az) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
      if (std::hypot(x - (ax + t * dx), z - (az + t * dz)) > kHalfWidth) continue;
      if (d.texture.rfind("stone", 0) == 0) {
        *colour = Rgb{125, 122, 115};
      } else if (d.texture.rfind("fence", 0) == 0) {
        *colour = Rgb{115, 85, 50};
      } else {
        *colour = Rgb{35, 75, 30};
      }
      return true;
    }
  }
  return false;
}

}  // namespace

Rgb DemoMapColour(float x, float z) {
  // What stands on the ground first: houses, water, walls and trees are
  // drawn flat, so that the village, the ford and the farm read at a glance.
  const uint8_t ground = DemoElementAt(x, z);
  if (ground == kHouseGround || ground == kPartyWall) return Rgb{150, 62, 42};
  if (ground == kDeepWater) return Rgb{45, 80, 165};
  if (ground == kShallowWater) return Rgb{85, 125, 200};
  Rgb line{};
  if (OnDivider(x, z, &line)) return line;
  Rgb base{80, 120, 60};
  if (ground == kDirtRoad) {
    base = Rgb{190, 170, 125};
  } else if (ground == kDenseWoods) {
    base = Rgb{25, 65, 28};
  } else if (ground == kLightWoods || Wooded(x, z)) {
    base = Rgb{40, 88, 38};
  } else if (ground == kMarsh) {
    base = Rgb{95, 125, 100};
  } else if (ground == kMinefield) {
    base = Rgb{150, 110, 80};
  } else if (ground == kHedge) {
    base = Rgb{35, 75, 30};
  } else if (ground == kWheatField) {
    base = Rgb{170, 160, 80};
  } else if (ground == kOpenGround) {
    base = Rgb{88, 124, 64};
  }
  const float lift = std::clamp(DemoHeight(x, z) * 1.5f, -40.0f, 60.0f);
  auto shade = [lift](uint8_t c) { return static_cast<uint8_t>(std::clamp(c + lift, 0.0f, 255.0f)); };
  return Rgb{shade(base.r), shade(base.g), shade(base.b)};
}

namespace {

constexpr int32_t kJumpMapSize = 180;

// The map picture: pixel (px, pz) shows world (px, pz) scaled to the world's
// extent, so the picture unturned matches rotation 0.
bool WriteJumpMap(const InstallDir& dir, const std::string& path) {
  const float extent = GridFrameRecord::kTileSize * kDemoTiles;
  return WriteBmp(dir, path, kJumpMapSize, kJumpMapSize, [extent](int32_t x, int32_t y) {
    const float scale = extent / static_cast<float>(kJumpMapSize);
    return DemoMapColour((static_cast<float>(x) + 0.5f) * scale, (static_cast<float>(y) + 0.5f) * scale);
  });
}

bool WriteSolid(const InstallDir& dir, const char* path, int32_t w, int32_t h, Rgb colour) {
  return WriteBmp(dir, path, w, h, [colour](int32_t, int32_t) { return colour; });
}

// A pennant on a pole, 12 x 12, on black.
bool WritePennant(const InstallDir& dir, const char* path, Rgb colour) {
  return WriteBmp(dir, path, 12, 12, [colour](int32_t x, int32_t y) {
    if (x == 2) return Rgb{40, 30, 20};
    if (x > 2 && y < 7 && x - 2 <= 7 - std::abs(y - 3) * 2) return colour;
    return Rgb{0, 0, 0};
  });
}

}  // namespace

bool WriteJumpMapBitmaps(const InstallDir& dir) {
  bool ok = WriteJumpMap(dir, std::string("menus/JumpMaps/") + kDemoWorldName + "_jump.bmp");
  ok = WriteJumpMap(dir, std::string("menus/JumpMaps/") + kDemoWorld2Name + "_jump.bmp") && ok;
  // The frame: 200 x 200 around the 180 x 180 map, dark olive.
  ok = WriteBmp(dir, "menus/common/jmapframe.bmp", 200, 200,
                [](int32_t x, int32_t y) {
                  const bool edge = x < 3 || y < 3 || x >= 197 || y >= 197;
                  return edge ? Rgb{20, 25, 10} : Rgb{70, 80, 40};
                }) &&
       ok;
  ok = WriteSolid(dir, "menus/Gizmos/Blue_Dot.bmp", 4, 4, Rgb{40, 90, 255}) && ok;
  ok = WriteSolid(dir, "menus/Gizmos/Red_Dot.bmp", 4, 4, Rgb{230, 30, 30}) && ok;
  ok = WriteSolid(dir, "menus/Gizmos/Yellow_Dot.bmp", 4, 4, Rgb{255, 230, 40}) && ok;
  ok = WritePennant(dir, "menus/Gizmos/Allied_VL_Minor.bmp", Rgb{60, 110, 220}) && ok;
  ok = WritePennant(dir, "menus/Gizmos/Axis_VL_Minor.bmp", Rgb{200, 40, 40}) && ok;
  ok = WritePennant(dir, "menus/Gizmos/Neutral_VL_Minor.bmp", Rgb{230, 230, 230}) && ok;
  // The camera arrow: its point in the top-right corner, the view running
  // down the diagonal to the bottom left.
  ok = WriteBmp(dir, "menus/Gizmos/Camera_Arrow1.bmp", 16, 16,
                [](int32_t x, int32_t y) {
                  const int32_t along = (15 - x) + y;  // 0 at the top-right corner
                  const int32_t across = std::abs((15 - x) - y);
                  return along < 16 && across <= along / 3 + 1 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
                }) &&
       ok;
  return ok;
}

}  // namespace demodata
