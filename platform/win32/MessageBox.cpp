/*
 * Logs every message box and then gets its answer from one of three places: the hook when one is
 * set, a plain IDOK when headless, else a box drawn by SDL. Mutex-guarded statics hold the hook,
 * which is copied out before it runs. Both the hook and the on-screen box run between
 * BeginModalBox and EndModalBox, so focus changes in that time are put down to the box.
 */
#include "platform/win32/MessageBox.h"

#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <mutex>

#include "platform/win32/Debug.h"
#include "platform/win32/WindowInternal.h"

namespace {

std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}

std::function<int(const platform::MessageBoxRecord&)>& Hook() {
  static std::function<int(const platform::MessageBoxRecord&)> hook;
  return hook;
}

bool IsNonDisplayDriver(const char* name) {
  return name && (::strcasecmp(name, "offscreen") == 0 || ::strcasecmp(name, "dummy") == 0);
}

bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

int ShowOnScreen(const platform::MessageBoxRecord& box) {
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  // The icon is one code in bits 4 to 7, not a set of flags: MB_ICONWARNING (0x30) contains the
  // bit of MB_ICONERROR (0x10), so the codes are compared whole.
  UINT icon = box.type & 0xF0;
  if (icon == MB_ICONERROR) flags = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONWARNING) flags = SDL_MESSAGEBOX_WARNING;
  bool okCancel = (box.type & 0xF) == MB_OKCANCEL;
  // A lone OK button takes both Return and Escape; with two buttons Escape belongs to Cancel.
  SDL_MessageBoxButtonData buttons[2] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | (okCancel ? 0u : Uint32{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT}),
       IDOK, "OK"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
  };
  SDL_MessageBoxData data{};
  data.flags = flags;
  data.title = box.caption.c_str();
  data.message = box.text.c_str();
  data.numbuttons = okCancel ? 2 : 1;
  data.buttons = buttons;
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) {
    std::string error = "MessageBoxA: the box could not be shown (" + std::string(SDL_GetError()) + ")\n";
    OutputDebugStringA(error.c_str());
    return IDOK;
  }
  if (chosen == IDOK || chosen == IDCANCEL) return chosen;
  // No button was pressed: that counts as Cancel where there is one, else as OK.
  return okCancel ? IDCANCEL : IDOK;
}

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT type) {
  platform::MessageBoxRecord box{caption ? caption : "Error", text ? text : "", type};
  std::string line = "Message box \"" + box.caption + "\": " + box.text + "\n";
  OutputDebugStringA(line.c_str());

  std::function<int(const platform::MessageBoxRecord&)> hook;
  {
    // Calling a copy outside the lock lets a hook call SetMessageBoxHook without deadlock.
    std::lock_guard<std::mutex> lock(HookMutex());
    hook = Hook();
  }
  if (!hook && platform::IsHeadless()) return IDOK;
  // Focus moves to the box and back while it is up: that is no change of
  // application, and the window layer must not report one.
  platform::internal::BeginModalBox();
  int answer = hook ? hook(box) : ShowOnScreen(box);
  platform::internal::EndModalBox();
  return answer;
}

namespace platform {

void SetMessageBoxHook(std::function<int(const MessageBoxRecord&)> hook) {
  std::lock_guard<std::mutex> lock(HookMutex());
  Hook() = std::move(hook);
}

bool IsHeadless() {
  const char* headless = std::getenv("TAVO_HEADLESS");
  if (headless && *headless && std::string(headless) != "0") return true;
  if (IsNonDisplayDriver(std::getenv("SDL_VIDEODRIVER"))) return true;
  // Once video runs, the driver SDL really picked counts too, even if the environment names none.
  if (SDL_WasInit(SDL_INIT_VIDEO) && IsNonDisplayDriver(SDL_GetCurrentVideoDriver())) return true;
  return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

}  // namespace platform
