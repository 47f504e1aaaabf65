#pragma once
// What the battle start and end, and the battle and map screens above them,
// call to load and unload a battle world. The load creates objects of the
// battle interface and the unit visuals as well as the world's, in one
// order, so the program holds it (app/BattleWorld.h) and fills this hook set
// at start-up. The stand-ins load nothing.
struct BattleWorldHooks {
  void (*loadBattleWorld)(const char* path) = [](const char*) {};
  // The environment's unload result (always true).
  bool (*unloadBattleWorld)() = [] { return true; };
};

void SetBattleWorldHooks(const BattleWorldHooks& hooks);
const BattleWorldHooks& GetBattleWorldHooks();
