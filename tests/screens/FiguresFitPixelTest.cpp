// Every field of every screen that shows a figure or typed text, filled with
// the widest value it can show, drawn through the game's fonts on the real GL
// device (offscreen) over the picture the screen draws under it. The figure
// is drawn whole (a figure too wide for its field wraps and loses its last
// digits to a line the field does not show), and the whole line as the face
// draws it - its full width and the full height of its glyph cells - lies
// inside the box the picture paints around the field, clear of the box's
// edges by a margin, and no line of the picture runs into the box. Texts of
// several lines (the reports and briefings) keep the same margin from every
// edge of their boxes. Each field is left as a PNG under the build
// directory. The words the pictures paint beside the controls stand inside
// their boxes and panels too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ObjectRef.h"
#include "core/UtilityLayer.h"
#include "interface/Bitmap.h"
#include "interface/Font2.h"
#include "interface/TextEdit.h"
#include "interface/Texture.h"
#include "platform/kit/Image.h"
#include "screens/DebriefingScreen.h"
#include "screens/EditorScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/SavePopupScreen.h"
#include "screens/ScreenControls.h"
#include "screens/TaskForceScreen.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tools/demodata/BlockCanvas.h"
#include "world/TexturePathTable.h"

namespace {

using pixel_testing::PixelHarness;
using TQ_Util::Font2;

constexpr RwRGBA kBackground{128, 128, 128, 255};
constexpr int32_t kRight = TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear;
constexpr int32_t kCentre = TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear;
constexpr int32_t kLeft = TQ_Util::Font2DrawLinear;
// The clear space a line keeps from every edge of its box.
constexpr int32_t kMargin = 2;
// Two colours of the picture a player tells apart: one channel differs by
// this much. A box's edge is where the picture changes so.
constexpr int32_t kEdgeStep = 40;

using TQ_Util::DefaultFontLarge;
using TQ_Util::DefaultFontLargeBold;
using TQ_Util::DefaultFontSmallBold;

// The pictures a screen draws under its fields (up to three, in order) and
// where it puts them.
struct Picture {
  const char* file = nullptr;
  RECT place{};
};
struct Page {
  Picture pictures[3];
};
constexpr RECT kFull{0, 0, 1024, 768};
constexpr Page kOptions{{{"Options\\OptionsScreen_TAVO.bmp", kFull}}};
constexpr Page kScenarioSelection{{{"GameScreen\\Scenario_Selection_TAVO.bmp", kFull}}};
constexpr Page kEditor{{{"Editor\\Editor_Screen_TAVO.bmp", kFull}}};
constexpr Page kDebriefing{{{"Debriefing\\Debrief_Screen_TAVO.bmp", kFull}}};
constexpr Page kTaskForce{{{"TaskForce\\Task_Force_Selection_TAVO.bmp", kFull}}};
constexpr Page kRoster{{{"SoldierDetail\\Soldier_Detail_TAVO.bmp", kFull}}};
// A soldier's row of the roster: its stats field over the page.
constexpr Page kRosterRow{
    {{"SoldierDetail\\Soldier_Detail_TAVO.bmp", kFull}, {"SoldierDetail\\Stats_Field.bmp", {214, 253, 774, 282}}}};
constexpr Page kMultiplayer{{{"Multiplayer\\Multiplayer_TAVO.bmp", kFull}}};
constexpr Page kStrategic{{{"Strategic\\Strat_Screen.bmp", kFull}}};
constexpr Page kHostLobby{{{"Multiplayer\\Multiplayer_Host_TAVO.bmp", kFull}}};
constexpr Page kSavePopUp{{{"Common\\Savegame_Window_TAVO.bmp", {337, 319, 688, 449}}}};
constexpr Page kEditorBriefings{{{"Common\\Briefing_Txt_TAVO.bmp", {199, 131, 824, 636}}}};
constexpr Page kScenarioMap{{{"MapScreen\\Map_Screen.bmp", {0, 570, 1024, 768}}}};
constexpr Page kBattlePanel{{{"InGame\\InGameScreen.bmp", {0, 619, 1024, 768}}}};
// The panel with the first soldier monitor and the one below it.
constexpr Page kSoldierMonitor{{{"InGame\\InGameScreen.bmp", {0, 619, 1024, 768}},
                                {"InGame\\Soldier_Monitor.bmp", {590, 629, 695, 672}},
                                {"InGame\\Soldier_Monitor.bmp", {590, 675, 695, 718}}}};

enum class How {
  kField,    // a text field of `rect`
  kLine,     // one line drawn straight at (x, y) with `flags`
  kWrapped,  // lines cut to `width`, `lines` of them, drawn straight at (x, y)
};

// A field as its screen draws it, and the widest value it can show.
struct Field {
  const char* what;
  Page page;
  How how;
  int32_t font;
  float scale;
  RECT rect;  // the field, or where a text drawn straight belongs
  std::string text;
  int32_t x = 0, y = 0, flags = kLeft;  // kLine, kWrapped
  int32_t alignment = 0;                // kField: 0 left, 1 right
  int32_t width = 0, lines = 1;         // kWrapped
  bool severalLines = false;            // a text cut into lines by design
  bool glyphsOnly = false;              // only the glyphs' pixels must stay inside the box
  uint32_t colour = 0xFF000000;         // the text's, as its screen sets it
};

// The most digits a number field holds, each the widest.
std::string Digits(int32_t n) { return std::string(static_cast<size_t>(n), '9'); }
// A typed name of `n` of the widest letter.
std::string Letters(int32_t n) { return std::string(static_cast<size_t>(n), 'W'); }
// A text longer than any box shows: the box must hold every line it shows.
std::string LongText() {
  std::string text;
  for (int32_t i = 0; i < 40; ++i) text += "Hold the crossroads until the armour arrives. ";
  return text;
}

// A chat line as long as it may be typed, of average letters.
constexpr const char* kChatLine = "Hold the ford, the armour is on its way.";
static_assert(std::char_traits<char>::length(kChatLine) == LobbyScreen::kChatMaxLength);

std::vector<Field> Fields() {
  std::vector<Field> fields;
  const auto field = [&fields](const char* what, const Page& page, int32_t font, float scale, const RECT& rect,
                               const std::string& text, int32_t alignment) {
    fields.push_back({.what = what,
                      .page = page,
                      .how = How::kField,
                      .font = font,
                      .scale = scale,
                      .rect = rect,
                      .text = text,
                      .alignment = alignment});
  };
  const auto line = [&fields](const char* what, const Page& page, int32_t font, float scale, const RECT& rect,
                              const std::string& text, int32_t x, int32_t y, int32_t flags) {
    fields.push_back({.what = what,
                      .page = page,
                      .how = How::kLine,
                      .font = font,
                      .scale = scale,
                      .rect = rect,
                      .text = text,
                      .x = x,
                      .y = y,
                      .flags = flags});
  };
  const auto area = [&fields](const char* what, const Page& page, float scale, const RECT& rect) {
    fields.push_back({.what = what,
                      .page = page,
                      .how = How::kField,
                      .font = DefaultFontLarge,
                      .scale = scale,
                      .rect = rect,
                      .text = LongText(),
                      .severalLines = true});
  };

  // The options: three-digit settings at 0.7.
  field("options view distance", kOptions, DefaultFontLarge, 0.7f, {125, 619, 179, 649}, Digits(3), 1);
  field("options camera minimum", kOptions, DefaultFontLarge, 0.7f, {567, 300, 621, 323}, Digits(3), 1);
  field("options camera maximum", kOptions, DefaultFontLarge, 0.7f, {567, 249, 621, 272}, Digits(3), 1);

  // The scenario selection: the accuracy's one digit, the support delays'
  // three, the auto-pause seconds' two; the names in the battle list, as
  // long as the editor's save pop-up lets a name be.
  field("scenario accuracy", kScenarioSelection, DefaultFontLarge, 0.6f, {132, 613, 157, 636}, Digits(1), 1);
  for (int32_t top : {543, 582, 621}) {
    field("scenario support delay", kScenarioSelection, DefaultFontLarge, 0.5f, {615, top, 666, top + 23}, Digits(3),
          1);
  }
  field("scenario auto-pause seconds", kScenarioSelection, DefaultFontLarge, 0.6f, {920, 257, 958, 272}, Digits(2), 1);
  line("scenario battle name", kScenarioSelection, DefaultFontLarge, 0.6f, {319, 250, 688, 506},
       Letters(SavePopupScreen::kMaxNameLength), 319, 250, kLeft);

  // The editor: the points typed (seven digits), the reserve's and the
  // starting groups' costs, a support count, the lists' costs and counts and
  // a saved battle's name in the file list, all at 0.35.
  field("editor points", kEditor, DefaultFontLarge, 0.35f, {101, 728, 167, 744}, Digits(7), 1);
  line("editor reserve cost", kEditor, DefaultFontLarge, 0.35f, {260, 470, 300, 485}, Digits(5), 294, 477, kRight);
  line("editor starting cost", kEditor, DefaultFontLarge, 0.35f, {260, 700, 300, 716}, Digits(5), 295, 708, kRight);
  line("editor support count", kEditor, DefaultFontLarge, 0.35f, {415, 190, 447, 203}, Digits(1), 431, 196, kCentre);
  fields.back().colour = 0xFFCDCDCD;
  line("editor available cost", kEditor, DefaultFontLarge, 0.35f, {260, 99, 282, 115}, Digits(3), 280, 99, kRight);
  line("editor reserve group cost", kEditor, DefaultFontLarge, 0.35f, {200, 315, 227, 331}, Digits(3), 225, 315,
       kRight);
  line("editor reserve group count", kEditor, DefaultFontLarge, 0.35f, {255, 315, 277, 331}, Digits(2), 275, 315,
       kRight);
  line("editor file name", kEditor, DefaultFontLarge, 0.35f, {477, 637, 856, 653},
       Letters(SavePopupScreen::kMaxNameLength), 477, 637, kLeft);
  // The last row of a group list and of the file list.
  const int32_t lastGroup = 99 + EditorScreen::kRowHeight * (EditorScreen::kListRows - 1);
  line("editor last available cost", kEditor, DefaultFontLarge, 0.35f, {260, lastGroup, 282, lastGroup + 16}, Digits(3),
       280, lastGroup, kRight);
  const int32_t lastFile = 637 + EditorScreen::kRowHeight * (EditorScreen::kFileRows - 1);
  line("editor last file name", kEditor, DefaultFontLarge, 0.35f, {477, lastFile, 856, lastFile + 16},
       Letters(SavePopupScreen::kMaxNameLength), 477, lastFile, kLeft);

  // The debriefing: losses in 38-pixel fields, victory points in 50-pixel
  // ones, at 0.7; the report below its title.
  const RECT debriefing[8] = {{112, 254, 150, 276}, {112, 291, 150, 313}, {112, 328, 150, 349}, {100, 365, 150, 387},
                              {112, 478, 150, 500}, {112, 515, 150, 537}, {112, 552, 150, 573}, {100, 589, 150, 611}};
  for (int32_t i = 0; i < 8; ++i) {
    const bool points = i % 4 == 3;
    field(points ? "debriefing points" : "debriefing losses", kDebriefing, DefaultFontLarge, 0.7f, debriefing[i],
          points ? std::to_string(DebriefingScreen::kMostPointsShown) : Digits(3), 1);
  }
  area("debriefing report", kDebriefing, 0.7f, {512, 223, 930, 616});

  // The task force: the points on their plate, the lists' costs, counts
  // and free groups on their columns, one row high, and the group's number
  // on the information panel.
  const int32_t row = TaskForceScreen::kListTop;
  const int32_t rowBottom = row + TaskForceScreen::kRowHeight;
  line("task-force points", kTaskForce, DefaultFontLargeBold, 0.5f, {132, 338, 232, 368}, Digits(5), 225, 345, kRight);
  line("task-force cost", kTaskForce, DefaultFontLargeBold, 0.38f, {516, row, 546, rowBottom}, Digits(3), 546, row,
       kRight);
  line("task-force count", kTaskForce, DefaultFontLargeBold, 0.38f, {547, row, 576, rowBottom}, Digits(2), 576, row,
       kRight);
  line("task-force free", kTaskForce, DefaultFontLargeBold, 0.38f, {577, row, 606, rowBottom}, "(99)", 606, row,
       kRight);
  line("task-force chosen cost", kTaskForce, DefaultFontLargeBold, 0.38f, {836, row, 866, rowBottom}, Digits(3), 866,
       row, kRight);
  line("task-force chosen count", kTaskForce, DefaultFontLargeBold, 0.38f, {867, row, 901, rowBottom}, Digits(2), 901,
       row, kRight);
  field("task-force group number", kTaskForce, DefaultFontLargeBold, 0.3f, {122, 466, 135, 476}, Digits(2), 1);

  // The roster: a soldier's kills on their plates (men, tanks, cars), the
  // medals left and the group's size.
  line("roster soldiers killed", kRosterRow, DefaultFontLargeBold, 0.4f, {544, 258, 576, 278}, Digits(3), 560, 269,
       kCentre);
  line("roster tanks killed", kRosterRow, DefaultFontLargeBold, 0.4f, {592, 258, 624, 278}, Digits(3), 608, 269,
       kCentre);
  line("roster cars killed", kRosterRow, DefaultFontLargeBold, 0.4f, {640, 258, 672, 278}, Digits(3), 656, 269,
       kCentre);
  line("roster medals left", kRoster, DefaultFontLargeBold, 0.4f, {30, 378, 70, 394}, Digits(2), 50, 386, kCentre);
  field("roster group size", kRoster, DefaultFontLargeBold, 0.3f, {850, 471, 863, 479}, Digits(2), 1);

  // The multiplayer set-up: names as long as they may be typed, of average
  // letters and a word of ten with two m's, and the longest dotted address,
  // in the large font at full size; the lobby's chat entry at 0.75 and the
  // last of its five chat lines, two lines at 0.875. (A line typed of the
  // widest letters is wider than these fields: a one-line field keeps the
  // end typed in view.)
  field("multiplayer name", kMultiplayer, DefaultFontLarge, 1.0f, {414, 245, 648, 270}, "Alexandra7", 0);
  field("multiplayer name", kMultiplayer, DefaultFontLarge, 1.0f, {414, 245, 648, 270}, "Commandant", 0);
  field("multiplayer address", kMultiplayer, DefaultFontLarge, 1.0f, {390, 513, 650, 537}, "255.255.255.255", 0);
  field("lobby chat entry", kHostLobby, DefaultFontLarge, 0.75f, LobbyScreen::kChatEntry, kChatLine, 0);
  {
    const RECT chat = LobbyScreen::kChatArea;
    const int32_t last = chat.top + (LobbyScreen::kChatLogLines - 1) * LobbyScreen::kLinePitch;
    fields.push_back({.what = "lobby chat line",
                      .page = kHostLobby,
                      .how = How::kWrapped,
                      .font = DefaultFontLarge,
                      .scale = LobbyScreen::kChatScale,
                      .rect = chat,
                      .text = std::string("Alexandra7: ") + kChatLine,
                      .x = chat.left,
                      .y = last,
                      .flags = 0,
                      .width = 588,
                      .lines = 2,
                      .severalLines = true});
  }

  // The strategic map: the next battle's place, the demo's longest, in the
  // bold font at 0.5.
  field("strategic next battle", kStrategic, DefaultFontLargeBold, 0.5f, {418, 201, 609, 220}, "Villers Fossard", 0);

  // The save pop-up: the longest name at 0.6, of average letters.
  field("save name", kSavePopUp, DefaultFontLarge, 0.6f, {369, 370, 652, 387}, "Valmoutier Crossing", 0);
  // The editor's two briefings and the scenario map's, at 0.5.
  area("editor Allied briefing", kEditorBriefings, 0.5f, {262, 189, 784, 348});
  area("editor Axis briefing", kEditorBriefings, 0.5f, {262, 417, 784, 576});
  area("scenario map briefing", kScenarioMap, 0.5f, {224, 604, 834, 743});

  // The battle panel: the clock's minutes and seconds and a soldier
  // monitor's rounds, in the small bold font at full size.
  line("panel clock minutes", kBattlePanel, DefaultFontSmallBold, 1.0f, {452, 680, 481, 694}, Digits(3), 480, 682,
       kRight);
  line("panel clock seconds", kBattlePanel, DefaultFontSmallBold, 1.0f, {482, 680, 512, 694}, ":59", 483, 682, kLeft);
  // The rounds are written from the top row of the monitor's strip, beside
  // the ammunition's icons, which fill it: their glyphs stay inside it, the
  // upper part of their line lies on its edge.
  line("panel rounds", kSoldierMonitor, DefaultFontSmallBold, 1.0f, {604, 663, 629, 672}, Digits(4), 628, 663, kRight);
  fields.back().glyphsOnly = true;
  fields.back().colour = 0xFFFFFFFF;
  // The distance to the point under the mouse, on the caption plate.
  line("panel distance", kBattlePanel, DefaultFontSmallBold, 0.8f, {448, 627, 578, 642}, Digits(4) + " METERS", 511,
       634, kCentre);
  return fields;
}

// A word a screen's picture paints beside a control or over a column: the
// top left of its block letters in screen coordinates and the pixels of a
// dot there (a page drawn at half size shows its dots twice as large).
struct Label {
  const char* what;
  Page page;
  std::string word;
  int32_t x, y, dot;
};

std::vector<Label> Labels() {
  std::vector<Label> labels;
  // The editor: the group kinds after their boxes, along the top; the
  // support kinds beside their steppers, one a row 29 pixels apart.
  const char* kinds[] = {"INFANTRY", "SUPPORT", "VEHICLES, HQ"};
  const int32_t kindBoxes[] = {30, 145, 260};
  for (int32_t i = 0; i < 3; ++i) labels.push_back({"editor group kind", kEditor, kinds[i], kindBoxes[i] + 22, 27, 2});
  const char* support[] = {"ART1", "ART2", "ART3", "ART4", "NAVY", "AIR1", "AIR2", "AIR3", "AIR4"};
  for (int32_t k = 0; k < 9; ++k) labels.push_back({"editor support kind", kEditor, support[k], 379, 192 + 29 * k, 2});
  // The strategic map: the next battle's field's name above its box.
  labels.push_back({"strategic next battle", kStrategic, "NEXT BATTLE", 412, 182, 2});
  return labels;
}

// The rectangle of a glyph cell or of several.
struct Box {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool Holds(const Box& inner, int32_t margin) const {
    return inner.left >= left + margin && inner.right <= right - margin && inner.top >= top + margin &&
           inner.bottom <= bottom - margin;
  }
};

std::string Describe(const Box& b) {
  return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " + std::to_string(b.right) + ", " +
         std::to_string(b.bottom) + ")";
}

class FiguresFit : public ::testing::Test {
 protected:
  void SetUp() override {
    cd_ = std::make_unique<testing_support::ScopedCurrentDir>(TAVO_DEMO_DIR);
    std::string whyNot;
    if (!harness_.Open(&whyNot)) GTEST_SKIP() << "no GL display to draw on: " << whyNot;
    texture_testing::ResetManager();
    interface_device_testing::SetDevice(harness_.device());
    SetTextureDetailPaths(0);
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    TQ_Util::SetFontManagerCalls({&SharedFont, &Font2::ShutdownManager});
    TQ_Util::Initialize();
    initialised_ = true;
  }
  void TearDown() override {
    if (initialised_) TQ_Util::Shutdown();
    texture_testing::ResetManager();
    interface_device_testing::SetDevice(nullptr);
  }
  static TQ_Util::Object* SharedFont(const String& face, int32_t size, int32_t styleFlags) {
    return Font2::Get(face, size, styleFlags);
  }
  static Font2* FontOf(const Field& f) { return static_cast<Font2*>(TQ_Util::GetDefaultFont(f.font)); }

  // The field as its screen makes it (a text field) or null.
  static ObjectRef MakeField(const Field& f) {
    ObjectRef made;
    if (f.how != How::kField) return made;
    front_end::TextFieldLook look;
    look.font = f.font;
    look.scale = f.scale;
    look.alignment = f.alignment;
    look.enabled = false;
    auto* edit = front_end::MakeTextField(f.rect, String(f.text.c_str()), look);
    edit->SetTextColour(static_cast<int32_t>(f.colour >> 16 & 0xFF), static_cast<int32_t>(f.colour >> 8 & 0xFF),
                        static_cast<int32_t>(f.colour & 0xFF), static_cast<int32_t>(f.colour >> 24));
    made.AssignPointer(edit);
    return made;
  }

  // The glyph cells the field's text fills as the face draws it: each shown
  // line's measured width by the face's line height, at the field's scale.
  static std::vector<Box> Cells(const Field& f, const ObjectRef& made) {
    std::vector<Box> cells;
    Font2* font = FontOf(f);
    const auto cell = [&](const String& text, float x, float y, int32_t flags) {
      int32_t w = 0, h = 0;
      font->MeasureText(text, w, h);
      const float width = static_cast<float>(w) * f.scale;
      const float height = static_cast<float>(h) * f.scale;
      if (flags & TQ_Util::Font2DrawCentre) {
        x -= width / 2.0f;
        y -= height / 2.0f;
      } else if (flags & TQ_Util::Font2DrawRight) {
        x -= width;
      }
      cells.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x + width + 0.999f),
                       static_cast<int32_t>(y + height + 0.999f)});
    };
    if (f.how == How::kLine) {
      cell(String(f.text.c_str()), static_cast<float>(f.x), static_cast<float>(f.y), f.flags);
    } else if (f.how == How::kWrapped) {
      String rest(f.text.c_str());
      int32_t y = f.y;
      for (int32_t i = 0; i < f.lines && !rest.IsEmpty(); ++i) {
        String line, next;
        font->SplitLine(rest, f.scale, f.width, line, next);
        cell(line, static_cast<float>(f.x), static_cast<float>(y), f.flags);
        y = static_cast<int32_t>(static_cast<float>(font->size()) * 1.75f + static_cast<float>(y));
        rest = next;
      }
    } else {
      const auto* edit = static_cast<const TQ_UI::TextEdit*>(made.Get());
      const bool right = edit->alignment == 1;
      float y = static_cast<float>(f.rect.top);
      const int32_t count = edit->GetLineCount();
      for (int32_t i = edit->GetFirstLine(), shown = 0; i < count && shown < edit->GetVisibleLineCount();
           ++i, ++shown) {
        const String& text = edit->lines[static_cast<size_t>(i)];
        cell(text, static_cast<float>(right ? f.rect.right : f.rect.left), y, right ? TQ_Util::Font2DrawRight : 0);
        y = static_cast<float>(
            static_cast<int32_t>(y + static_cast<float>(font->size()) * f.scale * TQ_UI::TextEdit::kLineSpacing));
      }
    }
    return cells;
  }

  // Draws the screen's picture and, unless `bare`, the field's text as the
  // screen draws it (`whole`: one line straight, never cut into lines), and
  // reads the frame back. `mark` is shown lighter, for the picture a person
  // looks at.
  bool Draw(const Field& f, bool bare, bool whole, const ObjectRef& made, const Box* mark = nullptr) {
    if (!harness_.BeginFrame(kBackground)) return false;
    DrawPictures();
    if (mark) {
      pixel_testing::DrawScreenRectangle(static_cast<float>(mark->left), static_cast<float>(mark->top),
                                         static_cast<float>(mark->right), static_cast<float>(mark->bottom),
                                         RwRGBA{255, 128, 255, 120});
    }
    Font2* font = FontOf(f);
    if (!font) return false;
    if (!bare) {
      font->colour = f.colour;
      if (f.how == How::kField && !whole) {
        static_cast<TQ_UI::TextEdit*>(made.Get())->Draw();
      } else if (f.how == How::kWrapped) {
        font->DrawWrappedText(String(f.text.c_str()), f.x, f.y, f.scale, f.scale, f.width, f.lines, 0, f.flags);
      } else if (f.how == How::kField) {
        const bool right = f.alignment == 1;
        font->DrawText(String(f.text.c_str()), right ? f.rect.right : f.rect.left, f.rect.top, f.scale, f.scale,
                       right ? kRight : kLeft);
      } else {
        font->DrawText(String(f.text.c_str()), f.x, f.y, f.scale, f.scale, f.flags);
      }
    }
    harness_.EndFrame();
    return harness_.ReadBack();
  }
  // The screen's pictures alone, read back.
  bool DrawPage() {
    if (!harness_.BeginFrame(kBackground)) return false;
    DrawPictures();
    harness_.EndFrame();
    return harness_.ReadBack();
  }
  void DrawPictures() {
    for (const ObjectRef& picture : page_) {
      if (auto* bitmap = static_cast<TQ_Util::Bitmap*>(picture.Get())) bitmap->Draw(0);
    }
  }
  void UsePage(const Page& page) {
    for (size_t i = 0; i < 3; ++i) {
      page_[i].Release();
      const Picture& p = page.pictures[i];
      if (!p.file) continue;
      auto* picture = new TQ_Util::Bitmap(String(p.file), 0, String());
      picture->SetPositionRect(p.place);
      page_[i].AssignPointer(picture);
    }
  }

  // The frame read back. The whole-frame loops of these tests are written
  // plainly, for they run unoptimised over every pixel of many frames.
  std::vector<pixel_testing::Rgba> Frame() const {
    const std::vector<uint8_t>& bytes = harness_.Bytes();
    std::vector<pixel_testing::Rgba> pixels(bytes.size() / 4);
    const uint8_t* p = bytes.data();
    for (pixel_testing::Rgba& pixel : pixels) {
      pixel = {p[0], p[1], p[2], p[3]};
      p += 4;
    }
    return pixels;
  }
  static const pixel_testing::Rgba& At(const std::vector<pixel_testing::Rgba>& frame, int32_t x, int32_t y) {
    return frame[static_cast<size_t>(y * pixel_testing::kWidth + x)];
  }
  static bool Differ(const pixel_testing::Rgba& a, const pixel_testing::Rgba& b, int32_t step) {
    return std::abs(a.r - b.r) >= step || std::abs(a.g - b.g) >= step || std::abs(a.b - b.b) >= step;
  }

  // The inside of the box the picture paints around (x, y): as far as the
  // picture keeps the colour it has there, along the row and the column.
  static Box BoxAround(const std::vector<pixel_testing::Rgba>& ground, int32_t x, int32_t y) {
    const pixel_testing::Rgba fill = At(ground, x, y);
    Box b{x, y, x + 1, y + 1};
    while (b.left > 0 && !Differ(At(ground, b.left - 1, y), fill, kEdgeStep)) --b.left;
    while (b.right < pixel_testing::kWidth && !Differ(At(ground, b.right, y), fill, kEdgeStep)) ++b.right;
    while (b.top > 0 && !Differ(At(ground, x, b.top - 1), fill, kEdgeStep)) --b.top;
    while (b.bottom < pixel_testing::kHeight && !Differ(At(ground, x, b.bottom), fill, kEdgeStep)) ++b.bottom;
    return b;
  }

  std::unique_ptr<testing_support::ScopedCurrentDir> cd_;
  PixelHarness harness_;
  bool initialised_ = false;
  ObjectRef page_[3];
};

TEST_F(FiguresFit, EveryFieldHoldsItsWidestValueWholeInsideItsBox) {
  int32_t n = 0;
  for (const Field& f : Fields()) {
    SCOPED_TRACE(std::string(f.what) + " \"" + f.text.substr(0, 24) + "\"");
    UsePage(f.page);
    const ObjectRef made = MakeField(f);
    ASSERT_TRUE(Draw(f, true, false, made));
    const std::vector<pixel_testing::Rgba> ground = Frame();
    // The box is the picture's around the middle of the field.
    const Box box = BoxAround(ground, (f.rect.left + f.rect.right) / 2, (f.rect.top + f.rect.bottom) / 2);
    const std::vector<Box> cells = Cells(f, made);
    ASSERT_FALSE(cells.empty());
    Box line = cells.front();
    for (const Box& c : cells) {
      line = {std::min(line.left, c.left), std::min(line.top, c.top), std::max(line.right, c.right),
              std::max(line.bottom, c.bottom)};
    }
    if (!f.glyphsOnly) {
      EXPECT_TRUE(box.Holds(line, kMargin))
          << "the line " << Describe(line) << " is not " << kMargin << " pixels inside its box " << Describe(box);
      // No line of the picture runs into the box: right round it the
      // picture is of one colour, its frame's or the ground's it stands on.
      const Box ring{std::max(box.left - 1, 0), std::max(box.top - 1, 0),
                     std::min(box.right + 1, pixel_testing::kWidth), std::min(box.bottom + 1, pixel_testing::kHeight)};
      const pixel_testing::Rgba round = At(ground, ring.left, ring.top);
      int32_t strays = 0, firstX = 0, firstY = 0;
      for (int32_t y = ring.top; y < ring.bottom; ++y) {
        for (int32_t x = ring.left; x < ring.right; ++x) {
          const bool onRing = x == ring.left || x == ring.right - 1 || y == ring.top || y == ring.bottom - 1;
          if (!onRing || !Differ(At(ground, x, y), round, kEdgeStep)) continue;
          if (strays++ == 0) firstX = x, firstY = y;
        }
      }
      EXPECT_EQ(strays, 0) << "right round the box " << Describe(box) << " the picture changes colour, first at ("
                           << firstX << ", " << firstY << ")";
    }
    // The glyphs' pixels, against the picture drawn without them.
    const auto inkOf = [&](const Box& inside, Box* around) {
      int32_t count = 0, outside = 0;
      const std::vector<pixel_testing::Rgba> frame = Frame();
      *around = {pixel_testing::kWidth, pixel_testing::kHeight, 0, 0};
      const pixel_testing::Rgba* drawn = frame.data();
      const pixel_testing::Rgba* bare = ground.data();
      for (int32_t y = 0; y < pixel_testing::kHeight; ++y) {
        for (int32_t x = 0; x < pixel_testing::kWidth; ++x, ++drawn, ++bare) {
          const int32_t r = drawn->r - bare->r, g = drawn->g - bare->g, b = drawn->b - bare->b;
          if (r < 24 && r > -24 && g < 24 && g > -24 && b < 24 && b > -24) continue;
          ++count;
          *around = {std::min(around->left, x), std::min(around->top, y), std::max(around->right, x + 1),
                     std::max(around->bottom, y + 1)};
          if (x < inside.left || x >= inside.right || y < inside.top || y >= inside.bottom) ++outside;
        }
      }
      return std::pair<int32_t, int32_t>(count, outside);
    };
    Box around;
    ASSERT_TRUE(Draw(f, false, false, made));
    const auto [shown, outside] = inkOf(box, &around);
    EXPECT_GT(shown, 0);
    EXPECT_EQ(outside, 0) << "of " << shown << " glyph pixels, in " << Describe(around) << ", outside the box "
                          << Describe(box);
    if (!f.severalLines) {
      Box wholeAround;
      ASSERT_TRUE(Draw(f, false, true, made));
      EXPECT_EQ(shown, inkOf(box, &wholeAround).first) << "the figure is not drawn whole";
    }
    // The field and its box as the screen shows them, four times their size
    // (a text of several lines at its own size).
    ASSERT_TRUE(Draw(f, false, false, made));
    constexpr int32_t kAround = 12;
    char number[8];
    std::snprintf(number, sizeof number, "%02d-", n++);
    std::string name = number + std::string(f.what);
    std::replace(name.begin(), name.end(), ' ', '-');
    harness_.WritePngPart("figures-fit-" + name, std::min(box.left, line.left) - kAround,
                          std::min(box.top, line.top) - kAround, std::max(box.right, line.right) + kAround,
                          std::max(box.bottom, line.bottom) + kAround, f.severalLines ? 1 : 4);
  }
}

// Every word the pictures paint stands on one plain ground, inside the box
// or panel it belongs to: right round its letters and between their dots
// the picture is of one colour, clearly apart from the letters' one, so
// that no edge of a panel, shade or line crosses the word or touches it.
TEST_F(FiguresFit, EveryLabelStandsOnOnePlainGroundInsideItsBox) {
  // Flat fills come through exactly; two shades of a panel differ by more.
  constexpr int32_t kPlainStep = 12;
  for (const Label& l : Labels()) {
    SCOPED_TRACE(std::string(l.what) + " \"" + l.word + "\"");
    UsePage(l.page);
    ASSERT_TRUE(DrawPage());
    const std::vector<pixel_testing::Rgba> frame = Frame();
    const Box cell{l.x, l.y, l.x + demodata::Canvas::TextWidth(l.word, l.dot), l.y + 5 * l.dot};
    const Box around{cell.left - kMargin, cell.top - kMargin, cell.right + kMargin, cell.bottom + kMargin};
    // Whether the pixel (x, y) lies on a dot of the word's letters.
    const auto onDot = [&](int32_t x, int32_t y) {
      if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) return false;
      const int32_t column = (x - cell.left) / l.dot;
      const char c = l.word[static_cast<size_t>(column / 4)];
      const char* rows = demodata::RowsOf(c);
      const int32_t dot = column % 4;
      return rows && dot < 3 && ((rows[(y - cell.top) / l.dot] - '0') & (4 >> dot)) != 0;
    };
    const pixel_testing::Rgba ground = At(frame, around.left, around.top);
    const pixel_testing::Rgba* ink = nullptr;
    int32_t strays = 0, firstX = 0, firstY = 0;
    for (int32_t y = around.top; y < around.bottom; ++y) {
      for (int32_t x = around.left; x < around.right; ++x) {
        const bool dot = onDot(x, y);
        if (dot && !ink) ink = &At(frame, x, y);
        if (!Differ(At(frame, x, y), dot ? *ink : ground, kPlainStep)) continue;
        if (strays++ == 0) firstX = x, firstY = y;
      }
    }
    ASSERT_NE(ink, nullptr);
    EXPECT_TRUE(Differ(*ink, ground, kEdgeStep)) << "the letters do not stand out from their ground";
    EXPECT_EQ(strays, 0) << "of the word's letters in " << Describe(cell) << " and the " << kMargin
                         << " pixels round them, " << strays << " pixels are of another colour than "
                         << (onDot(firstX, firstY) ? "the letters" : "their ground") << ", first at (" << firstX << ", "
                         << firstY << ")";
  }
}

// The battle clock's colon, in the small bold font the panel draws it with:
// two dots, one above the other, with clear rows between them.
TEST_F(FiguresFit, TheClocksColonIsTwoDots) {
  const Field colon{.what = "panel clock colon",
                    .page = {},
                    .how = How::kLine,
                    .font = TQ_Util::DefaultFontSmallBold,
                    .scale = 1.0f,
                    .rect = {482, 680, 490, 694},
                    .text = ":",
                    .x = 483,
                    .y = 682,
                    .flags = kLeft};
  const ObjectRef none;
  ASSERT_TRUE(Draw(colon, false, false, none));
  std::vector<int32_t> inkRows;
  const pixel_testing::Rgba grey{kBackground.red, kBackground.green, kBackground.blue, 255};
  for (int32_t y = colon.rect.top; y < colon.rect.bottom; ++y) {
    for (int32_t x = colon.rect.left; x < colon.rect.right; ++x) {
      if (pixel_testing::Near(harness_.Pixel(x, y), grey, 40)) continue;
      inkRows.push_back(y);
      break;
    }
  }
  const Box mark{colon.rect.left, colon.rect.top, colon.rect.right, colon.rect.bottom};
  ASSERT_TRUE(Draw(colon, false, false, none, &mark));
  harness_.WritePng("figures-fit-colon");
  ASSERT_GE(inkRows.size(), 2u);
  int32_t runs = 1;
  for (size_t i = 1; i < inkRows.size(); ++i) runs += inkRows[i] > inkRows[i - 1] + 1 ? 1 : 0;
  EXPECT_EQ(runs, 2) << "the colon's ink rows run from " << inkRows.front() << " to " << inkRows.back();
}

}  // namespace
