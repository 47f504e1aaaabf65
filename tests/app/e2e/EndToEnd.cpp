/*
 * Starts the program under test as a child process, steered through environment variables, and
 * reads back what it left on disk. RunTavo clears the run's old pictures, starts the program and
 * returns its output and exit code; the screen shot and hash readers are called after it, with the
 * same run name or install. Pictures go to one folder shared by the runs, so runs that overlap
 * need different names, while the hash file lies in each run's own install.
 */
#include "app/e2e/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/MissingFiles.h"

namespace e2e {

namespace fs = std::filesystem;

std::string ScriptPath(const std::string& name) { return std::string(TAVO_E2E_SCRIPT_DIR) + "/" + name; }

std::string PictureDir() { return (fs::path(TAVO_DEMO_DIR).parent_path() / "pixel-tests").string(); }

testing_support::ProgramRun RunTavo(const Install& install, const std::string& scriptFile, const std::string& runName,
                                    const RunOptions& options) {
  const std::string shots = PictureDir() + "/screens/" + runName;
  std::error_code error;
  // Errors are ignored here, as a first run has nothing to remove, but a folder that can't be
  // created throws.
  fs::remove_all(shots, error);
  fs::create_directories(shots);
  const std::string lastFrame = PictureDir() + "/e2e-" + runName + ".png";
  // A picture left by an earlier run would otherwise satisfy a test that only checks that the file
  // exists.
  fs::remove(lastFrame, error);
  std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen",
                                          "SDL_AUDIODRIVER=dummy",
                                          "TAVO_HEADLESS=1",
                                          "TAVO_INSTALL_PATH=" + install.path(),
                                          "TAVO_INPUT_SCRIPT=" + scriptFile,
                                          "TAVO_QUIT_AFTER_STEPS=" + std::to_string(options.steps),
                                          "TAVO_LAST_FRAME_PNG=" + lastFrame,
                                          "TAVO_SCREEN_SHOTS=" + shots,
                                          "TAVO_STATE_HASHES=" + install.HashFile(),
                                          std::string("TAVO_STEPPED_CLOCK=") + (options.steppedClock ? "1" : "0")};
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  testing_support::ProgramRun run =
      testing_support::RunProgram(TAVO_EXECUTABLE, options.arguments, environment, options.seconds, options.stopWhen);
  // Every file a run asks for is in the demo install and is found.
  EXPECT_EQ(testing_support::MissingFileLines(run.output), "") << "the run " << runName;
  return run;
}

std::vector<std::string> ScreenShotsOf(const std::string& runName) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code a missing folder gives an empty list instead of an exception, so a caller
  // can poll before the first shot is written.
  for (const fs::directory_entry& entry : fs::directory_iterator(PictureDir() + "/screens/" + runName, error)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path().string());
  }
  // Directory order is unspecified; the number that starts each name restores the order, compared
  // as text: 02 before 10.
  std::sort(files.begin(), files.end());
  return files;
}

std::string ScreenOfShot(const std::string& file) {
  const std::string stem = fs::path(file).stem().string();
  const size_t dash = stem.find('-');
  return dash == std::string::npos ? stem : stem.substr(dash + 1);
}

std::vector<std::string> ScreensOf(const std::string& runName) {
  std::vector<std::string> screens;
  for (const std::string& shot : ScreenShotsOf(runName)) screens.push_back(ScreenOfShot(shot));
  return screens;
}

std::vector<std::pair<int64_t, uint64_t>> ReadHashes(const std::string& file) {
  std::vector<std::pair<int64_t, uint64_t>> hashes;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    int64_t step = 0;
    std::string hex;
    // Lines without a step and a second word are skipped; a second word that isn't hexadecimal
    // makes stoull throw.
    if (!(words >> step >> hex)) continue;
    hashes.emplace_back(step, std::stoull(hex, nullptr, 16));
  }
  return hashes;
}

bool Listening(uint16_t port) {
  // Each line: "sl local_address rem_address st ...", the address as
  // hexadecimal "ADDRESS:PORT" and the state 0A for a listening socket.
  constexpr const char* kListenState = "0A";
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    // Drops the table's heading line.
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      if (!(fields >> slot >> local >> remote >> state) || state != kListenState) continue;
      const size_t colon = local.rfind(':');
      // The port is hexadecimal: "0100007F:1F90" gives 0x1F90, which is 8080.
      if (colon != std::string::npos && std::stoul(local.substr(colon + 1), nullptr, 16) == port) return true;
    }
  }
  return false;
}

int32_t Count(const std::string& text, const std::string& what) {
  int32_t n = 0;
  // Moving on by one character also counts overlapping matches: "aa" stands twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace e2e
