#include "battle/PlayerHooks.h"

namespace {
PlayerHooks g_hooks;
}  // namespace

void SetPlayerHooks(const PlayerHooks& hooks) { g_hooks = hooks; }
const PlayerHooks& GetPlayerHooks() { return g_hooks; }
