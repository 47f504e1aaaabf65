// Console lines come from the battle set-up's data files and from the
// keyboard: any bytes must run, print and scroll without a crash, an overrun
// or a hang. The input is split at newlines; each line runs as a command
// line, and the whole input is also typed into the console (Enter included).
#include "interface/Console.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/String.h"
#include "interface/ConsoleCommands.h"
#include "interface/InterfaceControllerClass.h"
#include "platform/kit/NullBackend.h"
#include "platform/win32/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kit::NullBackend* backend = nullptr;
  static const bool ready = [] {
    platform::SetDebugOutputSink([](const char*) {});
    backend = kit::UseNullBackend();
    CreateConsole();
    // Every command that reaches another part of the game finds it missing;
    // "quit" sets App_QuitFlag, which nothing reads here.
    static bool globeActive = false;
    static float globeScale = 1.0f;
    static float grassClip = 3600.0f;
    static int32_t waterFrames = 100;
    static int32_t waterDivider = 2;
    ConsoleWorldSettingHooks hooks;
    hooks.weatherGlobeActive = &globeActive;
    hooks.weatherGlobeScale = &globeScale;
    hooks.grassClipDistanceSq = &grassClip;
    hooks.waterFrameCount = &waterFrames;
    hooks.waterFrameDivider = &waterDivider;
    CurrentScreenId = kBattleScreenId;  // the replay and sound commands run too
    SetConsoleWorldSettingHooks(hooks);
    return true;
  }();
  (void)ready;

  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    ExecuteConsoleCommand(input.substr(start, end - start).c_str());
    start = end + 1;
  }

  ToggleConsole();
  if (!ConsoleHasKeyboard()) ToggleConsole();
  ConsoleTypeText(String(input.c_str()));
  TheConsole->Render();
  backend->Clear();  // the null back end keeps every draw it is asked for
  return 0;
}
