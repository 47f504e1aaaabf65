/*
 * Turns one SDL event into one raw input event, or rejects it. The result is built in a local and
 * copied to the output only on success, so a false return leaves the caller's event as it was.
 */
#include "platform/input/SdlInputEvents.h"

#include <cmath>

#include "platform/input/ScancodeTable.h"

namespace platform::input::internal {

namespace {

constexpr int32_t kWheelDelta = 120;  // one notch, as WM_MOUSEWHEEL counts it

// DirectInput's button numbers: left, right, middle, then the side buttons.
int32_t ButtonOf(uint8_t sdlButton) {
  // SDL numbers the middle button 2 and the right one 3, so subtracting one would swap them.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    case SDL_BUTTON_X1:
      return 3;
    case SDL_BUTTON_X2:
      return 4;
    default:
      // The negative value makes TranslateSdlEvent reject the event.
      return -1;
  }
}

}  // namespace

bool TranslateSdlEvent(const SDL_Event& event, RawInputEvent* out) {
  RawInputEvent e;
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (event.key.repeat) return false;
      e.kind = RawInputEvent::Kind::kKey;
      e.key = DikFromSdlScancode(event.key.keysym.scancode);
      e.down = event.type == SDL_KEYDOWN;
      // DikFromSdlScancode gives 0 for a key without a code, so 0 cannot be passed on as a key.
      if (e.key == 0) return false;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      e.kind = RawInputEvent::Kind::kMouseButton;
      e.button = ButtonOf(event.button.button);
      e.down = event.type == SDL_MOUSEBUTTONDOWN;
      if (e.button < 0) return false;
      break;
    case SDL_MOUSEMOTION:
      e.kind = RawInputEvent::Kind::kMouseMotion;
      e.dx = event.motion.xrel;
      e.dy = event.motion.yrel;
      if (e.dx == 0 && e.dy == 0) return false;
      break;
    case SDL_MOUSEWHEEL: {
      e.kind = RawInputEvent::Kind::kMouseWheel;
      float notches = event.wheel.preciseY;
      // A flipped wheel reports the opposite sign; negating it gives both settings the same
      // meaning.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      const float delta = notches * kWheelDelta;
      // Written as a negated comparison so that NaN is rejected too, and the bound keeps the
      // conversion to int32_t in range.
      if (!(std::fabs(delta) < 1.0e6f)) return false;
      // A quarter notch gives 0.25 * 120 = 30. A movement of 0.004 notches gives 0.48, rounds to 0
      // and is dropped below; no remainder is carried to the next event.
      e.wheel = static_cast<int32_t>(std::lround(delta));
      if (e.wheel == 0) return false;
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        e.kind = RawInputEvent::Kind::kFocus;
        e.down = true;
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        e.kind = RawInputEvent::Kind::kFocus;
        e.down = false;
      } else {
        return false;
      }
      break;
    default:
      return false;
  }
  *out = e;
  return true;
}

}  // namespace platform::input::internal
