// The battle panel's pictures: the bar itself with the normal look of its
// buttons, the buttons' pressed looks, the group and soldier monitors with
// their lights, bars and icons, the selection frames, the group icons of
// both sides, the rank insignia and the weapon pictures. Flat colours and
// simple shapes; colour-keyed pictures use black as transparent.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ScreenColours.h"

namespace demodata {

namespace {

constexpr Rgb kPanelOlive{60, 66, 40};
constexpr Rgb kDarkOlive{36, 40, 24};
constexpr Rgb kParchment{214, 200, 160};
constexpr Rgb kYellow{240, 210, 40};

// A rectangle of one colour; later ones lie over earlier ones.
struct Patch {
  int32_t left, top, right, bottom;
  Rgb colour;
};

Canvas Patches(int32_t w, int32_t h, Rgb fill, const std::vector<Patch>& patches) {
  return Canvas::FromPixels(w, h, [&fill, &patches](int32_t x, int32_t y) {
    Rgb colour = fill;
    for (const Patch& p : patches) {
      if (x >= p.left && x < p.right && y >= p.top && y < p.bottom) colour = p.colour;
    }
    return colour;
  });
}

bool WritePatches(const InstallDir& dir, const std::string& path, int32_t w, int32_t h, Rgb fill,
                  const std::vector<Patch>& patches) {
  return Patches(w, h, fill, patches).Write(dir, path);
}

// One or two words centred in a button's box, one above the other.
void CentreWords(Canvas& c, int32_t left, int32_t top, int32_t right, int32_t bottom, const char* first,
                 const char* second, Rgb ink) {
  const int32_t cx = (left + right) / 2;
  const int32_t cy = (top + bottom) / 2;
  if (!second) {
    c.CentredText(cx, cy - 2, first, 1, ink);
    return;
  }
  c.CentredText(cx, cy - 6, first, 1, ink);
  c.CentredText(cx, cy + 1, second, 1, ink);
}

// The panel's buttons by their boxes relative to the panel's top, with
// their words (on the panel, which shows them in their normal look, and on
// their pictures).
struct PanelButton {
  int32_t left, top, right, bottom;
  const char* first;
  const char* second;
};
const PanelButton kStartButton{452, 80, 482, 113, "START", nullptr};
const PanelButton kMapButton{482, 80, 512, 113, "MAP", nullptr};
const PanelButton kBriefButton{512, 80, 542, 113, "BRIEF", nullptr};
const PanelButton kSurrenderButton{542, 80, 572, 113, "GIVE", "UP"};
const PanelButton kAirButton{460, 118, 493, 146, "AIR", nullptr};
const PanelButton kArtilleryButton{495, 118, 528, 146, "ARTY", nullptr};
const PanelButton kNavalButton{532, 118, 565, 146, "NAVY", nullptr};

void CentreWords(Canvas& c, const PanelButton& b, Rgb ink) {
  CentreWords(c, b.left, b.top, b.right, b.bottom, b.first, b.second, ink);
}

// A button's own picture of w x h with its words.
bool WriteButtonPicture(const InstallDir& dir, const std::string& path, int32_t w, int32_t h, Rgb colour,
                        const PanelButton& b, Rgb ink) {
  Canvas c = Patches(w, h, kDarkOlive, {{1, 1, w - 1, h - 1, colour}});
  CentreWords(c, 0, 0, w, h, b.first, b.second, ink);
  return c.Write(dir, path);
}

// A solid picture with a one-pixel darker rim.
bool WriteRimmed(const InstallDir& dir, const std::string& path, int32_t w, int32_t h, Rgb colour) {
  return WritePatches(dir, path, w, h, kDarkOlive, {{1, 1, w - 1, h - 1, colour}});
}

// A frame `width` pixels wide around a transparent inside.
bool WriteFrame(const InstallDir& dir, const std::string& path, int32_t w, int32_t h, Rgb colour, int32_t width) {
  return WritePatches(dir, path, w, h, colour, {{width, width, w - width, h - width, kBlack}});
}

bool WritePanel(const InstallDir& dir) {
  // Relative to the panel's top (619): the two monitor banks, the caption
  // and clock plate, and the normal look of the buttons; the support
  // buttons are drawn unavailable (their pictures show them available).
  Canvas panel = Patches(1024, 149, kPanelOlive,
                         {{0, 0, 1024, 2, kDarkOlive},
                          {4, 7, 440, 146, kDarkOlive},
                          {586, 7, 1022, 146, kDarkOlive},
                          {448, 8, 578, 78, kParchment},
                          {452, 80, 482, 113, Rgb{60, 110, 50}},
                          {482, 80, 512, 113, Rgb{50, 80, 130}},
                          {512, 80, 542, 113, Rgb{120, 90, 50}},
                          {542, 80, 572, 113, Rgb{130, 50, 40}},
                          {458, 116, 567, 148, Rgb{90, 90, 90}},
                          {460, 118, 493, 146, Rgb{70, 70, 70}},
                          {495, 118, 528, 146, Rgb{70, 70, 70}},
                          {532, 118, 565, 146, Rgb{70, 70, 70}}});
  for (const PanelButton* b : {&kStartButton, &kMapButton, &kBriefButton, &kSurrenderButton}) {
    CentreWords(panel, *b, kParchment);
  }
  for (const PanelButton* b : {&kAirButton, &kArtilleryButton, &kNavalButton})
    CentreWords(panel, *b, Rgb{150, 150, 150});
  return panel.Write(dir, "menus/InGame/InGameScreen.bmp");
}

bool WriteButtons(const InstallDir& dir) {
  bool ok =
      WriteButtonPicture(dir, "menus/Gizmos/Surrender_h.bmp", 30, 33, Rgb{230, 240, 240}, kSurrenderButton, kDarkOlive);
  ok = WriteButtonPicture(dir, "menus/Gizmos/Start_1.bmp", 30, 33, Rgb{120, 220, 90}, kStartButton, kDarkOlive) && ok;
  ok = WriteButtonPicture(dir, "menus/Gizmos/JumpMap_1.bmp", 30, 33, Rgb{110, 160, 240}, kMapButton, kDarkOlive) && ok;
  ok = WriteButtonPicture(dir, "menus/Gizmos/View_Brief.bmp", 30, 33, Rgb{220, 180, 100}, kBriefButton, kDarkOlive) &&
       ok;
  const struct {
    const char* path;
    Rgb colour;
    const PanelButton* button;
  } supports[3] = {{"menus/Gizmos/Support_Air_g.bmp", {110, 170, 230}, &kAirButton},
                   {"menus/Gizmos/Support_Artillery_g.bmp", {200, 120, 60}, &kArtilleryButton},
                   {"menus/Gizmos/Support_Naval_g.bmp", {60, 90, 170}, &kNavalButton}};
  for (const auto& s : supports) ok = WriteButtonPicture(dir, s.path, 37, 32, s.colour, *s.button, kDarkOlive) && ok;
  return ok;
}

bool WriteMonitors(const InstallDir& dir) {
  bool ok = WritePatches(dir, "menus/InGame/Group_Monitor.bmp", 83, 31, Rgb{24, 26, 16},
                         {{1, 1, 82, 30, Rgb{70, 78, 50}}, {1, 1, 38, 30, Rgb{50, 56, 34}}});
  ok = WritePatches(dir, "menus/InGame/Soldier_Monitor.bmp", 105, 43, Rgb{24, 26, 16},
                    {{1, 1, 104, 9, kParchment},
                     {9, 9, 104, 19, Rgb{50, 56, 34}},
                     {1, 19, 104, 34, Rgb{96, 104, 80}},
                     {1, 34, 104, 42, Rgb{30, 34, 22}}}) &&
       ok;
  ok = WriteFrame(dir, "menus/InGame/Selector.bmp", 38, 31, kYellow, 2) && ok;
  ok = WriteFrame(dir, "menus/InGame/Highlighter.bmp", 38, 31, Rgb{240, 240, 240}, 1) && ok;
  ok = WriteFrame(dir, "menus/InGame/Soldier_Selection.bmp", 111, 49, kYellow, 2) && ok;
  return ok;
}

bool WriteLights(const InstallDir& dir) {
  bool ok = true;
  const struct {
    const char* name;
    Rgb colour;
  } indicators[4] = {
      {"green", {60, 200, 60}}, {"orange", {240, 140, 30}}, {"red", {220, 30, 30}}, {"black", {10, 10, 10}}};
  for (const auto& i : indicators) {
    ok = WriteRimmed(dir, std::string("menus/Gizmos/") + i.name + "_ind.bmp", 6, 6, i.colour) && ok;
    ok = WriteRimmed(dir, std::string("menus/Gizmos/") + i.name + "_health.bmp", 39, 10, i.colour) && ok;
  }
  const struct {
    const char* name;
    Rgb colour;
  } orders[8] = {{"assault", {220, 60, 40}}, {"march", {60, 160, 60}},   {"caution", {200, 190, 60}},
                 {"defend", {60, 90, 200}},  {"ambush", {140, 60, 160}}, {"hide", {90, 120, 90}},
                 {"fire", {240, 120, 30}},   {"smoke", {180, 180, 180}}};
  for (const auto& o : orders) {
    ok = WritePatches(dir, std::string("menus/Gizmos/") + o.name + "_icon.bmp", 22, 9, kDarkOlive,
                      {{1, 1, 21, 8, o.colour}, {9, 3, 13, 6, kDarkOlive}}) &&
         ok;
  }
  const struct {
    const char* suffix;
    Rgb colour;
  } status[5] = {
      {"g", {60, 210, 60}}, {"y", {240, 220, 40}}, {"b", {50, 80, 210}}, {"r", {230, 40, 30}}, {"w", {245, 245, 245}}};
  for (const auto& s : status) {
    ok = WriteRimmed(dir, std::string("menus/Gizmos/status_light_") + s.suffix + ".bmp", 45, 10, s.colour) && ok;
  }
  ok = WritePatches(dir, "menus/Gizmos/Warning_1.bmp", 22, 9, kDarkOlive,
                    {{1, 1, 21, 8, Rgb{250, 60, 20}}, {10, 2, 12, 7, kYellow}}) &&
       ok;
  const struct {
    const char* name;
    Rgb colour;
  } morale[7] = {{"D-blue", {20, 40, 140}},   {"L-blue", {80, 140, 230}}, {"D-green", {20, 110, 40}},
                 {"L-green", {110, 200, 80}}, {"yellow", {240, 220, 40}}, {"orange", {240, 140, 30}},
                 {"red", {220, 30, 30}}};
  for (const auto& m : morale) {
    ok = WriteRimmed(dir, std::string("menus/Gizmos/") + m.name + "_M.bmp", 50, 10, m.colour) && ok;
  }
  return ok;
}

bool WriteSoldierIcons(const InstallDir& dir) {
  const Rgb steel{150, 150, 140};
  bool ok = WritePatches(dir, "menus/Gizmos/US_Grenade.bmp", 22, 9, kBlack,
                         {{7, 1, 15, 8, Rgb{90, 110, 50}}, {10, 0, 12, 2, steel}});
  ok = WritePatches(dir, "menus/Gizmos/GE_Grenade.bmp", 22, 9, kBlack,
                    {{2, 4, 14, 6, Rgb{120, 90, 50}}, {14, 2, 20, 8, Rgb{80, 90, 70}}}) &&
       ok;
  ok = WritePatches(dir, "menus/Gizmos/Smoke_Grenade.bmp", 16, 9, kBlack, {{4, 1, 12, 8, Rgb{200, 200, 200}}}) && ok;
  ok = WritePatches(dir, "menus/Gizmos/Panzerfaust.bmp", 26, 9, kBlack,
                    {{2, 4, 18, 6, Rgb{90, 100, 60}}, {18, 2, 25, 8, Rgb{110, 120, 70}}}) &&
       ok;
  const struct {
    const char* name;
    Rgb colour;
  } ammo[5] = {{"AP", {200, 200, 60}},
               {"HE", {220, 60, 40}},
               {"HT", {230, 130, 40}},
               {"SK", {160, 160, 160}},
               {"SC", {80, 160, 220}}};
  for (const auto& a : ammo)
    ok = WriteRimmed(dir, std::string("menus/Gizmos/") + a.name + ".bmp", 14, 9, a.colour) && ok;
  return ok;
}

// Rank insignia, 9 x 18: the service's colour; the ranks below an officer
// wear one bar each step up, the officers a gold bar and pips.
bool WriteRanks(const InstallDir& dir) {
  const char* const blocks[7] = {"us", "br", "cn", "fr", "h", "ss", "fj"};
  const Rgb colours[7] = {{70, 90, 50},  {110, 90, 60}, {90, 80, 50},  {60, 70, 110},
                          {90, 100, 90}, {40, 40, 40},  {80, 100, 130}};
  const char* const ranks[8] = {"pvt", "cpl", "sgt", "ssgt", "msgt", "2lt", "1lt", "cpt"};
  bool ok = true;
  for (int32_t b = 0; b < 7; ++b) {
    for (int32_t r = 0; r < 8; ++r) {
      std::vector<Patch> marks;
      if (r < 5) {
        for (int32_t i = 0; i < r; ++i) marks.push_back({1, 2 + 3 * i, 8, 4 + 3 * i, kYellow});
      } else {
        marks.push_back({1, 2, 8, 4, Rgb{230, 190, 60}});
        for (int32_t i = 0; i < r - 4; ++i) marks.push_back({3, 6 + 4 * i, 6, 9 + 4 * i, Rgb{230, 230, 230}});
      }
      ok = WritePatches(dir, std::string("menus/Ranks/") + blocks[b] + "_" + ranks[r] + ".bmp", 9, 18, colours[b],
                        marks) &&
           ok;
    }
  }
  return ok;
}

// The group icons, 38 x 31, by icon number (the type class of the demo
// groups): a unit sign in the side's colour - infantry a cross, support
// weapons a cross with a dot, antitank teams a cross with a bar, guns a
// wedge, armour an oval, command a pennant, carriers an oval with a cross.
bool WriteGroupIcons(const InstallDir& dir) {
  bool ok = true;
  for (int32_t side = 0; side < 2; ++side) {
    const Rgb field = side == 0 ? Rgb{110, 140, 90} : Rgb{120, 120, 120};
    const Rgb ink = side == 0 ? Rgb{20, 40, 20} : Rgb{20, 20, 20};
    for (int32_t number : {1, 2, 3, 9, 10, 11, 17, 18}) {
      const std::string path =
          std::string(side == 0 ? "menus/USGroupIcons/" : "menus/GEGroupIcons/") + std::to_string(number) + ".bmp";
      ok = WriteBmp(dir, path, 38, 31,
                    [=](int32_t x, int32_t y) {
                      if (x < 2 || y < 2 || x >= 36 || y >= 29) return ink;
                      const int32_t cx = x - 19;
                      const int32_t cy = y - 15;
                      const bool cross = std::abs(cx * 13 - cy * 17) < 20 || std::abs(cx * 13 + cy * 17) < 20;
                      const bool oval = std::abs(cx * cx * 36 + cy * cy * 100 - 3600) < 700;
                      switch (number) {
                        case 1:
                          return cross ? ink : field;
                        case 2:
                          return cross || (cx * cx + (cy + 9) * (cy + 9) < 6) ? ink : field;
                        case 3:
                          return cross || (y >= 24 && y < 26) ? ink : field;
                        case 9:
                          return (cy > -8 && cy < 8 && std::abs(cx) < (cy + 8)) ? ink : field;
                        case 17:
                          return (x >= 10 && x < 12) || (x >= 12 && x < 26 && y >= 6 && y < 14) ? ink : field;
                        case 18:
                          return oval || cross ? ink : field;
                        default:
                          return oval ? ink : field;
                      }
                    }) &&
           ok;
    }
  }
  return ok;
}

// The weapon pictures, 105 x 15, named by picture id (the weapon id): a
// barrel and a stock whose lengths vary with the weapon.
bool WriteWeaponPictures(const InstallDir& dir) {
  const int32_t ids[] = {1000,  1001,  1002,  1003,  1004,  1005,  1006,  1014,  1017,  1020,  1030,  1032,  1033,
                         1038,  1039,  1040,  1041,  1042,  1043,  1044,  12000, 12001, 12002, 12005, 12015, 12027,
                         12028, 12029, 12040, 12041, 12042, 12050, 12065, 12066, 12075, 12076, 12077, 12078, 12079};
  bool ok = true;
  for (int32_t id : ids) {
    const int32_t barrel = 40 + (id * 7) % 50;
    const Rgb metal{static_cast<uint8_t>(70 + id % 60), 70, 60};
    ok = WritePatches(dir, "menus/Guns/" + std::to_string(id) + ".bmp", 105, 15, Rgb{96, 104, 80},
                      {{6, 6, 6 + barrel, 9, metal}, {6 + barrel, 5, 100, 11, Rgb{110, 80, 50}}}) &&
         ok;
  }
  return ok;
}

}  // namespace

bool WritePanelBitmaps(const InstallDir& dir) {
  bool ok = WritePanel(dir);
  ok = WriteButtons(dir) && ok;
  ok = WriteMonitors(dir) && ok;
  ok = WriteLights(dir) && ok;
  ok = WriteSoldierIcons(dir) && ok;
  ok = WriteRanks(dir) && ok;
  ok = WriteGroupIcons(dir) && ok;
  ok = WriteWeaponPictures(dir) && ok;
  return ok;
}

}  // namespace demodata
