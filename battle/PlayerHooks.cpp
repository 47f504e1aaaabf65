#include "battle/PlayerHooks.h"

namespace {
PlayerHooks g_playerHooks;
}  // namespace

void SetPlayerHooks(const PlayerHooks& hooks) { g_playerHooks = hooks; }
const PlayerHooks& GetPlayerHooks() { return g_playerHooks; }
