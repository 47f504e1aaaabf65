// The battle screen's pictures, plain framed boxes: the toolbar (four 20 x
// 20 cells) with the switches' "off" pictures, the message window, the
// in-battle briefing's parchment, the surrender box and the small square
// button the pop-ups share.
#include <cstdint>

#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

namespace {

// A filled box with a two-pixel frame.
bool WriteBox(const InstallDir& dir, const char* path, int32_t w, int32_t h, Rgb fill, Rgb frame) {
  return WriteBmp(dir, path, w, h, [=](int32_t x, int32_t y) {
    const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
    return edge ? frame : fill;
  });
}

}  // namespace

bool WriteBattleScreenBitmaps(const InstallDir& dir) {
  bool ok = true;
  const Rgb parchment{222, 206, 164};
  const Rgb olive{70, 80, 40};
  // The toolbar: one coloured cell per switch, lit.
  ok = WriteBmp(dir, "menus/InGame/Toolbar_TAVO.bmp", 80, 20,
                [](int32_t x, int32_t y) {
                  const int32_t cell = x / 20;
                  const int32_t cx = x % 20;
                  if (cx < 2 || cx > 17 || y < 2 || y > 17) return Rgb{30, 35, 20};
                  constexpr Rgb kCells[4] = {{90, 160, 60}, {60, 120, 180}, {200, 170, 60}, {170, 80, 60}};
                  return kCells[cell];
                }) &&
       ok;
  const char* const offPictures[4] = {"menus/Gizmos/UI_Off.bmp", "menus/Gizmos/JumpMap_Off.bmp",
                                      "menus/Gizmos/Messaging_Off.bmp", "menus/Gizmos/Toolbar_Off.bmp"};
  for (const char* path : offPictures) ok = WriteBox(dir, path, 20, 20, Rgb{80, 80, 80}, Rgb{30, 35, 20}) && ok;
  ok = WriteBox(dir, "menus/InGame/Message_Window.bmp", 314, 118, parchment, olive) && ok;
  ok = WriteBox(dir, "menus/common/Briefing_InGame_TAVO.bmp", 522, 250, parchment, olive) && ok;
  ok = WriteBox(dir, "menus/common/Surrender_Box_TAVO.bmp", 200, 100, parchment, olive) && ok;
  ok = WriteBox(dir, "menus/Gizmos/Editor_But_2.bmp", 18, 19, Rgb{150, 40, 30}, Rgb{40, 20, 10}) && ok;
  return ok;
}

}  // namespace demodata
