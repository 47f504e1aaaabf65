#pragma once
// The tree models every world shares, loaded by the tree settings.

// Releases the tree models and their textures.
void FreeTreeModels();
