#pragma once
// The end-to-end runs: the real program in a process of its own, on an
// install folder of its own, played by an input script as a player plays it.
// Each run leaves its last frame, a picture of every screen it came to and
// the battle's state hash after every simulation step.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/InstallCopy.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace e2e {

// An install folder of its own that sees the demo install's folders, so that
// the options, saves and logs a run writes stay apart
// (testing_support::InstallCopy). The save folders are copies: a run writes
// its saves there.
class Install {
 public:
  const std::string& path() const { return copy_.path(); }
  // The file of the run's state hashes.
  std::string HashFile() const { return path() + "/hashes.txt"; }

 private:
  testing_support::InstallCopy copy_;
};

struct RunOptions {
  std::vector<std::string> arguments;    // the program's command line
  std::vector<std::string> environment;  // NAME=value, over the run's own
  int32_t steps = 20000;                 // the step limit: only bounds a run that would not end
  bool steppedClock = true;              // off for linked processes (wall-time time-outs)
  int seconds = 600;                     // the wall-time limit of the process
  // Asked about the output so far while the program runs: once it holds,
  // the run is ended there (see testing_support::RunProgram).
  std::function<bool(const std::string& output)> stopWhen;
};

// Runs the program on `install` with the script. `runName` names the last
// frame (build/pixel-tests/e2e-<runName>.png) and the screen shots' folder
// (build/pixel-tests/screens/<runName>/, emptied first). The test fails when
// the output says that a file the program asked for could not be had
// (testing_support::MissingFileLines).
testing_support::ProgramRun RunTavo(const Install& install, const std::string& scriptFile, const std::string& runName,
                                    const RunOptions& options = {});

// tests/app/e2e/<name>.
std::string ScriptPath(const std::string& name);
// build/pixel-tests.
std::string PictureDir();

// The screen shots a run took (build/pixel-tests/screens/<runName>/*.png),
// in the order it took them.
std::vector<std::string> ScreenShotsOf(const std::string& runName);
// The screen a shot shows: ".../07-MainMenuScreen.png" → "MainMenuScreen".
std::string ScreenOfShot(const std::string& file);
// The screens a run came to, in order: the screens of its shots.
std::vector<std::string> ScreensOf(const std::string& runName);

// The lines of a state-hash file: (step, hash) in file order.
std::vector<std::pair<int64_t, uint64_t>> ReadHashes(const std::string& file);

// How many times `what` stands in `text`.
int32_t Count(const std::string& text, const std::string& what);

// Whether a program listens on TCP `port`, read from the kernel's table of
// sockets. Binding the port to see whether it is taken would hold it for a
// moment, and a host binding it in that moment would fail to start its game.
bool Listening(uint16_t port);

}  // namespace e2e
