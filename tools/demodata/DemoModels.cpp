/*
 * Gathers the soldier, vehicle and scenery files into one list and writes them, then their
 * pictures, carrying on past failures.
 */
#include "tools/demodata/DemoModels.h"

#include "tools/demodata/ModelBuilder.h"

namespace demodata {

std::vector<ModelFileImage> DemoModelFiles() {
  std::vector<ModelFileImage> files = SoldierModelFiles();
  for (auto more : {VehicleModelFiles(), SceneryModelFiles()}) {
    files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return files;
}

bool WriteModels(const InstallDir& dir) {
  // Has to be constructed before DemoModelFiles runs, which needs the plug-ins attached.
  ModelKit kit;
  bool ok = true;
  for (const ModelFileImage& f : DemoModelFiles()) {
    // Empty bytes count as a failure, and no zero-length file is written.
    if (f.bytes.empty()) {
      ok = false;
      continue;
    }
    ok = dir.WriteBytes(f.path, f.bytes) && ok;
  }
  ok = WriteSoldierPictures(dir) && ok;
  ok = WriteVehiclePictures(dir) && ok;
  ok = WriteSceneryPictures(dir) && ok;
  return ok;
}

}  // namespace demodata
