#include "platform/input/SyntheticInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/input/DikCodes.h"
#include "platform/input/InputEventHub.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"

namespace platform::input {

namespace {

using internal::RawInputEvent;

// Limits on a script, which is outside input like any file.
constexpr size_t kMaxLineLength = 4096;
constexpr size_t kMaxScriptEvents = 100000;
constexpr long long kMaxFrame = 1000000000LL;
constexpr long long kMaxCoordinate = 1000000LL;

struct ScriptEvent {
  enum class Action { kDevice, kCursor, kText };
  int64_t frame = 0;
  Action action = Action::kDevice;
  RawInputEvent raw;
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
};

struct Script {
  std::deque<ScriptEvent> events;  // by frame, file order within a frame
  int64_t framesRead = 0;          // keyboard buffer reads so far
};

Script& TheScript() {
  static Script* script = new Script;
  return *script;
}

// A whole token read as an integer in [low, high] (decimal, or hex with 0x).
bool ReadInteger(const std::string& token, long long low, long long high, long long* value) {
  if (token.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(token.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ReadUpDown(const std::string& token, bool* down) {
  if (token == "down") {
    *down = true;
    return true;
  }
  if (token == "up") {
    *down = false;
    return true;
  }
  return false;
}

// Parses one line; false with `why` set when it does not parse. A blank or
// comment line gives true with `skip` set.
bool ParseLine(std::string line, ScriptEvent* event, bool* skip, std::string* why) {
  *skip = false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos || line[first] == '#') {
    *skip = true;
    return true;
  }
  std::istringstream in(line);
  std::string frameToken, verb;
  in >> frameToken >> verb;
  long long frame = 0;
  if (!ReadInteger(frameToken, 1, kMaxFrame, &frame)) {
    *why = "bad frame number";
    return false;
  }
  event->frame = frame;
  std::string a, b, c;
  if (verb == "text") {
    // The rest of the line after the one blank that ends the verb.
    const std::streampos pos = in.tellg();
    const size_t end = pos == std::streampos(-1) ? line.size() : static_cast<size_t>(pos);
    event->action = ScriptEvent::Action::kText;
    event->text = end + 1 < line.size() ? line.substr(end + 1) : std::string();
    if (event->text.empty()) {
      *why = "no text";
      return false;
    }
    return true;
  }
  in >> a >> b >> c;
  if (!c.empty()) {
    *why = "too many words";
    return false;
  }
  long long v1 = 0, v2 = 0;
  RawInputEvent& raw = event->raw;
  if (verb == "key") {
    raw.kind = RawInputEvent::Kind::kKey;
    if (!ReadInteger(a, 0, 255, &v1) || !ReadUpDown(b, &raw.down)) {
      *why = "expected: key <0..255> down|up";
      return false;
    }
    raw.key = static_cast<uint8_t>(v1);
  } else if (verb == "button") {
    raw.kind = RawInputEvent::Kind::kMouseButton;
    if (!ReadInteger(a, 0, 7, &v1) || !ReadUpDown(b, &raw.down)) {
      *why = "expected: button <0..7> down|up";
      return false;
    }
    raw.button = static_cast<int32_t>(v1);
  } else if (verb == "motion") {
    raw.kind = RawInputEvent::Kind::kMouseMotion;
    if (!ReadInteger(a, -kMaxCoordinate, kMaxCoordinate, &v1) ||
        !ReadInteger(b, -kMaxCoordinate, kMaxCoordinate, &v2)) {
      *why = "expected: motion <dx> <dy>";
      return false;
    }
    raw.dx = static_cast<int32_t>(v1);
    raw.dy = static_cast<int32_t>(v2);
  } else if (verb == "wheel") {
    raw.kind = RawInputEvent::Kind::kMouseWheel;
    if (!ReadInteger(a, -kMaxCoordinate, kMaxCoordinate, &v1) || !b.empty()) {
      *why = "expected: wheel <delta>";
      return false;
    }
    raw.wheel = static_cast<int32_t>(v1);
  } else if (verb == "focus") {
    raw.kind = RawInputEvent::Kind::kFocus;
    if ((a != "on" && a != "off") || !b.empty()) {
      *why = "expected: focus on|off";
      return false;
    }
    raw.down = a == "on";
  } else if (verb == "cursor") {
    event->action = ScriptEvent::Action::kCursor;
    if (!ReadInteger(a, -kMaxCoordinate, kMaxCoordinate, &v1) ||
        !ReadInteger(b, -kMaxCoordinate, kMaxCoordinate, &v2)) {
      *why = "expected: cursor <x> <y>";
      return false;
    }
    event->x = static_cast<int32_t>(v1);
    event->y = static_cast<int32_t>(v2);
  } else {
    *why = "unknown event";
    return false;
  }
  return true;
}

void Diagnose(const std::string& path, size_t line, const std::string& why) {
  std::string text = "Input script " + path + " line " + std::to_string(line) + ": " + why + ", line dropped\n";
  OutputDebugStringA(text.c_str());
}

// Backspace, Tab, Enter (both) and Escape type 8, 9, 13 and 27; other keys nothing.
uint8_t TypedControlChar(uint8_t dik) {
  switch (dik) {
    case DIK_BACK:
      return 8;
    case DIK_TAB:
      return 9;
    case DIK_RETURN:
    case DIK_NUMPADENTER:
      return 13;
    case DIK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

// Mutex held. Cursor and text go to the window layer (main window).
void Perform(const ScriptEvent& e) {
  switch (e.action) {
    case ScriptEvent::Action::kDevice: {
      internal::DeliverLocked(e.raw);
      internal::MirrorToWindow(e.raw);
      // The keys that type a control character do so, as the keyboard does.
      const uint8_t typed = e.raw.kind == RawInputEvent::Kind::kKey && e.raw.down ? TypedControlChar(e.raw.key) : 0;
      HWND window = typed ? platform::internal::GetMainWindow() : nullptr;
      if (window) {
        WindowEvent key;
        key.type = WindowEvent::Type::kKey;
        key.key = typed;
        PushWindowEvent(window, key);
      }
      return;
    }
    case ScriptEvent::Action::kCursor: {
      POINT p{e.x, e.y};
      HWND window = platform::internal::GetMainWindow();
      if (window) ClientToScreen(window, &p);
      SetCursorPos(p.x, p.y);
      return;
    }
    case ScriptEvent::Action::kText: {
      HWND window = platform::internal::GetMainWindow();
      if (!window) return;
      WindowEvent typed;
      typed.type = WindowEvent::Type::kText;
      typed.text = e.text;
      PushWindowEvent(window, typed);
      return;
    }
  }
}

}  // namespace

bool LoadInputScript(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    OutputDebugStringA(("Input script " + path + ": cannot be read\n").c_str());
    return false;
  }
  std::vector<ScriptEvent> parsed;
  std::string line;
  size_t number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (line.size() > kMaxLineLength) {
      Diagnose(path, number, "line too long");
      continue;
    }
    ScriptEvent event;
    bool skip = false;
    std::string why;
    if (!ParseLine(line, &event, &skip, &why)) {
      Diagnose(path, number, why);
      continue;
    }
    if (skip) continue;
    if (parsed.size() >= kMaxScriptEvents) {
      Diagnose(path, number, "too many events");
      break;
    }
    parsed.push_back(std::move(event));
  }
  std::stable_sort(parsed.begin(), parsed.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  Script& s = TheScript();
  for (ScriptEvent& e : parsed) {
    e.frame += s.framesRead;
    s.events.push_back(std::move(e));
  }
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

int32_t PendingScriptEvents() {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  return static_cast<int32_t>(TheScript().events.size());
}

void ResetSyntheticInput() {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  Script& s = TheScript();
  s.events.clear();
  s.framesRead = 0;
  internal::ResetHubLocked();
}

namespace internal {

void MirrorToWindow(const RawInputEvent& event) {
  const bool button = event.kind == RawInputEvent::Kind::kMouseButton && event.button >= 0 && event.button <= 2;
  const bool wheel = event.kind == RawInputEvent::Kind::kMouseWheel && event.wheel != 0;
  if (!button && !wheel) return;
  HWND window = platform::internal::GetMainWindow();
  if (!window) return;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  ScreenToClient(window, &cursor);
  WindowEvent mouse;
  mouse.x = cursor.x;
  mouse.y = cursor.y;
  if (button) {
    mouse.type = event.down ? WindowEvent::Type::kButtonDown : WindowEvent::Type::kButtonUp;
    mouse.button = event.button;
  } else {
    mouse.type = WindowEvent::Type::kWheel;
    mouse.wheelDelta = event.wheel;
  }
  PushWindowEvent(window, mouse);
}

void PumpScriptLocked() {
  Script& s = TheScript();
  while (!s.events.empty() && s.events.front().frame <= s.framesRead + 1) {
    ScriptEvent e = std::move(s.events.front());
    s.events.pop_front();
    Perform(e);
  }
}

void EndKeyboardFrameLocked() { ++TheScript().framesRead; }

void LoadScriptFromEnvironmentOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* path = std::getenv("TAVO_INPUT_SCRIPT");
    if (path && *path) LoadInputScript(path);
  });
}

}  // namespace internal

}  // namespace platform::input
