/*
 * Serialises plain world data into one growing byte buffer as a sequence of chunks, each a type, a
 * size and a body. A chunk function opens its chunk, appends fields in file order and closes it,
 * which fills in the size left blank at the start. The caller owns the writer and sets the chunk
 * order by the order of its calls. The land chunk uses the same patching for its texture offsets,
 * which are known only once the textures are placed.
 */
#include "tools/demodata/WorldFileWriter.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace demodata {

namespace {

// Chunk types of the world file.
constexpr int32_t kHeaderType = 27;
constexpr int32_t kOldHeaderType = 0;
constexpr int32_t kSceneType = 6;
constexpr int32_t kTreesType = 19;
constexpr int32_t kLightsType = 23;
constexpr int32_t kLandType = 25;
constexpr int32_t kElementGridType = 13;
constexpr int32_t kEndType = 12;
constexpr int32_t kDividerType = 8;
constexpr size_t kDividerNameField = 256;

constexpr size_t kHeaderReserved = 2048;
// Takes the place where the tile count along x otherwise stands, so a negative value there tells
// the two layouts apart.
constexpr int32_t kNewerLayoutMarker = -42;
constexpr size_t kNewerLayoutReserved = 512;
constexpr size_t kSceneNameField = 80;
constexpr size_t kSceneReserved = 2040;
constexpr size_t kLightNameField = 20;
constexpr size_t kLightReserved = 52;
constexpr size_t kPlacedNameField = 80;

void Floats(WorldFileWriter& w, const float* values, size_t count) {
  for (size_t k = 0; k < count; ++k) w.Float(values[k]);
}

// The pixel count is not stored, so `pixels` must hold width x height values for the data after it
// to be found.
void Texture(WorldFileWriter& w, const LandTextureData& t) {
  w.Int32(t.width);
  w.Int32(t.height);
  for (uint16_t p : t.pixels) w.UInt16(p);
}

// A record has a fixed length of 182 bytes, whatever the name, because the name is padded or cut
// to its field.
void Light(WorldFileWriter& w, const WorldLightData& l) {
  w.Byte(l.inWorld ? 1 : 0);
  w.Byte(l.enabled ? 1 : 0);
  w.Name(l.name, kLightNameField);
  w.Int32(l.kind);
  w.Int32(0);
  w.Float(l.range);
  Floats(w, l.diffuse, 4);
  Floats(w, l.specular, 4);
  Floats(w, l.ambient, 4);
  Floats(w, l.attenuation, 3);
  w.Float(l.falloff);
  Floats(w, l.position, 3);
  Floats(w, l.direction, 3);
  w.Float(l.theta);
  w.Float(l.phi);
  w.Zeros(kLightReserved);
}

void Tile(WorldFileWriter& w, const LandTileData& tile) {
  w.Int32(tile.column);
  w.Int32(tile.row);
  w.Zeros(6 * sizeof(float));
  // The counts of all three levels come before any level's data: three vertex counts, then three
  // index counts. After them each level's vertices (24 bytes each) are followed directly by its
  // own indices (2 bytes each).
  for (const LandLevelData& level : tile.levels) w.Int32(static_cast<int32_t>(level.vertices.size()));
  for (const LandLevelData& level : tile.levels) w.Int32(static_cast<int32_t>(level.indices.size()));
  for (const LandLevelData& level : tile.levels) {
    for (const LandVertexData& v : level.vertices) {
      const float values[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
      Floats(w, values, 6);
    }
    for (uint16_t index : level.indices) w.UInt16(index);
  }
  // The tile's corner in world units: column 3, row 1 gives 540, 0, 180.
  w.Float(kLandTileSize * static_cast<float>(tile.column));
  w.Float(0.0f);
  w.Float(kLandTileSize * static_cast<float>(tile.row));
  w.Int32(tile.textureEntry);
}

}  // namespace

// Shifting the unsigned form gives the same bytes on any host: -42 becomes D6 FF FF FF.
void WorldFileWriter::Int32(int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<uint8_t>(u >> (8 * k)));
}

void WorldFileWriter::UInt16(uint16_t value) {
  bytes_.push_back(static_cast<uint8_t>(value));
  bytes_.push_back(static_cast<uint8_t>(value >> 8));
}

// Copies the bit pattern, not the number, so 1.0f is stored as 00 00 80 3F.
void WorldFileWriter::Float(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Int32(static_cast<int32_t>(bits));
}

void WorldFileWriter::Byte(uint8_t value) { bytes_.push_back(value); }

void WorldFileWriter::Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

void WorldFileWriter::Raw(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + count);
}

// Text that fills the field or is cut to it has no NUL after it; "UnNamed" in 20 bytes is 7
// characters and 13 zeros.
void WorldFileWriter::Name(const std::string& text, size_t field) {
  const size_t length = std::min(text.size(), field);
  Raw(text.data(), length);
  Zeros(field - length);
}

// The result is an offset rather than a pointer, so it stays good when the buffer reallocates as
// the body grows.
size_t WorldFileWriter::BeginChunk(int32_t type) {
  Int32(type);
  const size_t sizeField = bytes_.size();
  Int32(0);
  return sizeField;
}

// The trailer must go in before the size is worked out, so that it is counted; the 4 taken off is
// the size field itself. An empty chunk at the start of the buffer has its size field at 4 and
// ends at 8, giving 0, or 4 with a trailer.
void WorldFileWriter::EndChunk(size_t sizeField, bool trailer) {
  if (trailer) Int32(0);
  PatchInt32(sizeField, static_cast<int32_t>(bytes_.size() - sizeField - 4));
}

// Overwrites bytes already written and never grows the buffer, so `at` + 4 must not exceed Size().
void WorldFileWriter::PatchInt32(size_t at, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes_[at + k] = static_cast<uint8_t>(u >> (8 * k));
}

void WriteHeaderChunk(WorldFileWriter& w, int32_t version) {
  const size_t chunk = w.BeginChunk(kHeaderType);
  w.Int32(version);
  w.Int32(0);
  w.Zeros(kHeaderReserved);
  w.EndChunk(chunk, false);
}

void WriteOldHeaderChunk(WorldFileWriter& w, int32_t version, int32_t flag) {
  const size_t chunk = w.BeginChunk(kOldHeaderType);
  w.Int32(version);
  w.Int32(flag);
  // The body is 2056 bytes with flag 1 and 2064 otherwise.
  if (flag != 1) {
    w.Int32(0);
    w.Int32(0);
  }
  w.Zeros(kHeaderReserved);
  w.EndChunk(chunk, false);
}

void WriteSceneChunk(WorldFileWriter& w, const WorldSceneData& s) {
  const size_t chunk = w.BeginChunk(kSceneType);
  Floats(w, s.ambient, 3);
  Floats(w, s.sunColour, 3);
  w.Float(s.sunDirectionX);
  w.Float(0.0f);
  w.Float(s.sunDirectionZ);
  for (int32_t c : s.fogColour) w.Int32(c);
  w.Float(s.fogStart);
  w.Name(s.cloudTexture, kSceneNameField);
  w.Name(s.backgroundTexture, kSceneNameField);
  w.Name(s.horizonTexture, kSceneNameField);
  // valueB goes before valueA, the reverse of their order in the struct.
  w.Float(s.valueB);
  w.Float(s.valueA);
  w.Zeros(16);
  w.Float(s.fogEnd);
  w.Zeros(4);
  w.Zeros(kSceneReserved);
  w.EndChunk(chunk, true);
}

void WriteLightsChunk(WorldFileWriter& w, const WorldLightsData& lights) {
  const size_t chunk = w.BeginChunk(kLightsType);
  w.Int32(lights.value);
  Floats(w, lights.ambient, 4);
  // The count is fixed and not stored, so lights past the 64th are dropped.
  for (size_t i = 0; i < WorldLightsData::kRecords; ++i) {
    Light(w, i < lights.lights.size() ? lights.lights[i] : WorldLightData{});
  }
  w.EndChunk(chunk, true);
}

void WriteLandChunk(WorldFileWriter& w, const LandData& land, LandTextureForm form) {
  const size_t chunk = w.BeginChunk(kLandType);
  if (land.newerLayout) {
    w.Int32(kNewerLayoutMarker);
    w.Zeros(3 * 4);
    w.Zeros(kNewerLayoutReserved);
  }
  w.Int32(land.tilesX);
  w.Int32(land.tilesZ);
  w.Int32(land.heightWidth);
  w.Int32(land.heightDepth);
  // Neither the heights nor the tiles carry a count of their own; they must agree with the four
  // dimensions just written.
  for (float h : land.heights) w.Float(h);
  for (const LandTileData& tile : land.tiles) Tile(w, tile);

  // The texture table; its offsets count from its count field.
  const size_t base = w.Size();
  const int32_t n = static_cast<int32_t>(land.textures.size());
  w.Int32(n);
  // Each entry takes 16 bytes: the kept value and three offsets, zero until the loop below patches
  // them.
  for (const LandTextureEntryData& entry : land.textures) {
    w.Int32(entry.kept);
    w.Zeros(3 * 4);
  }
  std::vector<std::pair<int32_t, int32_t>> order;  // (entry, level) in file order
  for (int32_t a = 0; a < n; ++a) {
    for (int32_t j = 0; j < 3; ++j) order.emplace_back(a, j);
  }
  // With two entries the reversal gives (1,2) (1,1) (1,0) (0,2) (0,1) (0,0), and the rotation
  // moves (1,2) to the end. The test for n > 0 matters because begin() + 1 is not valid on an
  // empty list.
  if (form == LandTextureForm::kByOffset && n > 0) {
    // Entries backwards, but the last entry's level 2 stays last: a reader
    // finds the chunk's end there.
    std::reverse(order.begin(), order.end());
    std::rotate(order.begin(), order.begin() + 1, order.end());
  }
  for (const auto& [a, j] : order) {
    // Skips the count, the entries before `a`, the kept value and the earlier levels: entry 1,
    // level 2 is at base + 4 + 16 + 4 + 8 = base + 32. The patch comes before the texture is
    // written, while Size() is still its start; with two entries the first offset is 36.
    const size_t offsetField = base + 4 + static_cast<size_t>(a) * 16 + 4 + static_cast<size_t>(j) * 4;
    w.PatchInt32(offsetField, static_cast<int32_t>(w.Size() - base));
    Texture(w, land.textures[a].levels[j]);
  }
  w.EndChunk(chunk, true);
}

void WriteTreeChunk(WorldFileWriter& w, const std::vector<TreeEntryData>& trees) {
  const size_t chunk = w.BeginChunk(kTreesType);
  w.Int32(static_cast<int32_t>(trees.size()));
  for (const TreeEntryData& t : trees) {
    w.Float(t.x);
    w.Float(t.z);
    w.Int32(t.type);
    w.Float(t.unused);
  }
  w.EndChunk(chunk, true);
}

void WritePlacedObjectsChunk(WorldFileWriter& w, int32_t type, const std::vector<PlacedObjectData>& objects) {
  const size_t chunk = w.BeginChunk(type);
  w.Int32(static_cast<int32_t>(objects.size()));
  for (const PlacedObjectData& o : objects) {
    w.Name(o.name, kPlacedNameField);
    w.Float(o.heading);
    // These 21 bytes bring each object's record to 117.
    w.Zeros(4 + 4 + 12 + 1);
    w.Float(o.x);
    w.Float(o.y);
    w.Float(o.z);
  }
  w.EndChunk(chunk, true);
}

void WriteElementGridChunk(WorldFileWriter& w, const ElementGridData& grid) {
  const size_t chunk = w.BeginChunk(kElementGridType);
  w.Int32(grid.width);
  w.Int32(grid.depth);
  for (float v : grid.origin) w.Float(v);
  // No cell count is written, so a reader has only width and depth to go by.
  for (const ElementCellData& c : grid.cells) {
    w.Byte(c.type);
    w.Byte(c.building);
    w.Byte(c.spare[0]);
    w.Byte(c.spare[1]);
  }
  w.EndChunk(chunk, true);
}

void WriteDividerChunk(WorldFileWriter& w, const DividerData& divider) {
  const size_t chunk = w.BeginChunk(kDividerType);
  w.Int32(divider.firstValue);
  w.Float(divider.thickness);
  w.Float(divider.height);
  w.Name(divider.texture, kDividerNameField);
  w.Int32(static_cast<int32_t>(divider.points.size()));
  for (const std::array<float, 3>& p : divider.points) {
    // The zeros come first, so the point is the last 12 of each 60 bytes.
    w.Zeros(4 * 12);
    for (float v : p) w.Float(v);
  }
  w.EndChunk(chunk, true);
}

void WriteRawChunk(WorldFileWriter& w, int32_t type, const std::vector<uint8_t>& body) {
  const size_t chunk = w.BeginChunk(type);
  w.Raw(body.data(), body.size());
  w.EndChunk(chunk, false);
}

// Just 8 bytes: the type and a size of 0.
void WriteEndChunk(WorldFileWriter& w) {
  const size_t chunk = w.BeginChunk(kEndType);
  w.EndChunk(chunk, false);
}

}  // namespace demodata
