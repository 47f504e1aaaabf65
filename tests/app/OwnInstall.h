#pragma once
// An install directory of a test's own: the demo install's folders and a
// copy of its options file, so that the options the game writes stay out of
// the demo install. It is the game's install (TAVO_INSTALL_PATH) while the
// object lives.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace app_testing {

class OwnInstall {
 public:
  OwnInstall() {
    for (const auto& entry : std::filesystem::directory_iterator(TAVO_DEMO_DIR)) {
      const std::filesystem::path target = std::filesystem::path(dir_.path()) / entry.path().filename();
      if (entry.path().filename() == "options.sav") {
        std::filesystem::copy_file(entry.path(), target);
      } else {
        std::filesystem::create_directory_symlink(entry.path(), target);
      }
    }
    const char* previous = std::getenv("TAVO_INSTALL_PATH");
    hadPrevious_ = previous != nullptr;
    previous_ = previous ? previous : "";
    ::setenv("TAVO_INSTALL_PATH", dir_.path().c_str(), 1);
  }
  ~OwnInstall() {
    if (hadPrevious_) {
      ::setenv("TAVO_INSTALL_PATH", previous_.c_str(), 1);
    } else {
      ::unsetenv("TAVO_INSTALL_PATH");
    }
  }
  OwnInstall(const OwnInstall&) = delete;
  OwnInstall& operator=(const OwnInstall&) = delete;

  const std::string& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace app_testing
