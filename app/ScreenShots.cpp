// The screen shots of TAVO_SCREEN_SHOTS (declared in RunRecords.h). A shot
// shows the screen as a player who has not touched it sees it: once the
// screen has settled, the mouse is moved to the place farthest from every
// control of the windows that take the input, the input script is held for
// the few steps the controls need to forget the mouse, and the frame is
// taken twice: once without those controls (the ground under them) and once
// as the player sees it. Then the mouse goes back and the script goes on.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/FrameUpdate.h"
#include "app/RunRecords.h"
#include "battleui/BattlePopUps.h"
#include "battleui/OrdersMenu.h"
#include "battleui/OverlayMap.h"
#include "core/AppWindow.h"
#include "interface/CurrentScreenId.h"
#include "interface/DirectInputClass.h"
#include "interface/GameWindowClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Radio.h"
#include "platform/input/SyntheticInput.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "screens/SavePopupScreen.h"

std::string App_ScreenShotDir;

namespace {

// A screen is shown for this many steps before its picture is taken, so that
// its fade-in is over and its controls are drawn; the battlefield, and so
// any window over it, fades in from black once its world is loaded, which
// takes longer.
constexpr int32_t kSettleSteps = 15;
constexpr int32_t kBattlefieldSettleSteps = 120;
// Steps the mouse stays off the controls before the shot: the windows see
// the move in the first, the buttons choose their pictures after it.
constexpr int32_t kParkedSteps = 3;
// The parking place keeps this far from the screen's edges (where the
// battle camera scrolls) and measures from a box of the cursor's size.
constexpr int32_t kEdgeMargin = 48;
constexpr int32_t kCursorSize = 32;

struct ShotState {
  std::string screen;  // the screen on top at the last step
  int32_t stepsOnTop = 0;
  int32_t stepsInBattle = 0;  // 0 outside a battle
  std::set<std::string> shot;
  bool parked = false;
  std::string parkedScreen;
  int32_t parkedSteps = 0;
  POINT savedCursor{0, 0};
};

ShotState& State() {
  static ShotState* state = new ShotState;
  return *state;
}

std::string ClassName(const GameWindowClass& window) {
  const char* mangled = typeid(window).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? plain.get() : mangled;
}

// The screen's class name as the program knows it. The chat line stays on
// top of every window of a battle, so there the screen is the battle's
// pop-up that is shown (the surrender question, the briefing, the overlay
// map, the escape box, the orders menu), or else the field itself,
// "Battlefield" (the jump map, the panels and the chat line are part of
// it); with nothing on top elsewhere, "World".
std::string ScreenName() {
  GameWindowClass* top = TheScreenStack ? TheScreenStack->TopWindow() : nullptr;
  const bool battle = CurrentScreenId == kBattleScreenId;
  if (!top) return battle ? "Battlefield" : "World";
  const std::string name = ClassName(*top);
  if (!battle || (name != "ChatPanel" && name != "InGameScreen")) return name;
  for (const GameWindowClass* popUp : {static_cast<const GameWindowClass*>(&TheSurrenderPopUpScreen),
                                       static_cast<const GameWindowClass*>(&TheEscapePopUpScreen),
                                       static_cast<const GameWindowClass*>(&TheInGameBriefingScreen),
                                       static_cast<const GameWindowClass*>(&TheOverlayMapScreen),
                                       static_cast<const GameWindowClass*>(&TheOrdersMenu)}) {
    if (popUp->onStack) return ClassName(*popUp);
  }
  return "Battlefield";
}

// One shown control of a window that takes the input.
struct ShownControl {
  const GameWindowClass* window;
  std::string index;  // "3", or "2.1" for item 1 of radio 2
  TQ_UI::Gadget* control;
};

// The windows the mouse reaches, from the top down to the first that keeps
// the input from the windows below (as the screen stack hands it out), and
// their shown controls; a radio stands for its items.
std::vector<ShownControl> ControlsTakingInput() {
  std::vector<ShownControl> controls;
  for (ScreenStackNode* node = ScreenStackTop; node; node = node->below) {
    const GameWindowClass* window = node->window;
    for (size_t i = 0; i < window->gadgets.size(); ++i) {
      auto* control = static_cast<TQ_UI::Gadget*>(window->gadgets[i].Get());
      if (!control || control->hidden) continue;
      if (control->GetClassInfo() == TQ_UI::Radio::StaticClassInfo()) {
        const auto* radio = static_cast<const TQ_UI::Radio*>(control);
        for (size_t item = 0; item < radio->items.size(); ++item) {
          TQ_UI::Switch* itemControl = radio->GetItemAt(static_cast<int32_t>(item));
          if (itemControl && !itemControl->hidden) {
            controls.push_back({window, std::to_string(i) + "." + std::to_string(item), itemControl});
          }
        }
        continue;
      }
      controls.push_back({window, std::to_string(i), control});
    }
    if (window->style & (GameWindowClass::StyleModal | GameWindowClass::StyleStopsInput)) break;
  }
  return controls;
}

// The distance from the cursor's box at `point` to `rect`, 0 when they meet.
int32_t DistanceTo(const POINT& point, const RECT& rect) {
  const int32_t dx = std::max({rect.left - (point.x + kCursorSize), point.x - rect.right, 0});
  const int32_t dy = std::max({rect.top - (point.y + kCursorSize), point.y - rect.bottom, 0});
  return std::max(dx, dy);
}

// The place farthest from every shown control (the first of equals, in rows
// from the top left), inside the screen's margin.
POINT ParkingPlace(const std::vector<ShownControl>& controls) {
  POINT best{kEdgeMargin, kEdgeMargin};
  int32_t bestDistance = -1;
  for (int32_t y = kEdgeMargin; y + kCursorSize <= 768 - kEdgeMargin; y += 8) {
    for (int32_t x = kEdgeMargin; x + kCursorSize <= 1024 - kEdgeMargin; x += 8) {
      const POINT point{x, y};
      int32_t nearest = 1 << 20;
      for (const ShownControl& c : controls) {
        nearest = std::min({nearest, DistanceTo(point, c.control->rect), DistanceTo(point, c.control->hitRect)});
      }
      if (nearest > bestDistance) {
        bestDistance = nearest;
        best = point;
      }
    }
  }
  return best;
}

// A mouse button held belongs to what the script is doing (a drag, a
// click): the mouse is not taken from it then.
bool MouseButtonHeld() {
  if (!TheDirectInput) return false;
  for (int32_t button = 0; button < 3; ++button) {
    if (TheDirectInput->IsMouseButtonDown(button)) return true;
  }
  return false;
}

void Park(ShotState& s) {
  GetCursorPos(&s.savedCursor);
  POINT place = ParkingPlace(ControlsTakingInput());
  ClientToScreen(App_hWnd, &place);
  platform::input::HoldScript(true);
  SetCursorPos(place.x, place.y);
  s.parked = true;
  s.parkedScreen = s.screen;
  s.parkedSteps = 0;
}

void Unpark(ShotState& s) {
  if (!s.parked) return;
  SetCursorPos(s.savedCursor.x, s.savedCursor.y);
  platform::input::HoldScript(false);
  s.parked = false;
}

// The ground under the controls and the list of them, beside the shot.
void WriteControls(const std::string& stem) {
  const std::vector<ShownControl> controls = ControlsTakingInput();
  std::vector<uint8_t> hidden;
  for (const ShownControl& c : controls) {
    hidden.push_back(c.control->hidden);
    c.control->hidden = 1;
  }
  if (!RenderToFile(stem + ".png")) OutputDebugStringA(("Screen shot: cannot write " + stem + ".png\n").c_str());
  for (size_t i = 0; i < controls.size(); ++i) controls[i].control->hidden = hidden[i];

  std::ofstream list(stem + ".txt");
  list << "# window control kind enabled left top right bottom\n";
  for (const ShownControl& c : controls) {
    const RECT& r = c.control->rect;
    list << ClassName(*c.window) << ' ' << c.index << ' ' << c.control->GetClassInfo()->GetClassName().GetNarrow()
         << ' ' << int(c.control->enabled) << ' ' << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom
         << '\n';
  }
}

}  // namespace

std::string ScreenShotPathForThisFrame() {
  if (App_ScreenShotDir.empty()) return "";
  ShotState& s = State();
  const std::string screen = ScreenName();
  if (screen != s.screen) {
    s.screen = screen;
    s.stepsOnTop = 0;
  }
  const bool battle = CurrentScreenId == kBattleScreenId;
  s.stepsInBattle = battle ? s.stepsInBattle + 1 : 0;
  ++s.stepsOnTop;
  if (s.parked && s.parkedScreen != screen) Unpark(s);  // it left before its shot
  if (s.shot.count(screen)) return "";
  if (!s.parked) {
    const bool settled = s.stepsOnTop >= kSettleSteps && (!battle || s.stepsInBattle >= kBattlefieldSettleSteps);
    if (settled && !MouseButtonHeld()) Park(s);
    return "";
  }
  if (++s.parkedSteps < kParkedSteps) return "";

  s.shot.insert(screen);
  std::error_code error;
  std::filesystem::create_directories(App_ScreenShotDir + "/controls", error);
  char number[16];
  std::snprintf(number, sizeof(number), "%02zu-", s.shot.size());
  WriteControls(App_ScreenShotDir + "/controls/" + number + screen);
  // The frame drawn next is the shot; the mouse is back for the next step.
  Unpark(s);
  return App_ScreenShotDir + "/" + number + screen + ".png";
}

void ResetScreenShots() {
  ShotState& s = State();
  Unpark(s);
  s = ShotState();
}
