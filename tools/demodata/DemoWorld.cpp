#include "tools/demodata/DemoWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/TerrainBuilder.h"

namespace demodata {

namespace {

// Land texture entries.
constexpr int32_t kMeadow = 0;
constexpr int32_t kField = 1;
constexpr int32_t kValley = 2;
// Level sizes of each land texture.
constexpr int32_t kTextureSizes[3] = {64, 32, 16};
// A chunk type no world reader knows.
constexpr int32_t kUnknownChunkType = 99;

float Bump(float x, float z, float cx, float cz, float height, float radius) {
  const float d2 = (x - cx) * (x - cx) + (z - cz) * (z - cz);
  return height * std::exp(-d2 / (2.0f * radius * radius));
}

float ValleyX(float z) { return 370.0f + 50.0f * std::sin(z / 140.0f); }

// A repeatable speckle of 0..31 for texel (x, y) of a texture.
uint32_t Speckle(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h & 31u;
}

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

LandTextureData Meadow(int32_t size) {
  return MakeLandTexture(size, [](int32_t x, int32_t y) {
    const uint32_t s = Speckle(x, y, 1);
    return Pack(70 + s, 120 + s * 2, 45 + s / 2);
  });
}

LandTextureData Field(int32_t size) {
  return MakeLandTexture(size, [size](int32_t x, int32_t y) {
    const uint32_t s = Speckle(x, y, 2);
    const bool furrow = (y * 8 / size) % 2 == 0;
    return furrow ? Pack(170 + s, 150 + s, 80) : Pack(140 + s, 115 + s, 60);
  });
}

LandTextureData Valley(int32_t size) {
  return MakeLandTexture(size, [](int32_t x, int32_t y) {
    const uint32_t s = Speckle(x, y, 3);
    const bool mud = Speckle(x / 4, y / 4, 4) < 10;
    return mud ? Pack(110 + s, 90 + s, 60 + s / 2) : Pack(60 + s, 105 + s, 50);
  });
}

LandTextureEntryData Entry(LandTextureData (*make)(int32_t)) {
  LandTextureEntryData entry;
  for (int32_t j = 0; j < 3; ++j) entry.levels[j] = make(kTextureSizes[j]);
  return entry;
}

int32_t TileTexture(int32_t column, int32_t row) {
  const float z = 180.0f * (static_cast<float>(row) + 0.5f);
  const float valley = ValleyX(z);
  if (valley > 180.0f * static_cast<float>(column) - 40.0f &&
      valley < 180.0f * static_cast<float>(column + 1) + 40.0f) {
    return kValley;
  }
  return (column + 2 * row) % 3 == 0 ? kField : kMeadow;
}

struct Triple {
  float x, y, z;
};

WorldLightData Light(const std::string& name, int32_t kind, bool inWorld, float range, Triple colour, Triple position,
                     Triple direction) {
  WorldLightData l;
  l.name = name;
  l.kind = kind;
  l.enabled = true;
  l.inWorld = inWorld;
  l.range = range;
  const float diffuse[4] = {colour.x, colour.y, colour.z, 1.0f};
  std::copy(diffuse, diffuse + 4, l.diffuse);
  const float place[3] = {position.x, position.y, position.z};
  std::copy(place, place + 3, l.position);
  const float towards[3] = {direction.x, direction.y, direction.z};
  std::copy(towards, towards + 3, l.direction);
  return l;
}

void WriteDemoBody(WorldFileWriter& w, const LandData& land, LandTextureForm form) {
  WriteLandChunk(w, land, form);
  WriteSceneChunk(w, DemoScene());
  WriteLightsChunk(w, DemoLights());
}

}  // namespace

float DemoHeight(float x, float z) {
  const float hills = Bump(x, z, 170.0f, 540.0f, 55.0f, 95.0f) + Bump(x, z, 560.0f, 170.0f, 40.0f, 80.0f);
  const float rolling = 8.0f * std::sin(x / 70.0f) * std::cos(z / 90.0f);
  const float valley = 22.0f * std::exp(-(x - ValleyX(z)) * (x - ValleyX(z)) / (2.0f * 35.0f * 35.0f));
  return 12.0f + hills + rolling - valley;
}

float DemoValleyX(float z) { return ValleyX(z); }
bool DemoFieldTile(int32_t column, int32_t row) { return TileTexture(column, row) == kField; }

LandData DemoLand() {
  LandData land = BuildLand(kDemoTiles, kDemoTiles, DemoHeight, TileTexture);
  land.textures = {Entry(Meadow), Entry(Field), Entry(Valley)};
  return land;
}

WorldSceneData DemoScene() {
  WorldSceneData scene;
  scene.ambient[0] = scene.ambient[1] = 0.35f;
  scene.ambient[2] = 0.38f;
  scene.fogColour[0] = 176;
  scene.fogColour[1] = 186;
  scene.fogColour[2] = 200;
  scene.fogStart = 0.28f;  // 448 units
  scene.fogEnd = 0.72f;    // 1152 units
  return scene;
}

WorldLightsData DemoLights() {
  WorldLightsData lights;
  lights.value = 1;
  lights.ambient[0] = lights.ambient[1] = 0.35f;
  lights.ambient[2] = 0.38f;
  lights.ambient[3] = 1.0f;

  const WorldLightData sun =
      Light("Sun", 3, true, 3000.0f, {0.9f, 0.85f, 0.75f}, {0.0f, 0.0f, 0.0f}, {-0.45f, -0.8f, 0.4f});
  WorldLightData lamp = Light("Farm lamp", 1, true, 160.0f, {0.9f, 0.6f, 0.3f}, {540.0f, 90.0f, 200.0f}, {0, -1, 0});
  lamp.attenuation[0] = 1.0f;
  lamp.attenuation[1] = 0.004f;
  // Switched on, but kept out of the world: its device slot stays off.
  const WorldLightData spot =
      Light("Spare spot", 2, false, 200.0f, {1.0f, 1.0f, 1.0f}, {170.0f, 150.0f, 540.0f}, {0, -1, 0});
  lights.lights = {sun, lamp, spot};
  return lights;
}

std::vector<uint8_t> DemoWorldFile() {
  WorldFileWriter w;
  WriteHeaderChunk(w, 1);
  WriteDemoBody(w, DemoLand(), LandTextureForm::kInline);
  WriteDemoElementGrid(w);
  WriteDemoWorldObjects(w);
  WriteEndChunk(w);
  return w.Bytes();
}

std::vector<uint8_t> DemoWorld2File() {
  WorldFileWriter w;
  WriteOldHeaderChunk(w, 0, 0);
  WriteHeaderChunk(w, 2);
  WriteRawChunk(w, 2, std::vector<uint8_t>(24, 0x22));
  LandData land = DemoLand();
  land.newerLayout = true;
  WriteLandChunk(w, land, LandTextureForm::kByOffset);
  WriteRawChunk(w, 4, std::vector<uint8_t>(10, 0x44));
  WriteRawChunk(w, kUnknownChunkType, std::vector<uint8_t>(7, 0x99));
  WriteSceneChunk(w, DemoScene());
  WriteLightsChunk(w, DemoLights());
  WriteDemoElementGrid(w);
  WriteDemoWorldObjects(w);
  WriteEndChunk(w);
  return w.Bytes();
}

bool WriteDemoWorlds(const InstallDir& dir) {
  bool ok = dir.WriteBytes(kDemoWorldFile, DemoWorldFile());
  ok = dir.WriteBytes(kDemoWorld2File, DemoWorld2File()) && ok;
  // The map sizes the battle loader reads for each world.
  ok = dir.WriteText("Data/MapSize.txt",
                     "# Map sizes of the demo worlds, in world units.\r\n"
                     "[demo]\r\nSIZE_X = 720\r\nSIZE_Z = 720\r\n\r\n"
                     "[demo2]\r\nSIZE_X = 720\r\nSIZE_Z = 720\r\n") &&
       ok;
  // The texture folders of both detail levels, and the terrain's detail
  // texture (a faint grey speckle around middle grey) with two mip levels.
  for (const char* set : {"textures", "textureslr"}) {
    for (const char* folder : {"", "effects", "buildings", "Interface", "Models", "Sky", "Trees", "Water"}) {
      ok = dir.MakeFolder(std::string(set) + "/" + folder) && ok;
    }
    const std::string base = std::string(set) + "/detail";
    int32_t size = 64;
    for (const std::string suffix : {"", "_MIP2", "_MIP3"}) {
      ok = WriteBmp(dir, base + suffix + ".bmp", size, size,
                    [](int32_t x, int32_t y) {
                      const auto v = static_cast<uint8_t>(112 + Speckle(x, y, 5));
                      return Rgb{v, v, v};
                    }) &&
           ok;
      size /= 2;
    }
  }
  ok = dir.MakeFolder("menus") && ok;
  return ok;
}

}  // namespace demodata
