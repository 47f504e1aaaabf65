/*
 * Gives storage to the game side's handles, which all start null. They are separate variables from
 * the EnvLib_ globals, so a change there reaches them only when they are copied again.
 */
#include "world/GameWorldHandles.h"

SceneSettingsClass* App_SceneSettings = nullptr;
TextureManager* App_TextureManager = nullptr;
IDirect3DDevice7* App_TextureDevice = nullptr;

LandSystemClass* GameLandSystem = nullptr;
SkyClass* GameSky = nullptr;
LineClass* GameLines = nullptr;
PLineClass* GamePLines = nullptr;
ElementMapClass* GameElementMap = nullptr;
ProjectileController* GameProjectiles = nullptr;
MuzzleFlashController* GameMuzzleFlashes = nullptr;
SmokeController* GameSmokes = nullptr;
DirtKickupController* GameDirtKickups = nullptr;
LightSystemClass* GameLightSystem = nullptr;
GrenadeExplosionController* GameGrenadeExplosions = nullptr;
TracerControllerClass* GameTracers = nullptr;
SoundPlayer* GameSoundPlayer = nullptr;
// Has no counterpart in EnvironmentHandles, so GetEnvironmentHandles cannot supply it.
WaterAnimClass* GameWaterAnim = nullptr;
