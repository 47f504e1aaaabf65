// World files are outside input. Each damaged world below is refused with a
// diagnostic that says what was wrong, and nothing of it stays loaded: the
// terrain, its textures, the lights and the scene are as they were before,
// the element grid is empty, an unload afterwards is clean, and a sound
// world loads after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/kit/Camera.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/SceneSettingsClass.h"
#include "world/TextureManager.h"
#include "world/WorldFileReader.h"
#include "world/WorldTestSupport.h"

namespace {

using demodata::WorldFileWriter;
using world_testing::SmallLand;
using world_testing::WorldTest;

// NaN and infinity are both needed. Each comparison with NaN is false, so a plain range test
// written as a rejection would let it through, while infinity compares like a very large number.
constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A tilted plane with a different slope along each axis, finite for the small coordinates used
// here: at x = 20, z = 10 it gives 5 + 1 + 0.2 = 6.2.
float Gentle(float x, float z) { return 5.0f + 0.05f * x + 0.02f * z; }

// The parts of the sound world each case starts from.
struct World {
  // Two tiles along x and one along z. The cases index tiles[1], levels[2] and textures[1], so a
  // smaller land would break them.
  demodata::LandData land = SmallLand(2, 1, Gentle, 0, 2);
  // The offset helpers below count on inline textures. The case that reads on demand switches both
  // this and the version, and uses only an offset that lies before the pixels.
  demodata::LandTextureForm form = demodata::LandTextureForm::kInline;
  int32_t version = 1;
  demodata::WorldSceneData scene;
  demodata::WorldLightsData lights;
  std::vector<demodata::PlacedObjectData> objects = {{"models\\crate.dff", 0.5f, 10, 2, 30}};
  demodata::ElementGridData grid;
  World() {
    grid.width = grid.depth = 4;
    // Has to stay width x depth, here 4 x 4. A case that changes the shape resizes the cells as
    // well, unless the mismatch is the damage itself.
    grid.cells.resize(16);
    // Differs from the default of 0.8, so the tests can tell whether the scene values came from
    // this world or were put back.
    scene.fogStart = 0.3f;
    demodata::WorldLightData sun;
    // The sun is the one light this world adds. A loaded world therefore shows two lights beside
    // the ambient one's count of one, and a refused world shows just the ambient light.
    sun.enabled = sun.inWorld = true;
    sun.range = 1000;
    lights.lights = {sun};
  }
  // Writes the chunks in the order that the offset helpers below add up. Moving a chunk, or adding
  // one, shifts each later offset, and the cuts and patches would then hit other data than their
  // cases name. The order also means that scene and lights have been read by the time damage in
  // the land is met.
  std::vector<uint8_t> Bytes() const {
    WorldFileWriter w;
    demodata::WriteHeaderChunk(w, version);
    demodata::WriteSceneChunk(w, scene);
    demodata::WriteLightsChunk(w, lights);
    demodata::WriteLandChunk(w, land, form);
    demodata::WritePlacedObjectsChunk(w, kChunkWorldObjects, objects);
    demodata::WriteElementGridChunk(w, grid);
    demodata::WriteEndChunk(w);
    return w.Bytes();
  }
  // Where things lie in Bytes().
  static constexpr size_t kSceneChunk = 8 + 2056;
  // A chunk is counted as 8 bytes of type and size, then its body, then a 4-byte trailer. The
  // header chunk before the scene is the exception: its 2056 is added as a single figure.
  static constexpr size_t kLightsChunk = kSceneChunk + 8 + SceneSettingsClass::kChunkSize + 4;
  static constexpr size_t kLandChunk = kLightsChunk + 8 + LightSystemClass::kChunkSize + 4;
  static constexpr size_t kLandBody = kLandChunk + 8;
  // The land body opens with 16 bytes, followed by one 4-byte float per height sample. The result
  // depends on this object's own heights, so ask the same World that wrote the bytes.
  size_t FirstTile() const { return kLandBody + 16 + 4 * land.heights.size(); }
  size_t TextureTable() const {
    size_t at = FirstTile();
    for (const auto& tile : land.tiles) {
      // 72 fixed bytes per tile. The first level's vertex count sits 8 + 24 = 32 bytes in, which
      // is where the negative vertex count is patched.
      at += 8 + 24 + 24 + 12 + 4;
      // A vertex takes 24 bytes and an index 2, so a level of 361 vertices and 1944 indices adds
      // 8664 + 3888 = 12552 bytes.
      for (const auto& level : tile.levels) at += 24 * level.vertices.size() + 2 * level.indices.size();
    }
    return at;
  }
  // Returns the position just past the land chunk's trailer. After the 4-byte entry count and 16
  // bytes per entry come the pixels: each level has 8 bytes ahead of its 2-byte pixels. The last 4
  // bytes are the trailer, so a cut at LandEnd() - 7 loses the trailer and 3 bytes of pixels.
  size_t LandEnd() const {
    size_t at = TextureTable() + 4 + 16 * land.textures.size();
    for (const auto& e : land.textures) {
      for (const auto& t : e.levels) at += 8 + 2 * t.pixels.size();
    }
    return at + 4;
  }
  // Steps over the world-object chunk (8 bytes of header, the 4-byte count, the records, the
  // 4-byte trailer) and the grid chunk's own 8-byte header. Width is at this position and depth 4
  // bytes on; the origin fills the next 12 bytes and the cells start at 20.
  size_t GridBody() const { return LandEnd() + 8 + 4 + PlacedObjectRecord::kSize * objects.size() + 4 + 8; }
};

// Overwrites four bytes in place, so the file keeps its length and all other offsets stay valid.
// There is no bounds check: at + 4 must not exceed the size.
void Put32(std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); }

// The bytes come from a function so that a damaged file is built when its turn comes, not while
// the table is initialised at program start. The last field is a piece of text that must turn up
// in the log, often just the part that sets this refusal apart.
struct Damage {
  const char* what;
  std::function<std::vector<uint8_t>()> bytes;
  const char* says;
};

// The position must lie inside the file, since resize would pad a longer one with zeros. Callers
// take it from another default World, which has the same layout as this one.
std::vector<uint8_t> Cut(size_t at) {
  std::vector<uint8_t> b = World().Bytes();
  b.resize(at);
  return b;
}

// Changes the parts before they are written; despite the name, the scene, lights, objects and grid
// are changed this way too. Counts that the writer takes from a vector's size stay in step with
// the data, so the file is well formed apart from the one bad value.
std::vector<uint8_t> WithLand(const std::function<void(World&)>& change) {
  World w;
  change(w);
  return w.Bytes();
}

// Changes the bytes after writing, for values the parts can't express, such as a vertex count of
// -4, or a count that disagrees with the data behind it. The patch gets the World that wrote the
// bytes, to ask it for offsets.
std::vector<uint8_t> Patched(const std::function<void(const World&, std::vector<uint8_t>&)>& patch) {
  World w;
  std::vector<uint8_t> b = w.Bytes();
  patch(w, b);
  return b;
}

// Puts a chunk with a claimed size right after the header. The size is written as given, whatever
// the body's length, and no trailer follows it.
std::vector<uint8_t> WithChunkBefore(int32_t type, int32_t size, std::vector<uint8_t> body) {
  WorldFileWriter w;
  demodata::WriteHeaderChunk(w, 1);
  w.Int32(type);
  w.Int32(size);
  w.Raw(body.data(), body.size());
  demodata::WriteEndChunk(w);
  return w.Bytes();
}

// Several values sit right beside a limit. 362 vertices is one over the 361 of a sound level. 1947
// indices is three over 1944, still whole triangles, so the count alone is wrong; 1943 is one
// short and does not divide by three. The huge sizes are powers of two whose 32-bit products wrap
// to 0: 1048576 x 1048576 samples is 2^40, and 268435456 entries of 16 bytes is 2^32. They have to
// be refused by arithmetic that cannot wrap.
const Damage kDamage[] = {
    {"the file ends inside the header", [] { return Cut(100); }, "The header chunk is cut short"},
    {"the file ends inside a chunk header", [] { return Cut(World::kSceneChunk + 6); }, "is cut short"},
    {"the scene chunk is cut short", [] { return Cut(World::kSceneChunk + 500); }, "The scene chunk is cut short"},
    {"the lights chunk is cut short", [] { return Cut(World::kLightsChunk + 9000); }, "The lights chunk is cut short"},
    {"the land's height field is cut short", [] { return Cut(World::kLandBody + 40); },
     "The height samples are cut short"},
    {"a land tile is cut short", [] { return Cut(World().FirstTile() + 700); }, "is cut short"},
    {"the land texture table is cut short", [] { return Cut(World().TextureTable() + 2); },
     "The texture table is cut short"},
    {"a land texture's pixels are cut short", [] { return Cut(World().LandEnd() - 7); },
     "The texture's pixels are cut short"},
    {"the chunk trailer is missing", [] { return Cut(World().LandEnd() - 2); }, "ends without its trailer"},
    {"the file ends before its end chunk", [] { return Cut(World().Bytes().size() - 8); },
     "The file ends before its end chunk"},
    {"a skipped chunk's size runs past the end",
     [] {
       // Three bytes of body stand behind a claimed 5000, so stepping over the chunk by its size
       // would leave the file.
       return WithChunkBefore(2, 5000, {1, 2, 3});
     },
     "whose size 5000 runs past the end of the file"},
    {"an unknown chunk's size is negative", [] { return WithChunkBefore(55, -8, {}); },
     "whose size -8 runs past the end of the file"},
    {"more tiles along x than the land holds", [] { return WithLand([](World& w) { w.land.tilesX = 17; }); },
     "Refused land of 17 x 1 tiles"},
    {"a negative tile count", [] { return WithLand([](World& w) { w.land.tilesZ = -1; }); },
     "Refused land of 2 x -1 tiles"},
    {"a height field of absurd size",
     [] { return WithLand([](World& w) { w.land.heightWidth = w.land.heightDepth = 1 << 20; }); },
     "Refused a height field of 1048576 x 1048576"},
    {"a height field of one sample", [] { return WithLand([](World& w) { w.land.heightWidth = 1; }); },
     "Refused a height field of 1 x"},
    {"a height that is not a number", [] { return WithLand([](World& w) { w.land.heights[7] = kNotANumber; }); },
     "not a finite number"},
    {"a tile level of too many vertices",
     [] { return WithLand([](World& w) { w.land.tiles[1].levels[2].vertices.resize(362); }); },
     "Refused a tile level of 362 vertices"},
    {"a tile level of too many indices",
     [] { return WithLand([](World& w) { w.land.tiles[0].levels[1].indices.resize(1947); }); }, "and 1947 indices"},
    {"a tile level of a broken triangle",
     [] { return WithLand([](World& w) { w.land.tiles[0].levels[0].indices.pop_back(); }); }, "and 1943 indices"},
    {"a negative vertex count",
     [] { return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.FirstTile() + 32, -4); }); },
     "Refused a tile level of -4 vertices"},
    {"an index past its level's vertices",
     [] { return WithLand([](World& w) { w.land.tiles[1].levels[0].indices[5] = 361; }); },
     "Refused a tile index 361 past the level's 361 vertices"},
    {"a vertex that is not a number",
     [] { return WithLand([](World& w) { w.land.tiles[0].levels[0].vertices[3].y = kInf; }); },
     "Refused a tile vertex that is not a finite number"},
    {"a negative texture entry count",
     [] { return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.TextureTable(), -2); }); },
     "Refused a texture table of -2 entries"},
    {"a texture entry count past the file",
     [] { return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.TextureTable(), 1 << 28); }); },
     "Refused a texture table of 268435456 entries"},
    {"a texture larger than the source buffer",
     [] {
       return WithLand([](World& w) {
         // Just the dimensions change; the pixel vector keeps its length. The refusal has to come
         // from the size, before any pixels are read by it.
         w.land.textures[1].levels[0].width = 256;
         w.land.textures[1].levels[0].height = 256;
       });
     },
     "Refused a texture of 256 x 256 pixels"},
    {"a texture of no pixels", [] { return WithLand([](World& w) { w.land.textures[0].levels[2].width = 0; }); },
     "Refused a texture of 0 x 2 pixels"},
    {"a texture offset outside the file",
     [] {
       // Skips the 4-byte entry count and the first 8 bytes of the first entry, then writes
       // 16777216 there.
       return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.TextureTable() + 4 + 8, 1 << 24); });
     },
     "lies outside the file"},
    {"the last texture's offset outside the file in a world read on demand",
     [] {
       World w;
       w.version = 2;
       w.form = demodata::LandTextureForm::kByOffset;
       std::vector<uint8_t> b = w.Bytes();
       // 4 + 16 + 12 skips the count, the whole first entry and 12 bytes of the second, so the
       // last value in the table is hit. The file's own size is the smallest offset that lies
       // outside it, which makes this the edge of the check.
       Put32(b, w.TextureTable() + 4 + 16 + 12, static_cast<int32_t>(b.size()));
       return b;
     },
     "lies outside the file"},
    {"a fog start that is not a number", [] { return WithLand([](World& w) { w.scene.fogStart = kNotANumber; }); },
     "Refused a number that is not finite"},
    {"a sky texture name without its end",
     [] { return WithLand([](World& w) { w.scene.horizonTexture = std::string(80, 'h'); }); },
     "Refused a sky texture name without its end in 80 bytes"},
    {"a light range that is not a number", [] { return WithLand([](World& w) { w.lights.lights[0].range = kNotANumber; }); },
     "Refused a light number that is not finite"},
    {"a light direction that is infinite",
     [] { return WithLand([](World& w) { w.lights.lights[0].direction[2] = -kInf; }); },
     "Refused a light number that is not finite"},
    {"a world object name without its end",
     [] { return WithLand([](World& w) { w.objects[0].name = std::string(80, 'o'); }); },
     "Refused a placed-object name without its end in 80 bytes"},
    {"a world object at a position that is not a number",
     [] { return WithLand([](World& w) { w.objects[0].y = kNotANumber; }); }, "heading or position is not finite"},
    {"a negative world object count",
     [] { return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.LandEnd() + 8, -5); }); },
     "Refused a world-object count of -5"},
    {"more world objects than the file holds",
     [] { return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.LandEnd() + 8, 3); }); },
     "Refused a world-object count of 3"},
    {"an element grid that is not square",
     [] {
       return WithLand([](World& w) {
         w.grid.depth = 2;
         // The cells shrink to 4 x 2 = 8 to match, which leaves the shape as the only thing wrong.
         w.grid.cells.resize(8);
       });
     },
     "Refused an element grid of 4 x 2 cells: it is not square"},
    {"an element grid larger than the file",
     [] {
       return Patched([](const World& w, std::vector<uint8_t>& b) {
         // Both sides become 100, so the grid is still square and positive, and the 16 cells
         // present are what gives it away.
         Put32(b, w.GridBody(), 100);
         Put32(b, w.GridBody() + 4, 100);
       });
     },
     "Refused an element grid of 100 x 100 cells: more than the file holds"},
    {"an element grid of a negative size",
     [] { return Patched([](const World& w, std::vector<uint8_t>& b) { Put32(b, w.GridBody() + 4, -4); }); },
     "Refused an element grid of 4 x -4 cells"},
    {"an element grid's cells cut short", [] { return Cut(World().GridBody() + 20 + 40); },
     "Refused an element grid of 4 x 4 cells: more than the file holds"},
    {"an element grid's origin cut short", [] { return Cut(World().GridBody() + 14); },
     "The element grid chunk is cut short"},
};

class DamagedWorld : public WorldTest {};

// Runs each damaged file against one running environment. A round loads the damaged file, checks
// that nothing of it remains, unloads, then loads and unloads the sound world. Since the rounds
// share that environment, a round must end in the state it began with, or the next one would fail
// for the wrong reason.
TEST_F(DamagedWorld, EachIsRefusedWithADiagnosticAndLeavesNothingLoaded) {
  ASSERT_TRUE(StartEnvironment());
  // Taken before any world is loaded, because loading a world may change the camera's fog
  // distance.
  const float defaultCameraFog = RwCameraGetFogDistance(camera_);
  const std::string sound = WriteFile("sound.wld", World().Bytes());
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.what);
    log_->Clear();
    // A marker that no file here carries; they are written as version 1 or 2. Finding it again
    // after the refusal shows that the version was put back as well.
    WorldFileVersion = -1;
    EXPECT_FALSE(LoadEnvironment(WriteFile("damaged.wld", d.bytes()).c_str()));
    EXPECT_TRUE(Logged(d.says)) << log_;
    EXPECT_TRUE(Logged("The world file was refused; what it had loaded is unloaded."));
    // Nothing of it is in use.
    EXPECT_EQ(EnvLib_LandSystem->tilesX, 0);
    EXPECT_EQ(EnvLib_LandSystem->GetHeightField(), nullptr);
    EXPECT_EQ(EnvLib_LandSystem->TextureStore(), nullptr);
    EXPECT_EQ(EnvLib_TextureManager->TextureCount(), 0);
    EXPECT_EQ(world_->lights.size(), 1u);  // only the ambient light
    EXPECT_FLOAT_EQ(EnvLib_SceneSettings->Values().fogStart, 0.8f);
    EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera_), defaultCameraFog);
    EXPECT_EQ(WorldFileVersion, -1);
    EXPECT_EQ(EnvLib_ElementMap->width, 0);
    EXPECT_EQ(EnvLib_ElementMap->GetCell(0, 0), nullptr);
    // Unloading must succeed even though the refused load has left nothing to unload.
    EXPECT_TRUE(UnloadEnvironment());
    // A sound world loads after it.
    ASSERT_TRUE(LoadEnvironment(sound.c_str()));
    EXPECT_EQ(EnvLib_LandSystem->tilesX, 2);
    EXPECT_FLOAT_EQ(EnvLib_SceneSettings->Values().fogStart, 0.3f);
    EXPECT_EQ(EnvLib_ElementMap->width, 4);
    UnloadEnvironment();
    // The scene values and the fog distance are put back by hand, because the next round expects
    // the default 0.8 and the first camera distance again.
    EnvLib_SceneSettings->SetValues(SceneSettingsClass::ChunkValues{});
    RwCameraSetFogDistance(camera_, defaultCameraFog);
  }
}

// Loads a damaged world on top of a sound one. Its scene chunk is good and comes before the land,
// so the fog start of 0.6 has been read when the land is refused; 0.3 afterwards shows that the
// earlier world's values came back, not the defaults.
TEST_F(DamagedWorld, ARefusedWorldPutsBackTheSceneOfTheWorldBeforeIt) {
  ASSERT_TRUE(StartEnvironment());
  ASSERT_TRUE(LoadEnvironment(WriteFile("sound.wld", World().Bytes()).c_str()));
  const float fogPlane = RwCameraGetFogDistance(camera_);
  World damaged;
  damaged.scene.fogStart = 0.6f;
  // Past the end of any level that is accepted, as 362 vertices are already refused.
  damaged.land.tiles[0].levels[0].indices[0] = 999;
  EXPECT_FALSE(LoadEnvironment(WriteFile("damaged.wld", damaged.Bytes()).c_str()));
  EXPECT_FLOAT_EQ(EnvLib_SceneSettings->Values().fogStart, 0.3f);
  EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera_), fogPlane);
  EXPECT_EQ(WorldFileVersion, 1);
}

// The control for the table above: the undamaged parts load, so a refusal there is due to the
// damage and not to the world it starts from.
TEST_F(DamagedWorld, TheSoundWorldItselfLoads) {
  ASSERT_TRUE(StartEnvironment());
  ASSERT_TRUE(LoadEnvironment(WriteFile("sound.wld", World().Bytes()).c_str()));
  // Two land textures of three levels each.
  EXPECT_EQ(EnvLib_TextureManager->TextureCount(), 6);
  EXPECT_EQ(world_->lights.size(), 2u);
}

}  // namespace
