#pragma once
// The demo install's battle worlds: 4 x 4 land tiles (720 x 720 units) with
// two hills and a winding valley, three land textures, a scene with close
// fog and lights (a sun, a lamp over the eastern hill and a spot kept out of
// the world). "demo.wld" holds its land textures inline (version 1);
// "demo2.wld" is the same world in the newer land layout with its textures
// read from the file on demand, beside an old header, the two skipped chunk
// types and a chunk type no reader knows.
#include <cstdint>
#include <vector>

#include "tools/demodata/WorldFileWriter.h"

namespace demodata {

inline constexpr const char* kDemoWorldFile = "models/world/demo.wld";
inline constexpr const char* kDemoWorld2File = "models/world/demo2.wld";
inline constexpr int32_t kDemoTiles = 4;

// The ground height of the demo world at (x, z).
float DemoHeight(float x, float z);
LandData DemoLand();
WorldSceneData DemoScene();
WorldLightsData DemoLights();

std::vector<uint8_t> DemoWorldFile();
std::vector<uint8_t> DemoWorld2File();

}  // namespace demodata
