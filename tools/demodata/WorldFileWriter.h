#pragma once
// The world-file writer: a little-endian byte buffer with the chunk framing
// of a .wld file, and one function per chunk type, each writing its chunk
// from plain data. The demo install's worlds and the tests' world fixtures
// are all made with it. A chunk that has a reader gets a 4-byte trailer; the
// size field of every chunk counts the bytes after it (body and trailer), so
// a reader that skips a chunk by its size lands on the next one.
//
// Chunks added by other parts of the game (trees 19) get their own
// Write...Chunk function here, beside these.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace demodata {

class WorldFileWriter {
 public:
  void Int32(int32_t value);
  void UInt16(uint16_t value);
  void Float(float value);
  void Byte(uint8_t value);
  void Zeros(size_t count);
  void Raw(const void* data, size_t count);
  // `text` in a field of `field` bytes, padded with NULs (cut to the field).
  void Name(const std::string& text, size_t field);

  // Opens a chunk of `type`: returns the place of its size field.
  size_t BeginChunk(int32_t type);
  // Closes it: the trailer (when the type has one) and the size.
  void EndChunk(size_t sizeField, bool trailer);
  void PatchInt32(size_t at, int32_t value);

  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// ---- Chunk data ----

// The scene chunk (type 6).
struct WorldSceneData {
  float ambient[3] = {0.3f, 0.3f, 0.3f};
  float sunColour[3] = {0.3f, 0.3f, 0.3f};
  float sunDirectionX = 0.5f;
  float sunDirectionZ = 0.5f;
  int32_t fogColour[3] = {198, 166, 208};
  float fogStart = 0.8f;  // fractions of 1600 units
  float fogEnd = 0.99f;
  std::string cloudTexture = "textures\\Sky7.bmp";
  std::string backgroundTexture = "textures\\SkyBG_Standardblue2.bmp";
  std::string horizonTexture = "textures\\Horizon2.bmp";
  float valueA = -1.0f;
  float valueB = -1.0f;
};

// One light record of the lights chunk (type 23).
struct WorldLightData {
  bool inWorld = false;
  bool enabled = false;
  std::string name = "UnNamed";
  int32_t kind = 3;  // 1 point, 2 spot, anything else directional
  float range = 0.0f;
  float diffuse[4] = {0, 0, 0, 0};
  float specular[4] = {0, 0, 0, 0};
  float ambient[4] = {0, 0, 0, 0};
  float attenuation[3] = {0, 0, 0};
  float falloff = 1.0f;
  float position[3] = {0, 0, 0};
  float direction[3] = {0, -1, 0};
  float theta = 0.2617994f;
  float phi = 0.4363323f;
};

struct WorldLightsData {
  static constexpr size_t kRecords = 64;
  int32_t value = 0;
  float ambient[4] = {0.6f, 0.6f, 0.6f, 0.6f};
  // Up to 64 records; the rest are written as defaults (switched off).
  std::vector<WorldLightData> lights;
};

// The land chunk (type 25). A tile is kLandTileSize world units a side.
inline constexpr float kLandTileSize = 180.0f;
struct LandVertexData {
  float x, y, z;
  float nx, ny, nz;
};

struct LandLevelData {
  std::vector<LandVertexData> vertices;
  std::vector<uint16_t> indices;  // a triangle list
};

struct LandTileData {
  int32_t column = 0;
  int32_t row = 0;
  LandLevelData levels[3];
  int32_t textureEntry = -1;
};

// A texture in 16-bit 565 pixels (red highest), rows from the top.
struct LandTextureData {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint16_t> pixels;
};

struct LandTextureEntryData {
  int32_t kept = 0;
  LandTextureData levels[3];
};

// How the land textures lie in the file: right after their table in entry
// order (the form a version-1 world reads at once), or in another order
// reached only through their offsets, with the last entry's level 2 last
// (the form read again from the file on demand).
enum class LandTextureForm { kInline, kByOffset };

struct LandData {
  int32_t tilesX = 0;
  int32_t tilesZ = 0;
  bool newerLayout = false;         // begins with the -42 marker
  int32_t heightWidth = 0;          // samples along x
  int32_t heightDepth = 0;          // samples along z
  std::vector<float> heights;       // x fastest
  std::vector<LandTileData> tiles;  // row by row
  std::vector<LandTextureEntryData> textures;
};

// One divider chunk (type 8): a hedge, wall or fence along a curve through
// `points` (each written as the fifth of its control point's five vectors;
// the other four are zero).
struct DividerData {
  int32_t firstValue = 0;
  float thickness = 0.5f;
  float height = 1.0f;
  std::string texture;
  std::vector<std::array<float, 3>> points;
};

// A placed object of the buildings (21) and world-object (29) chunks: the
// name as stored ("models\" and the file name).
struct PlacedObjectData {
  std::string name;
  float heading = 0.0f;
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The element grid chunk (type 13): width x depth cells of 2.5 units from
// the origin, row by row (a row along x), each cell the element type (a row
// of the element table), the building on it and two more bytes.
struct ElementCellData {
  uint8_t type = 0;
  uint8_t building = 0;
  uint8_t spare[2] = {0, 0};
};

struct ElementGridData {
  int32_t width = 0;
  int32_t depth = 0;
  float origin[3] = {0.0f, 0.0f, 0.0f};
  std::vector<ElementCellData> cells;  // written as they are (normally width x depth)
};

// One entry of the trees chunk (type 19): where a tree, bush or grass
// cluster stands and its type (the settings file maps types to kinds).
struct TreeEntryData {
  float x = 0.0f;
  float z = 0.0f;
  int32_t type = 0;
  float unused = 1.0f;
};

// ---- One function per chunk type ----

void WriteHeaderChunk(WorldFileWriter& w, int32_t version);
// The old header; `flag` other than 1 adds its two extra values.
void WriteOldHeaderChunk(WorldFileWriter& w, int32_t version, int32_t flag);
void WriteSceneChunk(WorldFileWriter& w, const WorldSceneData& scene);
void WriteLightsChunk(WorldFileWriter& w, const WorldLightsData& lights);
void WriteLandChunk(WorldFileWriter& w, const LandData& land, LandTextureForm form);
void WriteDividerChunk(WorldFileWriter& w, const DividerData& divider);
// The world-object chunk's type: the world's objects and its water.
inline constexpr int32_t kWorldObjectsChunk = 29;
// Buildings (21) or world objects (29).
void WritePlacedObjectsChunk(WorldFileWriter& w, int32_t type, const std::vector<PlacedObjectData>& objects);
void WriteElementGridChunk(WorldFileWriter& w, const ElementGridData& grid);
void WriteTreeChunk(WorldFileWriter& w, const std::vector<TreeEntryData>& trees);
// A chunk of any type with the given body and no trailer (2, 4 and types
// the reader does not know).
void WriteRawChunk(WorldFileWriter& w, int32_t type, const std::vector<uint8_t>& body);
void WriteEndChunk(WorldFileWriter& w);

}  // namespace demodata
