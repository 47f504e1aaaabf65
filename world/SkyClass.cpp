#include "world/SkyClass.h"

// Stand-in until the sky is built: no texture is loaded.
bool SkyClass::SetCloudTexture(const char*) { return false; }
bool SkyClass::SetHorizonTexture(const char*) { return false; }
bool SkyClass::SetBackgroundTexture(const char*) { return false; }
