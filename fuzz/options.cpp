// options.sav is outside input: any bytes as the options file must load
// without a crash or an overrun, leave every stored field inside its range
// (the load rules), and what is then saved must load back to the same
// settings. Files go to `/tmp/fuzz_options.<pid>`, removed at exit.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "gamesystem/AIOptionsC.h"
#include "gamesystem/GameSystemClasses.h"
#include "platform/win32/Debug.h"

namespace {

std::string g_folder;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

bool InRange(const TQ_AI::AIOptionsC& o) {
  return !std::isnan(o.ViewDistance) && o.ViewDistance >= 0.0f && o.ViewDistance <= 300.0f && o.CameraMinHeight >= 2 &&
         o.CameraMinHeight <= 25 && o.CameraMaxHeight >= 60 && o.CameraMaxHeight <= 100 && o.AutoPauseSeconds >= 10 &&
         o.AutoPauseSeconds <= 120 && o.AccuracyLevel >= 0 && o.AccuracyLevel <= 9 && o.GameSpeed >= 0 &&
         o.GameSpeed <= 2 && o.Ambience >= -1 && o.Ambience <= 1 && (o.PlayerSide == 0 || o.PlayerSide == 1) &&
         o.SideScoreLevel[0] >= 0 && o.SideScoreLevel[0] <= 2 && o.SideScoreLevel[1] >= 0 && o.SideScoreLevel[1] <= 2 &&
         o.TimeLimit >= 0 && o.TimeLimit <= 3 && o.AirSupportDelay >= 1000 && o.AirSupportDelay <= 999000 &&
         o.ArtillerySupportDelay >= 1000 && o.ArtillerySupportDelay <= 999000 && o.NavalSupportDelay >= 1000 &&
         o.NavalSupportDelay <= 999000 && o.PlayerName.GetLength() <= 49 && o.JoinAddress.GetLength() <= 15;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    platform::SetDebugOutputSink([](const char*) {});
    RegisterGameSystemClasses();
    g_folder = "/tmp/fuzz_options." + std::to_string(::getpid());
    std::filesystem::create_directories(g_folder);
    if (::chdir(g_folder.c_str()) != 0) std::abort();
    std::atexit(RemoveFolder);
    return true;
  }();
  (void)ready;

  FILE* file = std::fopen("options.sav", "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);

  TQ_AI::AIOptionsC options;
  LoadOptions(&options);
  if (!InRange(options)) std::abort();
  // Saved (the load may have changed the file's values) and read back.
  options.MusicOn = !options.MusicOn;
  SaveOptions(&options);
  TQ_AI::AIOptionsC again;
  again.SideScoreLevel[0] = 0;
  LoadOptions(&again);
  if (!again.StoredFieldsEqual(options)) std::abort();
  return 0;
}
