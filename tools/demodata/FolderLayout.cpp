#include "tools/demodata/DemoData.h"

namespace demodata {

// The folders the game looks in, present even while empty.
bool WriteFolderLayout(const InstallDir& dir) {
  const char* folders[] = {
      "Data/Base",
      "Data/Music",
      "Data/Effects",
      "Data/Textures",
      "Videos",
      "game/battles",
      "game/operations",
      "game/campaigns",
      "game/save",
      "game/save/custombattles",
      "game/save/operations",
      "game/save/campaigns",
  };
  bool ok = true;
  for (const char* f : folders) ok = dir.MakeFolder(f) && ok;
  return ok;
}

}  // namespace demodata
