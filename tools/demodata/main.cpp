// demodata DIR: writes the demo install directory into DIR.
#include <iostream>

#include "tools/demodata/DemoData.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: demodata INSTALL_DIR\n";
    return 2;
  }
  return demodata::WriteInstall(argv[1]) ? 0 : 1;
}
