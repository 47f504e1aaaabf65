#pragma once
// The reader of a world file: a plain sequence of chunks {int32 type, int32
// size, body}, with no header of its own, ending at an end chunk. Each
// known chunk's body goes to the reader of the object that owns its content
// and is followed by a 4-byte trailer; the chunks without a reader are
// skipped by their size. A world file is outside input (battle files name
// it, it may come over the network): every read is checked, and a chunk cut
// short, a size past the end of the file or a body its reader refuses ends
// the parse with false and a diagnostic.
#include <cstdint>

#include "platform/kit/Math.h"
#include "world/WorldChunkResult.h"

class SceneSettingsClass;
class WorldFileStream;

// The version of the last world file header read (-1 until one is read).
// Only the land textures read it: version 1 holds them all inline.
extern int32_t WorldFileVersion;

enum WorldChunkType : int32_t {
  kChunkOldHeader = 0,
  kChunkSkipped2 = 2,
  kChunkSkipped4 = 4,
  kChunkScene = 6,
  kChunkDivider = 8,
  kChunkEnd = 12,
  kChunkElementGrid = 13,
  kChunkTrees = 19,
  kChunkBuildings = 21,
  kChunkLights = 23,
  kChunkLand = 25,
  kChunkHeader = 27,
  kChunkWorldObjects = 29,
};

// One 117-byte placed-object record of the buildings and world-object chunks.
struct PlacedObjectRecord {
  static constexpr int32_t kSize = 117;
  static constexpr int32_t kNameSize = 80;
  // The stored name begins with "models\", which is not part of the file name.
  static constexpr int32_t kPrefixLength = 7;

  char name[kNameSize] = {};  // as stored, terminated
  float heading = 0.0f;       // radians
  RwV3d position{0.0f, 0.0f, 0.0f};

  // The file name after the prefix.
  const char* FileName() const { return name + kPrefixLength; }
};

// Reads one record. kRefused (with a diagnostic) when it is cut short, its
// name has no terminator within 80 bytes or a number is not finite.
// `usable` tells whether the name can name a model file: at least the
// prefix followed by a plain file name that stays in its folder.
WorldChunkResult ReadPlacedObjectRecord(WorldFileStream* stream, PlacedObjectRecord* record, bool* usable);

class WorldFileReader {
 public:
  WorldFileReader(WorldFileStream* stream, SceneSettingsClass* sceneSettings);

  // Reads chunk after chunk: true at the end chunk; false (with a
  // diagnostic) for a file that ends before it or a chunk that is refused.
  bool Parse();
  // Whether the parse read a scene chunk into the scene settings.
  bool SceneSettingsRead() const { return sceneRead_; }

 private:
  bool ReadHeader();
  bool ReadOldHeader();
  bool SkipChunk(int32_t type, int32_t size);
  bool ReadBody(int32_t type, int32_t size);
  WorldChunkResult ReadScene();
  WorldChunkResult ReadDivider();
  WorldChunkResult ReadWorldObjects();

  WorldFileStream* stream_;
  SceneSettingsClass* sceneSettings_;
  bool sceneRead_ = false;
};
