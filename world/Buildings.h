#pragma once
// The buildings of the loaded world.

// Deletes every building.
void ClearAllBuildings();
// Once per step of a running battle: opens the building under the mouse.
void UpdateBuildingCutaway();
