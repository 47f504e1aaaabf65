#pragma once
// The marks drawn above the soldiers; one per loaded battle world.
class SoldierDataGraphicsController {};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern SoldierDataGraphicsController* TheSoldierMarkers;
