#pragma once
// The sky dome with its scrolling clouds and horizon band, drawn first of
// all the scenery. One instance (EnvLib_Sky) when the environment is
// started with a sky.
class SkyClass {
 public:
  // Each loads the named texture; true when it was loaded.
  bool SetCloudTexture(const char* name);
  bool SetHorizonTexture(const char* name);
  bool SetBackgroundTexture(const char* name);
};
