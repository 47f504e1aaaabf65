#pragma once
// Starts a program of the build in a process of its own, as a player (or a
// script) would, and collects what it wrote.
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Starts `program` with `arguments` and the extra environment (NAME=value
// entries in place of the test's own of the same name), under a time limit of
// `seconds` (scaled, see ScaledSeconds) so that a program that never ends
// fails the test instead of hanging it. When given, `stopWhen` is asked
// about the output so far while the program runs; once it holds, the
// program is ended (killed) and its output up to then returned.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment, int seconds = 120,
                      const std::function<bool(const std::string& output)>& stopWhen = nullptr);

// A wall-time limit on a whole program's run, as long as the build runs
// slowly: `seconds` times the build's TAVO_TEST_TIME_SCALE (the sanitizers'
// builds set it; 1 when unset).
int ScaledSeconds(int seconds);

}  // namespace testing_support
