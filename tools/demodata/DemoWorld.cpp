#include "tools/demodata/DemoWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/ModelPictures.h"
#include "tools/demodata/TerrainBuilder.h"

namespace demodata {

namespace {

// Land texture entries; each has a twin with the road along its low edge,
// kWithRoad entries on.
constexpr int32_t kMeadow = 0;
constexpr int32_t kField = 1;
constexpr int32_t kValley = 2;
constexpr int32_t kWithRoad = 3;
// The road runs along z = 362.5 across the map, through the tiles of this
// row from their low edge (z = 360) up to the road's far side.
constexpr int32_t kRoadTileRow = 2;
constexpr float kRoadTileDepth = 6.5f;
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
uint32_t Speckle(int32_t x, int32_t y, uint32_t seed) { return DemoHash(x, y, seed) & 31u; }

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// The land pictures' texels: colour of texel (x, y) of a picture `size`
// texels square.
uint32_t MeadowTexel(int32_t, int32_t x, int32_t y) {
  const uint32_t s = Speckle(x, y, 1);
  return Pack(70 + s, 120 + s * 2, 45 + s / 2);
}

uint32_t FieldTexel(int32_t size, int32_t x, int32_t y) {
  const uint32_t s = Speckle(x, y, 2);
  const bool furrow = (y * 8 / size) % 2 == 0;
  return furrow ? Pack(170 + s, 150 + s, 80) : Pack(140 + s, 115 + s, 60);
}

uint32_t ValleyTexel(int32_t, int32_t x, int32_t y) {
  const uint32_t s = Speckle(x, y, 3);
  const bool mud = Speckle(x / 4, y / 4, 4) < 10;
  return mud ? Pack(110 + s, 90 + s, 60 + s / 2) : Pack(60 + s, 105 + s, 50);
}

// Packed earth with a rut along its far side.
uint32_t RoadTexel(int32_t x, int32_t y) {
  const uint32_t v = (y == 1 ? 125 : 140) + Speckle(x, y, 6) / 2;
  return Pack(v, v - 18, v - 45);
}

using TexelFunction = uint32_t (*)(int32_t size, int32_t x, int32_t y);

// A land texture entry in its three sizes; with the road, the texel rows
// whose middles lie on it are road.
LandTextureEntryData Entry(TexelFunction texel, bool road = false) {
  LandTextureEntryData entry;
  for (int32_t j = 0; j < 3; ++j) {
    const int32_t size = kTextureSizes[j];
    const float texelDepth = 180.0f / static_cast<float>(size);
    entry.levels[j] = MakeLandTexture(size, [=](int32_t x, int32_t y) {
      const bool onRoad = road && (static_cast<float>(y) + 0.5f) * texelDepth < kRoadTileDepth;
      return onRoad ? RoadTexel(x, y) : texel(size, x, y);
    });
  }
  return entry;
}

// The tile's kind of ground.
int32_t TileGround(int32_t column, int32_t row) {
  const float z = 180.0f * (static_cast<float>(row) + 0.5f);
  const float valley = ValleyX(z);
  if (valley > 180.0f * static_cast<float>(column) - 40.0f &&
      valley < 180.0f * static_cast<float>(column + 1) + 40.0f) {
    return kValley;
  }
  return (column + 2 * row) % 3 == 0 ? kField : kMeadow;
}

int32_t TileTexture(int32_t column, int32_t row) {
  return TileGround(column, row) + (row == kRoadTileRow ? kWithRoad : 0);
}

struct Triple {
  float x, y, z;
};

WorldLightData MakeLight(const std::string& name, int32_t kind, bool inWorld, float range, Triple colour,
                         Triple position, Triple direction) {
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

DividerData Divider(const std::string& texture, float height, float thickness, std::vector<std::array<float, 2>> plan) {
  DividerData d;
  d.texture = texture;
  d.height = height;
  d.thickness = thickness;
  // The reader puts each end on the ground; the points' heights only shape
  // the curve between them.
  for (const auto& p : plan) d.points.push_back({p[0], DemoHeight(p[0], p[1]), p[1]});
  return d;
}

PlacedObjectData Water(const std::string& model, float x, float z, float aboveGround) {
  PlacedObjectData o;
  o.name = "models\\" + model;
  o.x = x;
  o.z = z;
  o.y = DemoHeight(x, z) + aboveGround;
  return o;
}

void WriteDemoBody(WorldFileWriter& w, const LandData& land, LandTextureForm form) {
  WriteLandChunk(w, land, form);
  WriteSceneChunk(w, DemoScene());
  WriteLightsChunk(w, DemoLights());
}

void WriteDemoScenery(WorldFileWriter& w) {
  for (const DividerData& d : DemoDividers()) WriteDividerChunk(w, d);
  WritePlacedObjectsChunk(w, kWorldObjectsChunk, DemoWater());
}

}  // namespace

float DemoHeight(float x, float z) {
  const float hills = Bump(x, z, 170.0f, 540.0f, 55.0f, 95.0f) + Bump(x, z, 560.0f, 170.0f, 40.0f, 80.0f);
  const float rolling = 8.0f * std::sin(x / 70.0f) * std::cos(z / 90.0f);
  const float valley = 22.0f * std::exp(-(x - ValleyX(z)) * (x - ValleyX(z)) / (2.0f * 35.0f * 35.0f));
  return 12.0f + hills + rolling - valley;
}

float DemoValleyX(float z) { return ValleyX(z); }
bool DemoFieldTile(int32_t column, int32_t row) { return TileGround(column, row) == kField; }

LandData DemoLand() {
  LandData land = BuildLand(kDemoTiles, kDemoTiles, DemoHeight, TileTexture);
  land.textures = {Entry(MeadowTexel),       Entry(FieldTexel),       Entry(ValleyTexel),
                   Entry(MeadowTexel, true), Entry(FieldTexel, true), Entry(ValleyTexel, true)};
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
  scene.cloudTexture = "demo_clouds.bmp";
  scene.backgroundTexture = "demo_skybg.bmp";
  scene.horizonTexture = "demo_horizon.bmp";
  return scene;
}

WorldLightsData DemoLights() {
  WorldLightsData lights;
  lights.value = 1;
  lights.ambient[0] = lights.ambient[1] = 0.35f;
  lights.ambient[2] = 0.38f;
  lights.ambient[3] = 1.0f;

  const WorldLightData sun =
      MakeLight("Sun", 3, true, 3000.0f, {0.9f, 0.85f, 0.75f}, {0.0f, 0.0f, 0.0f}, {-0.45f, -0.8f, 0.4f});
  WorldLightData lamp =
      MakeLight("Farm lamp", 1, true, 160.0f, {0.9f, 0.6f, 0.3f}, {540.0f, 90.0f, 200.0f}, {0, -1, 0});
  lamp.attenuation[0] = 1.0f;
  lamp.attenuation[1] = 0.004f;
  // Switched on, but kept out of the world: its device slot stays off.
  const WorldLightData spot =
      MakeLight("Spare spot", 2, false, 200.0f, {1.0f, 1.0f, 1.0f}, {170.0f, 150.0f, 540.0f}, {0, -1, 0});
  lights.lights = {sun, lamp, spot};
  return lights;
}

std::vector<DividerData> DemoDividers() {
  return {
      // Hedges between the fields of the south-west.
      Divider("hedge.bmp", 1.6f, 1.0f, {{{20, 182}, {90, 176}, {160, 184}, {212, 180}}}),
      Divider("hedge.bmp", 1.6f, 1.0f, {{{184, 20}, {178, 80}, {186, 130}, {182, 176}}}),
      // The stone wall of the farmyard, open towards the valley.
      Divider("stone_wall.bmp", 1.2f, 0.6f, {{{262, 440}, {222, 442}, {216, 480}, {220, 520}, {262, 522}}}),
      // A paddock fence north of the fields.
      Divider("fence.bmp", 1.1f, 0.15f, {{{100, 280}, {150, 284}, {156, 330}, {104, 334}}}),
      // A fence along the pond's southern bank.
      Divider("fence.bmp", 1.1f, 0.15f, {{{292, 512}, {318, 506}, {346, 510}, {366, 520}}}),
      // A hedge along the valley's eastern side, open where the road passes,
      // and on along the hedge row of the element grid east of it.
      Divider("hedge.bmp", 1.8f, 1.2f, {{{468, 60}, {476, 200}, {472, 352}}}),
      Divider("hedge.bmp", 1.8f, 1.2f, {{{462, 374}, {448, 480}, {446, 530}}}),
      Divider("hedge.bmp", 1.8f, 1.2f, {{{452, 541}, {520, 542}, {600, 540}, {698, 541}}}),
  };
}

std::vector<PlacedObjectData> DemoWater() {
  std::vector<PlacedObjectData> water;
  // The stream: patches 30 units square along the valley floor.
  for (float z = 40.0f; z <= 440.0f; z += 25.0f) water.push_back(Water("water_3.DFF", ValleyX(z), z, 1.2f));
  // The pond: one large patch, banked by the valley's sides.
  water.push_back(Water("80_80water.DFF", ValleyX(560.0f), 560.0f, 2.5f));
  return water;
}

std::vector<uint8_t> DemoWorldFile() {
  WorldFileWriter w;
  WriteHeaderChunk(w, 1);
  WriteDemoBody(w, DemoLand(), LandTextureForm::kInline);
  WriteDemoElementGrid(w);
  WriteDemoWorldObjects(w);
  WriteDemoScenery(w);
  WriteDemoVillage(w);
  WriteEndChunk(w);
  return w.Bytes();
}

LandData DemoBattleLand() {
  LandData land = BuildLand(kDemoBattleTiles, kDemoBattleTiles, DemoHeight, TileTexture);
  land.textures = {Entry(MeadowTexel), Entry(FieldTexel), Entry(ValleyTexel)};
  return land;
}

ElementGridData DemoBattleElementGrid() { return DemoElementGrid(kDemoBattleCells); }

std::vector<uint8_t> DemoBattleWorldFile() {
  WorldFileWriter w;
  WriteHeaderChunk(w, 1);
  WriteDemoBody(w, DemoBattleLand(), LandTextureForm::kInline);
  WriteElementGridChunk(w, DemoBattleElementGrid());
  WritePlacedObjectsChunk(w, kWorldObjectsChunk,
                          DemoWorldObjects(static_cast<float>(kDemoBattleTiles) * kLandTileSize));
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
  WriteDemoVillage(w);
  WriteEndChunk(w);
  return w.Bytes();
}

namespace {

uint8_t Clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The dividers' pictures: u runs along a segment, v across the strip from
// the curve side's foot (top row) over its top (the middle rows) down the
// far side (bottom row).
bool WriteDividerPictures(const InstallDir& dir) {
  bool ok = WriteTexturePair(dir, "", "hedge.bmp", 64, [](int32_t x, int32_t y) {
    const int32_t s = static_cast<int32_t>(Speckle(x, y, 7));
    const bool top = y >= 26 && y < 38;
    return Rgba{Clamp8(30 + s), Clamp8((top ? 110 : 80) + 2 * s), Clamp8(25 + s / 2), 255};
  });
  ok = WriteTexturePair(dir, "", "stone_wall.bmp", 64,
                        [](int32_t x, int32_t y) {
                          const int32_t s = static_cast<int32_t>(Speckle(x / 2, y / 2, 8));
                          const int32_t course = y / 8;
                          const bool mortar = y % 8 == 0 || (x + (course % 2) * 8) % 16 == 0;
                          const int32_t v = mortar ? 95 : 140 + s;
                          return Rgba{Clamp8(v), Clamp8(v - 4), Clamp8(v - 12), 255};
                        }) &&
       ok;
  ok = WriteTexturePair(dir, "", "fence.bmp", 64,
                        [](int32_t x, int32_t y) {
                          const int32_t s = static_cast<int32_t>(Speckle(x, y / 4, 9));
                          const bool post = x < 6 || x >= 58;
                          const bool rail = (y / 6) % 3 != 2;
                          const int32_t v = post ? 70 : (rail ? 120 + s : 60);
                          return Rgba{Clamp8(v), Clamp8(v * 3 / 4), Clamp8(v / 2), 255};
                        }) &&
       ok;
  return ok;
}

// The sky's pictures in the sky folders: the pictures a new sky starts with
// and the demo world's own, whose clouds have a "Mask" alpha companion.
bool WriteSkyPictures(const InstallDir& dir) {
  const PixelFunction background = [](int32_t x, int32_t y) {
    const float dx = static_cast<float>(x - 32), dy = static_cast<float>(y - 32);
    const int32_t far = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) * 2.0f);
    return Rgba{Clamp8(70 + far), Clamp8(110 + far), Clamp8(200 + far / 2), 255};
  };
  const PixelFunction clouds = [](int32_t x, int32_t y) {
    const int32_t s = static_cast<int32_t>(Speckle(x / 3, y / 3, 10));
    return Rgba{Clamp8(225 + s), Clamp8(225 + s), Clamp8(232 + s / 2), 255};
  };
  // Puffs of cloud on open sky: the red channel is the alpha.
  const PixelFunction cloudMask = [](int32_t x, int32_t y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const float puff = std::sin(fx * 0.2f) * std::cos(fy * 0.15f) + 0.5f * std::sin((fx + fy) * 0.11f);
    const uint8_t a = Clamp8(static_cast<int32_t>((puff - 0.2f) * 300.0f));
    return Rgba{a, a, a, 255};
  };
  // The haze of the horizon band, added to what lies behind it.
  const PixelFunction horizon = [](int32_t, int32_t y) {
    const float d = std::fabs(static_cast<float>(y) - 32.0f) / 32.0f;
    const int32_t v = static_cast<int32_t>(90.0f * (1.0f - d));
    return Rgba{Clamp8(v), Clamp8(v), Clamp8(v + 10), 255};
  };
  bool ok = true;
  for (const char* name : {"skybg_standardblue2.bmp", "demo_skybg.bmp"}) {
    ok = WriteTexturePair(dir, "Sky", name, 64, background) && ok;
  }
  for (const char* name : {"sky7.bmp", "demo_clouds.bmp"}) ok = WriteTexturePair(dir, "Sky", name, 64, clouds) && ok;
  ok = WriteTexturePair(dir, "Sky", "demo_cloudsMask.bmp", 64, cloudMask) && ok;
  for (const char* name : {"horizon2.bmp", "demo_horizon.bmp"}) {
    ok = WriteTexturePair(dir, "Sky", name, 64, horizon) && ok;
  }
  return ok;
}

}  // namespace

bool WriteDemoWorlds(const InstallDir& dir) {
  bool ok = dir.WriteBytes(kDemoWorldFile, DemoWorldFile());
  ok = dir.WriteBytes(kDemoWorld2File, DemoWorld2File()) && ok;
  ok = dir.WriteBytes(kDemoBattleWorldFile, DemoBattleWorldFile()) && ok;
  // The map sizes the battle loader reads for each world.
  const auto size = [](const std::string& world, int32_t units) {
    const std::string side = std::to_string(units);
    return "[" + world + "]\r\nSIZE_X = " + side + "\r\nSIZE_Z = " + side + "\r\n";
  };
  ok = dir.WriteText("Data/MapSize.txt", "# Map sizes of the demo worlds, in world units.\r\n" +
                                             size(kDemoWorldName, 720) + "\r\n" + size(kDemoWorld2Name, 720) + "\r\n" +
                                             size("battle", 360)) &&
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
  ok = WriteDividerPictures(dir) && ok;
  ok = WriteSkyPictures(dir) && ok;
  return ok;
}

}  // namespace demodata
