#pragma once
// The environment system: the world singletons that draw and answer for the
// battlefield - texture manager, scene settings, sky, lights, terrain, the
// two line pools, element map, effect controllers and sound player - owned
// through the EnvLib_ globals below and handed out by these free functions.
// InitEnvironmentSystem runs once at program start-up, after the kit, its
// main camera and the start-up world exist; it takes the kit's Direct3D 7
// device, which the kit hands out only inside a camera update, and keeps it
// for everyone who draws or makes textures outside one. LoadEnvironment
// fills the singletons from a world file, UnloadEnvironment empties them
// again (a world is unloaded before the next one is loaded), and
// ShutdownEnvironmentSystem deletes them. The game side keeps copies of the
// pointers (GetEnvironmentHandles) and never deletes anything.
// Main thread only.
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/World.h"

class DirtKickupController;
class ElementMapClass;
class GrenadeExplosionController;
class LandSystemClass;
class LightSystemClass;
class LineClass;
class MuzzleFlashController;
class PLineClass;
class ProjectileController;
class SceneSettingsClass;
class SkyClass;
class SmokeController;
class SoundPlayer;
class TextureManager;
class TracerControllerClass;

// The argument of InitEnvironmentSystem, in order.
struct EnvironmentSetup {
  bool sky = false;  // create the sky
  RwCamera* camera = nullptr;
  RpWorld* world = nullptr;
};

// The fifteen singletons GetEnvironmentHandles hands to the game side, in order.
struct EnvironmentHandles {
  SceneSettingsClass* sceneSettings = nullptr;
  LandSystemClass* landSystem = nullptr;
  SkyClass* sky = nullptr;
  TextureManager* textureManager = nullptr;
  LineClass* lines = nullptr;
  PLineClass* plines = nullptr;
  ElementMapClass* elementMap = nullptr;
  ProjectileController* projectiles = nullptr;
  MuzzleFlashController* muzzleFlashes = nullptr;
  SmokeController* smokes = nullptr;
  DirtKickupController* dirtKickups = nullptr;
  LightSystemClass* lightSystem = nullptr;
  GrenadeExplosionController* grenadeExplosions = nullptr;
  TracerControllerClass* tracers = nullptr;
  SoundPlayer* soundPlayer = nullptr;
};

extern RpWorld* EnvLib_World;            // the kit world the environment draws into
extern IDirect3DDevice7* EnvLib_Device;  // the kit's Direct3D 7 device
extern RwCamera* EnvLib_Camera;          // the kit camera
extern SkyClass* EnvLib_Sky;             // null when no sky was asked for
extern TextureManager* EnvLib_TextureManager;
extern SceneSettingsClass* EnvLib_SceneSettings;
extern LandSystemClass* EnvLib_LandSystem;
extern float EnvLib_ViewerPosition[3];  // x, y, z; (0, 0, 0) at start
extern LineClass* EnvLib_Lines;
extern PLineClass* EnvLib_PLines;
extern ElementMapClass* EnvLib_ElementMap;
extern ProjectileController* EnvLib_Projectiles;
extern MuzzleFlashController* EnvLib_MuzzleFlashes;
extern TracerControllerClass* EnvLib_Tracers;
extern SmokeController* EnvLib_Smokes;
extern DirtKickupController* EnvLib_DirtKickups;
extern LightSystemClass* EnvLib_LightSystem;
extern GrenadeExplosionController* EnvLib_GrenadeExplosions;
extern SoundPlayer* EnvLib_SoundPlayer;

// Keeps the camera and the world, takes the device inside one update of the
// camera and creates every singleton in its order. False when the kit
// refuses the update or has no device; then nothing has been created and
// start-up fails.
bool InitEnvironmentSystem(const EnvironmentSetup* setup);
// Deletes every singleton (and every divider) and clears the device. Always true.
bool ShutdownEnvironmentSystem();
// Reads the world file at `path` (a game path) into the singletons. False
// without a land system, for a file that cannot be opened (nothing changed)
// and for a file the reader refuses: then whatever it had read is unloaded
// and the scene settings and world file version are put back, so no part of
// it stays in use.
bool LoadEnvironment(const char* path);
// Empties the singletons a world file filled. Always true.
bool UnloadEnvironment();
// Once a frame, with the battle camera's position.
void SetViewerPosition(float x, float y, float z);
// Fills `handles` from the globals and returns it.
EnvironmentHandles* GetEnvironmentHandles(EnvironmentHandles* handles);
