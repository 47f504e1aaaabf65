/*
 * Keeps the effect controllers' lifetime in three steps joined by the EnvLib_ globals. Creation
 * overwrites each global without testing it, so a second creation must follow a deletion or the
 * earlier objects are lost. Clearing keeps the objects for the next world, and its null tests let
 * it run after a deletion.
 */
#include "visuals/EffectControllers.h"

#include "visuals/DirtKickupController.h"
#include "visuals/GrenadeExplosionController.h"
#include "visuals/MuzzleFlashController.h"
#include "visuals/ProjectileController.h"
#include "visuals/SmokeController.h"
#include "visuals/TracerControllerClass.h"
#include "world/EnvironmentSystem.h"

namespace {
template <class T>
void DeleteController(T*& controller) {
  // The reference parameter makes the reset reach the global itself; since deleting null does
  // nothing, a repeated call has no effect.
  delete controller;
  controller = nullptr;
}
}  // namespace

void CreateEffectControllers() {
  EnvLib_Projectiles = new ProjectileController;
  EnvLib_GrenadeExplosions = new GrenadeExplosionController;
  EnvLib_MuzzleFlashes = new MuzzleFlashController;
  EnvLib_Tracers = new TracerControllerClass;
  EnvLib_Smokes = new SmokeController;
  EnvLib_DirtKickups = new DirtKickupController;
}

void ClearEffectControllers() {
  if (EnvLib_Projectiles) EnvLib_Projectiles->ClearAll();
  if (EnvLib_MuzzleFlashes) EnvLib_MuzzleFlashes->ClearAll();
  if (EnvLib_Tracers) EnvLib_Tracers->ClearAll();
  if (EnvLib_Smokes) EnvLib_Smokes->ClearAll();
  if (EnvLib_DirtKickups) EnvLib_DirtKickups->ClearAll();
  if (EnvLib_GrenadeExplosions) EnvLib_GrenadeExplosions->ClearAll();
}

void DeleteEffectControllers() {
  DeleteController(EnvLib_Projectiles);
  DeleteController(EnvLib_MuzzleFlashes);
  DeleteController(EnvLib_Tracers);
  DeleteController(EnvLib_Smokes);
  DeleteController(EnvLib_DirtKickups);
  DeleteController(EnvLib_GrenadeExplosions);
}
