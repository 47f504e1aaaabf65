#include "world/EnvironmentSystem.h"

#include <cstdio>

#include "platform/d3d/KitDevice.h"
#include "platform/win32/Debug.h"

RpWorld* EnvLib_World = nullptr;
IDirect3DDevice7* EnvLib_Device = nullptr;
RwCamera* EnvLib_Camera = nullptr;
float EnvLib_ViewerPosition[3] = {0.0f, 0.0f, 0.0f};
SceneSettingsClass* EnvLib_SceneSettings = nullptr;

bool InitEnvironmentSystem(const EnvironmentSetup* setup) {
  if (!setup) return false;
  EnvLib_Camera = setup->camera;
  EnvLib_World = setup->world;
  OutputDebugStringA("------------------------------------------\nInitEnvironmentSystem() - Starting up system!\n");
  char built[96];
  std::snprintf(built, sizeof(built), "Environment System, built %s at %s\n", __DATE__, __TIME__);
  OutputDebugStringA(built);

  // The kit hands out its device only while a camera update is open.
  if (!EnvLib_Camera || !RwCameraBeginUpdate(EnvLib_Camera)) return false;
  EnvLib_Device = GetKitD3DDevice();
  RwCameraEndUpdate(EnvLib_Camera);
  if (!EnvLib_Device) {
    OutputDebugStringA("InitEnvironmentSystem(): Failed to get Direct 3d Device!\n");
    return false;
  }
  return true;
}

bool ShutdownEnvironmentSystem() {
  EnvLib_Device = nullptr;
  return true;
}

void SetViewerPosition(float x, float y, float z) {
  EnvLib_ViewerPosition[0] = x;
  EnvLib_ViewerPosition[1] = y;
  EnvLib_ViewerPosition[2] = z;
}

// Stand-in until world files are read: the environment stays empty.
bool LoadEnvironment(const char*) { return false; }

// Stand-in until world files are read: there is nothing to empty.
bool UnloadEnvironment() { return true; }

// Stand-in until the singletons are built: none exists yet.
EnvironmentHandles* GetEnvironmentHandles(EnvironmentHandles* handles) {
  if (handles) *handles = EnvironmentHandles{};
  return handles;
}
