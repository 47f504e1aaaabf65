#pragma once
// The battlefield's effect controllers - grenades in flight, grenade
// explosions, muzzle flashes, tracers, smoke and dirt kick-ups - belong to
// the unit visuals, which sit above the world. The environment system makes,
// clears and deletes them at its fixed places through this hook set, which
// the program fills at start-up. The stand-ins do nothing (the controllers'
// globals stay null).
struct EffectControllerHooks {
  // InitEnvironmentSystem: new ProjectileController, GrenadeExplosionController,
  // MuzzleFlashController, TracerControllerClass, SmokeController,
  // DirtKickupController, in this order, into EnvLib_Projectiles,
  // EnvLib_GrenadeExplosions, EnvLib_MuzzleFlashes, EnvLib_Tracers,
  // EnvLib_Smokes and EnvLib_DirtKickups.
  void (*create)() = [] {};
  // UnloadEnvironment: the clear-all of the projectile, muzzle-flash,
  // tracer, smoke and dirt kick-up controllers, in this order (grenade
  // explosions are left).
  void (*clearAll)() = [] {};
  // ShutdownEnvironmentSystem: delete the projectile, muzzle-flash, tracer,
  // smoke, dirt kick-up and grenade-explosion controllers, in this order,
  // each global set to null.
  void (*destroy)() = [] {};
};
void SetEffectControllerHooks(const EffectControllerHooks& hooks);

// The hook set as the program filled it (the environment system calls it).
const EffectControllerHooks& GetEffectControllerHooks();
