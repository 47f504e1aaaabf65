// The jump map's pictures: the map of each demo world (drawn from its
// ground: heights shaded, fields, the valley's stream), its frame, the three
// group dots, the three minor victory-location flags and the camera arrow.
// Colour-keyed pictures use black as transparent.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoMapPicture.h"
#include "tools/demodata/DemoWorld.h"
#include "world/GridFrame.h"

namespace demodata {

Rgb DemoMapColour(float x, float z) {
  if (std::fabs(x - DemoValleyX(z)) < 6.0f) return Rgb{50, 90, 170};
  const int32_t column = std::clamp(static_cast<int32_t>(x / GridFrameRecord::kTileSize), 0, kDemoTiles - 1);
  const int32_t row = std::clamp(static_cast<int32_t>(z / GridFrameRecord::kTileSize), 0, kDemoTiles - 1);
  Rgb base = DemoFieldTile(column, row) ? Rgb{170, 160, 80} : Rgb{80, 120, 60};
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
