#pragma once
// Fills the hook sets that wait for the battle interface (called by
// ConnectHooks).
void ConnectBattleUiHooks();
