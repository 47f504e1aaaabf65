#pragma once
// The textured ribbons the order markers are made of; one per loaded battle world.
class MarkerElementController {};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern MarkerElementController* TheMarkerElementController;
