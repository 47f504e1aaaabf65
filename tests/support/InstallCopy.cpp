/*
 * Builds a private install folder from the demo one, and switches the install variable for the
 * length of a scope.
 */
#include "support/InstallCopy.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

InstallCopy::InstallCopy() {
  for (const fs::directory_entry& entry : fs::directory_iterator(TAVO_DEMO_DIR)) {
    const std::string name = entry.path().filename().string();
    const fs::path target = fs::path(dir_.path()) / name;
    if (name == "dp_log.txt") continue;
    // Writing through a link would change the demo install itself, so these two are real copies.
    if (name == "options.sav" || name == "game") {
      fs::copy(entry.path(), target, fs::copy_options::recursive);
    } else {
      fs::create_symlink(entry.path(), target);
    }
  }
}

ScopedInstallPath::ScopedInstallPath(const std::string& path) {
  const char* previous = std::getenv("TAVO_INSTALL_PATH");
  // The flag keeps an unset variable apart from one set to an empty value, so the destructor can
  // restore either.
  hadPrevious_ = previous != nullptr;
  previous_ = previous ? previous : "";
  ::setenv("TAVO_INSTALL_PATH", path.c_str(), 1);
}

ScopedInstallPath::~ScopedInstallPath() {
  if (hadPrevious_) {
    ::setenv("TAVO_INSTALL_PATH", previous_.c_str(), 1);
  } else {
    ::unsetenv("TAVO_INSTALL_PATH");
  }
}

}  // namespace testing_support
