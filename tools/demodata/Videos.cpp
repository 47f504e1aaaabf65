#include <string>

#include "tools/demodata/AviWriter.h"
#include "tools/demodata/DemoData.h"

namespace demodata {

// One intro video and the ten outcome videos, all the same short pattern:
// 160 x 120, 15 pictures at 10 per second (1.5 s), with the demo tone
// (22,050 Hz mono, 66 KB).
bool WriteVideos(const InstallDir& dir) {
  const std::vector<uint8_t> avi = DemoVideoAvi(160, 120, 15, 10, kDemoSoundRate);
  const char* const names[] = {"Video0.avi",    "AMMDefeat.avi",  "AMDefeat.avi",  "AMDraw.avi",
                               "AMVictory.avi", "AMMVictory.avi", "GEMDefeat.avi", "GEDefeat.avi",
                               "GEDraw.avi",    "GEVictory.avi",  "GEMVictory.avi"};
  bool ok = true;
  for (const char* name : names) ok = dir.WriteBytes(std::string("Videos/") + name, avi) && ok;
  return ok;
}

}  // namespace demodata
