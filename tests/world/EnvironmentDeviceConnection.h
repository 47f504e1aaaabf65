#pragma once
// The interface's textures, fonts and bitmaps reach the environment's device
// through a hook set that the program fills at start-up; tests, benchmarks
// and fuzz targets that start the environment without the program fill it
// the same way.
#include "interface/Texture.h"
#include "world/EnvironmentSystem.h"

namespace world_testing {

inline void ConnectEnvironmentDevice() {
  EnvironmentDeviceHooks hooks;
  hooks.device = [] { return EnvLib_Device; };
  SetEnvironmentDeviceHooks(hooks);
}

inline void DisconnectEnvironmentDevice() { SetEnvironmentDeviceHooks(EnvironmentDeviceHooks{}); }

}  // namespace world_testing
