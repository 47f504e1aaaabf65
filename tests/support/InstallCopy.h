#pragma once
// An install folder of a test's own that sees the demo install, so that
// nothing a test or the program it runs writes lands in the demo install
// every other test reads: its own copies of what the game writes into (the
// options file and the game folder, which holds the saves and the battles
// the editor makes), the other folders through links to the demo install's.
// The transport's log a run leaves in an install is not taken along. The
// folder goes with the object.
#include <string>

#include "support/TempDir.h"

namespace testing_support {

class InstallCopy {
 public:
  InstallCopy();
  InstallCopy(const InstallCopy&) = delete;
  InstallCopy& operator=(const InstallCopy&) = delete;

  const std::string& path() const { return dir_.path(); }
  // Writes `content` to `relative` in the install (see TempDir::Write).
  std::string Write(const std::string& relative, const std::string& content) const {
    return dir_.Write(relative, content);
  }

 private:
  TempDir dir_;
};

// TAVO_INSTALL_PATH (the program's install) names `path` while the object
// lives; the earlier value, or none, afterwards.
class ScopedInstallPath {
 public:
  explicit ScopedInstallPath(const std::string& path);
  ~ScopedInstallPath();
  ScopedInstallPath(const ScopedInstallPath&) = delete;
  ScopedInstallPath& operator=(const ScopedInstallPath&) = delete;

 private:
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace testing_support
