// The whole program, each run in a process of its own as a player starts
// it (offscreen: SDL's offscreen driver, the OpenGL back end on Mesa's
// software rasteriser, no sound device), on the demo install:
//  - from the process's start until the main menu is shown, with the intro
//    skipped by Space held from the third frame (synthetic keys reach only
//    acquired devices, and the script's first frame is played while
//    start-up acquires the keyboard: a key of frame 1 is lost, and the run
//    would time the whole intro instead); the program is then ended
//    with Ctrl+C (SIGINT), as a player would, and its peak memory is that of
//    a program sitting at the main menu;
//  - the main menu left alone: the share of a core the program uses while it
//    sits there (its CPU time, the rasteriser's threads included, over a
//    few seconds of wall time, from the kernel's tick counts), reported
//    with the load average of the machine beside it;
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
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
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
  // With an idle time asked for: the CPU seconds the program used in it.
  double idleCpuSeconds = -1.0;
  // The CPU seconds the program had used when the last marker came (which
  // a loaded machine does not stretch as it does the wall time).
  double markerCpuSeconds = -1.0;
};

// The CPU time (user and system, every thread) a live process has used so
// far, from /proc/<pid>/stat; -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's closing bracket: state is field 3,
  // utime and stime are fields 14 and 15.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  long long utime = 0;
  long long stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts the program with the environment's entries replaced or added by
// `extra` (NAME=value), collects what it writes and waits for it. The
// time each of `markers` first appears in its output is noted; once the
// last has appeared and `interrupt` is set, the program is sent SIGINT
// (after a settling time and `idleSeconds` more, whose CPU time is noted). A program still
// running after `limitSeconds` is killed.
ChildRun RunTavo(const std::vector<std::string>& extra, const std::vector<std::string>& markers, bool interrupt,
                 int limitSeconds, double idleSeconds = 0.0) {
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
  // SIGINT as a player's Ctrl+C, even when this process was started with it
  // ignored (in the background of a script).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const auto begin = std::chrono::steady_clock::now();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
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
      if (m + 1 == markers.size()) run.markerCpuSeconds = ProcessCpuSeconds(pid);
      if (!interrupt || m + 1 != markers.size()) continue;
      if (idleSeconds > 0.0) {
        // The program's output is read no more meanwhile: the pipe holds
        // what an idle program writes. What the marker starts (a screen
        // fading in) is over after the settling time.
        constexpr double kSettleSeconds = 1.5;
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const double from = ProcessCpuSeconds(pid);
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const double to = ProcessCpuSeconds(pid);
        if (from >= 0.0 && to >= from) run.idleCpuSeconds = to - from;
      }
      ::kill(pid, SIGINT);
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
  std::ofstream(script) << "3 key 57 down\n";
  double toMenu = 0.0;
  double toMenuCpu = 0.0;
  double maxRss = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunTavo(Offscreen(script), {kMainMenuShown}, true, 300);
    if (Failed(state, run, "reach the main menu")) return;
    if (run.markerSeconds[0] < 0) {
      state.SkipWithError("the main menu did not show");
      return;
    }
    toMenu += run.markerSeconds[0];
    toMenuCpu += run.markerCpuSeconds;
    maxRss = std::max(maxRss, run.maxRssMb);
  }
  state.counters["to main menu s"] = benchmark::Counter(toMenu, benchmark::Counter::kAvgIterations);
  state.counters["cpu to main menu s"] = benchmark::Counter(toMenuCpu, benchmark::Counter::kAvgIterations);
  state.counters["max RSS MB"] = maxRss;
}
BENCHMARK(BM_ProcessStartToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The main menu left alone for a few seconds, once it has faded in.
void BM_IdleMainMenuCpu(benchmark::State& state) {
  constexpr double kIdleSeconds = 8.0;
  testing_support::TempDir dir;
  const std::string script = dir.path() + "/skip-intro.txt";
  std::ofstream(script) << "3 key 57 down\n4 key 57 up\n";
  double share = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunTavo(Offscreen(script), {kMainMenuShown}, true, 300, kIdleSeconds);
    if (Failed(state, run, "reach the main menu")) return;
    if (run.idleCpuSeconds < 0.0) {
      state.SkipWithError("the program's CPU time could not be read");
      return;
    }
    share += run.idleCpuSeconds / kIdleSeconds;
  }
  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  state.counters["core share"] = benchmark::Counter(share, benchmark::Counter::kAvgIterations);
  state.counters["load avg"] = load[0];
}
BENCHMARK(BM_IdleMainMenuCpu)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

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
