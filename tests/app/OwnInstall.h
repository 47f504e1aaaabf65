#pragma once
// An install directory of a test's own (testing_support::InstallCopy), so
// that the options and saves the game writes stay out of the demo install.
// It is the game's install (TAVO_INSTALL_PATH) while the object lives.
#include <string>

#include "support/InstallCopy.h"

namespace app_testing {

class OwnInstall {
 public:
  OwnInstall() : installPath_(copy_.path()) {}
  OwnInstall(const OwnInstall&) = delete;
  OwnInstall& operator=(const OwnInstall&) = delete;

  const std::string& path() const { return copy_.path(); }

 private:
  testing_support::InstallCopy copy_;
  testing_support::ScopedInstallPath installPath_;
};

}  // namespace app_testing
