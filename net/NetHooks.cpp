/*
 * Keeps one program-wide copy of each hook set. A setter replaces the whole set, so changing a
 * single hook means starting from a copy of the current one.
 */
#include "net/NetHooks.h"

namespace {
NetPlayerHooks g_players;
NetOptionsHooks g_options;
NetScreenHooks g_screens;
}  // namespace

void SetNetPlayerHooks(const NetPlayerHooks& hooks) { g_players = hooks; }
const NetPlayerHooks& GetNetPlayerHooks() { return g_players; }
void SetNetOptionsHooks(const NetOptionsHooks& hooks) { g_options = hooks; }
const NetOptionsHooks& GetNetOptionsHooks() { return g_options; }
void SetNetScreenHooks(const NetScreenHooks& hooks) { g_screens = hooks; }
const NetScreenHooks& GetNetScreenHooks() { return g_screens; }
