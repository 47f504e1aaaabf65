#pragma once
// The battle world's load and unload: LoadBattleWorld reads a world file into
// the environment, keeps game-side copies of the environment's handles
// (world/GameWorldHandles.h) and creates the per-world objects (order
// markers, soldier marks, order entry), then fills the grid frame from the
// land and puts the camera in free flight over the middle of the map;
// UnloadBattleWorld undoes all of it.
// Both touch the world, the battle, the unit visuals and the battle
// interface in one fixed order, so the program holds them. The grid frame
// and ground placement they serve live in world/ (GridFrame.h,
// PlaceOnGround.h) and battle/ (PlaceUnitOnGround.h).

void LoadBattleWorld(const char* path);
// The environment's unload result (always true). Safe to call twice.
bool UnloadBattleWorld();
