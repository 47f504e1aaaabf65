#pragma once
// The game side's copies of the environment's handles: start-up keeps the
// scene settings, the texture manager and its device; each battle-world load
// copies the rest and its unload clears them (GameLines and GamePLines stay).
// The environment owns every object; nothing here deletes one, except the
// water animation, which the battle-world load makes for its world.
#include "world/EnvironmentSystem.h"

class WaterAnimClass;

extern SceneSettingsClass* App_SceneSettings;  // read by the frame for the fog
extern TextureManager* App_TextureManager;
extern IDirect3DDevice7* App_TextureDevice;  // the texture manager's device

extern LandSystemClass* GameLandSystem;
extern SkyClass* GameSky;
extern LineClass* GameLines;
extern PLineClass* GamePLines;
extern ElementMapClass* GameElementMap;
extern ProjectileController* GameProjectiles;
extern MuzzleFlashController* GameMuzzleFlashes;
extern SmokeController* GameSmokes;
extern DirtKickupController* GameDirtKickups;
extern LightSystemClass* GameLightSystem;
extern GrenadeExplosionController* GameGrenadeExplosions;
extern TracerControllerClass* GameTracers;
extern SoundPlayer* GameSoundPlayer;
// Owned: made by the battle-world load, deleted by its unload.
extern WaterAnimClass* GameWaterAnim;
