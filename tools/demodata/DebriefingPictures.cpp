// The debriefing's and the soldier roster's pictures: the two pages, the
// outcome strips of both sides, the buttons, the stats row, the bar blocks
// and the surrender mark, the roster's selection frame, the nations' flags,
// the group icons of the demo group types, the demo weapons' pictures, the
// medals and ribbons of the five nations and the rank insignia. Plain
// shapes and flat colours of our own; the pages are drawn at half size and
// stretched by the screens.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ScreenColours.h"

namespace demodata {

namespace {

constexpr Rgb kDarkGrey{70, 70, 70};
constexpr Rgb kAllied{70, 100, 150};
constexpr Rgb kAxis{96, 96, 88};

using Box = PixelBox;

// ---- The debriefing ----

// The boxes around the page's numbers (screen coordinates), and what each
// counts: above, the Allied half (what the Allies destroyed, the points they
// hold), below, the Axis half. Each holds the whole line of the widest
// figure (999, 9999 points) in the fields' font, which is taller than the
// fields (38 wide, 22 high from y 254, 291, 328 and 365, the points 50
// wide), with a little room around it; a side's four boxes are stacked,
// each sharing its lower edge with the next one's upper edge.
const Box kNumberBoxes[] = {
    {108, 250, 154, 288}, {108, 286, 154, 324}, {108, 322, 154, 362}, {94, 360, 154, 398},
    {108, 474, 154, 512}, {108, 510, 154, 548}, {108, 546, 154, 586}, {94, 584, 154, 622},
};
const char* const kNumberLabels[] = {"ENEMY INFANTRY LOST", "ENEMY TANKS LOST", "ENEMY VEHICLES LOST",
                                     "VICTORY POINTS"};

// The places of the page's buttons (screen coordinates) that show their
// own pictures only while the mouse is on them: the page paints them.
struct PaintedButton {
  Box place;
  const char* label;
  Rgb fill;
  Rgb ink;
};
const PaintedButton kPaintedButtons[] = {
    {{234, 666, 315, 704}, "ROSTER", kGold, kInk},
    {{709, 666, 790, 704}, "MAIN MENU", kRed, kWhite},
    {{957, 300, 979, 323}, ">", kGold, kInk},
};

constexpr Box kReportBox{504, 218, 936, 620};

Rgb DebriefPagePixel(int32_t x, int32_t y) {
  if (y < 20) return kOlive;
  // The report's box reaches past its field (512-930 by 223-616) on every
  // side: its lines start at the field's left edge.
  if (kReportBox.Half().OnEdge(x, y)) return kInk;
  if (kReportBox.Half().Contains(x, y)) return kPaper;
  for (const Box& box : kNumberBoxes) {
    if (box.Half().OnEdge(x, y)) return kInk;
  }
  for (const Box& box : kNumberBoxes) {
    if (box.Half().Contains(x, y)) return kWhite;
  }
  // The Allied half above, the Axis half below.
  if (Box{20, 95, 240, 201}.Contains(x, y)) return kAllied;
  if (Box{20, 208, 240, 313}.Contains(x, y)) return kAxis;
  return kKhaki;
}

Canvas DebriefPage() {
  Canvas page = Canvas::FromPixels(512, 384, DebriefPagePixel);
  page.CentredText(256, 5, "DEBRIEFING", 2, kWhite);
  for (int32_t i = 0; i < 8; ++i) {
    const Box b = kNumberBoxes[i].Half();
    page.Text(b.right + 4, b.top + 3, kNumberLabels[i % 4], 1, kWhite);
  }
  page.Text(258, 102, "REPORT", 1, kInk);
  for (const PaintedButton& b : kPaintedButtons) {
    const Box h = b.place.Half();
    page.ButtonFace(h.left, h.top, h.right, h.bottom, b.label, b.fill, b.ink, 2);
  }
  page.CentredText(484, 142, "VIDEO", 1, kInk);
  return page;
}

// An outcome strip of a side: the side's colour, then five cells lit up to
// the result, red for a defeat, gold for a draw, green for a victory.
// The side's name and its result in words on the left.
bool WriteOutcomeStrip(const InstallDir& dir, const std::string& name, Rgb side, int32_t result) {
  const Rgb lit = result < 2 ? kRed : result == 2 ? kGold : kGreen;
  Canvas strip = Canvas::FromPixels(400, 45, [=](int32_t x, int32_t y) {
    if (Box{0, 0, 400, 45}.OnEdge(x, y, 2)) return kInk;
    const int32_t cell = (x - 120) / 54;
    if (x >= 120 && cell >= 0 && cell < 5 && (x - 120) % 54 < 46 && y >= 8 && y < 37) {
      return cell <= result ? lit : kDarkGrey;
    }
    return side;
  });
  const char* words[] = {"MAJOR DEFEAT", "MINOR DEFEAT", "DRAW", "MINOR VICTORY", "MAJOR VICTORY"};
  strip.Text(8, 8, side == kAllied ? "ALLIES" : "AXIS", 2, kWhite);
  strip.Text(8, 28, words[result], 1, kWhite);
  return strip.Write(dir, "menus/Debriefing/" + name);
}

bool WriteDebriefing(const InstallDir& dir) {
  bool ok = DebriefPage().Write(dir, "menus/Debriefing/Debrief_Screen_TAVO.bmp");
  const char* results[] = {"Major_Defeat", "Minor_Defeat", "Draw", "Minor_Victory", "Major_Victory"};
  for (int32_t r = 0; r < 5; ++r) {
    ok = WriteOutcomeStrip(dir, std::string("Allied_") + results[r] + ".bmp", kAllied, r) && ok;
    ok = WriteOutcomeStrip(dir, std::string("Axis_") + results[r] + ".bmp", kAxis, r) && ok;
  }
  {
    // The plate under save game (left) and next battle (right): their
    // pictures show only while the mouse is on them.
    Canvas plate(308, 58, kOlive);
    plate.ButtonFace(0, 0, 154, 58, "SAVE GAME", kBlue, kWhite, 2);
    plate.ButtonFace(154, 0, 308, 58, "NEXT BATTLE", kGreen, kWhite, 2);
    ok = plate.Write(dir, "menus/Gizmos/Camp_Ops_Plate.bmp") && ok;
  }
  // Strips of two buttons, shown while the mouse is on a button: the save
  // button uses the left half, next battle the right one; each lit, with
  // its words.
  {
    Canvas next(308, 58, kGrey);
    next.ButtonFace(0, 0, 154, 58, "", kGrey, kInk);
    next.ButtonFace(154, 0, 308, 58, "NEXT BATTLE", Rgb{90, 190, 100}, kWhite, 2);
    ok = next.Write(dir, "menus/Gizmos/Next_Battle_DS.bmp") && ok;
    Canvas save(308, 58, kGrey);
    save.ButtonFace(0, 0, 154, 58, "SAVE GAME", Rgb{90, 130, 220}, kWhite, 2);
    save.ButtonFace(154, 0, 308, 58, "", kGrey, kInk);
    ok = save.Write(dir, "menus/Gizmos/Save_Game_DS.bmp") && ok;
    Canvas roster(81, 38, Rgb{240, 210, 90});
    roster.ButtonFace(0, 0, 81, 38, "ROSTER", Rgb{240, 210, 90}, kInk, 2);
    ok = roster.Write(dir, "menus/Gizmos/To_SD.bmp") && ok;
  }
  {
    Canvas toMenu(81, 38, kRed);
    toMenu.ButtonFace(0, 0, 81, 38, "MAIN MENU", kRed, kWhite, 2);
    ok = toMenu.Write(dir, "menus/Gizmos/To_MS.bmp") && ok;
  }
  ok = WriteBmp(dir, "menus/Gizmos/View_Video_On.bmp", 22, 23,
                [](int32_t x, int32_t y) {
                  return x >= 6 && x < 18 && std::abs(y - 11) < (18 - x) / 2 + 1 ? kWhite : kInk;
                }) &&
       ok;
  return ok;
}

// ---- The roster ----

// The roster's twelve rows (screen coordinates x 214, y 253 + 31r), each
// ending in the place where a click gives the chosen medal.
constexpr int32_t kRowLeft = 214;
constexpr int32_t kRowTop = 253;

Rgb RosterPagePixel(int32_t x, int32_t y) {
  if (y < 20) return kOlive;
  for (int32_t r = 0; r < 12; ++r) {
    const int32_t top = kRowTop + 31 * r;
    if (Box{kRowLeft, top, kRowLeft + 560, top + 29}.Half().OnEdge(x, y)) return kDarkGrey;
    if (Box{kRowLeft + 453, top, kRowLeft + 555, top + 28}.Half().OnEdge(x, y)) return kDarkGrey;
    if (Box{kRowLeft + 453, top, kRowLeft + 555, top + 28}.Half().Contains(x, y)) return kPaper;
  }
  // The medal's frame, the rows, the roster grid and the group's notes.
  if (Box{14, 124, 85, 200}.OnEdge(x, y)) return kInk;
  if (Box{105, 125, 388, 315}.OnEdge(x, y)) return kInk;
  if (Box{399, 123, 483, 211}.OnEdge(x, y)) return kInk;
  if (Box{399, 123, 483, 211}.Contains(x, y)) return kOlive;
  if (Box{400, 228, 483, 308}.OnEdge(x, y)) return kInk;
  if (Box{400, 228, 483, 308}.Contains(x, y)) return kPaper;
  return kKhaki;
}

// The stats row: a paper strip with the bars' and counters' columns; a
// counter's plate holds the whole line of its three digits, drawn centred
// on its row 16. A line marks off the medals' column just past the last
// plate: that counter's widest figure reaches the place of the first ribbon
// (455), so no line fits between the two.
constexpr int32_t kMedalColumnLine = 460;

Rgb StatsFieldPixel(int32_t x, int32_t y) {
  if (Box{0, 0, 560, 29}.OnEdge(x, y)) return kInk;
  for (int32_t bar = 0; bar < 7; ++bar) {
    if (Box{123 + 26 * bar, 3, 145 + 26 * bar, 25}.Contains(x, y)) return kDarkGrey;
  }
  for (int32_t counter = 0; counter < 3; ++counter) {
    if (Box{330 + 48 * counter, 4, 362 + 48 * counter, 27}.Contains(x, y)) return kInk;
  }
  if (x == kMedalColumnLine) return kInk;
  return kPaper;
}

// Five nations' colours, US first.
const Rgb kNationColours[5][3] = {
    {{60, 60, 150}, {230, 230, 230}, {180, 40, 40}}, {{30, 40, 120}, {200, 30, 40}, {230, 230, 230}},
    {{200, 30, 40}, {230, 230, 230}, {200, 30, 40}}, {{40, 60, 160}, {230, 230, 230}, {200, 40, 40}},
    {{40, 40, 40}, {230, 230, 230}, {170, 30, 30}},
};

bool WriteNationFlag(const InstallDir& dir, const std::string& name, int32_t nation) {
  return WriteBmp(dir, "menus/Gizmos/" + name, 32, 19,
                  [nation](int32_t, int32_t y) { return kNationColours[nation][y * 3 / 19]; });
}

// A medal: its ribbon above, the piece below, in the nation's colours and a
// shape by kind (a star, a cross, a disc), on a paper field: the roster
// writes the number of medals left in black on its lower left corner.
bool WriteMedal(const InstallDir& dir, const std::string& name, int32_t nation, int32_t kind) {
  const Rgb* c = kNationColours[nation];
  return WriteBmp(dir, "menus/Medals/" + name, 137, 146, [=](int32_t x, int32_t y) {
    if (y < 50) return x >= 48 && x < 89 ? c[(x - 48) * 3 / 41] : kPaper;
    const int32_t dx = std::abs(x - 68);
    const int32_t dy = std::abs(y - 96);
    bool in = false;
    if (kind % 3 == 0) in = dx + dy < 44 - kind * 2;
    if (kind % 3 == 1) in = (dx < 12 && dy < 42) || (dy < 12 && dx < 42);
    if (kind % 3 == 2) in = dx * dx + dy * dy < 40 * 40;
    return in ? (kind == 5 ? kRed : kGold) : kPaper;
  });
}

// A ribbon: vertical stripes of the nation's colours, as many as the kind
// is high.
bool WriteRibbon(const InstallDir& dir, const std::string& name, int32_t nation, int32_t kind) {
  const Rgb* c = kNationColours[nation];
  return WriteBmp(dir, "menus/Medals/" + name, 14, 21, [=](int32_t x, int32_t y) {
    if (y == 0 || y == 20) return kInk;
    return c[(x * (6 - kind) / 14 + kind) % 3];
  });
}

// An insignia: chevrons for the men, bars for the officers.
bool WriteInsignia(const InstallDir& dir, const std::string& name, int32_t rank, Rgb colour) {
  return WriteBmp(dir, "menus/Ranks/" + name, 9, 18, [=](int32_t x, int32_t y) {
    if (rank >= 5) return (y % 6 < 3 && y / 6 < rank - 4) ? kGold : kBlack;
    const int32_t chevron = y / 4;
    return chevron <= rank && (y % 4) == std::abs(x - 4) / 2 ? colour : kBlack;
  });
}

// The demo group types' numbers and kinds (their icons), by side.
struct IconSpec {
  int32_t number;
  int32_t kind;
};
const IconSpec kAlliedIcons[] = {{1000, 1},  {1001, 2},  {1002, 10}, {1003, 9}, {1004, 3},
                                 {1005, 18}, {1006, 17}, {1100, 1},  {1202, 1}, {1303, 1}};
const IconSpec kAxisIcons[] = {{12000, 1}, {12004, 2}, {12007, 11}, {12008, 9}, {12005, 3}, {12009, 2}};

// A group icon: the side's colour, a cross for men on foot, a hull for
// vehicle groups.
bool WriteGroupIcon(const InstallDir& dir, const std::string& folder, const IconSpec& icon, Rgb side) {
  const bool vehicle = icon.kind >= 8 && icon.kind != 17;
  return WriteBmp(dir, "menus/" + folder + std::to_string(icon.number) + ".bmp", 38, 31, [=](int32_t x, int32_t y) {
    if (Box{0, 0, 38, 31}.OnEdge(x, y, 2)) return kInk;
    if (vehicle) return Box{8, 10, 30, 22}.OnEdge(x, y, 2) || (y == 16 && x > 30) ? kWhite : side;
    return std::abs(x - 19) == std::abs(y - 15) * 38 / 31 && Box{6, 4, 32, 27}.Contains(x, y) ? kWhite : side;
  });
}

// The demo weapons' picture ids (their weapon ids).
const int32_t kWeaponPictures[] = {1000,  1001,  1002,  1003,  1004,  1005,  1006,  1014,  1017,
                                   1020,  1030,  1032,  1033,  12000, 12001, 12002, 12005, 12015,
                                   12027, 12028, 12029, 12040, 12041, 12042, 12050, 12065};

bool WriteWeaponPicture(const InstallDir& dir, int32_t id) {
  const int32_t length = 40 + id % 7 * 9;
  return WriteBmp(dir, "menus/Guns/" + std::to_string(id) + ".bmp", 105, 15, [=](int32_t x, int32_t y) {
    if (y >= 5 && y < 9 && x >= 4 && x < 4 + length) return kInk;
    if (x >= 8 && x < 22 && y >= 9 && y < 13) return Rgb{110, 70, 40};
    return kKhaki;
  });
}

bool WriteRoster(const InstallDir& dir) {
  Canvas page = Canvas::FromPixels(512, 384, RosterPagePixel);
  page.CentredText(256, 5, "ROSTER AND MEDALS", 2, kWhite);
  // The row's columns (the stats row draws the bars and counters), their
  // heads in two staggered lines so that neighbours do not run together.
  const struct {
    int32_t x;
    const char* label;
    bool lower;
  } columns[] = {{24, "NAME", false}, {123, "FIT", false}, {149, "EXP", true},   {175, "MOR", false},
                 {201, "AIM", true},  {227, "AT3", false}, {253, "AT4", true},   {279, "SKL", false},
                 {330, "MEN", false}, {378, "TANK", true}, {426, "CARS", false}, {455, "MEDALS", true}};
  for (const auto& c : columns) page.Text((kRowLeft + c.x) / 2, c.lower ? 118 : 111, c.label, 1, kInk);
  page.Text(14, 116, "MEDAL", 1, kInk);
  page.Text(398, 84, "SHOW SIDE", 1, kInk);
  // The side not shown shows no picture of its own: the page paints both.
  page.ButtonFace(400, 90, 425, 114, "", kAllied, kInk);
  page.CentredText(413, 100, "ALLIES", 1, kWhite);
  page.ButtonFace(434, 90, 459, 114, "", kAxis, kInk);
  page.CentredText(447, 100, "AXIS", 1, kWhite);
  page.ButtonFace(32, 200, 49, 214, "<", kPaper, kInk, 2);
  page.ButtonFace(50, 200, 68, 214, ">", kPaper, kInk, 2);
  page.ButtonFace(490, 248, 503, 266, "^", kPaper, kInk, 2);
  page.ButtonFace(490, 267, 503, 285, "_", kPaper, kInk, 2);
  page.ButtonFace(134, 332, 175, 354, "BACK", kRed, kWhite, 3);
  page.Text(400, 222, "GROUP", 1, kInk);
  // Beside the number of medals of the kind still to give.
  page.Text(87, 190, "LEFT", 1, kInk);
  bool ok = page.Write(dir, "menus/SoldierDetail/Soldier_Detail_TAVO.bmp");
  ok = WriteBmp(dir, "menus/SoldierDetail/Stats_Field.bmp", 560, 29, StatsFieldPixel) && ok;
  {
    // The shown side's button: its mark and its name.
    Canvas allies = Canvas::FromPixels(50, 49, [](int32_t x, int32_t y) {
      return Box{0, 0, 50, 49}.OnEdge(x, y, 2) ? kGold : std::abs(x - 25) + std::abs(y - 18) < 10 ? kWhite : kAllied;
    });
    allies.CentredText(25, 34, "ALLIES", 1, kWhite);
    ok = allies.Write(dir, "menus/Gizmos/Side_Selection_0.bmp") && ok;
    Canvas axis = Canvas::FromPixels(50, 49, [](int32_t x, int32_t y) {
      const bool cross =
          (std::abs(x - 25) < 3 && std::abs(y - 18) < 10) || (std::abs(y - 18) < 3 && std::abs(x - 25) < 10);
      return Box{0, 0, 50, 49}.OnEdge(x, y, 2) ? kGold : cross ? kBlack : kAxis;
    });
    axis.CentredText(25, 34, "AXIS", 1, kWhite);
    ok = axis.Write(dir, "menus/Gizmos/Side_Selection_1.bmp") && ok;
  }
  ok = WriteBmp(dir, "menus/Gizmos/Scroll_Arrow_L.bmp", 35, 28,
                [](int32_t x, int32_t y) {
                  return x > 8 && x < 26 && std::abs(y - 14) < (x - 8) / 2 + 1 ? kInk : kKhaki;
                }) &&
       ok;
  ok = WriteBmp(dir, "menus/Gizmos/Scroll_Arrow_R.bmp", 35, 28,
                [](int32_t x, int32_t y) {
                  return x > 8 && x < 26 && std::abs(y - 14) < (26 - x) / 2 + 1 ? kInk : kKhaki;
                }) &&
       ok;
  ok = WriteBmp(dir, "menus/Gizmos/Blue_Block.bmp", 22, 22, [](int32_t, int32_t) { return Rgb{50, 90, 210}; }) && ok;
  ok = WriteBmp(dir, "menus/Gizmos/Green_Block.bmp", 22, 22, [](int32_t, int32_t) { return Rgb{40, 170, 60}; }) && ok;
  ok = WriteBmp(dir, "menus/Gizmos/Red_Block.bmp", 22, 22, [](int32_t, int32_t) { return Rgb{200, 40, 30}; }) && ok;
  ok = WriteBmp(dir, "menus/Gizmos/Surrender_Icon.bmp", 22, 22,
                [](int32_t x, int32_t y) {
                  if (x == 4 || x == 5) return kInk;
                  return x > 5 && x < 19 && y > 2 && y < 12 ? kWhite : kGrey;
                }) &&
       ok;
  ok = WriteBmp(dir, "menus/InGame/Selector.bmp", 38, 31,
                [](int32_t x, int32_t y) {
                  return Box{0, 0, 38, 31}.OnEdge(x, y, 2) ? kGold : kBlack;
                }) &&
       ok;
  const char* flags[] = {"US_Flag.bmp", "British_Flag.bmp", "Canadien_Flag.bmp", "French_Flag.bmp", "German_Flag.bmp"};
  for (int32_t n = 0; n < 5; ++n) ok = WriteNationFlag(dir, flags[n], n) && ok;
  for (const IconSpec& icon : kAlliedIcons) ok = WriteGroupIcon(dir, "USGroupIcons/", icon, kAllied) && ok;
  for (const IconSpec& icon : kAxisIcons) ok = WriteGroupIcon(dir, "GEGroupIcons/", icon, kAxis) && ok;
  for (int32_t id : kWeaponPictures) ok = WriteWeaponPicture(dir, id) && ok;
  return ok;
}

// The medal pictures and ribbons by nation and kind, as the roster names
// them (a ribbon file several nations share is written once per use).
const char* const kMedalFiles[5][6] = {
    {"A_MOH", "A_DSC", "A_Silver_Star", "A_Bronze_Star", "A_Army_Comm", "A_Purple_Heart"},
    {"BR_Victoria_Cross", "BR_DCM", "BR_Military_Cross", "BR_Military_Medal", "BR_FG_Star", "BR_1939_45"},
    {"CA_Victoria_Cross", "CA_DCM", "CA_Military_Medal", "CA_1935_45", "CA_FG_Star", "CA_GRV"},
    {"FR_Legion", "FR_Croix", "FR_Comb_Cross", "FR_Free_Vol", "FR_WW2_Com", "FR_Wound"},
    {"G_Knights_Cross", "G_German_Cross", "G_Inf_Assault_Badge", "G_IronCross_1", "G_IronCross_2", "G_Wound_Badge"},
};
const char* const kRibbonFiles[5][6] = {
    {"Mini_MOH", "Mini_DSC", "Mini_SS", "Mini_BS", "Mini_ArmyC", "Mini_PH"},
    {"Mini_VC", "Mini_BR_DSM", "Mini_Military_Cross", "Mini_Military_Medal", "Mini_FR_GE_Star", "Mini_1939_45"},
    {"Mini_VC", "Mini_BR_DSM", "Mini_Military_Medal", "Mini_1939_45", "Mini_FR_GE_Star", "Mini_GRV"},
    {"Mini_Legion", "Mini_Croix", "Mini_Comb_Cross", "Mini_Free_French", "Mini_WW2_Comm", "Mini_WoundBar.bmp"},
    {"Mini_KC", "Mini_GC", "Mini_AB", "Mini_IC1", "Mini_IC2", "Mini_WB"},
};

bool WriteMedals(const InstallDir& dir) {
  bool ok = true;
  for (int32_t nation = 0; nation < 5; ++nation) {
    for (int32_t kind = 0; kind < 6; ++kind) {
      ok = WriteMedal(dir, std::string(kMedalFiles[nation][kind]) + ".bmp", nation, kind) && ok;
      ok = WriteRibbon(dir, std::string(kRibbonFiles[nation][kind]) + ".bmp", nation, kind) && ok;
    }
  }
  const char* services[] = {"us", "br", "cn", "fr", "h", "ss", "fj"};
  const char* ranks[] = {"pvt", "cpl", "sgt", "ssgt", "msgt", "2lt", "1lt", "cpt"};
  for (int32_t s = 0; s < 7; ++s) {
    const Rgb colour = s < 4 ? kGold : kWhite;
    for (int32_t r = 0; r < 8; ++r) {
      ok = WriteInsignia(dir, std::string(services[s]) + "_" + ranks[r] + ".bmp", r, colour) && ok;
    }
  }
  return ok;
}

}  // namespace

bool WriteDebriefingPictures(const InstallDir& dir) {
  const bool debriefing = WriteDebriefing(dir);
  const bool roster = WriteRoster(dir);
  const bool medals = WriteMedals(dir);
  return debriefing && roster && medals;
}

}  // namespace demodata
