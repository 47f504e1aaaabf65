#pragma once
// The tree and element settings of "data\base\MINI_DATA.TXT", read once at
// start-up by LoadMiniData: which of the 36 tree kinds each world-file tree
// type is drawn as, the level-of-detail distances, the wind, every kind's
// model name and sway ranges, and the alpha-sort switch (SeeThroughSortEnabled,
// world/DeferredAtomics.h) that decides whether the tree models are loaded at
// all. The game database reads other sections of the same file with its own
// reader. The values below keep their defaults until the file sets them; a
// key the file lacks leaves its value as it was.
#include <cstdint>

#include "core/String.h"

inline constexpr int32_t kTreeKinds = 36;

// Reads the settings: the keys in their order, the tree models loaded when
// the alpha-sort key is present and 0, then the wind scaling, which draws
// six numbers per kind from the kit's generator.
void LoadMiniData();

// The level-of-detail distances L0-L9, stored squared ("TREE_LOD_<n>"; 0).
inline constexpr int32_t kTreeLodDistances = 10;
extern float TreeLodDistanceSq[kTreeLodDistances];
// The level count of the placed models' level-of-detail test
// ("TREE_LOD_NUMBER"; 0).
extern int32_t TreeLodLevelCount;
// The wind's direction in whole degrees (the integer reading of
// "TREE_X_DELTA"; 0).
extern int32_t TreeWindDirection;

// The kind each world-file tree type 0-35 is drawn as ("TREE_<type>"; 0). A
// value outside 0-35 in the file leaves the entry as it was.
extern int32_t TreeKindMap[kTreeKinds];
// Trees get a random heading ("TREE_RANDOM_HEADING"; false).
extern bool TreeRandomHeading;
// Read and kept; nothing uses it ("TREE_ANIMATE"; false).
extern bool TreeAnimate;
// "WIND_SPEED", truncated (1). Its fifteenth scales the sway ranges.
extern int32_t TreeWindSpeed;
// Kinds 25-35 are loaded only up to this count ("NUMBER_OF_TREES_USED"; 36).
extern int32_t TreeKindsUsed;
// The kinds' model names (empty: the kind is not loaded).
extern String TreeKindNames[kTreeKinds];

// How far a tree sways, in degrees: per step by `delta`, between `min` and
// `max`, about the x and the y axis.
struct TreeSwayRange {
  float xDelta = 0.0f, xMin = 0.0f, xMax = 0.0f;
  float yDelta = 0.0f, yMin = 0.0f, yMax = 0.0f;
};
// Every kind's ranges after the wind scaling.
extern TreeSwayRange TreeSwayRanges[kTreeKinds];
// The general ranges, which a kind whose "_ON" key is off takes.
extern TreeSwayRange TreeGeneralSway;

// The key prefix of a kind's name key and of its other keys (they differ for
// kind 18); empty outside 0-35.
const char* TreeKindNamePrefix(int32_t kind);
const char* TreeKindKeyPrefix(int32_t kind);

namespace tree_settings_testing {
// Every setting back to its default (SeeThroughSortEnabled to 1).
void Reset();
}  // namespace tree_settings_testing
