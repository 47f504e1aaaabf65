// demodata DIR [--seed SEED_DIR]: writes the demo install directory into DIR.
// SEED_DIR, laid out as the install (the cover caches kept with the sources,
// or another build's install directory), lends its cover caches where they
// pass the game's own check for their worlds.
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "tools/demodata/DemoData.h"

int main(int argc, char** argv) {
  std::string seed;
  if (argc == 4 && std::strcmp(argv[2], "--seed") == 0) {
    seed = argv[3];
  } else if (argc != 2) {
    std::cerr << "usage: demodata INSTALL_DIR [--seed SEED_DIR]\n";
    return 2;
  }
  bool ok = demodata::WriteInstall(argv[1]);
  // The cover caches cost the most: every core of the machine builds them.
  const unsigned cores = std::thread::hardware_concurrency();
  ok = demodata::WriteCoverCaches(demodata::InstallDir(argv[1]), cores > 1 ? static_cast<int32_t>(cores) : 1, seed) &&
       ok;
  return ok ? 0 : 1;
}
