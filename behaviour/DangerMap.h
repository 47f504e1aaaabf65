#pragma once
// The battle's grid of danger cells.
class DangerMap {
 public:
  // Once per step: the danger values decay toward their floors.
  void Decay();
};

// The battle's danger map; null outside a battle.
extern DangerMap* TheDangerMap;
