// The whole program, each run in a process of its own as a player starts
// it (offscreen: SDL's offscreen driver, the OpenGL back end on Mesa's
// software rasteriser, no sound device), on the demo install:
//  - from the process's start until the main menu is shown, with the intro
//    skipped by Space held from the first frame; the program is then ended
//    with Ctrl+C (SIGINT), as a player would, and its peak memory is that of
//    a program sitting at the main menu;
//  - a battle of 280 soldiers (the demo's full battle, started straight
//    onto the battle screen) played for a number of turns with the whole
//    battle interface showing (the briefing closed, a group selected, its
//    soldiers' monitors filled, Space held so that every group's order
//    markers show): the process's peak memory (max RSS), and the steps it
//    ran per second of wall time from the battle screen's load to the
//    step limit. Each step draws one frame, so under the
//    stepped clock (TAVO_STEPPED_CLOCK, which runs the steps as fast as the
//    machine can) that is the frame rate the machine can hold; under the
//    real clock the battle's 100 ms turns cap it at 10.
// Figures come from the child's rusage (wait4) and are reported as
// counters; the iteration's own time is the run's wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

// The main menu's load starts the menu music: the line the program writes
// then is the sign that the menu has come up (its first frame is drawn in
// the same step).
constexpr const char* kMainMenuShown = "play_music(music0.wav)";
// The battle screen's load starts the battle's ambience (the demo options
// choose distant gunfire), and the step limit ends the run.
constexpr const char* kBattleScreenShown = "play_music(amb_";
constexpr const char* kStepLimit = "Step limit of";
constexpr const char* kFullBattle = "game\\battles\\Demo Scenario Two.btl";

struct ChildRun {
  bool started = false;
  // For each marker, the seconds from the spawn until it was first written;
  // -1 never seen.
  std::vector<double> markerSeconds;
  double wallSeconds = 0.0;
  double cpuSeconds = 0.0;  // user and system, the rasteriser's threads included
  double maxRssMb = 0.0;
  int exitCode = -1;
  bool timedOut = false;
  std::string lastLines;  // the end of what it wrote, for the error text
};

// Starts the program with the environment's entries replaced or added by
// `extra` (NAME=value), collects what it writes and waits for it. The
// time each of `markers` first appears in its output is noted; once the
// last has appeared and `interrupt` is set, the program is sent SIGINT. A
// program still running after `limitSeconds` is killed.
ChildRun RunTavo(const std::vector<std::string>& extra, const std::vector<std::string>& markers, bool interrupt,
                 int limitSeconds) {
  ChildRun run;
  run.markerSeconds.assign(markers.size(), -1.0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = TAVO_EXECUTABLE;
  char* argv[] = {program.data(), nullptr};

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  pid_t pid = 0;
  const auto begin = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (spawned != 0) {
    ::close(pipeFds[0]);
    return run;
  }
  run.started = true;
  auto since = [&begin] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };

  std::string pending;
  char buffer[4096];
  for (;;) {
    if (since() > limitSeconds && !run.timedOut) {
      run.timedOut = true;
      ::kill(pid, SIGKILL);
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t m = 0; m < markers.size(); ++m) {
      if (run.markerSeconds[m] >= 0 || pending.find(markers[m]) == std::string::npos) continue;
      run.markerSeconds[m] = since();
      if (interrupt && m + 1 == markers.size()) ::kill(pid, SIGINT);
    }
    // Only the end is kept: enough to find the marker across two reads and
    // to say what went wrong.
    if (pending.size() > 16384) pending.erase(0, pending.size() - 4096);
  }
  ::close(pipeFds[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.wallSeconds = since();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  run.maxRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux: kilobytes
  run.lastLines = pending.size() > 600 ? pending.substr(pending.size() - 600) : pending;
  return run;
}

std::vector<std::string> Offscreen(const std::string& script) {
  return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1",
          std::string("TAVO_INSTALL_PATH=") + TAVO_DEMO_DIR, "TAVO_INPUT_SCRIPT=" + script};
}

bool Failed(benchmark::State& state, const ChildRun& run, const char* what) {
  std::string why;
  if (!run.started) {
    why = "the program did not start";
  } else if (run.timedOut) {
    why = std::string("the program did not ") + what + " in time";
  } else if (run.exitCode != 0) {
    why = "the program ended with exit code " + std::to_string(run.exitCode);
  } else {
    return false;
  }
  std::fprintf(stderr, "%s\n--- the program's last lines:\n%s\n", why.c_str(), run.lastLines.c_str());
  state.SkipWithError(why.c_str());
  return true;
}

void BM_ProcessStartToMainMenu(benchmark::State& state) {
  testing_support::TempDir dir;
  const std::string script = dir.path() + "/skip-intro.txt";
  std::ofstream(script) << "1 key 57 down\n";
  double toMenu = 0.0;
  double maxRss = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunTavo(Offscreen(script), {kMainMenuShown}, true, 300);
    if (Failed(state, run, "reach the main menu")) return;
    if (run.markerSeconds[0] < 0) {
      state.SkipWithError("the main menu did not show");
      return;
    }
    toMenu += run.markerSeconds[0];
    maxRss = std::max(maxRss, run.maxRssMb);
  }
  state.counters["to main menu s"] = benchmark::Counter(toMenu, benchmark::Counter::kAvgIterations);
  state.counters["max RSS MB"] = maxRss;
}
BENCHMARK(BM_ProcessStartToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ProcessFullBattle(benchmark::State& state) {
  const int64_t steps = state.range(0);
  testing_support::TempDir dir;
  const std::string script = dir.path() + "/battle.txt";
  // The briefing's close button, then '[' (the next group of the player's
  // side, its soldiers' monitors filled), then Space held to the end.
  std::ofstream(script) << "100 cursor 694 486\n101 button 0 down\n103 button 0 up\n"
                           "120 key 26 down\n122 key 26 up\n130 key 57 down\n";
  double maxRss = 0.0;
  double stepsPerSecond = 0.0;
  double cpu = 0.0;
  for (auto _ : state) {
    std::vector<std::string> env = Offscreen(script);
    env.push_back(std::string("TAVO_START_BATTLE=") + kFullBattle);
    env.push_back("TAVO_QUIT_AFTER_STEPS=" + std::to_string(steps));
    env.push_back("TAVO_STEPPED_CLOCK=1");
    const ChildRun run = RunTavo(env, {kBattleScreenShown, kStepLimit}, false, 1800);
    if (Failed(state, run, "end its battle")) return;
    const double from = run.markerSeconds[0];
    const double to = run.markerSeconds[1];
    if (from < 0 || to <= from) {
      state.SkipWithError("the battle did not run to its step limit");
      return;
    }
    maxRss = std::max(maxRss, run.maxRssMb);
    stepsPerSecond += static_cast<double>(steps) / (to - from);
    cpu += run.cpuSeconds;
  }
  state.counters["max RSS MB"] = maxRss;
  state.counters["steps/s"] = benchmark::Counter(stepsPerSecond, benchmark::Counter::kAvgIterations);
  state.counters["cpu s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProcessFullBattle)->Arg(600)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
