#pragma once
// The environment system: the world singletons that draw and answer for the
// battlefield, owned through the EnvLib_ globals below and handed out by
// these free functions. InitEnvironmentSystem runs once at program start-up,
// after the kit, its main camera and the start-up world exist; it takes the
// kit's Direct3D 7 device, which the kit hands out only inside a camera
// update, and keeps it for everyone who draws or makes textures outside one
// (the texture and font managers, the video player, the bitmaps).
// LoadEnvironment fills the singletons from a world file, UnloadEnvironment
// empties them, and GetEnvironmentHandles hands their pointers to the game
// side, which keeps its own copies (world/GameWorldHandles.h).
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/World.h"

// The argument of InitEnvironmentSystem, in order.
struct EnvironmentSetup {
  bool sky = false;  // create the sky
  RwCamera* camera = nullptr;
  RpWorld* world = nullptr;
};

// The environment's singletons as GetEnvironmentHandles hands them out, in
// this order; the environment owns every one.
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
extern float EnvLib_ViewerPosition[3];   // x, y, z; (0, 0, 0) at start
extern SceneSettingsClass* EnvLib_SceneSettings;  // null until world files are read

// Keeps the camera and the world, then takes the device inside one update of
// the camera. False when the kit refuses the update or has no device; then
// nothing has been created and start-up fails.
bool InitEnvironmentSystem(const EnvironmentSetup* setup);
// Deletes what the system made and clears the device. Always true.
bool ShutdownEnvironmentSystem();
// Once a frame, with the battle camera's position.
void SetViewerPosition(float x, float y, float z);
// Fills the singletons from a world file (8-bit path). False when the file
// cannot be read; the environment is then left empty.
bool LoadEnvironment(const char* path);
// Empties what LoadEnvironment filled. Always true.
bool UnloadEnvironment();
// Fills `handles` from the singletons; returns it.
EnvironmentHandles* GetEnvironmentHandles(EnvironmentHandles* handles);
