#pragma once
// The scene settings of the loaded world: fog, ambient light and the other
// values a world file sets for drawing. The frame reads the fog colour for
// its clear colour and hands the fog table to the rendering kit; the render
// passes put the fog and the world's lights on the device around each pass.
#include <cstdint>

class SceneSettingsClass {
 public:
  static constexpr int32_t kFogTableSize = 256;

  // The fog's render states on the environment's device.
  void ApplyFog();
  // The world's lights onto the device, and back off it.
  void ApplyDeviceLights();
  void RestoreDeviceLights();

  int32_t fogColour[3] = {198, 166, 208};  // red, green, blue, 0..255
  uint8_t fogTable[kFogTableSize] = {};
};
