/*
 * Runs a program as a child under the `timeout` command, with stdout and stderr sent to one file
 * in a temporary directory, and returns its exit code with that text. Without a stop condition the
 * caller simply blocks until the child ends. With one, WaitWatching polls the child and the
 * growing file and may kill it early. The exit code stays -1 unless the child exited normally, so
 * a death by signal or a failed spawn shows as -1.
 */
#include "support/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TempDir.h"

extern char** environ;

namespace testing_support {

int ScaledSeconds(int seconds) {
  const char* text = std::getenv("TAVO_TEST_TIME_SCALE");
  const int scale = text ? std::atoi(text) : 1;
  // Unset, zero, negative or non-numeric text gives a factor of 1, and 10 is the ceiling: 120
  // seconds become 360 at 3 and 1200 at 50.
  return seconds * std::clamp(scale, 1, 10);
}

namespace {

// Waits for the process, asking `stopWhen` about the output file's text
// meanwhile; kills the process (and what it started) once it holds.
int WaitWatching(pid_t pid, const std::string& outputPath,
                 const std::function<bool(const std::string& output)>& stopWhen) {
  std::string output;
  std::ifstream in(outputPath, std::ios::binary);
  int status = 0;
  pid_t ended = 0;
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0) {
    // Only what was added since the last look is read.
    if (!in.is_open()) in.open(outputPath, std::ios::binary);
    in.clear();
    output.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (stopWhen(output)) {
      // `timeout` leads a process group of its own with the program.
      if (kill(-pid, SIGKILL) != 0) kill(pid, SIGKILL);
      // Reaps the killed child so that no zombie is left behind.
      waitpid(pid, &status, 0);
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A status of -1 does not read as a normal exit, so the caller keeps its default exit code.
  return ended == pid ? status : -1;
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, int seconds,
                      const std::function<bool(const std::string& output)>& stopWhen) {
  TempDir dir;
  const std::string outputPath = dir.path() + "/output.txt";

  std::vector<std::string> argv = {"timeout", std::to_string(ScaledSeconds(seconds)), program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  // These pointers lead into argv's strings, so argv must stay unchanged until the spawn.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  // The extra entries replace the test's own of the same name.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    // Keeps the equals sign, so an extra HOMEDIR=x does not replace HOME=/root.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& extra : environment) replaced = replaced || extra.rfind(name, 0) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the open: stderr then shares the file and its offset, so neither stream overwrites
  // the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  ProgramRun run;
  const int spawned = posix_spawnp(&pid, "timeout", &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  if (stopWhen) {
    status = WaitWatching(pid, outputPath, stopWhen);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  } else if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.exitCode = WEXITSTATUS(status);
  }
  std::ifstream in(outputPath);
  std::stringstream text;
  text << in.rdbuf();
  run.output = text.str();
  return run;
}

}  // namespace testing_support
