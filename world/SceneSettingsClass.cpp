#include "world/SceneSettingsClass.h"

// Stand-in until the scene settings are read from world files: no fog.
void SceneSettingsClass::ApplyFog() {}
// Stand-in until the light system is built: no world lights.
void SceneSettingsClass::ApplyDeviceLights() {}
// Stand-in until the light system is built.
void SceneSettingsClass::RestoreDeviceLights() {}
