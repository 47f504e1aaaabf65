#pragma once
// SceneSettingsClass: the look of the battlefield a world file's scene chunk
// gives - fog distances and colour and the three sky texture names - with
// defaults for a world without one. It sets the kit camera's fog plane and
// the sky's textures once the chunk is read, puts the Direct3D fog on the
// device before every pass that draws with it directly, and forwards the
// light system's device-light switching. One instance
// (EnvLib_SceneSettings); a world's chunk overwrites what the last world or
// the defaults left. Main thread only.
#include <cstdint>

#include "platform/d3d/D3DTypes.h"

class WorldFileStream;

class SceneSettingsClass {
 public:
  // Bytes of the scene chunk's body.
  static constexpr int32_t kChunkSize = 2364;
  static constexpr int32_t kNameSize = 80;
  // Fog fractions are fractions of this distance.
  static constexpr float kFogRange = 1600.0f;
  static constexpr int32_t kFogTableSize = 256;

  // What a scene chunk sets, with the defaults of a world without one.
  struct ChunkValues {
    float valueA = -1.0f;  // not used
    float valueB = -1.0f;  // not used
    float fogStart = 0.8f;
    float fogEnd = 0.99f;
    int32_t fogColour[3] = {198, 166, 208};
    float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};       // not used
    float sunColour[4] = {0.3f, 0.3f, 0.3f, 1.0f};     // not used
    float sunDirectionX = 0.5f, sunDirectionZ = 0.5f;  // not used
    char cloudTexture[kNameSize] = "textures\\Sky7.bmp";
    char backgroundTexture[kNameSize] = "textures\\SkyBG_Standardblue2.bmp";
    char horizonTexture[kNameSize] = "textures\\Horizon2.bmp";
  };

  SceneSettingsClass();

  // Reads the chunk's body. False (with a diagnostic, nothing changed) when
  // it is cut short, a texture name has no terminator within its 80 bytes or
  // a number is not finite. Fog colour values are clamped to 0..255.
  bool ReadChunk(WorldFileStream* stream);
  // The kit camera's fog plane = its far clip x the fog start fraction; the
  // sky (when there is one) gets the background, cloud and horizon names.
  void OnLoaded();
  // Direct3D linear table fog in the scene's colour, from fog start x 1600
  // to fog end x 1600. Nothing without a device.
  void ApplyFog();
  // The light system's device lights on and off around a direct draw.
  void ApplyDeviceLights();
  void RestoreDeviceLights();

  const ChunkValues& Values() const { return values_; }
  void SetValues(const ChunkValues& values) { values_ = values; }
  // The fog colour as the device takes it: alpha 255, then red, green, blue.
  D3DCOLOR FogColour() const;
  // The kit's fog table (all zero).
  uint8_t* FogTable() { return fogTable_; }

  // The sun as a device light (set up, never drawn with), and the light the
  // tracers write (never drawn with either).
  D3DLIGHT7 sunLight{};
  D3DLIGHT7 extraLight{};
  bool sunEnabled = true;
  bool extraLightEnabled = false;

 private:
  ChunkValues values_;
  uint8_t fogTable_[kFogTableSize] = {};
};
