#pragma once
// Makes the order markers of each kind; one per loaded battle world.
class MarkerFactory {};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern MarkerFactory* TheMarkerFactory;
