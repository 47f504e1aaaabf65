/*
 * Defines the shared pointer to the start-up world, initially null.
 */
#include "world/GameKitWorld.h"

RpWorld* GameKitWorld = nullptr;
