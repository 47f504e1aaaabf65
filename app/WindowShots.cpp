// The window shots of TAVO_WINDOW_SHOTS (declared in RunRecords.h): while the
// program loads or unloads a battlefield it draws nothing for seconds, and
// the window keeps showing the frame presented last. These shots are that
// frame, so a test sees what the player looks at during the wait.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/RunRecords.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Debug.h"

std::string App_WindowShotDir;

namespace {

int32_t g_windowShots = 0;

}  // namespace

void StartWindowShots() {
  g_windowShots = 0;
  if (!App_WindowShotDir.empty()) kit::KeepPresentedFrames(true);
}

void WriteWindowShot(const char* moment) {
  if (App_WindowShotDir.empty() || !moment) return;
  std::error_code error;
  std::filesystem::create_directories(App_WindowShotDir, error);
  char number[16];
  std::snprintf(number, sizeof(number), "%02d-", g_windowShots++);
  const std::string path = App_WindowShotDir + "/" + number + moment + ".png";
  if (kit::WritePresentedFramePng(path.c_str())) OutputDebugStringA(("Window shot: " + path + "\n").c_str());
}
