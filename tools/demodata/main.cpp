// demodata DIR: writes the demo install directory into DIR.
#include <iostream>
#include <thread>

#include "tools/demodata/DemoData.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: demodata INSTALL_DIR\n";
    return 2;
  }
  bool ok = demodata::WriteInstall(argv[1]);
  // The cover caches cost the most: every core of the machine builds them.
  const unsigned cores = std::thread::hardware_concurrency();
  ok = demodata::WriteCoverCaches(demodata::InstallDir(argv[1]), cores > 1 ? static_cast<int32_t>(cores) : 1) && ok;
  return ok ? 0 : 1;
}
