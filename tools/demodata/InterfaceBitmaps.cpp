// The interface pictures and the textures loaded through the program's own
// texture loader: the fade overlay, the mouse cursor, a two-tile picture, a
// texture with a MASK alpha companion and one with _MIP level companions.
// All are small uncompressed 24-bit .bmp files written by the kit's encoder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/demodata/BmpWriter.h"

namespace demodata {

namespace {

bool InsideCircle(int32_t x, int32_t y, int32_t size, int32_t radius) {
  const int32_t dx = 2 * x + 1 - size;
  const int32_t dy = 2 * y + 1 - size;
  return dx * dx + dy * dy <= 4 * radius * radius;
}

}  // namespace

bool WriteInterfaceBitmaps(const InstallDir& dir) {
  bool ok = true;
  // The screens' fade overlay, stretched over the whole screen.
  ok = WriteBmp(dir, "menus/common/blackfade.bmp", 16, 16, [](int32_t, int32_t) { return Rgb{0, 0, 0}; }) && ok;
  // The mouse cursor, drawn with black as the colour key: a light blade
  // along the diagonal with a darker edge.
  ok = WriteBmp(dir, "menus/bayonet_cursor.bmp", 32, 32,
                [](int32_t x, int32_t y) {
                  const int32_t d = x - y;
                  if (x < 30 && y < 30 && d >= -1 && d <= 1) return Rgb{220, 220, 230};
                  if (x < 30 && y < 30 && (d == 2 || d == -2)) return Rgb{90, 90, 100};
                  return Rgb{0, 0, 0};
                }) &&
       ok;
  // A 300 x 100 picture (two tiles): red on the left half, blue on the
  // right, a black 20 x 20 corner at the top left (transparent with the
  // colour key) and a white line at x 280.
  ok = WriteBmp(dir, "menus/DemoPanel.bmp", 300, 100,
                [](int32_t x, int32_t y) {
                  if (x < 20 && y < 20) return Rgb{0, 0, 0};
                  if (x == 280) return Rgb{255, 255, 255};
                  return x < 150 ? Rgb{200, 40, 40} : Rgb{40, 40, 200};
                }) &&
       ok;
  // A masked texture: orange, opaque on the left half of its mask.
  ok = WriteBmp(dir, "textures/effects/DemoGlow.bmp", 64, 32, [](int32_t, int32_t) { return Rgb{255, 200, 0}; }) && ok;
  ok = WriteBmp(dir, "textures/effects/DemoGlowMASK.bmp", 64, 32,
                [](int32_t x, int32_t) {
                  return x < 32 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
                }) &&
       ok;
  // A tree texture with a round mask and two mip levels.
  ok = WriteBmp(dir, "textures/Trees/DemoTree.bmp", 64, 64,
                [](int32_t x, int32_t y) {
                  return Rgb{30, static_cast<uint8_t>(100 + (x + y) % 60), 30};
                }) &&
       ok;
  ok = WriteBmp(dir, "textures/Trees/DemoTreeMASK.bmp", 64, 64,
                [](int32_t x, int32_t y) {
                  return InsideCircle(x, y, 64, 28) ? Rgb{255, 0, 0} : Rgb{0, 0, 0};
                }) &&
       ok;
  ok = WriteBmp(dir, "textures/Trees/DemoTree_MIP2.bmp", 32, 32,
                [](int32_t, int32_t) {
                  return Rgb{30, 130, 30};
                }) &&
       ok;
  ok = WriteBmp(dir, "textures/Trees/DemoTree_MIP3.bmp", 16, 16,
                [](int32_t, int32_t) {
                  return Rgb{30, 120, 30};
                }) &&
       ok;
  return ok;
}

}  // namespace demodata
