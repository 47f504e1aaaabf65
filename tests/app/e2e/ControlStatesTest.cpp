// Every control of every front-end screen keeps saying what it is whatever
// its state. The game is started in this process on the OpenGL back end
// (offscreen) and each screen opened as a player opens it; each button,
// switch and radio item is put through its states as its own code sets them
// (a button normal, under the mouse, pressed and disabled; a switch off and
// on; a radio item unchosen and chosen; switches and radios disabled) and
// the frame the game draws is read back. In every state the control's word
// - on the control or on the page beside it - must stand exactly once where
// a player reads it, and a control that cannot be used must look otherwise
// than when it can. The reading itself is pinned first on small pictures.
//
// Each screen is also pictured with every button pressed, every switch on
// and every radio's last item chosen (build/pixel-tests/screens/
// control-states/), for the contact sheet; a state that fails leaves its
// picture there too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/OwnInstall.h"
#include "app/e2e/BlockWords.h"
#include "app/e2e/ControlVisibility.h"
#include "app/e2e/EndToEnd.h"
#include "battle/scenario.h"
#include "interface/Button.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Radio.h"
#include "interface/Switch.h"
#include "screens/BasicTrainingScreen.h"
#include "screens/BriefingTextScreen.h"
#include "screens/DebriefingScreen.h"
#include "screens/EditorScreen.h"
#include "screens/GameScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/RosterScreen.h"
#include "screens/SavePopupScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/TaskForceScreen.h"
#include "support/PixelHarness.h"
#include "tools/demodata/BlockCanvas.h"

namespace {

namespace fs = std::filesystem;
using e2e::Picture;
using e2e::Rect;

// ---- The reading, on small pictures ----

e2e::Picture PictureOf(const demodata::Canvas& c) {
  e2e::Picture p;
  p.width = c.width();
  p.height = c.height();
  for (int32_t y = 0; y < c.height(); ++y) {
    for (int32_t x = 0; x < c.width(); ++x) {
      const demodata::Rgb rgb = c.At(x, y);
      p.rgba.insert(p.rgba.end(), {rgb.r, rgb.g, rgb.b, 255});
    }
  }
  return p;
}

// The picture seen through a veil of `colour` at `alpha` (0-255).
e2e::Picture Veiled(e2e::Picture p, const demodata::Rgb& colour, int32_t alpha) {
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    const uint8_t v[3] = {colour.r, colour.g, colour.b};
    for (size_t k = 0; k < 3; ++k)
      p.rgba[i + k] = static_cast<uint8_t>((p.rgba[i + k] * (255 - alpha) + v[k] * alpha) / 255);
  }
  return p;
}

// Each pixel of the picture `zoom` pixels square, as a page drawn at half
// size is shown.
e2e::Picture Zoomed(const e2e::Picture& p, int32_t zoom) {
  e2e::Picture z;
  z.width = p.width * zoom;
  z.height = p.height * zoom;
  for (int32_t y = 0; y < z.height; ++y) {
    for (int32_t x = 0; x < z.width; ++x) {
      const size_t at =
          (static_cast<size_t>(y / zoom) * static_cast<size_t>(p.width) + static_cast<size_t>(x / zoom)) * 4;
      z.rgba.insert(z.rgba.end(), p.rgba.begin() + static_cast<std::ptrdiff_t>(at),
                    p.rgba.begin() + static_cast<std::ptrdiff_t>(at + 4));
    }
  }
  return z;
}

constexpr demodata::Rgb kSheetPaper{222, 214, 186};
constexpr demodata::Rgb kSheetInk{30, 30, 30};
constexpr demodata::Rgb kSheetKhaki{190, 178, 138};

TEST(ControlStates, ReadsTheDemoPicturesWordsAndArrows) {
  struct Case {
    const char* what;
    std::function<void(demodata::Canvas&)> draw;
    const char* word;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"a button's word", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 60, 34, "OK", kSheetKhaki, kSheetInk, 3); },
       "OK", 1},
      {"its word twice",
       [](demodata::Canvas& c) {
         c.ButtonFace(10, 10, 28, 29, "OK", kSheetKhaki, kSheetInk, 2);
         c.Text(32, 14, "OK", 2, kSheetInk);
       },
       "OK", 2},
      {"no word", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 60, 34, "", kSheetKhaki, kSheetInk, 3); }, "OK", 0},
      {"another word", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 60, 34, "X", kSheetKhaki, kSheetInk, 3); }, "OK",
       0},
      {"light on dark",
       [](demodata::Canvas& c) {
         c.ButtonFace(4, 4, 80, 40, "BACK", {176, 40, 32}, {235, 235, 225}, 3);
       },
       "BACK", 1},
      {"a word among others", [](demodata::Canvas& c) { c.Text(2, 10, "HOST OR JOIN", 1, kSheetInk); }, "JOIN", 1},
      {"a word one above the other",
       [](demodata::Canvas& c) {
         for (int32_t i = 0; i < 3; ++i) c.Text(20, 4 + 18 * i, std::string(1, "MAP"[i]), 3, kSheetInk);
       },
       "MAP|", 1},
      {"the minus of a stepper",
       [](demodata::Canvas& c) { c.ButtonFace(10, 10, 34, 36, "-", kSheetKhaki, kSheetInk, 3); }, "-", 1},
      {"a frame is no minus", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 34, 36, "", kSheetKhaki, kSheetInk, 3); },
       "-", 0},
      {"an arrow up", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 35, 46, "^", kSheetKhaki, kSheetInk, 3); }, "^",
       1},
      {"an arrow down is not up",
       [](demodata::Canvas& c) { c.ButtonFace(10, 10, 35, 46, "_", kSheetKhaki, kSheetInk, 3); }, "^", 0},
      {"an arrow down", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 35, 46, "_", kSheetKhaki, kSheetInk, 3); }, "_",
       1},
      {"an arrow left", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 46, 35, "<", kSheetKhaki, kSheetInk, 3); }, "<",
       1},
      {"an arrow right", [](demodata::Canvas& c) { c.ButtonFace(10, 10, 46, 35, ">", kSheetKhaki, kSheetInk, 3); }, ">",
       1},
      {"a letter is no arrow",
       [](demodata::Canvas& c) { c.ButtonFace(10, 10, 46, 46, "A", kSheetKhaki, kSheetInk, 6); }, "^", 0},
      {"a corner of two lines is no arrow",
       [](demodata::Canvas& c) {
         c.Fill(4, 4, 80, 6, kSheetInk);
         c.Fill(78, 4, 80, 50, kSheetInk);
       },
       "<", 0},
  };
  for (const Case& c : cases) {
    demodata::Canvas canvas(90, 60, kSheetPaper);
    c.draw(canvas);
    const e2e::Picture picture = PictureOf(canvas);
    const std::string word = c.word;
    const auto count = [&word](const e2e::Picture& p) {
      const Rect all{0, 0, p.width, p.height};
      if (word.size() == 1 && std::string("^_<>").find(word[0]) != std::string::npos) {
        return e2e::CountArrows(p, all, word[0]);
      }
      const bool stacked = word.back() == '|';
      return e2e::CountBlockWord(p, all, stacked ? word.substr(0, word.size() - 1) : word, stacked);
    };
    EXPECT_EQ(count(picture), c.expected) << c.what;
    // Shown twice its size, and behind the veil of a control that cannot be
    // used, it reads the same.
    EXPECT_EQ(count(Zoomed(picture, 2)), c.expected) << c.what << ", twice its size";
    EXPECT_EQ(count(Veiled(picture, {160, 160, 155}, 170)), c.expected) << c.what << ", veiled";
  }
}

// ---- The screens ----

// A control's states, as its own code sets them.
enum class State { kNormal, kHover, kPressed, kChosen, kDisabled, kDisabledChosen };

const char* NameOf(State s) {
  switch (s) {
    case State::kNormal:
      return "normal";
    case State::kHover:
      return "under the mouse";
    case State::kPressed:
      return "pressed";
    case State::kChosen:
      return "chosen";
    case State::kDisabled:
      return "disabled";
    default:
      return "disabled and chosen";
  }
}

// A control of a screen and its word: on the control, or on the page where
// `label` says (screen coordinates); the word is read in the control's
// rectangle and its label's. "^", "_", "<" and ">" are arrows; a word
// ending in "|" stands one letter above the other.
struct Row {
  int32_t control;
  int32_t item = -1;  // a radio's item
  const char* word = "";
  Rect label{};
  const char* chosenWord = nullptr;  // a switch whose word is another when on
};

// A label of `text` in 2-pixel dots with its top left at (x, y), and a
// pixel round it.
Rect Label(int32_t x, int32_t y, const char* text) {
  const int32_t w = demodata::Canvas::TextWidth(text, 2);
  return {x - 2, y - 2, x + w + 2, y + 12};
}

struct ScreenVisit {
  const char* name;
  GameWindowClass* window;
  std::vector<Row> rows;
};

// The game on an install directory of its own (seeing the demo install's
// folders), so that what it writes there stays out of the demo install.
class ControlStatesOnScreens : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
    install_ = std::make_unique<app_testing::OwnInstall>();
  }
  void TearDown() override {
    current_scenario.AssignPointer(nullptr);
    install_.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<app_testing::OwnInstall> install_;

  // Opens `window` alone (or over what is shown, `over`) and lets its fade
  // end, the mouse away from every control.
  bool Open(GameWindowClass* window, bool over = false) {
    if (!over) TheScreenStack->PopAll();
    if (TheScreenStack->TopWindow() != window) TheScreenStack->Push(window);
    Play("1 cursor 1020 4\n", 3);
    LoopSteps(25);
    return TheScreenStack->TopWindow() == window;
  }

  // The frame as the game draws it now, read back: the part in `area`
  // (the rest left black).
  e2e::Picture Draw(const Rect& area = {0, 0, pixel_testing::kWidth, pixel_testing::kHeight}) {
    EXPECT_TRUE(Render());
    const pixel_testing::PixelHarness& frame = Frame();
    e2e::Picture p;
    p.width = pixel_testing::kWidth;
    p.height = pixel_testing::kHeight;
    p.rgba.assign(static_cast<size_t>(p.width * p.height * 4), 0);
    const Rect a = e2e::ClippedTo(area, p);
    for (int32_t y = a.top; y < a.bottom; ++y) {
      for (int32_t x = a.left; x < a.right; ++x) {
        const pixel_testing::Rgba c = frame.Pixel(x, y);
        uint8_t* out = &p.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)) * 4];
        out[0] = static_cast<uint8_t>(c.r);
        out[1] = static_cast<uint8_t>(c.g);
        out[2] = static_cast<uint8_t>(c.b);
        out[3] = 255;
      }
    }
    return p;
  }

  static int32_t Count(const e2e::Picture& p, const Rect& area, const std::string& word) {
    if (word.size() == 1 && std::string("^_<>").find(word[0]) != std::string::npos) {
      return e2e::CountArrows(p, area, word[0]);
    }
    const bool stacked = word.back() == '|';
    return e2e::CountBlockWord(p, area, stacked ? word.substr(0, word.size() - 1) : word, stacked);
  }

  // What the control is and what it is made to show.
  struct Target {
    TQ_UI::Gadget* control = nullptr;
    TQ_UI::Radio* radio = nullptr;
    TQ_UI::Switch* item = nullptr;
    bool button = false;
    bool fixed = false;  // a switch whose screen fixes its picture: chosen, or not
    RECT rect{};
  };
  static Target TargetOf(GameWindowClass& window, const Row& row) {
    Target t;
    t.control = window.GetGadget(row.control);
    if (!t.control) return t;
    if (row.item >= 0) {
      t.radio = static_cast<TQ_UI::Radio*>(t.control);
      t.item = t.radio->GetItemAt(row.item);
      if (t.item) t.rect = t.item->rect;
      return t;
    }
    t.button = t.control->GetClassInfo() == TQ_UI::Button::StaticClassInfo();
    t.fixed = !t.button && t.control->fixedImage;
    t.rect = t.control->rect;
    return t;
  }
  static std::vector<State> StatesOf(const Target& t) {
    if (t.button) return {State::kNormal, State::kHover, State::kPressed, State::kDisabled};
    if (t.fixed) return {State::kNormal, State::kChosen};
    // A switch with no picture for being on and disabled is never disabled
    // while on (the screens turn it off first).
    if (!t.radio && !t.control->GetImage(TQ_UI::Switch::kOnDisabled)) {
      return {State::kNormal, State::kChosen, State::kDisabled};
    }
    return {State::kNormal, State::kChosen, State::kDisabled, State::kDisabledChosen};
  }
  // Sets the control to `state` as its code does.
  static void Put(const Target& t, const Row& row, State state) {
    const bool disabled = state == State::kDisabled || state == State::kDisabledChosen;
    const bool chosen = state == State::kChosen || state == State::kDisabledChosen;
    if (t.radio) {
      disabled ? t.radio->Disable() : t.radio->Enable();
      const int32_t other = row.item == 0 ? 1 : 0;
      t.radio->SetImageIndex(chosen ? row.item : other);
      t.radio->Update(0.0f);
      return;
    }
    TQ_UI::Gadget* c = t.control;
    if (t.fixed) {
      // As the screen shows the choice made: that switch on and disabled.
      c->imageIndex = chosen ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff;
      chosen ? c->Disable() : c->Enable();
      return;
    }
    disabled ? c->Disable() : c->Enable();
    c->hover = state == State::kHover || state == State::kPressed ? 1 : 0;
    c->pressed = state == State::kPressed ? 1 : 0;
    if (!t.button) c->imageIndex = chosen ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff;
    c->Update(0.0f);
  }

  struct Saved {
    uint8_t enabled, hover, pressed;
    int32_t imageIndex;
  };
  static Saved Save(const Target& t) {
    const TQ_UI::Gadget* c = t.radio ? t.radio : t.control;
    return {c->enabled, c->hover, c->pressed, c->imageIndex};
  }
  static void Restore(const Target& t, const Saved& s) {
    TQ_UI::Gadget* c = t.radio ? static_cast<TQ_UI::Gadget*>(t.radio) : t.control;
    s.enabled ? c->Enable() : c->Disable();
    c->hover = s.hover;
    c->pressed = s.pressed;
    if (t.radio) {
      t.radio->SetImageIndex(s.imageIndex);
    } else {
      c->imageIndex = s.imageIndex;
    }
    c->Update(0.0f);
  }

  static Rect Grown(const RECT& r, int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }
  static Rect Union(const Rect& a, const Rect& b) {
    if (b.right <= b.left) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
  }
  // How many pixels of `area` differ visibly between two frames.
  static int32_t Changed(const e2e::Picture& a, const e2e::Picture& b, const Rect& area) {
    int32_t n = 0;
    for (int32_t y = std::max(0, area.top); y < std::min(a.height, area.bottom); ++y) {
      for (int32_t x = std::max(0, area.left); x < std::min(a.width, area.right); ++x) {
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
        for (size_t k = 0; k < 3; ++k) {
          if (std::abs(a.rgba[at + k] - b.rgba[at + k]) >= 40) {
            ++n;
            break;
          }
        }
      }
    }
    return n;
  }

  // Writes the frame drawn last as a screen's picture for the contact sheet.
  void Keep(const std::string& name) {
    fs::create_directories(fs::path(e2e::PictureDir()) / "screens" / "control-states");
    Frame().WritePng("screens/control-states/" + name);
  }
  // Writes the part of the frame drawn last round `area`, three times its
  // size, for a person to look at a state that failed.
  void KeepFault(const std::string& name, const Rect& area) {
    fs::create_directories(fs::path(e2e::PictureDir()) / "control-faults");
    Frame().WritePngPart("control-faults/" + name, area.left - 16, area.top - 16, area.right + 16, area.bottom + 16, 3);
  }

  // Puts every control of the screen through its states; failures are
  // written to `faults`.
  void Walk(const ScreenVisit& visit, std::ostringstream& faults) {
    GameWindowClass& window = *visit.window;
    int32_t checked = 0;
    for (const Row& row : visit.rows) {
      const Target t = TargetOf(window, row);
      const std::string what = std::string(visit.name) + " control " + std::to_string(row.control) +
                               (row.item >= 0 ? " item " + std::to_string(row.item) : "") + " (\"" + row.word + "\")";
      if (!t.control || (row.item >= 0 && !t.item)) {
        faults << "  " << what << ": no such control\n";
        continue;
      }
      if (t.control->hidden) continue;
      const Saved saved = Save(t);
      const Rect area = Union(Grown(t.rect, 2), row.label);
      e2e::Picture live[2];
      for (State state : StatesOf(t)) {
        Put(t, row, state);
        // The word's place and the pixels round it the ring reads.
        const e2e::Picture frame =
            Draw(Union(Grown(t.rect, 4), Grown({area.left, area.top, area.right, area.bottom}, 2)));
        const bool chosen = state == State::kChosen || state == State::kDisabledChosen;
        const std::string word = chosen && row.chosenWord ? row.chosenWord : row.word;
        const int32_t found = Count(frame, area, word);
        ++checked;
        std::string picture = std::string(visit.name) + "-" + std::to_string(row.control) +
                              (row.item >= 0 ? "." + std::to_string(row.item) : "") + "-" + NameOf(state);
        std::replace(picture.begin(), picture.end(), ' ', '-');
        if (found != 1) {
          faults << "  " << what << " " << NameOf(state) << ": the word stands " << found << " times in (" << area.left
                 << ", " << area.top << ", " << area.right << ", " << area.bottom << "); see " << picture << ".png\n";
          KeepFault(picture, area);
        }
        if (state == State::kNormal) live[0] = frame;
        if (state == State::kChosen) live[1] = frame;
        // Disabled, it must look otherwise than when it can be used: an off
        // switch or any button, and a radio's items. (An on switch that
        // cannot be used is, on these screens, the choice made.)
        const bool mustDiffer = state == State::kDisabled || (state == State::kDisabledChosen && t.radio);
        if (mustDiffer) {
          const e2e::Picture& usable = live[state == State::kDisabled ? 0 : 1];
          const RECT& r = t.rect;
          const int32_t needed = std::max(12, (r.right - r.left) * (r.bottom - r.top) / 10);
          const int32_t changed = Changed(frame, usable, {r.left, r.top, r.right, r.bottom});
          if (changed < needed) {
            faults << "  " << what << " " << NameOf(state) << " looks as it does when it can be used (" << changed
                   << " pixels differ, " << needed << " needed); see " << picture << ".png\n";
            KeepFault(picture, area);
          }
        }
      }
      Restore(t, saved);
    }
    std::printf("%s: %d control states read\n", visit.name, checked);
  }

  // The screen with every button pressed, every switch on and every
  // radio's last item chosen, for the contact sheet.
  void PictureChosen(const ScreenVisit& visit, int32_t number) {
    const GameWindowClass& window = *visit.window;
    std::vector<std::pair<Target, Saved>> changed;
    for (const ObjectRef& ref : window.gadgets) {
      auto* c = static_cast<TQ_UI::Gadget*>(ref.Get());
      if (!c || c->hidden) continue;
      Target t;
      t.control = c;
      const bool button = c->GetClassInfo() == TQ_UI::Button::StaticClassInfo();
      if (c->GetClassInfo() == TQ_UI::Radio::StaticClassInfo()) {
        t.radio = static_cast<TQ_UI::Radio*>(c);
        changed.push_back({t, Save(t)});
        t.radio->SetImageIndex(t.radio->GetImageCount() - 1);
        t.radio->Update(0.0f);
      } else if (button || c->GetClassInfo() == TQ_UI::Switch::StaticClassInfo()) {
        t.button = button;
        changed.push_back({t, Save(t)});
        if (t.button) {
          c->hover = c->pressed = 1;
        } else if (!c->fixedImage) {
          c->imageIndex = c->enabled ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOnDisabled;
        } else {
          c->imageIndex = TQ_UI::Switch::kOn;
        }
        c->Update(0.0f);
      }
    }
    Draw();
    char name[64];
    std::snprintf(name, sizeof name, "%02d-%s", number, visit.name);
    Keep(name);
    for (auto& [t, s] : changed) Restore(t, s);
  }
};

// Every button, switch and radio item of the front-end screens and the
// word it says: one table, a screen's controls after its name.
std::vector<ScreenVisit> Visits() {
  std::vector<ScreenVisit> v;
  // The main menu: each button's word above it.
  {
    ScreenVisit s{"MainMenuScreen", &TheMainMenuScreen, {}};
    const char* words[] = {"SCENARIO", "MULTIPLAYER", "EDITOR", "OPTIONS", "EXIT", "TRAINING"};
    const int32_t lefts[] = {201, 332, 465, 599, 733, 67};
    for (int32_t i = 0; i < 6; ++i) s.rows.push_back({i, -1, words[i], {lefts[i], 644, lefts[i] + 90, 662}});
    v.push_back(s);
  }
  {
    ScreenVisit s{"BasicTrainingScreen", &TheBasicTrainingScreen, {}};
    for (int32_t i = 0; i < BasicTrainingScreen::kSchoolCount; ++i) s.rows.push_back({i, -1, "GO"});
    s.rows.push_back({BasicTrainingScreen::kBackButton, -1, "BACK"});
    v.push_back(s);
  }
  // The options: the steppers' signs, the switches' and choices' words on
  // the page beside them.
  {
    using O = OptionsScreen;
    ScreenVisit s{"OptionsScreen", &TheOptionsScreen, {}};
    for (int32_t down : {O::kViewDistanceDown, O::kCameraMinDown, O::kCameraMaxDown}) s.rows.push_back({down, -1, "-"});
    for (int32_t up : {O::kViewDistanceUp, O::kCameraMinUp, O::kCameraMaxUp}) s.rows.push_back({up, -1, "+"});
    s.rows.push_back({O::kTextureDetail, 0, "HIGH", Label(122, 292, "HIGH")});
    s.rows.push_back({O::kTextureDetail, 1, "LOW", Label(238, 292, "LOW")});
    const struct {
      int32_t control;
      int32_t x, y;
      const char* word;
    } switches[] = {{O::kTrees, 40, 330, "TREES"},
                    {O::kUnitMarks, 40, 392, "UNIT MARKS"},
                    {O::kCasualtyMarks, 40, 452, "CASUALTIES"},
                    {O::kWeather, 40, 512, "WEATHER"},
                    {O::kMusic, 740, 280, "MUSIC"},
                    {O::kEngineSounds, 740, 324, "ENGINES"}};
    for (const auto& w : switches) s.rows.push_back({w.control, -1, w.word, Label(w.x, w.y, w.word)});
    const char* ambience[] = {"GUNFIRE", "BIRDS", "NONE"};
    for (int32_t i = 0; i < 3; ++i) {
      s.rows.push_back({O::kAmbience, i, ambience[i], Label(740, 403 + 46 * i, ambience[i])});
    }
    s.rows.push_back({O::kGermanVoices, 0, "GERMAN", Label(857, 581, "GERMAN")});
    s.rows.push_back({O::kGermanVoices, 1, "ENGLISH", Label(955, 581, "ENGLISH")});
    s.rows.push_back({O::kFrenchVoices, 0, "FRENCH", Label(857, 633, "FRENCH")});
    s.rows.push_back({O::kFrenchVoices, 1, "ENGLISH", Label(955, 633, "ENGLISH")});
    s.rows.push_back({O::kBackButton, -1, "BACK"});
    v.push_back(s);
  }
  // The scenario selection.
  {
    using G = GameScreen;
    ScreenVisit s{"GameScreen", &TheGameScreen, {}};
    s.rows.push_back({G::kAlliedSide, -1, "ALLIES"});
    s.rows.push_back({G::kAxisSide, -1, "AXIS"});
    const char* levels[] = {"EASY", "NORMAL", "HARD"};
    for (int32_t side : {G::kAlliedScore, G::kAxisScore}) {
      for (int32_t i = 0; i < 3; ++i) s.rows.push_back({side, i, levels[i], Label(120, 356 + 23 * i, levels[i])});
    }
    const char* realism[] = {"FIXED SOLDIERS", "MORALE OFF", "SHOW ALL UNITS", "HOLD LOCATIONS"};
    for (int32_t i = 0; i < 4; ++i) {
      s.rows.push_back({G::kFixedAttributes + i, -1, realism[i], Label(112, 496 + 23 * i, realism[i])});
    }
    for (int32_t text : {G::kAccuracyText, G::kArtilleryText, G::kAirText, G::kNavalText, G::kAutoPauseText}) {
      s.rows.push_back({text + 1, -1, "+"});
      s.rows.push_back({text + 2, -1, "-"});
    }
    s.rows.push_back({G::kBackButton, -1, "BACK"});
    s.rows.push_back({G::kNextButton, -1, "NEXT"});
    const char* speeds[] = {"SLOW", "NORMAL", "FAST"};
    const int32_t speedWords[] = {776, 876, 974};
    for (int32_t i = 0; i < 3; ++i) s.rows.push_back({G::kSpeed, i, speeds[i], Label(speedWords[i], 374, speeds[i])});
    s.rows.push_back({G::kPageUp, -1, "^"});
    s.rows.push_back({G::kPageDown, -1, "_"});
    s.rows.push_back({G::kAutoPause, -1, "AUTO PAUSE", Label(770, 230, "AUTO PAUSE")});
    s.rows.push_back({G::kPauseControl, -1, "PAUSE CONTROL", Label(770, 300, "PAUSE CONTROL")});
    s.rows.push_back({G::kMapViewTab, -1, "MAP|"});
    s.rows.push_back({G::kSavedGameFlag, -1, "SAVED"});
    v.push_back(s);
  }
  {
    ScreenVisit s{"StrategicScreen", &TheStrategicScreen, {}};
    s.rows.push_back({StrategicScreen::kBackButton, -1, "BACK"});
    s.rows.push_back({StrategicScreen::kNextButton, -1, "NEXT"});
    s.rows.push_back({StrategicScreen::kBriefingButton, -1, "BRIEFING", {494, 232, 560, 248}});
    v.push_back(s);
  }
  {
    using T = TaskForceScreen;
    ScreenVisit s{"TaskForceScreen", &TheTaskForceScreen, {}};
    s.rows.push_back({T::kAlliedSide, -1, "ALLIES"});
    s.rows.push_back({T::kAxisSide, -1, "AXIS"});
    s.rows.push_back({T::kRevert, -1, "UNDO"});
    s.rows.push_back({T::kBack, -1, "BACK"});
    s.rows.push_back({T::kNext, -1, "NEXT"});
    for (int32_t up : {T::kOfferedUp, T::kChosenUp, T::kInfoUp}) {
      s.rows.push_back({up, -1, "^"});
      s.rows.push_back({up + 1, -1, "_"});
    }
    v.push_back(s);
  }
  {
    ScreenVisit s{"MapScreen", &TheMapScreen, {}};
    s.rows.push_back({MapScreen::kBackButton, -1, "BACK"});
    s.rows.push_back({MapScreen::kScrollUp, -1, "^"});
    s.rows.push_back({MapScreen::kScrollDown, -1, "_"});
    v.push_back(s);
  }
  {
    using D = DebriefingScreen;
    ScreenVisit s{"DebriefingScreen", &TheDebriefingScreen, {}};
    s.rows.push_back({D::kNextBattle, -1, "NEXT BATTLE"});
    s.rows.push_back({D::kSaveGame, -1, "SAVE GAME"});
    s.rows.push_back({D::kSoldierDetail, -1, "ROSTER"});
    s.rows.push_back({D::kMainMenu, -1, "MAIN MENU"});
    s.rows.push_back({D::kOutcomeVideo, -1, "VIDEO", {946, 280, 992, 298}});
    v.push_back(s);
  }
  {
    using R = SoldierDetailScreen;
    ScreenVisit s{"SoldierDetailScreen", &TheSoldierDetailScreen, {}};
    s.rows.push_back({0, -1, "ALLIES"});
    s.rows.push_back({1, -1, "AXIS"});
    s.rows.push_back({R::kPreviousMedal, -1, "<"});
    s.rows.push_back({R::kNextMedal, -1, ">"});
    s.rows.push_back({R::kBack, -1, "BACK"});
    s.rows.push_back({R::kScrollUp, -1, "^"});
    s.rows.push_back({R::kScrollDown, -1, "_"});
    v.push_back(s);
  }
  // The editor: most of its words stand beside their controls, whose
  // pressed pictures are shared.
  {
    using E = EditorScreen;
    ScreenVisit s{"EditorScreen", &TheEditorScreen, {}};
    const char* kinds[] = {"INFANTRY", "SUPPORT", "VEHICLES, HQ"};
    const int32_t kindLefts[] = {30, 145, 260};
    for (int32_t i = 0; i < 3; ++i)
      s.rows.push_back({E::kCategoryRadio, i, kinds[i], Label(kindLefts[i] + 22, 27, kinds[i])});
    for (int32_t up : {E::kAvailableUp, E::kReserveUp, E::kGroupUp, E::kFileUp}) {
      s.rows.push_back({up, -1, "^"});
      s.rows.push_back({up + 1, -1, "_"});
    }
    s.rows.push_back({E::kAlliedSwitch, -1, "ALLIES"});
    s.rows.push_back({E::kAxisSwitch, -1, "AXIS"});
    const char* supplies[] = {"FULL", "SHORT", "LOW"};
    for (int32_t i = 0; i < 3; ++i)
      s.rows.push_back({E::kSupplyRadio, i, supplies[i], Label(388, 506 + 25 * i, supplies[i])});
    // Top to bottom, the weather boxes choose items 0, 2, 3, 1, 5 and 4.
    const char* weathers[] = {"CLEAR", "LIGHT FOG", "HEAVY FOG", "RAIN", "SNOW", "NIGHT"};
    const int32_t weatherItems[] = {0, 2, 3, 1, 5, 4};
    for (int32_t row = 0; row < 6; ++row) {
      s.rows.push_back({E::kWeatherRadio, weatherItems[row], weathers[row], Label(387, 629 + 22 * row, weathers[row])});
    }
    s.rows.push_back({E::kBriefingButton, -1, "BRIEF", Label(965, 20, "BRIEF")});
    const char* modes[] = {"4PTS", "2PTS", "4PTS", "2PTS", "4PTS", "2PTS", "ALLY", "AXIS", "NONE"};
    const int32_t modeLefts[] = {534, 573, 612, 651, 690, 729, 837, 876, 915};
    for (int32_t m = 0; m < E::kPlacementModes; ++m) {
      s.rows.push_back({E::kFirstModeSwitch + m, -1, modes[m], Label(modeLefts[m] + 2, 8, modes[m])});
    }
    for (int32_t k = 0; k < 9; ++k) {
      s.rows.push_back({E::kFirstSupportButton + 2 * k, -1, "+"});
      s.rows.push_back({E::kFirstSupportButton + 2 * k + 1, -1, "-"});
    }
    s.rows.push_back({E::kNewButton, -1, "NEW", Label(918, 637, "NEW")});
    s.rows.push_back({E::kSavedButton, -1, "SAVED", Label(902, 660, "SAVED")});
    s.rows.push_back({E::kShippedButton, -1, "GAME", Label(910, 683, "GAME")});
    s.rows.push_back({E::kSaveButton, -1, "SAVE", Label(910, 707, "SAVE")});
    s.rows.push_back({E::kExitButton, -1, "EXIT"});
    v.push_back(s);
  }
  {
    using B = BriefingTextScreen;
    ScreenVisit s{"BriefingTextScreen", &TheBriefingTextScreen, {}};
    s.rows.push_back({B::kDropButton, -1, "DROP", Label(520, 606, "DROP")});
    s.rows.push_back({B::kKeepButton, -1, "KEEP", Label(635, 606, "KEEP")});
    for (int32_t up : {B::kSide0Up, B::kSide1Up}) {
      s.rows.push_back({up, -1, "^"});
      s.rows.push_back({up + 1, -1, "_"});
    }
    v.push_back(s);
  }
  v.push_back(
      {"MessageBoxScreen", &TheMessageBoxScreen, {{MessageBoxScreen::kOkButton, -1, "OK", Label(527, 433, "OK")}}});
  v.push_back({"MessageBoxScreen",
               &TheMessageBoxScreen,
               {{MessageBoxScreen::kCancelButton, -1, "CANCEL", Label(527, 433, "CANCEL")}}});
  v.push_back({"SavePopupScreen",
               &TheSavePopupScreen,
               {{SavePopupScreen::kCancelButton, -1, "CANCEL", Label(425, 416, "CANCEL")},
                {SavePopupScreen::kConfirmButton, -1, "OK", Label(596, 416, "OK")}}});
  v.push_back({"EscapePopUpScreen",
               &TheEscapePopUpScreen,
               {{0, -1, "NO", Label(456, 362, "NO")}, {1, -1, "YES", Label(540, 362, "YES")}}});
  v.push_back({"MultiplayerScreen",
               &TheMultiplayerScreen,
               {{MultiplayerScreen::kJoinSwitch, -1, "HOST", {}, "JOIN"},
                {MultiplayerScreen::kNextButton, -1, "NEXT"},
                {MultiplayerScreen::kBackButton, -1, "BACK"}}});
  v.push_back({"MPHostScreen",
               &TheMPHostScreen,
               {{MPHostScreen::kNextButton, -1, "NEXT"}, {MPHostScreen::kBackButton, -1, "BACK"}}});
  v.push_back({"MPJoinScreen", &TheMPJoinScreen, {{MPJoinScreen::kBackButton, -1, "BACK"}}});
  return v;
}

// How each screen is opened, as a player opens it where the flow needs it
// (the strategic map and the task force follow the scenario selection's
// Next, the scenario map its map tab), else straight.
class ControlStatesWalk : public ControlStatesOnScreens {
 protected:
  bool OpenVisit(const ScreenVisit& visit) {
    GameWindowClass* w = visit.window;
    if (w == &TheStrategicScreen) {
      if (!Open(&TheGameScreen)) return false;
      ClickAt(710, 686, 6);
      if (!StepUntilTop(w, 80)) return false;
      return Open(w, true);
    }
    if (w == &TheTaskForceScreen) {
      if (TheScreenStack->TopWindow() != &TheStrategicScreen) return false;
      ClickAt(710, 686, 6);
      if (!StepUntilTop(w, 120)) return false;
      return Open(w, true);
    }
    if (w == &TheMapScreen) {
      if (!Open(&TheGameScreen)) return false;
      ClickAt(728, 480, 6);
      if (!StepUntilTop(w, 400)) return false;
      return Open(w, true);
    }
    if (w == &TheDebriefingScreen || w == &TheSoldierDetailScreen) {
      if (!GetCurrentScenario()) current_scenario.AssignPointer(new scenario);
      return Open(w);
    }
    if (w == &TheBriefingTextScreen) return Open(&TheEditorScreen) && Open(w, true);
    if (w == &TheMessageBoxScreen) {
      if (!Open(&TheMainMenuScreen)) return false;
      const bool ok = visit.rows.front().control == MessageBoxScreen::kOkButton;
      MessageBoxScreen::Show(String("The selected scenario file is corrupt and cannot be used."),
                             ok ? MessageBoxScreen::kStyleOk : MessageBoxScreen::kStyleCancel, nullptr, nullptr);
      return Open(w, true);
    }
    if (w == &TheSavePopupScreen || w == &TheEscapePopUpScreen) {
      TheSavePopupScreen.saveName = String("Quick Save");
      return Open(&TheMainMenuScreen) && Open(w, true);
    }
    return Open(w);
  }
};

TEST_F(ControlStatesWalk, EveryControlSaysItsWordOnceInEveryStateAndLooksDisabledWhenItIs) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  fs::remove_all(fs::path(e2e::PictureDir()) / "screens" / "control-states");
  fs::remove_all(fs::path(e2e::PictureDir()) / "control-faults");
  std::ostringstream faults;
  int32_t number = 0;
  for (const ScreenVisit& visit : Visits()) {
    ++number;
    if (!OpenVisit(visit)) {
      faults << "  " << visit.name << " could not be opened\n";
      continue;
    }
    Walk(visit, faults);
    PictureChosen(visit, number);
  }
  TheScreenStack->PopAll();
  current_scenario.AssignPointer(nullptr);
  EXPECT_TRUE(faults.str().empty()) << "controls that do not say what they are once, or look usable when they are "
                                       "not:\n"
                                    << faults.str();
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
