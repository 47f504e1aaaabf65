#pragma once
// The environment system's effect controllers, as the program hands them to
// the world's hook set (world/EffectControllerHooks.h): made at start-up,
// cleared when a world unloads, deleted at shutdown, each kept in its
// EnvLib_ global.

// New projectile, grenade-explosion, muzzle-flash, tracer, smoke and dirt
// kick-up controllers, in this order.
void CreateEffectControllers();
// The clear-all of the projectile, muzzle-flash, tracer, smoke and dirt
// kick-up controllers, in this order, then the grenade explosions' too (an
// explosion still running when a world goes would otherwise go on in the
// next world).
void ClearEffectControllers();
// Deletes the projectile, muzzle-flash, tracer, smoke, dirt kick-up and
// grenade-explosion controllers, in this order; each global becomes null.
void DeleteEffectControllers();
