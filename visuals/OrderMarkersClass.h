#pragma once
// The order markers drawn for the groups; one per loaded battle world.
class OrderMarkersClass {};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern OrderMarkersClass* TheOrderMarkers;
