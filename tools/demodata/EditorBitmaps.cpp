// The scenario editor's pictures and its default victory texts: the screen
// with the frames of its lists, map, buttons and fields; the buttons'
// pressed pictures; the placement-mode pictures and the victory icons; the
// white square tinted over painted map squares; and a map picture of each
// demo world.
#include <cstdint>
#include <string>
#include <tuple>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoMapPicture.h"
#include "tools/demodata/DemoWorld.h"

namespace demodata {

namespace {

using Box = PixelBox;

// The editor screen's frames: lists and fields light, buttons outlined. The
// lists' rows and the file names start at their areas' top left corners
// (55, 99), (55, 315), (55, 547) and (477, 637); the points are typed in
// 101-167 by 728-744 and the two costs written right-aligned at (294, 477)
// and (295, 708): each box reaches past its text's whole line.
const Box kPanels[] = {
    {52, 96, 302, 247},  {52, 312, 302, 463},  {52, 544, 302, 695},  {474, 634, 858, 752},
    {99, 725, 170, 747}, {258, 473, 300, 495}, {258, 704, 300, 726}, {415, 185, 447, 450},
};
const Box kOutlinedButtons[] = {
    {30, 22, 48, 41},    {145, 22, 163, 41},   {260, 22, 278, 41},   {21, 52, 42, 122},    {21, 270, 42, 340},
    {21, 501, 42, 571},  {394, 55, 439, 79},   {394, 101, 439, 125}, {340, 500, 384, 571}, {339, 623, 383, 754},
    {962, 32, 1006, 53}, {864, 626, 889, 681}, {944, 630, 988, 749},
};

// The darker band down the left, round the lists.
constexpr int32_t kBandRight = 320;
constexpr int32_t kBandTop = 47;

Rgb EditorScreenPixel(int32_t x, int32_t y) {
  constexpr Box kMap{472, 58, 1008, 594};
  if (kMap.OnEdge(x, y)) return Rgb{20, 20, 20};
  if (kMap.Contains(x, y)) return Rgb{60, 70, 50};
  for (const Box& b : kPanels) {
    if (b.OnEdge(x, y)) return Rgb{40, 40, 40};
    // The support counts are written light: their column is dark.
    if (b.Contains(x, y)) return b.left == 415 ? Rgb{60, 66, 40} : Rgb{225, 220, 200};
  }
  for (const Box& b : kOutlinedButtons) {
    if (b.OnEdge(x, y)) return Rgb{30, 30, 30};
  }
  for (int32_t k = 0; k < 9; ++k) {
    if (Box{335, 188 + 29 * k, 375, 206 + 29 * k}.OnEdge(x, y)) return Rgb{30, 30, 30};
  }
  for (int32_t i = 0; i < 9; ++i) {
    const int32_t left = i < 6 ? 534 + 39 * i : 837 + 39 * (i - 6);
    if (Box{left, 20, left + 33, 49}.OnEdge(x, y)) return Rgb{30, 30, 30};
  }
  // A khaki panel with a darker band down the left under the row of group
  // kinds, whose words reach past the band's edge.
  return x < kBandRight && y >= kBandTop ? Rgb{150, 140, 100} : Rgb{170, 160, 120};
}

// A flag on a pole in the side's colour.
Rgb FlagPixel(int32_t x, int32_t y, int32_t width, int32_t height, Rgb colour) {
  if (x == 1 || x == 2) return Rgb{250, 250, 250};
  if (x > 2 && x < width - 1 && y > 0 && y < height / 2 + 1) return colour;
  return Rgb{0, 0, 0};
}

bool WritePoleFlag(const InstallDir& dir, const std::string& name, int32_t width, int32_t height, Rgb colour) {
  return WriteBmp(dir, "menus/Gizmos/" + name, width, height,
                  [=](int32_t x, int32_t y) { return FlagPixel(x, y, width, height, colour); });
}

bool WriteFilled(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height, Rgb colour) {
  return WriteBmp(dir, relative, width, height, [=](int32_t x, int32_t y) {
    const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
    return edge ? Rgb{20, 20, 20} : colour;
  });
}

// The ground of a demo world of `extent` world units seen from above, z
// growing down the picture as the editor's squares do; the overlay map shows
// it too, in the jump map's colours.
bool WriteMapPicture(const InstallDir& dir, const std::string& name, float extent) {
  constexpr int32_t kSide = 256;
  return WriteBmp(dir, "menus/Editor/" + name + ".bmp", kSide, kSide, [=](int32_t x, int32_t y) {
    const float wx = (static_cast<float>(x) + 0.5f) * extent / kSide;
    const float wz = (static_cast<float>(y) + 0.5f) * extent / kSide;
    return DemoMapColour(wx, wz);
  });
}

// The editor's page with its words: what each list, field and row of
// buttons is for, and the buttons that show a picture only while pressed
// painted where they sit.
Canvas EditorPage() {
  Canvas c = Canvas::FromPixels(1024, 768, EditorScreenPixel);
  constexpr Rgb kInk{30, 30, 30};
  constexpr Rgb kFace{206, 196, 160};
  c.Text(330, 6, "SCENARIO EDITOR", 2, kInk);
  c.Text(55, 6, "GROUP KIND", 2, kInk);
  // The kinds' names beside their buttons; one picture marks the chosen one.
  const int32_t kindLefts[] = {30, 145, 260};
  const char* kinds[] = {"INFANTRY", "SUPPORT", "VEHICLES, HQ"};
  for (int32_t i = 0; i < 3; ++i) {
    c.ButtonFace(kindLefts[i], 22, kindLefts[i] + 18, 41, "", kFace, kInk, 2);
    c.Text(kindLefts[i] + 22, 27, kinds[i], 2, kInk);
  }
  c.Text(55, 84, "AVAILABLE GROUPS: CLICK TO TAKE", 2, kInk);
  c.Text(55, 300, "RESERVE: BOUGHT BEFORE BATTLE", 2, kInk);
  c.Text(55, 532, "STARTING GROUPS", 2, kInk);
  c.Text(210, 479, "COST", 2, kInk);
  c.Text(210, 710, "COST", 2, kInk);
  for (int32_t top : {52, 270, 501}) {
    c.ButtonFace(21, top, 42, top + 35, "^", kFace, kInk, 3);
    c.ButtonFace(21, top + 35, 42, top + 70, "_", kFace, kInk, 3);
  }
  c.Text(394, 42, "SIDE", 2, kInk);
  c.ButtonFace(394, 55, 439, 79, "ALLIES", kFace, kInk, 2);
  c.ButtonFace(394, 101, 439, 125, "AXIS", kFace, kInk, 2);
  c.Text(335, 174, "SUPPORT", 2, kInk);
  // Each kind's name between its stepper and its count's column: the band's
  // edge leaves too little room before the stepper.
  const char* support[] = {"ART1", "ART2", "ART3", "ART4", "NAVY", "AIR1", "AIR2", "AIR3", "AIR4"};
  for (int32_t k = 0; k < 9; ++k) {
    const int32_t top = 188 + 29 * k;
    c.Text(379, top + 4, support[k], 2, kInk);
    c.ButtonFace(335, top, 352, top + 17, "-", kFace, kInk, 2);
    c.ButtonFace(357, top, 374, top + 17, "+", kFace, kInk, 2);
  }
  // The supply and weather choices: each box with its word after it, since
  // one picture marks the chosen box of both.
  c.Text(340, 488, "SUPPLY", 2, kInk);
  const char* supplies[] = {"FULL", "SHORT", "LOW"};
  for (int32_t i = 0; i < 3; ++i) {
    c.ButtonFace(340, 500 + 25 * i, 384, 521 + 25 * i, "", kFace, kInk, 2);
    c.Text(388, 506 + 25 * i, supplies[i], 2, kInk);
  }
  c.Text(339, 611, "WEATHER", 2, kInk);
  // Top to bottom the boxes choose clear, light fog, heavy fog, rain, snow
  // and night.
  const char* weathers[] = {"CLEAR", "LIGHT FOG", "HEAVY FOG", "RAIN", "SNOW", "NIGHT"};
  for (int32_t i = 0; i < 6; ++i) {
    c.ButtonFace(339, 623 + 22 * i, 383, 644 + 22 * i, "", kFace, kInk, 2);
    c.Text(387, 629 + 22 * i, weathers[i], 2, kInk);
  }
  c.Text(55, 713, "POINTS", 2, kInk);
  // The briefing button shares its pressed picture with the supply and
  // weather boxes: its word stands above it.
  c.ButtonFace(962, 32, 1006, 53, "", kFace, kInk, 2);
  c.Text(965, 20, "BRIEF", 2, kInk);
  // The placement modes: victory flags of each owner, 4 and 2 points, then
  // the sides to paint squares for. A chosen box shows a flag, the same
  // picture for a victory flag and the paint of its owner, so each box's
  // word stands above it, in its owner's colour.
  const Rgb owners[3] = {Rgb{40, 80, 230}, Rgb{200, 40, 40}, kInk};
  c.Text(486, 30, "FLAGS", 2, kInk);
  c.Text(790, 30, "PAINT", 2, kInk);
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t left = 534 + 39 * i;
    c.ButtonFace(left, 20, left + 33, 49, "", kFace, kInk, 2);
    c.Text(left + 2, 8, i % 2 == 0 ? "4PTS" : "2PTS", 2, owners[i / 2]);
  }
  const char* paints[] = {"ALLY", "AXIS", "NONE"};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t left = 837 + 39 * i;
    c.ButtonFace(left, 20, left + 33, 49, "", kFace, kInk, 2);
    c.Text(left + 2, 8, paints[i], 2, owners[i]);
  }
  c.Text(473, 598, "MAP: CLICK TO PLACE THE CHOSEN FLAG OR PAINT SQUARES", 2, kInk);
  c.Text(477, 621, "WORLDS AND BATTLES", 2, kInk);
  c.ButtonFace(864, 626, 889, 652, "^", kFace, kInk, 3);
  c.ButtonFace(864, 655, 889, 681, "_", kFace, kInk, 3);
  // New, saved, game and save share one pressed picture: their words stand
  // before their boxes. Exit has its own.
  const struct {
    int32_t top, bottom;
    const char* word;
  } lists[] = {{630, 653, "NEW"}, {654, 676, "SAVED"}, {677, 699, "GAME"}, {700, 723, "SAVE"}};
  for (const auto& b : lists) {
    c.ButtonFace(944, b.top, 988, b.bottom, "", kFace, kInk, 2);
    c.Text(940 - Canvas::TextWidth(b.word, 2), (b.top + b.bottom) / 2 - 4, b.word, 2, kInk);
  }
  c.ButtonFace(944, 724, 988, 749, "EXIT", Rgb{176, 40, 32}, Rgb{235, 235, 225}, 2);
  return c;
}

constexpr const char* kVictoryTexts =
    "# The victory texts a new battle of the scenario editor starts with.\n"
    "[VICTORY_0]\n"
    "MAJOR_VICTORY = \"The Allied force has swept the enemy from the field.\"\n"
    "MINOR_VICTORY = \"The Allied force holds the field at a cost.\"\n"
    "DRAW = \"Neither side could claim the field.\"\n"
    "MINOR_DEFEAT = \"The Allied force has been pushed back.\"\n"
    "MAJOR_DEFEAT = \"The Allied force has been routed.\"\n"
    "\n"
    "[VICTORY_1]\n"
    "MAJOR_VICTORY = \"The Axis force has swept the enemy from the field.\"\n"
    "MINOR_VICTORY = \"The Axis force holds the field at a cost.\"\n"
    "DRAW = \"Neither side could claim the field.\"\n"
    "MINOR_DEFEAT = \"The Axis force has been pushed back.\"\n"
    "MAJOR_DEFEAT = \"The Axis force has been routed.\"\n";

}  // namespace

bool WriteEditorFiles(const InstallDir& dir) {
  bool ok = EditorPage().Write(dir, "menus/Editor/Editor_Screen_TAVO.bmp");
  ok = WriteBmp(dir, "menus/Editor/whitebox.bmp", 8, 8, [](int32_t, int32_t) { return Rgb{255, 255, 255}; }) && ok;
  ok = WriteMapPicture(dir, kDemoWorldName, 720.0f) && ok;
  ok = WriteMapPicture(dir, kDemoWorld2Name, 720.0f) && ok;
  ok = WriteMapPicture(dir, "battle", 360.0f) && ok;
  // Pressed pictures of the buttons, radio items and switches (the small
  // square button and the scroll arrows come with the pop-ups' pictures):
  // plain for those several buttons share, whose words stand beside them;
  // with its sign or word, at its button's size, for a button of its own.
  const Rgb pressed{240, 200, 60};
  for (const char* name : {"Editor_But_1", "Editor_Save"}) {
    ok = WriteFilled(dir, std::string("menus/Gizmos/") + name + ".bmp", 16, 16, pressed) && ok;
  }
  const struct {
    const char* name;
    int32_t w, h;
    const char* word;
    Rgb fill, ink;
  } own[] = {{"Editor_Plus", 17, 17, "+", pressed, Rgb{30, 30, 30}},
             {"Editor_Minus", 17, 17, "-", pressed, Rgb{30, 30, 30}},
             {"Editor_Arrow_Up", 25, 26, "^", pressed, Rgb{30, 30, 30}},
             {"Editor_Arrow_Down", 25, 26, "_", pressed, Rgb{30, 30, 30}},
             {"Editor_Exit", 44, 25, "EXIT", Rgb{220, 70, 60}, Rgb{245, 245, 235}}};
  for (const auto& b : own) {
    Canvas c(b.w, b.h, b.fill);
    c.ButtonFace(0, 0, b.w, b.h, b.word, b.fill, b.ink, 3);
    ok = c.Write(dir, std::string("menus/Gizmos/") + b.name + ".bmp") && ok;
  }
  // The chosen side's switch, at its control's size, with the side's name.
  for (const auto& [file, name, colour] :
       {std::tuple{"Allied_Select", "ALLIES", Rgb{60, 90, 220}}, std::tuple{"Axis_Select", "AXIS", Rgb{220, 60, 60}}}) {
    Canvas side(45, 24, colour);
    side.ButtonFace(0, 0, 45, 24, name, colour, Rgb{245, 245, 235}, 2);
    ok = side.Write(dir, std::string("menus/Gizmos/") + file + ".bmp") && ok;
  }
  const Rgb allied{40, 80, 230};
  const Rgb axis{220, 40, 40};
  const Rgb neutral{230, 230, 230};
  // The placement modes: victory locations of each owner, major (1) and
  // minor (2).
  ok = WritePoleFlag(dir, "VL_A1.bmp", 33, 29, allied) && WritePoleFlag(dir, "VL_A2.bmp", 24, 20, allied) && ok;
  ok = WritePoleFlag(dir, "VL_X1.bmp", 33, 29, axis) && WritePoleFlag(dir, "VL_X2.bmp", 24, 20, axis) && ok;
  ok = WritePoleFlag(dir, "VL_N1.bmp", 33, 29, neutral) && WritePoleFlag(dir, "VL_N2.bmp", 24, 20, neutral) && ok;
  ok = WritePoleFlag(dir, "Allied_VL_Major.bmp", 22, 13, allied) &&
       WritePoleFlag(dir, "Allied_VL_Minor.bmp", 16, 9, allied) && ok;
  ok = WritePoleFlag(dir, "Axis_VL_Major.bmp", 22, 13, axis) && WritePoleFlag(dir, "Axis_VL_Minor.bmp", 16, 9, axis) &&
       ok;
  ok = WritePoleFlag(dir, "Neutral_VL_Major.bmp", 22, 13, neutral) &&
       WritePoleFlag(dir, "Neutral_VL_Minor.bmp", 16, 9, neutral) && ok;
  ok = dir.WriteText("Data/Base/VictoryText.txt", kVictoryTexts) && ok;
  return ok;
}

}  // namespace demodata
