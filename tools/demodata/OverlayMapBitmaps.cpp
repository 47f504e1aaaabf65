// The orders menu's and the overlay map's pictures: the menu's column of
// nine labelled orders with each button's pressed and unavailable pictures,
// the overlay map's frame, the group icons of both sides and the selection
// frame around an icon. The overlay's map itself is the world's map picture
// the editor shares. Colour-keyed pictures use black as transparent.
#include <cstdint>
#include <string>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

namespace {

constexpr Rgb kMenuFill{70, 78, 48};
constexpr Rgb kMenuInk{220, 210, 170};
constexpr Rgb kMenuEdge{25, 28, 15};
constexpr Rgb kPressedFill{214, 180, 40};
constexpr Rgb kPressedInk{30, 30, 30};
constexpr Rgb kUnavailableFill{90, 90, 90};
constexpr Rgb kUnavailableInk{150, 150, 150};

constexpr int32_t kMenuWidth = 65;
constexpr int32_t kMenuHeight = 141;
constexpr int32_t kButtonWidth = 61;

// The buttons top to bottom: picture name, label, whether it has an
// unavailable picture.
struct MenuButton {
  const char* name;
  const char* label;
  bool unavailable;
};
constexpr MenuButton kMenuButtons[] = {
    {"Assault", "ASSAULT", true}, {"March", "MARCH", true},    {"Caution", "CAUTION", true},
    {"Defend", "DEFEND", false},  {"Ambush", "AMBUSH", false}, {"Hide", "HIDE", false},
    {"Smoke", "SMOKE", true},     {"Fire", "FIRE", true},      {"deploy", "DEPLOY", true},
};

int32_t ButtonTop(int32_t i) { return i == 8 ? 122 : 2 + 15 * i; }
int32_t ButtonHeight(int32_t i) { return i == 8 ? 16 : 15; }

bool WriteButton(const InstallDir& dir, const std::string& relative, int32_t h, const char* label, Rgb fill, Rgb ink) {
  Canvas c(kButtonWidth, h, fill);
  c.Frame(0, 0, kButtonWidth, h, kMenuEdge);
  c.CentredText(kButtonWidth / 2, (h - 10) / 2, label, 2, ink);
  return c.Write(dir, relative);
}

bool WriteOrdersMenu(const InstallDir& dir) {
  Canvas menu(kMenuWidth, kMenuHeight, kMenuFill);
  menu.Frame(0, 0, kMenuWidth, kMenuHeight, kMenuEdge);
  bool ok = true;
  for (int32_t i = 0; i < 9; ++i) {
    const MenuButton& b = kMenuButtons[i];
    const int32_t top = ButtonTop(i);
    const int32_t h = ButtonHeight(i);
    menu.Frame(0, top, kButtonWidth, top + h, kMenuEdge);
    menu.CentredText(kButtonWidth / 2, top + (h - 10) / 2, b.label, 2, kMenuInk);
    const std::string stem = std::string("menus/OrdersMenu/OM_") + b.name;
    ok = WriteButton(dir, stem + "_1.bmp", h, b.label, kPressedFill, kPressedInk) && ok;
    if (b.unavailable) ok = WriteButton(dir, stem + "_No.bmp", h, b.label, kUnavailableFill, kUnavailableInk) && ok;
  }
  return menu.Write(dir, "menus/OrdersMenu/OrdersMenu.bmp") && ok;
}

// A group icon, 38 x 31: a unit box in the side's colour with its letters.
bool WriteLetteredGroupIcon(const InstallDir& dir, const std::string& relative, Rgb fill, const char* letters) {
  Canvas c(38, 31, fill);
  c.Frame(0, 0, 38, 31, kMenuEdge, 2);
  c.CentredText(19, 8, letters, 3, Rgb{240, 240, 230});
  return c.Write(dir, relative);
}

}  // namespace

bool WriteOverlayMapBitmaps(const InstallDir& dir) {
  bool ok = WriteOrdersMenu(dir);
  // The overlay's frame: 550 x 550 around the 533 x 533 map.
  Canvas frame(550, 550, Rgb{70, 80, 40});
  frame.Frame(0, 0, 550, 550, Rgb{20, 25, 10}, 3);
  ok = frame.Write(dir, "menus/common/mapframe.bmp") && ok;
  // The demo groups' types all show icon 0.
  ok = WriteLetteredGroupIcon(dir, "menus/USGroupIcons/0.bmp", Rgb{50, 90, 200}, "US") && ok;
  ok = WriteLetteredGroupIcon(dir, "menus/GEGroupIcons/0.bmp", Rgb{120, 120, 110}, "GE") && ok;
  // The selection frame around an icon: a yellow rim on black.
  ok = WriteBmp(dir, "menus/InGame/Selector.bmp", 38, 31,
                [](int32_t x, int32_t y) {
                  const bool rim = x < 2 || y < 2 || x >= 36 || y >= 29;
                  return rim ? Rgb{255, 230, 40} : Rgb{0, 0, 0};
                }) &&
       ok;
  return ok;
}

}  // namespace demodata
