#pragma once
// The trees and grass of a world, placed from the world file's trees chunk
// and culled, swayed, sorted and drawn by one renderer.
#include "world/WorldChunkResult.h"

class WorldFileStream;

// Builds the tree records and a new renderer from the trees chunk's body.
WorldChunkResult ReadTreeChunk(WorldFileStream* stream);
// Deletes the renderer and every tree (world unload).
void DestroyTreeRenderer();
