/*
 * Turns a side into its player's home point by two lookups through the player hooks.
 */
#include "battle/PlayerHomePoint.h"

#include "battle/PlayerHooks.h"

RwV3d GetPlayerHomePoint(int32_t side) {
  const PlayerHooks& players = GetPlayerHooks();
  const int32_t player = players.playerOfSide(side);
  int32_t x = 0;
  int32_t z = 0;
  // Without a player the home is not looked up.
  if (player < 0 || !players.playerHome(player, &x, &z)) return RwV3d{0.0f, 0.0f, 0.0f};
  return RwV3d{static_cast<float>(x), 0.0f, static_cast<float>(z)};
}
