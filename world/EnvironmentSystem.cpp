/*
 * Starts, fills, empties and deletes the battlefield's shared singletons, all reached through
 * global pointers. InitEnvironmentSystem has to succeed first, because LoadEnvironment turns back
 * without a land system. A load checks the path, saves the settings a parse can alter and lets
 * WorldFileReader fill the singletons; a failed parse runs UnloadEnvironment and then puts the
 * saved values back. Unloading leaves the singletons themselves standing, so another world can be
 * read into them, and ShutdownEnvironmentSystem deletes them. The effect controllers are created,
 * cleared and destroyed through hooks instead of directly.
 */
#include "world/EnvironmentSystem.h"

#include <cstdio>
#include <string>

#include "core/LogText.h"
#include "interface/SoundPlayer.h"
#include "platform/d3d/KitDevice.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "world/Buildings.h"
#include "world/DisplayGamma.h"
#include "world/DividerClass.h"
#include "world/EffectControllerHooks.h"
#include "world/ElementMapClass.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/LineClass.h"
#include "world/ModelManager.h"
#include "world/PLineClass.h"
#include "world/SceneSettingsClass.h"
#include "world/SharedAnimations.h"
#include "world/SkyClass.h"
#include "world/TextureManager.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileStream.h"

RpWorld* EnvLib_World = nullptr;
IDirect3DDevice7* EnvLib_Device = nullptr;
RwCamera* EnvLib_Camera = nullptr;
SkyClass* EnvLib_Sky = nullptr;
TextureManager* EnvLib_TextureManager = nullptr;
SceneSettingsClass* EnvLib_SceneSettings = nullptr;
LandSystemClass* EnvLib_LandSystem = nullptr;
float EnvLib_ViewerPosition[3] = {0.0f, 0.0f, 0.0f};
LineClass* EnvLib_Lines = nullptr;
PLineClass* EnvLib_PLines = nullptr;
ElementMapClass* EnvLib_ElementMap = nullptr;
ProjectileController* EnvLib_Projectiles = nullptr;
MuzzleFlashController* EnvLib_MuzzleFlashes = nullptr;
TracerControllerClass* EnvLib_Tracers = nullptr;
SmokeController* EnvLib_Smokes = nullptr;
DirtKickupController* EnvLib_DirtKickups = nullptr;
LightSystemClass* EnvLib_LightSystem = nullptr;
GrenadeExplosionController* EnvLib_GrenadeExplosions = nullptr;
SoundPlayer* EnvLib_SoundPlayer = nullptr;

namespace {

// Takes the pointer by reference so that the global itself becomes null and later null tests see
// that the object is gone. Deleting null does nothing, so a sky that was never created needs no
// test. T must be a complete type here for its destructor to run, which the class headers above
// provide.
template <class T>
void DeleteSingleton(T*& pointer) {
  delete pointer;
  pointer = nullptr;
}

// Adds no line end of its own, so each message carries its "\n".
void Say(const std::string& text) { OutputDebugStringA(text.c_str()); }

// What a refused world file may have changed outside the singletons it fills.
struct LoadSnapshot {
  int32_t version = -1;
  bool haveScene = false;
  SceneSettingsClass::ChunkValues scene;
  float cameraFog = 0.0f;
};

// Copies the values instead of keeping pointers, so a parse that overwrites the settings cannot
// change the snapshot. haveScene stays false without scene settings, and PutBack then restores the
// version alone.
LoadSnapshot TakeSnapshot() {
  LoadSnapshot s;
  s.version = WorldFileVersion;
  if (EnvLib_SceneSettings) {
    s.haveScene = true;
    s.scene = EnvLib_SceneSettings->Values();
  }
  if (EnvLib_Camera) s.cameraFog = RwCameraGetFogDistance(EnvLib_Camera);
  return s;
}

// The stored values go back before OnLoaded, so that it works from the old ones. The camera's fog
// distance is written last, so the saved distance stands whatever OnLoaded did. With sceneApplied
// false it stops after the stored values.
void PutBack(const LoadSnapshot& s, bool sceneApplied) {
  WorldFileVersion = s.version;
  if (!s.haveScene || !EnvLib_SceneSettings) return;
  EnvLib_SceneSettings->SetValues(s.scene);
  if (!sceneApplied) return;
  EnvLib_SceneSettings->OnLoaded();
  if (EnvLib_Camera) RwCameraSetFogDistance(EnvLib_Camera, s.cameraFog);
}

}  // namespace

bool InitEnvironmentSystem(const EnvironmentSetup* setup) {
  if (!setup) return false;
  EnvLib_Camera = setup->camera;
  EnvLib_World = setup->world;
  Say("------------------------------------------\nInitEnvironmentSystem() - Starting up system!\n");
  // The finished text takes 51 bytes with its terminator (11 for the date, 8 for the time), so 96
  // leaves room to spare.
  char built[96];
  std::snprintf(built, sizeof(built), "Environment System, built %s at %s\n", __DATE__, __TIME__);
  Say(built);

  // The kit hands out its device only while a camera update is open.
  if (!EnvLib_Camera || !RwCameraBeginUpdate(EnvLib_Camera)) return false;
  EnvLib_Device = GetKitD3DDevice();
  // The update is closed before the device is tested, so neither outcome leaves it open.
  RwCameraEndUpdate(EnvLib_Camera);
  if (!EnvLib_Device) {
    Say("InitEnvironmentSystem(): Failed to get Direct 3d Device!\n");
    return false;
  }

  EnvLib_TextureManager = new TextureManager;
  EnvLib_TextureManager->SetDevice(EnvLib_Device);
  EnvLib_SceneSettings = new SceneSettingsClass;
  if (setup->sky) EnvLib_Sky = new SkyClass;
  EnvLib_LightSystem = new LightSystemClass;
  EnvLib_LandSystem = new LandSystemClass;
  EnvLib_Lines = new LineClass;
  EnvLib_PLines = new PLineClass;
  EnvLib_ElementMap = new ElementMapClass;
  // None of the six effect controller globals is assigned here; creating them is left to the hook.
  GetEffectControllerHooks().create();
  EnvLib_SoundPlayer = new SoundPlayer;
  return true;
}

// Dividers, effect controllers and shared animations go first, while the other singletons still
// exist. The camera and the world came from the caller, so they are neither deleted nor cleared.
bool ShutdownEnvironmentSystem() {
  DeleteAllDividers();
  GetEffectControllerHooks().destroy();
  FreeSharedAnimations();
  DeleteSingleton(EnvLib_Lines);
  DeleteSingleton(EnvLib_PLines);
  DeleteSingleton(EnvLib_LandSystem);
  DeleteSingleton(EnvLib_SceneSettings);
  DeleteSingleton(EnvLib_LightSystem);
  DeleteSingleton(EnvLib_Sky);
  DeleteSingleton(EnvLib_ElementMap);
  DeleteSingleton(EnvLib_TextureManager);
  DeleteSingleton(EnvLib_SoundPlayer);
  // The gamma control belongs to the device's display.
  ReleaseGammaControl();
  EnvLib_Device = nullptr;
  return true;
}

bool LoadEnvironment(const char* path) {
  Say("LoadEnvironment: Enter\n");
  if (!EnvLib_LandSystem) {
    Say("LoadEnvironment(): EnvLib_LandSystem was NULL. Make sure you initialized the environment system.\n");
    return false;
  }
  // Building a std::string from a null pointer is undefined, so a null path becomes an empty name.
  const std::string name = path ? path : "";
  Say("LoadEnvironment() - Loading file: " + LogText(name) + "\n");
  // The path comes from battle files and over the network.
  if (const char* why = platform::WhyUnsafeGamePath(name)) {
    Say("LoadEnvironment() - Refused a world path that " + std::string(why) + ": \"" + LogText(name) + "\".\n");
    Say("LoadEnvironment() - Error opening file.\n");
    return false;
  }
  WorldFileStream stream(name.c_str(), "rb");
  bool result = false;
  if (stream.IsOpen()) {
    Say("LoadEnvironment() - Ready to parse World file.\n");
    // Has to come before Parse, which may already have changed the version and the settings by the
    // time it refuses the file.
    const LoadSnapshot before = TakeSnapshot();
    WorldFileReader reader(&stream, EnvLib_SceneSettings);
    result = reader.Parse();
    if (!result) {
      Say("LoadEnvironment() - The world file was refused; what it had loaded is unloaded.\n");
      UnloadEnvironment();
      // The unload keeps the element grid; a refused world's grid must go.
      if (EnvLib_ElementMap) EnvLib_ElementMap->Clear();
      PutBack(before, reader.SceneSettingsRead());
    }
  } else {
    Say("LoadEnvironment() - Error opening file.\n");
  }
  stream.Close();
  return result;
}

// Also runs after a refused parse, so its steps meet worlds that are only partly filled. The two
// null tests let it run before the land and light systems exist.
bool UnloadEnvironment() {
  DestroyTreeRenderer();
  GetEffectControllerHooks().clearAll();
  ModelManager::Clear();
  FreeSharedAnimations();
  DeleteAllDividers();
  ClearAllBuildings();
  if (EnvLib_LandSystem) EnvLib_LandSystem->Unload();
  if (EnvLib_LightSystem) EnvLib_LightSystem->Clear();
  return true;
}

void SetViewerPosition(float x, float y, float z) {
  EnvLib_ViewerPosition[0] = x;
  EnvLib_ViewerPosition[1] = y;
  EnvLib_ViewerPosition[2] = z;
}

// The handles are plain copies taken at the moment of the call: null before start-up, and not
// updated when the globals change later, so a holder must drop them before shutdown.
EnvironmentHandles* GetEnvironmentHandles(EnvironmentHandles* handles) {
  if (!handles) return handles;
  handles->sceneSettings = EnvLib_SceneSettings;
  handles->landSystem = EnvLib_LandSystem;
  handles->sky = EnvLib_Sky;
  handles->textureManager = EnvLib_TextureManager;
  handles->lines = EnvLib_Lines;
  handles->plines = EnvLib_PLines;
  handles->elementMap = EnvLib_ElementMap;
  handles->projectiles = EnvLib_Projectiles;
  handles->muzzleFlashes = EnvLib_MuzzleFlashes;
  handles->smokes = EnvLib_Smokes;
  handles->dirtKickups = EnvLib_DirtKickups;
  handles->lightSystem = EnvLib_LightSystem;
  handles->grenadeExplosions = EnvLib_GrenadeExplosions;
  handles->tracers = EnvLib_Tracers;
  handles->soundPlayer = EnvLib_SoundPlayer;
  return handles;
}
