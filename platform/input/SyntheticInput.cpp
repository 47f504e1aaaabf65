#include "platform/input/SyntheticInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  enum class Action { kDevice, kCursor, kText, kWait };
  int64_t frame = 0;
  Action action = Action::kDevice;
  RawInputEvent raw;
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
};

// A `wait` line and the part of the script after it (up to the next wait),
// held until the awaited diagnostic is written.
struct ScriptWait {
  int64_t frame = 0;  // relative to the part before it; absolute once armed
  std::string text;
  std::vector<ScriptEvent> events;  // frames relative to the frame the text is seen
};

struct Script {
  std::deque<ScriptEvent> events;  // by frame, file order within a frame
  int64_t framesRead = 0;          // keyboard buffer reads so far
  std::deque<ScriptWait> waits;    // the front one is armed
  bool held = false;               // HoldScript
};

Script& TheScript() {
  static Script* script = new Script;
  return *script;
}

// What the diagnostics observer needs of the front wait, under its own mutex:
// the observer runs on any thread that writes a diagnostic and must not take
// the hub's mutex.
struct WaitWatch {
  std::mutex mutex;
  bool armed = false;
  int64_t fromFrame = 0;
  std::string text;
  int64_t seenFrame = -1;  // -1 not yet
  int64_t currentFrame = 1;
};

WaitWatch& Watch() {
  static WaitWatch* watch = new WaitWatch;
  return *watch;
}

void ObserveDiagnostic(const char* line) {
  // The script's own lines name the text they wait for.
  if (std::strncmp(line, "Input script", 12) == 0) return;
  WaitWatch& w = Watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.armed || w.seenFrame >= 0 || w.currentFrame < w.fromFrame) return;
  if (std::strstr(line, w.text.c_str())) w.seenFrame = w.currentFrame;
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
  if (verb == "text" || verb == "wait") {
    // The rest of the line after the one blank that ends the verb.
    const std::streampos pos = in.tellg();
    const size_t end = pos == std::streampos(-1) ? line.size() : static_cast<size_t>(pos);
    event->action = verb == "text" ? ScriptEvent::Action::kText : ScriptEvent::Action::kWait;
    event->text = end + 1 < line.size() ? line.substr(end + 1) : std::string();
    if (event->text.empty()) {
      *why = verb == "text" ? "no text" : "nothing to wait for";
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
    case ScriptEvent::Action::kWait:
      return;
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

// Hub mutex held: the front wait starts watching the diagnostics. Written
// with no lock of the watch held (the observer sees this line too).
void ArmFrontWaitLocked(Script& s) {
  if (s.waits.empty()) return;
  const ScriptWait& wait = s.waits.front();
  {
    WaitWatch& w = Watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.armed = true;
    w.fromFrame = wait.frame;
    w.text = wait.text;
    w.seenFrame = -1;
  }
  static std::once_flag observing;
  std::call_once(observing, [] { platform::SetDebugOutputObserver(ObserveDiagnostic); });
  OutputDebugStringA(("Input script: waiting for \"" + wait.text + "\"\n").c_str());
}

// Hub mutex held: when the front wait's text has been seen, its part of the
// script joins the events, counted from that frame, and the next wait arms.
void ReleaseSeenWaitsLocked(Script& s) {
  while (!s.waits.empty()) {
    int64_t seen = -1;
    {
      WaitWatch& w = Watch();
      std::lock_guard<std::mutex> lock(w.mutex);
      seen = w.seenFrame;
      if (seen >= 0) w.armed = false;
    }
    if (seen < 0) return;
    ScriptWait wait = std::move(s.waits.front());
    s.waits.pop_front();
    OutputDebugStringA(("Input script: saw \"" + wait.text + "\" at frame " + std::to_string(seen) + "\n").c_str());
    for (ScriptEvent& e : wait.events) {
      e.frame += seen;
      s.events.push_back(std::move(e));
    }
    std::stable_sort(s.events.begin(), s.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    if (!s.waits.empty()) {
      s.waits.front().frame += seen;
      ArmFrontWaitLocked(s);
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
  // The lines before the first wait, then one part per wait.
  std::vector<ScriptEvent> first;
  std::vector<ScriptWait> waits;
  for (ScriptEvent& e : parsed) {
    if (e.action == ScriptEvent::Action::kWait) {
      ScriptWait wait;
      wait.frame = e.frame;
      wait.text = std::move(e.text);
      waits.push_back(std::move(wait));
    } else {
      (waits.empty() ? first : waits.back().events).push_back(std::move(e));
    }
  }
  auto byFrame = [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; };
  std::stable_sort(first.begin(), first.end(), byFrame);
  for (ScriptWait& wait : waits) std::stable_sort(wait.events.begin(), wait.events.end(), byFrame);
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  Script& s = TheScript();
  for (ScriptEvent& e : first) {
    e.frame += s.framesRead;
    s.events.push_back(std::move(e));
  }
  std::stable_sort(s.events.begin(), s.events.end(), byFrame);
  if (!waits.empty()) {
    const bool arm = s.waits.empty();
    if (arm) waits.front().frame += s.framesRead;
    for (ScriptWait& wait : waits) s.waits.push_back(std::move(wait));
    if (arm) ArmFrontWaitLocked(s);
  }
  return true;
}

int32_t PendingScriptEvents() {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  const Script& s = TheScript();
  int32_t count = static_cast<int32_t>(s.events.size());
  for (const ScriptWait& wait : s.waits) count += 1 + static_cast<int32_t>(wait.events.size());
  return count;
}

void HoldScript(bool held) {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  TheScript().held = held;
}

void ResetSyntheticInput() {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  Script& s = TheScript();
  s.held = false;
  s.events.clear();
  s.waits.clear();
  s.framesRead = 0;
  {
    WaitWatch& w = Watch();
    std::lock_guard<std::mutex> watchLock(w.mutex);
    w.armed = false;
    w.seenFrame = -1;
    w.currentFrame = 1;
  }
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
  if (s.held) return;
  ReleaseSeenWaitsLocked(s);
  while (!s.events.empty() && s.events.front().frame <= s.framesRead + 1) {
    ScriptEvent e = std::move(s.events.front());
    s.events.pop_front();
    Perform(e);
  }
}

void EndKeyboardFrameLocked() {
  if (TheScript().held) return;
  const int64_t read = ++TheScript().framesRead;
  WaitWatch& w = Watch();
  std::lock_guard<std::mutex> lock(w.mutex);
  w.currentFrame = read + 1;
}

void LoadScriptFromEnvironmentOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char* path = std::getenv("TAVO_INPUT_SCRIPT");
    if (path && *path) LoadInputScript(path);
  });
}

}  // namespace internal

}  // namespace platform::input
