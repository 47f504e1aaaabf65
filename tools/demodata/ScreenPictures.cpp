// The front-end screens' pictures: the screen backgrounds with their
// labels, the pop-up frames, the buttons, switches and check marks, the
// realism meter, the time dial, the splash and closing logos and the
// training schools. Flat colours and block letters of our own; full-screen backgrounds are drawn at half size and
// stretched by the screens.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/demodata/BlockCanvas.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/ScreenColours.h"

namespace demodata {

namespace {

using Box = PixelBox;

// A full-screen background at half size: its coordinates are the screen's
// halved. `labels` are written at screen coordinates.
struct Label {
  int32_t x;
  int32_t y;
  const char* text;
};
Canvas Background(const char* title, Rgb fill, const std::vector<Label>& labels) {
  Canvas c(512, 384, fill);
  c.Fill(0, 0, 512, 40, kOlive);
  c.CentredText(256, 10, title, 4, kWhite);
  for (const Label& l : labels) c.Text(l.x / 2, l.y / 2, l.text, 1, kInk);
  return c;
}

// A control painted on a half-size background at its screen rectangle.
void Face(Canvas& c, const Box& r, const char* label, Rgb fill, Rgb ink = kInk, int32_t maxScale = 2) {
  c.ButtonFace(r.left / 2, r.top / 2, r.right / 2, r.bottom / 2, label, fill, ink, maxScale);
}

// A minus or plus button of the screens: it shows a picture only while
// pressed, so the background paints it.
constexpr Rgb kFace{226, 218, 190};
void Stepper(Canvas& c, const Box& r, bool plus) { Face(c, r, plus ? "+" : "-", kFace); }

// The way back and the way on, where every screen has them.
constexpr Box kBackButton{269, 665, 351, 708};
constexpr Box kNextButton{669, 665, 751, 708};
void BackAndNext(Canvas& c, bool next) {
  Face(c, kBackButton, "BACK", kRed, kWhite, 3);
  if (next) Face(c, kNextButton, "NEXT", kGreen, kWhite, 3);
}

// Letters one above the other, for a tall narrow control.
void StackedText(Canvas& c, int32_t cx, int32_t top, const std::string& text, int32_t scale, Rgb ink) {
  for (size_t i = 0; i < text.size(); ++i) {
    c.CentredText(cx, top + static_cast<int32_t>(i) * 6 * scale, std::string(1, text[i]), scale, ink);
  }
}

// A small control picture: a bordered block with an optional label.
bool Block(const InstallDir& dir, const std::string& relative, int32_t w, int32_t h, Rgb fill,
           const char* label = nullptr, Rgb ink = kWhite) {
  Canvas c(w, h, fill);
  if (label) {
    c.ButtonFace(0, 0, w, h, label, fill, ink, 4);
  } else {
    c.Frame(0, 0, w, h, kInk, w > 10 && h > 10 ? 2 : 1);
  }
  return c.Write(dir, relative);
}

// The chosen face of every switch and choice item: a green box with a white
// tick. The word that names the choice is on the page beside the box, since
// one picture serves every item.
bool TickBox(const InstallDir& dir, const std::string& relative, int32_t w, int32_t h) {
  Canvas c(w, h, kGreen);
  c.Frame(0, 0, w, h, kInk);
  // The short stroke down to the bottom, the long one up to the right, two
  // pixels thick.
  const int32_t cx = w / 2;
  const int32_t base = h - 4;
  for (int32_t i = 0; i <= 4; ++i) c.Fill(cx - 6 + i, base - 4 + i, cx - 4 + i, base - 2 + i, kWhite);
  for (int32_t i = 0; i <= 9; ++i) c.Fill(cx - 2 + i, base - i, cx + i, base - i + 2, kWhite);
  return c.Write(dir, relative);
}

// The small square button the pop-ups share shows a picture only while it
// is pressed, one picture for every button: each pop-up's picture paints the
// button where it sits, a plain key, and its word beside it.
void SmallButton(Canvas& c, int32_t left, int32_t top) {
  c.ButtonFace(left, top, left + 18, top + 19, "", kKhaki, kInk);
}

bool WritePopUps(const InstallDir& dir) {
  bool ok = true;
  struct Frame {
    const char* file;
    const char* title;
    bool button;
  };
  const Frame frames[] = {
      {"menus/common/OK_Window_TAVO.bmp", "OK", true},
      {"menus/common/Cancel_Window_TAVO.bmp", "CANCEL", true},
      {"menus/common/Plain_Window_TAVO.bmp", "", false},
  };
  for (const Frame& f : frames) {
    Canvas c(250, 150, kPaper);
    c.Frame(0, 0, 250, 150, kOlive, 4);
    // The button sits at (116, 119) of the frame; its label to the right.
    if (f.button) SmallButton(c, 116, 119);
    c.Text(140, 124, f.title, 2, kInk);
    ok = c.Write(dir, f.file) && ok;
  }
  {
    Canvas c(351, 130, kPaper);
    c.Frame(0, 0, 351, 130, kOlive, 4);
    c.CentredText(175, 14, "SAVE AS", 4, kInk);
    // The name's box: its field (32-315 by 51-68 of the frame) and the
    // whole line of its font, which is taller, with a little room.
    c.Fill(30, 49, 317, 79, kWhite);
    c.Frame(29, 48, 318, 80, kInk);
    SmallButton(c, 64, 93);
    c.Text(88, 97, "CANCEL", 2, kInk);
    SmallButton(c, 235, 93);
    c.Text(259, 97, "OK", 2, kInk);
    ok = c.Write(dir, "menus/common/Savegame_Window_TAVO.bmp") && ok;
  }
  {
    Canvas c(200, 100, kPaper);
    c.Frame(0, 0, 200, 100, kOlive, 4);
    c.CentredText(100, 14, "LEAVE?", 4, kInk);
    SmallButton(c, 46, 53);
    c.Text(44, 78, "NO", 2, kInk);
    SmallButton(c, 130, 53);
    c.Text(128, 78, "YES", 2, kInk);
    ok = c.Write(dir, "menus/common/Esc_Menu_TAVO.bmp") && ok;
  }
  {
    // The editor's briefings: each side's text with its scroll arrows, and
    // the two ways out.
    Canvas c(625, 505, kPaper);
    c.Frame(0, 0, 625, 505, kOlive, 5);
    // Each text's box reaches a little past its field (63-585 by 58-217 and
    // by 286-445 of the frame), where its lines start and end.
    c.Text(63, 38, "ALLIED BRIEFING", 3, kInk);
    c.Fill(61, 56, 587, 219, kWhite);
    c.Frame(60, 55, 588, 220, kInk);
    c.Text(63, 266, "AXIS BRIEFING", 3, kInk);
    c.Fill(61, 284, 587, 447, kWhite);
    c.Frame(60, 283, 588, 448, kInk);
    for (int32_t top : {23, 251}) {
      c.ButtonFace(24, top, 45, top + 35, "^", kKhaki, kInk, 3);
      c.ButtonFace(24, top + 35, 45, top + 70, "_", kKhaki, kInk, 3);
    }
    c.Text(321, 475, "DROP", 2, kInk);
    SmallButton(c, 385, 470);
    c.Text(436, 475, "KEEP", 2, kInk);
    SmallButton(c, 500, 470);
    ok = c.Write(dir, "menus/common/Briefing_Txt_TAVO.bmp") && ok;
  }
  ok = Block(dir, "menus/Gizmos/Scroll_Arrow_Up_2.bmp", 21, 35, kGold, "^", kInk) && ok;
  ok = Block(dir, "menus/Gizmos/Scroll_Arrow_Down_2.bmp", 21, 35, kGold, "_", kInk) && ok;
  return ok;
}

bool WriteMenus(const InstallDir& dir) {
  bool ok = true;
  {
    Canvas c = Background("MAIN MENU", kKhaki, {});
    const char* labels[] = {"TRAINING", "SCENARIO", "MULTIPLAYER", "EDITOR", "OPTIONS", "EXIT"};
    const int32_t lefts[] = {67, 201, 332, 465, 599, 733};
    for (int32_t i = 0; i < 6; ++i) {
      c.CentredText(lefts[i] / 2 + 22, 324, labels[i], 1, kInk);
      c.Frame(lefts[i] / 2, 333, lefts[i] / 2 + 45, 352, kInk);
    }
    ok = c.Write(dir, "menus/MainMenu/Main_Screen_TAVO.bmp") && ok;
  }
  const struct {
    const char* file;
    Rgb colour;
  } buttons[] = {{"Green_Button", kGreen}, {"Blue_Button", kBlue}, {"Grey_Button", kGrey},
                 {"Yellow_Button", kGold}, {"Red_Button", kRed},   {"Training_Button", kOlive}};
  for (const auto& b : buttons) ok = Block(dir, std::string("menus/Gizmos/") + b.file + ".bmp", 89, 38, b.colour) && ok;
  {
    Canvas c(512, 384, kBlack);
    c.CentredText(256, 170, "TAVO", 12, kKhaki);
    c.CentredText(256, 250, "DEMO DATA", 3, kWhite);
    ok = c.Write(dir, "menus/Logos/Splash1.bmp") && ok;
  }
  {
    Canvas c(512, 384, kBlack);
    c.CentredText(256, 150, "THANK YOU", 8, kKhaki);
    c.CentredText(256, 230, "FOR PLAYING", 4, kWhite);
    ok = c.Write(dir, "menus/Logos/Closing0.bmp") && ok;
  }
  return ok;
}

bool WriteTraining(const InstallDir& dir) {
  bool ok = true;
  Canvas c = Background("BASIC TRAINING", kKhaki,
                        {{210, 225, "NCO SCHOOL"},
                         {210, 316, "COMMUNICATIONS"},
                         {210, 408, "VIEWING THE FIELD"},
                         {210, 501, "INFANTRY SCHOOL"},
                         {210, 594, "ARMOR SCHOOL"}});
  for (int32_t top : {217, 308, 400, 493, 586}) Face(c, {148, top, 200, top + 32}, "GO", kFace);
  Face(c, {32, 662, 109, 741}, "BACK", kGold, kInk, 3);
  c.Frame(255, 56, 457, 267, kInk, 2);
  ok = c.Write(dir, "menus/BasicTraining/Basic_Screen.bmp") && ok;
  const struct {
    const char* file;
    const char* label;
    Rgb colour;
  } pictures[] = {{"Basic_Train_Pic", "SCHOOLS", kOlive}, {"NCO_Pic", "NCO", kGreen},
                  {"Comm_Pic", "RADIO", kBlue},           {"View_Battle_Pic", "VIEW", kGold},
                  {"Inf_School_Pic", "INFANTRY", kGrey},  {"Armor_School_Pic", "ARMOR", kRed}};
  for (const auto& p : pictures) {
    ok = Block(dir, std::string("menus/BasicTraining/") + p.file + ".bmp", 202, 211, p.colour, p.label) && ok;
  }
  ok = Block(dir, "menus/Gizmos/Red_Button_1.bmp", 51, 31, kRed, "GO") && ok;
  ok = Block(dir, "menus/Gizmos/A_Cable_1.bmp", 77, 79, kGold, "BACK", kInk) && ok;
  return ok;
}

bool WriteOptions(const InstallDir& dir) {
  bool ok = true;
  Canvas c = Background("OPTIONS", kKhaki,
                        {{40, 250, "TEXTURES"},
                         {40, 330, "TREES"},
                         {40, 392, "UNIT MARKS"},
                         {40, 452, "CASUALTIES"},
                         {40, 512, "WEATHER"},
                         {40, 590, "VIEW DISTANCE"},
                         {420, 256, "CAMERA MAX"},
                         {420, 306, "CAMERA MIN"},
                         {740, 280, "MUSIC"},
                         {740, 324, "ENGINES"},
                         {740, 380, "AMBIENCE"},
                         {740, 403, "GUNFIRE"},
                         {740, 449, "BIRDS"},
                         {740, 495, "NONE"},
                         {700, 555, "GERMAN VOICES"},
                         {700, 607, "FRENCH VOICES"}});
  const Box boxes[] = {{65, 288, 118, 304},  {181, 288, 234, 304}, {181, 350, 234, 366}, {181, 412, 234, 428},
                       {181, 472, 234, 488}, {181, 532, 234, 548}, {891, 278, 944, 294}, {891, 322, 944, 338},
                       {892, 401, 945, 417}, {892, 447, 945, 463}, {891, 493, 944, 509}, {815, 577, 853, 593},
                       {913, 577, 951, 593}, {815, 629, 853, 645}, {913, 629, 951, 645}};
  for (const Box& r : boxes) c.Frame(r.left / 2, r.top / 2, r.right / 2, r.bottom / 2, kInk);
  // The boxes of the three settings' numbers, each around its field (view
  // distance 125-179 by 619-649, camera maximum 567-621 by 249-272, minimum
  // 567-621 by 300-323): wide and tall enough for three digits' whole line,
  // which is taller than the field, between the minus and plus buttons.
  for (const Box& r : {Box{122, 614, 184, 652}, Box{566, 244, 626, 282}, Box{566, 296, 626, 334}}) {
    c.Frame(r.left / 2, r.top / 2, r.right / 2, r.bottom / 2, kInk);
  }
  // Every switch and choice shares one "chosen" picture, a tick, so the
  // words stay on the page: an empty box beside or after each word.
  for (const Box& r :
       {Box{181, 350, 234, 366}, Box{181, 412, 234, 428}, Box{181, 472, 234, 488}, Box{181, 532, 234, 548},
        Box{891, 278, 944, 294}, Box{891, 322, 944, 338}, Box{65, 288, 118, 304}, Box{181, 288, 234, 304},
        Box{892, 401, 945, 417}, Box{892, 447, 945, 463}, Box{891, 493, 944, 509}}) {
    Face(c, r, "", kFace);
  }
  // The texture detail's and the voices' choices are named after their boxes.
  c.Text(122 / 2, 292 / 2, "HIGH", 1, kInk);
  c.Text(238 / 2, 292 / 2, "LOW", 1, kInk);
  for (int32_t top : {577, 629}) {
    Face(c, {815, top, 853, top + 16}, "", kFace);
    Face(c, {913, top, 951, top + 16}, "", kFace);
    c.Text(857 / 2, (top + 4) / 2, top == 577 ? "GERMAN" : "FRENCH", 1, kInk);
    c.Text(955 / 2, (top + 4) / 2, "ENGLISH", 1, kInk);
  }
  Stepper(c, {97, 617, 121, 643}, false);
  Stepper(c, {185, 618, 209, 643}, true);
  Stepper(c, {540, 300, 564, 326}, false);
  Stepper(c, {628, 301, 652, 326}, true);
  Stepper(c, {539, 248, 563, 274}, false);
  Stepper(c, {627, 249, 651, 274}, true);
  BackAndNext(c, false);
  ok = c.Write(dir, "menus/Options/OptionsScreen_TAVO.bmp") && ok;
  ok = Block(dir, "menus/Gizmos/Minus_Down.bmp", 24, 26, kRed, "-") && ok;
  ok = Block(dir, "menus/Gizmos/Plus_Down.bmp", 24, 26, kGreen, "+") && ok;
  ok = TickBox(dir, "menus/Gizmos/On_Button.bmp", 53, 16) && ok;
  ok = TickBox(dir, "menus/Gizmos/Green_Button_1.bmp", 38, 16) && ok;
  ok = Block(dir, "menus/Gizmos/Back_Arrow.bmp", 82, 43, kRed, "BACK") && ok;
  ok = Block(dir, "menus/Gizmos/Next_Button.bmp", 82, 43, kGreen, "NEXT") && ok;
  return ok;
}

bool WriteScenarioSelection(const InstallDir& dir) {
  bool ok = true;
  Canvas c = Background("SCENARIO SELECTION", kKhaki,
                        {{60, 236, "YOUR SIDE"},
                         {120, 356, "EASY"},
                         {120, 379, "NORMAL"},
                         {120, 402, "HARD"},
                         {112, 496, "FIXED SOLDIERS"},
                         {112, 519, "MORALE OFF"},
                         {112, 542, "SHOW ALL UNITS"},
                         {112, 565, "HOLD LOCATIONS"},
                         {40, 596, "ACCURACY"},
                         {480, 530, "ARTILLERY S"},
                         {480, 569, "AIR S"},
                         {480, 608, "NAVAL S"},
                         {720, 350, "GAME SPEED"},
                         {770, 230, "AUTO PAUSE"},
                         {770, 262, "SECONDS"},
                         {770, 300, "PAUSE CONTROL"},
                         {319, 520, "TIME LIMIT"},
                         {791, 430, "MAP"}});
  // The battle list (319-688 by 250-506): its names start at its field's
  // left edge and top, so the box reaches a little past both.
  c.Fill(314 / 2, 246 / 2, 688 / 2, 508 / 2, kPaper);
  c.Frame(314 / 2, 246 / 2, 688 / 2, 508 / 2, kInk);
  // The boxes of the numbers hold the whole line of the fields' font, taller
  // than the fields: the accuracy (132-157 by 613-636), the support delays
  // (615-666, 23 high from 543, 582 and 621) and the auto-pause seconds
  // (920-958 by 257-272).
  const Box boxes[] = {{72, 258, 144, 333},  {167, 258, 242, 333}, {132, 608, 162, 642}, {614, 538, 670, 568},
                       {614, 578, 670, 608}, {614, 616, 670, 646}, {918, 252, 962, 286}, {791, 449, 971, 629},
                       {59, 425, 248, 488},  {318, 535, 461, 650}};
  for (const Box& r : boxes) c.Frame(r.left / 2, r.top / 2, r.right / 2, r.bottom / 2, kInk);
  for (int32_t i = 0; i < 3; ++i) {
    c.Frame(68 / 2, (352 + 23 * i) / 2, 107 / 2, (372 + 23 * i) / 2, kInk);
    c.Frame(198 / 2, (352 + 23 * i) / 2, 237 / 2, (372 + 23 * i) / 2, kInk);
  }
  for (int32_t i = 0; i < 4; ++i) c.Frame(67 / 2, (492 + 23 * i) / 2, 106 / 2, (512 + 23 * i) / 2, kInk);
  // The side not chosen shows no picture of its own: the page paints it.
  Face(c, {72, 258, 144, 333}, "ALLIES", kFace, kInk, 1);
  Face(c, {167, 258, 242, 333}, "AXIS", kFace, kInk, 1);
  // The speeds' boxes: one picture marks the chosen one, so each speed's
  // word stands after its box.
  const char* speeds[] = {"SLOW", "NORMAL", "FAST"};
  const int32_t speedLefts[] = {733, 833, 931};
  for (int32_t i = 0; i < 3; ++i) {
    Face(c, {speedLefts[i], 370, speedLefts[i] + 39, 390}, "", kFace);
    c.Text((speedLefts[i] + 43) / 2, 374 / 2, speeds[i], 1, kInk);
  }
  // The switches' empty boxes; the tick is the switch's own picture.
  Face(c, {914, 226, 967, 242}, "", kFace);
  Face(c, {914, 296, 967, 312}, "", kFace);
  // The switch between the shipped battles and those the editor saved.
  Face(c, {630, 191, 701, 244}, "SAVED", kFace, kInk, 2);
  Stepper(c, {182, 612, 206, 637}, true);
  Stepper(c, {94, 611, 118, 637}, false);
  for (int32_t top : {541, 580, 619}) {
    Stepper(c, {673, top + 1, 697, top + 26}, true);
    Stepper(c, {585, top, 609, top + 26}, false);
  }
  Stepper(c, {972, 257, 996, 282}, true);
  Stepper(c, {884, 256, 908, 282}, false);
  Face(c, {282, 313, 307, 349}, "^", kFace, kInk, 3);
  Face(c, {282, 351, 307, 387}, "_", kFace, kInk, 3);
  Face(c, {713, 403, 743, 563}, "", kOlive);
  StackedText(c, 728 / 2, 423 / 2, "MAP", 2, kWhite);
  BackAndNext(c, true);
  ok = c.Write(dir, "menus/GameScreen/Scenario_Selection_TAVO.bmp") && ok;

  ok = Block(dir, "menus/Gizmos/SS_Allies.bmp", 72, 75, kBlue, "ALLIES") && ok;
  ok = Block(dir, "menus/Gizmos/SS_Axis.bmp", 75, 75, kGrey, "AXIS") && ok;
  ok = Block(dir, "menus/Gizmos/Blue_Check_1.bmp", 39, 20, kBlue, "X") && ok;
  ok = Block(dir, "menus/Gizmos/Green_Check_1.bmp", 39, 20, kGreen, "X") && ok;
  const char* realism[] = {"0", "25", "50", "75", "100"};
  for (int32_t i = 0; i < 5; ++i) {
    Canvas meter(189, 63, kPaper);
    meter.Frame(0, 0, 189, 63, kInk, 2);
    meter.Fill(6, 36, 6 + 44 * i + 1, 56, kGreen);
    meter.Text(8, 8, std::string("REALISM ") + realism[i] + "%", 3, kInk);
    ok = meter.Write(dir, std::string("menus/Gizmos/Realism_") + realism[i] + ".bmp") && ok;
  }
  const char* timers[] = {"15", "30", "45", "Open"};
  for (int32_t i = 0; i < 4; ++i) {
    // Quarters: 15 bottom left, 30 top left, 45 top right, open bottom right.
    Canvas dial(143, 115, kPaper);
    dial.Frame(0, 0, 143, 115, kInk, 2);
    dial.Fill(62, 0, 63, 115, kInk);
    dial.Fill(0, 53, 143, 54, kInk);
    const Box quarters[] = {{0, 53, 62, 115}, {0, 0, 62, 53}, {62, 0, 143, 53}, {62, 53, 143, 115}};
    const Box& q = quarters[i];
    dial.Fill(q.left + 3, q.top + 3, q.right - 3, q.bottom - 3, kGold);
    dial.Text(12, 70, "15", 3, kInk);
    dial.Text(12, 18, "30", 3, kInk);
    dial.Text(90, 18, "45", 3, kInk);
    dial.Text(80, 70, "OPEN", 3, kInk);
    ok = dial.Write(dir, std::string("menus/Gizmos/Timer_") + timers[i] + ".bmp") && ok;
  }
  {
    Canvas tab(30, 160, kGold);
    tab.Frame(0, 0, 30, 160, kInk, 2);
    StackedText(tab, 15, 30, "MAP", 4, kInk);
    ok = tab.Write(dir, "menus/Gizmos/Map_View_Tab.bmp") && ok;
  }
  ok = Block(dir, "menus/Gizmos/Mission_Battle.bmp", 323, 53, kPaper, "SINGLE BATTLE", kInk) && ok;
  ok = Block(dir, "menus/Gizmos/Mission_Operation.bmp", 323, 53, kPaper, "OPERATION", kInk) && ok;
  ok = Block(dir, "menus/Gizmos/Mission_Campaign.bmp", 323, 53, kPaper, "CAMPAIGN", kInk) && ok;
  ok = Block(dir, "menus/Gizmos/Save_1.bmp", 71, 53, kGold, "SAVED", kInk) && ok;
  ok = Block(dir, "menus/Gizmos/Scroll_Arrow_Up.bmp", 25, 36, kGold, "^", kInk) && ok;
  ok = Block(dir, "menus/Gizmos/Scroll_Arrow_Down.bmp", 25, 36, kGold, "_", kInk) && ok;
  return ok;
}

}  // namespace

bool WriteScreenPictures(const InstallDir& dir) {
  bool ok = WritePopUps(dir);
  ok = WriteMenus(dir) && ok;
  ok = WriteTraining(dir) && ok;
  ok = WriteOptions(dir) && ok;
  ok = WriteScenarioSelection(dir) && ok;
  return ok;
}

}  // namespace demodata
