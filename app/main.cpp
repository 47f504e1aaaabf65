// The program's entry: what the system would do before WinMain (register the
// serialisable classes, hand over the command line), then WinMain.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/AppGlobals.h"
#include "app/ClassRegistration.h"
#include "app/GameStartup.h"
#include "app/RunRecords.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace {

// The kit draws through OpenGL on the game's window; only a video driver that
// has no drawing at all ("dummy") leaves the kit drawing nothing, keeping no
// record of it either.
void ChooseDrawingBackend() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::strcmp(driver, "dummy") == 0) {
    kit::UseUnrecordedDrawing();
    return;
  }
  kit::UseGlBackend();
}

// Test hook: TAVO_QUIT_AFTER_STEPS=N makes the loop post WM_QUIT after N steps,
// which bounds a run without a display. 0 when unset or not a positive number.
int64_t QuitAfterStepsFromEnvironment() {
  const char* text = std::getenv("TAVO_QUIT_AFTER_STEPS");
  if (!text || !*text) return 0;
  char* end = nullptr;
  errno = 0;
  const long long steps = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || steps <= 0) return 0;
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllClasses();

  // The system's command line: the program path, then the arguments.
  std::string commandLine;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine += ' ';
    commandLine += argv[i];
  }
  App_CommandLine = commandLine;
  App_QuitAfterSteps = QuitAfterStepsFromEnvironment();
  // Test hook: the last frame as a PNG (see App_LastFramePath).
  if (const char* framePath = std::getenv("TAVO_LAST_FRAME_PNG")) App_LastFramePath = framePath;
  // Test hooks of the end-to-end runs (see RunRecords.h and platform's
  // UseSteppedClock).
  if (const char* hashPath = std::getenv("TAVO_STATE_HASHES")) App_StateHashPath = hashPath;
  if (const char* shotDir = std::getenv("TAVO_SCREEN_SHOTS")) App_ScreenShotDir = shotDir;
  if (const char* stepped = std::getenv("TAVO_STEPPED_CLOCK"); stepped && std::strcmp(stepped, "1") == 0) {
    platform::UseSteppedClock();
  }
  ChooseDrawingBackend();

  // Only the instance's identity matters: it names the window class's owner.
  static int instance;
  const int result = WinMain(&instance, nullptr, commandLine.c_str(), SW_SHOW);
  // No thread of the display's or the sound's driver outlives the program.
  platform::EndDrivers();
  return result;
}
