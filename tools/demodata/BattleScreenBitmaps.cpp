// The battle screen's pictures, plain framed boxes: the toolbar (four 20 x
// 20 cells) with the switches' "off" pictures, the message window, the
// in-battle briefing's parchment, the surrender box and the small square
// button the pop-ups share.
#include <cstdint>

#include "tools/demodata/BlockCanvas.h"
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
  // The toolbar: one coloured cell per switch, lit, each with the letter of
  // its key (U the panel, J the jump map, I the message window, O the
  // orders menu); the "off" pictures carry the same letters, greyed.
  const char* const keys[4] = {"U", "J", "I", "O"};
  {
    Canvas toolbar = Canvas::FromPixels(80, 20, [](int32_t x, int32_t y) {
      const int32_t cell = x / 20;
      const int32_t cx = x % 20;
      if (cx < 2 || cx > 17 || y < 2 || y > 17) return Rgb{30, 35, 20};
      constexpr Rgb kCells[4] = {{90, 160, 60}, {60, 120, 180}, {200, 170, 60}, {170, 80, 60}};
      return kCells[cell];
    });
    for (int32_t i = 0; i < 4; ++i) toolbar.CentredText(20 * i + 10, 5, keys[i], 2, Rgb{250, 250, 240});
    ok = toolbar.Write(dir, "menus/InGame/Toolbar_TAVO.bmp") && ok;
  }
  const char* const offPictures[4] = {"menus/Gizmos/UI_Off.bmp", "menus/Gizmos/JumpMap_Off.bmp",
                                      "menus/Gizmos/Messaging_Off.bmp", "menus/Gizmos/Toolbar_Off.bmp"};
  for (int32_t i = 0; i < 4; ++i) {
    Canvas off(20, 20, Rgb{80, 80, 80});
    off.Frame(0, 0, 20, 20, Rgb{30, 35, 20}, 2);
    off.CentredText(10, 5, keys[i], 2, Rgb{160, 160, 160});
    ok = off.Write(dir, offPictures[i]) && ok;
  }
  ok = WriteBox(dir, "menus/InGame/Message_Window.bmp", 314, 118, parchment, olive) && ok;
  const Rgb ink{30, 30, 30};
  {
    // The briefing's close button sits at (434, 218) of its picture: its
    // word beside it.
    Canvas c(522, 250, parchment);
    c.Frame(0, 0, 522, 250, olive, 2);
    c.Text(23, 222, "BRIEFING", 2, olive);
    c.Text(380, 222, "CLOSE", 2, ink);
    ok = c.Write(dir, "menus/common/Briefing_InGame_TAVO.bmp") && ok;
  }
  {
    // The surrender question; its buttons sit at (34, 69) and (146, 69),
    // each with its words beside it.
    Canvas c(200, 100, parchment);
    c.Frame(0, 0, 200, 100, olive, 2);
    c.CentredText(100, 10, "SURRENDER?", 3, ink);
    c.CentredText(100, 36, "LOSE THE BATTLE NOW", 2, ink);
    c.Text(56, 74, "NO", 2, ink);
    c.Text(120, 74, "YES", 2, ink);
    ok = c.Write(dir, "menus/common/Surrender_Box_TAVO.bmp") && ok;
  }
  // The small square button: the front end's pop-ups show it while it is
  // pressed, the battle's all the time; a raised red key whose words stand
  // beside it on each pop-up.
  ok = WriteBmp(dir, "menus/Gizmos/Editor_But_2.bmp", 18, 19,
                [](int32_t x, int32_t y) {
                  if (x == 0 || y == 0 || x == 17 || y == 18) return Rgb{40, 20, 10};
                  if (x == 1 || y == 1) return Rgb{230, 140, 120};
                  if (x == 16 || y == 17) return Rgb{90, 20, 15};
                  return Rgb{180, 45, 35};
                }) &&
       ok;
  return ok;
}

}  // namespace demodata
