// The program's entry: what the system would do before WinMain (register the
// serialisable classes, hand over the command line), then WinMain, on a
// thread of its own.
#include <elf.h>
#include <link.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "app/AppGlobals.h"
#include "app/ClassRegistration.h"
#include "app/CommandLine.h"
#include "app/GameStartup.h"
#include "app/RunRecords.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Debug.h"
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

struct GameThread {
  const char* commandLine;
  int result;
};

void RunGame(void* argument) {
  auto* game = static_cast<GameThread*>(argument);
  // Only the instance's identity matters: it names the window class's owner.
  static int instance;
  game->result = WinMain(&instance, nullptr, game->commandLine, SW_SHOW);
  // No thread of the display's or the sound's driver outlives the game.
  platform::EndDrivers();
}

// Test hook: TAVO_REPORT_END makes main say, as its last line, how many
// threads are left and how many thread-local blocks the main thread holds of
// libraries loaded at run time (those the leak checker would have to guess).
std::set<std::string> librariesAtStart;

void NoteLibrariesLoadedAtStart() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        librariesAtStart.insert(info->dlpi_name ? info->dlpi_name : "");
        return 0;
      },
      nullptr);
}

// Whether a library asks for its thread-local storage to be set aside with
// the threads' own (which needs no block of its own).
bool HasStaticThreadLocalStorage(const dl_phdr_info& info) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    if (info.dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
    const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
    for (; entry->d_tag != DT_NULL; ++entry) {
      if (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_STATIC_TLS)) return true;
    }
  }
  return false;
}

void ReportEnd() {
  const size_t threads = platform::ThreadsRunning();
  size_t blocks = 0;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* count) {
        if (info->dlpi_tls_modid != 0 && info->dlpi_tls_data != nullptr &&
            librariesAtStart.count(info->dlpi_name ? info->dlpi_name : "") == 0 &&
            !HasStaticThreadLocalStorage(*info)) {
          ++*static_cast<size_t*>(count);
        }
        return 0;
      },
      &blocks);
  std::string line = "main: " + std::to_string(threads) + " thread(s) left, " + std::to_string(blocks) +
                     " thread-local block(s) of libraries loaded at run time on this one\n";
  // Any thread left besides main, by name, so that a report of one says
  // whose it is.
  for (const std::string& name : platform::OtherThreadNames()) line += "main: thread left: " + name + "\n";
  OutputDebugStringA(line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAllClasses();

  // The system's command line: the program path, then the arguments.
  const std::string commandLine = WriteCommandLine(argc, argv);
  App_CommandLine = commandLine;
  App_QuitAfterSteps = QuitAfterStepsFromEnvironment();
  // Test hook: the last frame as a PNG (see App_LastFramePath).
  if (const char* framePath = std::getenv("TAVO_LAST_FRAME_PNG")) App_LastFramePath = framePath;
  // Test hooks of the end-to-end runs (see RunRecords.h and platform's
  // UseSteppedClock).
  if (const char* hashPath = std::getenv("TAVO_STATE_HASHES")) App_StateHashPath = hashPath;
  if (const char* shotDir = std::getenv("TAVO_SCREEN_SHOTS")) App_ScreenShotDir = shotDir;
  if (const char* windowDir = std::getenv("TAVO_WINDOW_SHOTS")) App_WindowShotDir = windowDir;
  if (const char* stepped = std::getenv("TAVO_STEPPED_CLOCK"); stepped && std::strcmp(stepped, "1") == 0) {
    platform::UseSteppedClock();
  }
  ChooseDrawingBackend();

  const bool reportEnd = std::getenv("TAVO_REPORT_END") != nullptr;
  if (reportEnd) NoteLibrariesLoadedAtStart();
  GameThread game{commandLine.c_str(), 0};
  // The game, and the drivers it starts, run on a thread of their own that
  // ends before main returns (see RunOnThreadOfItsOwn): the leak checker at
  // exit finds none of their thread-local storage left to misread.
  if (!platform::RunOnThreadOfItsOwn(RunGame, &game)) RunGame(&game);
  if (reportEnd) ReportEnd();
  return game.result;
}
