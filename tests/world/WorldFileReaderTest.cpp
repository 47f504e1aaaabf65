// World files written by the demo-data writer read back chunk by chunk:
// what each chunk holds arrives in its owner, the skipped chunks are
// skipped by their size and the chunk loop keeps its place.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kit/Camera.h"
#include "platform/kit/Random.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoWorld.h"
#include "world/ClumpWrapperClass.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/ManagedTexture.h"
#include "world/ModelManager.h"
#include "world/SceneSettingsClass.h"
#include "world/WaterAnimClass.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileStream.h"
#include "world/WorldTestSupport.h"

namespace {

using demodata::WorldFileWriter;
using world_testing::LandWorld;
using world_testing::SmallLand;
using world_testing::WorldTest;

// Builds world files in memory chunk by chunk, reads them through the real stream and reader, and
// compares the environment's owners with the data written. Parse is the common path: it stores the
// bytes as a file, opens it and runs a new reader over it, while the owners and WorldFileVersion
// keep their values from one call to the next. Many tests put a header chunk behind the chunk
// under test as a probe, because its version can only arrive if the reader stopped at exactly the
// right byte. The last test goes through LoadEnvironment and UnloadEnvironment with the demo
// install instead.
float Slope(float x, float z) { return 0.1f * x + 0.05f * z; }

class WorldFile : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Parse hands EnvLib_SceneSettings to the reader and the tests look into the other EnvLib_
    // owners, so the environment has to be running before the first file is read.
    ASSERT_TRUE(StartEnvironment());
  }
  bool Parse(const WorldFileWriter& w) {
    // Each call writes test.wld again and reads it with a new stream and reader; what an earlier
    // call loaded stays in the owners unless the new file replaces it.
    WorldFileStream stream(WriteWorld("test.wld", w).c_str(), "rb");
    WorldFileReader reader(&stream, EnvLib_SceneSettings);
    return reader.Parse();
  }
};

TEST_F(WorldFile, HeadersSetTheVersionAndOnlyTheNewHeaderKeepsIt) {
  WorldFileWriter w;
  demodata::WriteOldHeaderChunk(w, 5, 1);
  // If the two extra values were not consumed, the loop would take them for the next chunk's type
  // and size and miss the end chunk.
  demodata::WriteOldHeaderChunk(w, 6, 0);  // with its two extra values
  demodata::WriteEndChunk(w);
  EXPECT_TRUE(Parse(w));
  EXPECT_TRUE(Logged("Read OLD Header from WLD file. Version 5 found.\n"));
  EXPECT_TRUE(Logged("Read OLD Header from WLD file. Version 6 found.\n"));
  // Both old headers were read and logged, yet the version is still -1: an old header's number is
  // reported but not stored.
  EXPECT_EQ(WorldFileVersion, -1);

  WorldFileWriter v7;
  demodata::WriteHeaderChunk(v7, 7);
  demodata::WriteEndChunk(v7);
  EXPECT_TRUE(Parse(v7));
  EXPECT_TRUE(Logged("Read Header from WLD file. Version 7 found.\n"));
  EXPECT_EQ(WorldFileVersion, 7);

  // A file without a header leaves the version where the last one put it.
  WorldFileWriter none;
  demodata::WriteEndChunk(none);
  EXPECT_TRUE(Parse(none));
  EXPECT_EQ(WorldFileVersion, 7);
}

TEST_F(WorldFile, AnEndChunkAloneChangesNothing) {
  // Land is loaded first so that there is something an end chunk could wrongly clear.
  ASSERT_TRUE(Parse(LandWorld(SmallLand(2, 1, Slope), 1)));
  WorldFileWriter w;
  demodata::WriteEndChunk(w);
  // Eight bytes are a bare chunk head: a four-byte type and a four-byte size, with no content.
  EXPECT_EQ(w.Size(), 8u);
  EXPECT_TRUE(Parse(w));
  EXPECT_EQ(EnvLib_LandSystem->tilesX, 2);
}

TEST_F(WorldFile, AFileThatEndsBeforeItsEndChunkIsRefused) {
  WorldFileWriter w;
  demodata::WriteHeaderChunk(w, 1);
  // The header itself is complete; only the missing end chunk makes Parse answer false.
  EXPECT_FALSE(Parse(w));
  EXPECT_TRUE(Logged("The file ends before its end chunk"));
}

TEST_F(WorldFile, SkippedAndUnknownChunksAreSkippedByTheirSize) {
  WorldFileWriter w;
  // The odd length of 33 leaves the following chunks off any four-byte boundary, and the next
  // chunk has no content at all, so the skip has to work to the byte and also for size 0.
  demodata::WriteRawChunk(w, 2, std::vector<uint8_t>(33, 0xAB));
  demodata::WriteRawChunk(w, 4, {});
  demodata::WriteRawChunk(w, 77, std::vector<uint8_t>(5, 1));
  demodata::WriteHeaderChunk(w, 3);
  demodata::WriteEndChunk(w);
  EXPECT_TRUE(Parse(w));
  EXPECT_TRUE(Logged("Got Unknown chunk: Type 77, size 5\n"));
  // Types 2 and 4 are skipped without a message; only a type the reader does not know, such as 77,
  // is logged.
  EXPECT_FALSE(Logged("Got Unknown chunk: Type 2,"));
  EXPECT_EQ(WorldFileVersion, 3);  // the header behind them was found
}

TEST_F(WorldFile, AKnownChunksSizeFieldIsNotUsed) {
  demodata::WorldSceneData scene;
  scene.fogStart = 0.5f;
  WorldFileWriter w;
  demodata::WriteSceneChunk(w, scene);
  // Offset 4 is the size field, right behind the type of the first chunk. Were the 3 used to find
  // the next chunk, the loop would land inside the scene values and header 9 would be lost.
  w.PatchInt32(4, 3);  // a wrong size
  demodata::WriteHeaderChunk(w, 9);
  demodata::WriteEndChunk(w);
  EXPECT_TRUE(Parse(w));
  EXPECT_FLOAT_EQ(EnvLib_SceneSettings->Values().fogStart, 0.5f);
  EXPECT_EQ(WorldFileVersion, 9);
}

TEST_F(WorldFile, TheSceneChunkArrivesInTheSceneSettings) {
  demodata::WorldSceneData scene;
  scene.ambient[1] = 0.7f;
  scene.sunColour[2] = 0.2f;
  scene.sunDirectionX = -0.25f;
  scene.sunDirectionZ = 0.75f;
  scene.fogColour[0] = 10;
  scene.fogColour[1] = 20;
  scene.fogColour[2] = 30;
  scene.fogStart = 0.5f;
  scene.fogEnd = 0.9f;
  scene.cloudTexture = "textures\\Clouds3.bmp";
  scene.backgroundTexture = "textures\\Blue.bmp";
  scene.horizonTexture = "textures\\Hills.bmp";
  scene.valueA = 4.0f;
  scene.valueB = 5.0f;
  WorldFileWriter w;
  demodata::WriteSceneChunk(w, scene);
  demodata::WriteEndChunk(w);
  // The leading 8 is the scene chunk's type and size and the closing 8 is the end chunk.
  EXPECT_EQ(w.Size(), 8u + SceneSettingsClass::kChunkSize + 4u + 8u);
  // The far plane has to be set before the parse, because the fog distance is worked out when the
  // settings are applied: 0.5 x 1200 = 600. Taking fogEnd by mistake would give 1080.
  RwCameraSetFarClipPlane(camera_, 1200.0f);
  ASSERT_TRUE(Parse(w));
  const SceneSettingsClass::ChunkValues& v = EnvLib_SceneSettings->Values();
  EXPECT_FLOAT_EQ(v.ambient[1], 0.7f);
  EXPECT_FLOAT_EQ(v.ambient[3], 1.0f);  // alpha keeps its default
  EXPECT_FLOAT_EQ(v.sunColour[2], 0.2f);
  EXPECT_FLOAT_EQ(v.sunDirectionX, -0.25f);
  EXPECT_FLOAT_EQ(v.sunDirectionZ, 0.75f);
  EXPECT_EQ(v.fogColour[2], 30);
  EXPECT_FLOAT_EQ(v.fogStart, 0.5f);
  EXPECT_FLOAT_EQ(v.fogEnd, 0.9f);
  EXPECT_STREQ(v.cloudTexture, "textures\\Clouds3.bmp");
  EXPECT_STREQ(v.backgroundTexture, "textures\\Blue.bmp");
  EXPECT_STREQ(v.horizonTexture, "textures\\Hills.bmp");
  EXPECT_FLOAT_EQ(v.valueA, 4.0f);
  EXPECT_FLOAT_EQ(v.valueB, 5.0f);
  // Applied once read: the camera's fog plane is half its far plane.
  EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera_), 600.0f);
}

TEST_F(WorldFile, TheLightsChunkArrivesInTheLightSystem) {
  demodata::WorldLightsData lights;
  lights.value = 42;
  lights.ambient[0] = 0.25f;
  demodata::WorldLightData l;
  l.inWorld = true;
  l.enabled = true;
  // All 20 characters are used, which leaves no room for a terminator in the file; the string
  // comparison below needs the reader to supply one.
  l.name = "TwentyCharacterName!";  // fills its field
  l.kind = 2;
  l.range = 75.0f;
  l.diffuse[1] = 0.5f;
  l.specular[2] = 0.25f;
  l.ambient[3] = 0.125f;
  l.attenuation[1] = 0.01f;
  l.falloff = 2.0f;
  l.position[0] = 10;
  l.position[1] = 20;
  l.position[2] = 30;
  l.direction[0] = 1;
  l.direction[1] = 0;
  l.theta = 0.3f;
  l.phi = 0.6f;
  // The filled light sits in slot 1 behind a default one, so a wrong record length shows up in its
  // values, and slot 0 shows that nothing spilled over.
  lights.lights = {demodata::WorldLightData{}, l};
  WorldFileWriter w;
  demodata::WriteLightsChunk(w, lights);
  demodata::WriteEndChunk(w);
  EXPECT_EQ(w.Size(), 8u + LightSystemClass::kChunkSize + 4u + 8u);
  ASSERT_TRUE(Parse(w));
  const LightSystemClass& system = *EnvLib_LightSystem;
  EXPECT_EQ(system.ChunkValue(), 42);
  EXPECT_FLOAT_EQ(system.Ambient()[0], 0.25f);
  const WorldLight& got = system.Light(1);
  EXPECT_STREQ(got.name, "TwentyCharacterName!");
  EXPECT_TRUE(got.enabled);
  EXPECT_TRUE(got.inWorld);
  EXPECT_EQ(got.kind, 2);
  EXPECT_FLOAT_EQ(got.range, 75.0f);
  EXPECT_FLOAT_EQ(got.diffuse[1], 0.5f);
  EXPECT_FLOAT_EQ(got.specular[2], 0.25f);
  EXPECT_FLOAT_EQ(got.ambient[3], 0.125f);
  EXPECT_FLOAT_EQ(got.attenuation[1], 0.01f);
  EXPECT_FLOAT_EQ(got.falloff, 2.0f);
  EXPECT_FLOAT_EQ(got.position[2], 30.0f);
  EXPECT_FLOAT_EQ(got.direction[0], 1.0f);
  EXPECT_FLOAT_EQ(got.theta, 0.3f);
  EXPECT_FLOAT_EQ(got.phi, 0.6f);
  // Kind 2 becomes a Direct3D spot light, the type that uses the falloff, theta and phi set above.
  EXPECT_EQ(got.deviceLight.dltType, D3DLIGHT_SPOT);
  EXPECT_FALSE(system.Light(0).enabled);
  EXPECT_STREQ(system.Light(0).name, "UnNamed");
}

// The land read back: heights, tiles with their meshes and texture
// coordinates, and every texture level, in both texture forms and layouts.
void ExpectLandAsWritten(const demodata::LandData& land, LandSystemClass& read) {
  // A failed ASSERT leaves only this helper, not the calling test, so the caller's loop still goes
  // on to its next version and layout.
  ASSERT_EQ(read.tilesX, land.tilesX);
  ASSERT_EQ(read.tilesZ, land.tilesZ);
  HeightFieldClass* field = read.GetHeightField();
  // Land written without heights is expected to have no height field at all, not an empty one.
  if (land.heights.empty()) {
    EXPECT_EQ(field, nullptr);
  } else {
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->Width(), land.heightWidth);
    ASSERT_EQ(field->Depth(), land.heightDepth);
    for (size_t i = 0; i < land.heights.size(); ++i) ASSERT_EQ(field->Samples()[i], land.heights[i]) << i;
  }
  for (size_t k = 0; k < land.tiles.size(); ++k) {
    const demodata::LandTileData& written = land.tiles[k];
    const LandTile& tile = read.Tiles()[k];
    EXPECT_EQ(tile.column, written.column);
    EXPECT_EQ(tile.row, written.row);
    EXPECT_EQ(tile.textureEntry, written.textureEntry);
    // Visibility and the current level are not among the written values: a freshly read tile is
    // expected to be visible and at level 0.
    EXPECT_TRUE(tile.visible);
    EXPECT_EQ(tile.currentLevel, 0);
    for (int j = 0; j < 3; ++j) {
      const LandTileLevel& level = tile.levels[j];
      ASSERT_EQ(level.vertexCount, static_cast<int32_t>(written.levels[j].vertices.size()));
      ASSERT_EQ(level.indexCount, static_cast<int32_t>(written.levels[j].indices.size()));
      for (int32_t i = 0; i < level.vertexCount; ++i) {
        const demodata::LandVertexData& wv = written.levels[j].vertices[i];
        const LandVertex& v = level.vertices[i];
        // Positions and normals are copied from the file and must match exactly; the texture
        // coordinates below are calculated, so they are compared with float tolerance.
        ASSERT_EQ(v.x, wv.x);
        ASSERT_EQ(v.y, wv.y);
        ASSERT_EQ(v.nz, wv.nz);
        // Coordinates run from 0 to 1 across a tile 180 units wide, counted from the tile's own
        // corner. A vertex at x = 270 in column 1 gives (270 - 180) / 180 = 0.5, and its detail
        // coordinate is ten times that, 5.
        ASSERT_FLOAT_EQ(v.u, (wv.x - 180.0f * written.column) / 180.0f);
        ASSERT_FLOAT_EQ(v.v, (wv.z - 180.0f * written.row) / 180.0f);
        ASSERT_FLOAT_EQ(v.detailU, 10.0f * v.u);
        ASSERT_FLOAT_EQ(v.detailV, 10.0f * v.v);
        ASSERT_EQ(v.unusedU, 0.0f);
      }
      for (int32_t i = 0; i < level.indexCount; ++i) ASSERT_EQ(level.indices[i], written.levels[j].indices[i]);
    }
  }
  LandTextureStore& store = *read.TextureStore();
  ASSERT_EQ(store.EntryCount(), static_cast<int32_t>(land.textures.size()));
  for (int32_t a = 0; a < store.EntryCount(); ++a) {
    EXPECT_EQ(store.Entry(a)->kept, land.textures[a].kept);
    for (int32_t j = 0; j < 3; ++j) {
      const demodata::LandTextureData& written = land.textures[a].levels[j];
      ManagedTexture* t = store.GetTexture(a, j);
      ASSERT_NE(t, nullptr) << a << " " << j;
      ASSERT_EQ(t->width, written.width);
      ASSERT_EQ(t->height, written.height);
      // The device's opaque format is 565: the pixels come back as they were.
      EXPECT_EQ(std::memcmp(t->memory.get(), written.pixels.data(), written.pixels.size() * 2), 0);
    }
  }
}

TEST_F(WorldFile, TheLandChunkReadsBackInBothTextureFormsAndBothLayouts) {
  // The heights change differently along x and z, so swapped axes would not go unnoticed: x = 180,
  // z = 90 gives 20 + 18 - 16.2 = 21.8.
  demodata::LandData land = SmallLand(
      3, 2, [](float x, float z) { return 20.0f + 0.1f * x - 0.02f * z * z / 10.0f; }, 1, 3);
  // One of the six tiles has no texture entry, which checks that -1 survives the round trip.
  land.tiles[4].textureEntry = -1;
  for (auto [version, form, newer] : {std::tuple{1, demodata::LandTextureForm::kInline, false},
                                      std::tuple{2, demodata::LandTextureForm::kByOffset, false},
                                      std::tuple{1, demodata::LandTextureForm::kInline, true},
                                      std::tuple{3, demodata::LandTextureForm::kByOffset, true}}) {
    SCOPED_TRACE(testing::Message() << "version " << version << (newer ? ", newer layout" : ""));
    land.newerLayout = newer;
    // The four rounds share one environment, so each file also has to replace the land left by the
    // round before it.
    ASSERT_TRUE(Parse(LandWorld(land, version, form)));
    ExpectLandAsWritten(land, *EnvLib_LandSystem);
  }
}

TEST_F(WorldFile, WorldObjectsAreReadRecordByRecord) {
  WorldFileWriter w;
  // Records 1 and 2 have names that are turned down, one for its parent-folder steps and one for
  // having nothing after the folder. They must still be read to their end, or record 3 and the
  // header behind it would be misread.
  demodata::WritePlacedObjectsChunk(w, kChunkWorldObjects,
                                    {{"models\\crate.dff", 1.5f, 10, 2, 30},
                                     {"models\\..\\..\\secret.dff", 0, 0, 0, 0},
                                     {"models\\", 0, 0, 0, 0},
                                     {"models\\water_2.DFF", 90, 5, 0, 5}});
  demodata::WriteHeaderChunk(w, 4);
  demodata::WriteEndChunk(w);
  EXPECT_TRUE(Parse(w));
  EXPECT_EQ(WorldFileVersion, 4);  // the loop kept its place behind the records
  EXPECT_TRUE(Logged("World object 1 has no model file name it may use; it is left out.\n"));
  EXPECT_TRUE(Logged("World object 2 has no model file name it may use; it is left out.\n"));
  EXPECT_FALSE(Logged("World object 0 "));
  EXPECT_FALSE(Logged("World object 3 "));
}

TEST_F(WorldFile, PlacedObjectRecordsAreReadAsWritten) {
  WorldFileWriter w;
  demodata::WritePlacedObjectsChunk(w, kChunkBuildings, {{"models\\house_a_01.dff", 0.75f, 1, 2, 3}});
  WorldFileStream stream(WriteWorld("records.wld", w).c_str(), "rb");
  // The three integers are the chunk's type, its size and the number of records; with these 12
  // bytes read, the stream stands at the first record.
  int32_t header[3];
  ASSERT_TRUE(stream.Read(header, sizeof header));
  EXPECT_EQ(header[2], 1);  // the count
  PlacedObjectRecord record;
  bool usable = false;
  ASSERT_EQ(ReadPlacedObjectRecord(&stream, &record, &usable), WorldChunkResult::kRead);
  EXPECT_TRUE(usable);
  // FileName gives the name without the leading models folder that the record carries.
  EXPECT_STREQ(record.FileName(), "house_a_01.dff");
  EXPECT_FLOAT_EQ(record.heading, 0.75f);
  EXPECT_FLOAT_EQ(record.position.x, 1);
  EXPECT_FLOAT_EQ(record.position.z, 3);
  // The position shows that one record takes exactly kSize bytes, which reading record after
  // record depends on.
  EXPECT_EQ(stream.Tell(), 12 + PlacedObjectRecord::kSize);
}

TEST_F(WorldFile, TheElementGridChunkArrivesInTheElementMap) {
  demodata::ElementGridData grid;
  grid.width = grid.depth = 6;
  grid.origin[0] = 10.0f;
  grid.origin[1] = 2.0f;
  grid.origin[2] = -5.0f;
  // Every cell's type is its own index, so a lookup reveals which cell was really fetched.
  for (int32_t i = 0; i < 36; ++i) grid.cells.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(i % 3), {1, 2}});
  WorldFileWriter w;
  demodata::WriteElementGridChunk(w, grid);
  demodata::WriteHeaderChunk(w, 5);
  demodata::WriteEndChunk(w);
  RpRandomSeed(42);
  std::vector<uint32_t> sequence;
  // Takes 37 values, one more than the 36 cells. After the same seed is set again, the parse has
  // to use up the first 36 for the next draw to be the last one stored here.
  for (int32_t i = 0; i <= 36; ++i) sequence.push_back(RpRandom());
  RpRandomSeed(42);
  ASSERT_TRUE(Parse(w));
  EXPECT_EQ(RpRandom(), sequence.back());  // one draw per cell
  EXPECT_EQ(WorldFileVersion, 5);          // the loop kept its place behind the cells
  ElementMapClass& map = *EnvLib_ElementMap;
  EXPECT_EQ(map.width, 6);
  EXPECT_EQ(map.depth, 6);
  EXPECT_EQ(map.origin[0], 10.0f);
  EXPECT_EQ(map.origin[2], -5.0f);
  ASSERT_NE(map.GetCell(5, 5), nullptr);
  EXPECT_EQ(map.GetCell(5, 5)->type, 35);
  // Cells lie row by row: column 1 of row 2 is 2 x 6 + 1 = 13, and its building value is 13 % 3 =
  // 1.
  EXPECT_EQ(map.GetCell(1, 2)->type, 13);
  EXPECT_EQ(map.GetCell(1, 2)->building, 1);
  EXPECT_EQ(map.GetCell(1, 2)->spare[1], 2);
  // Column 6 is outside the grid and gives null; it must not run on into index 6, the first cell
  // of row 1.
  EXPECT_EQ(map.GetCell(6, 0), nullptr);
}

// The demo install's world: its element grid cell for cell and its world
// objects as placed models where the records put them; the unload deletes
// the models and keeps the grid until the next world.
TEST_F(WorldFile, TheDemoWorldsGridAndObjectsArriveAndTheUnloadKeepsOnlyTheGrid) {
  // The world path below is relative, so the demo folder has to be the current one during the
  // load.
  testing_support::ScopedCurrentDir inDemo(TAVO_DEMO_DIR);
  // As the battle-world load: the water models become water, not models.
  auto water = std::make_unique<WaterAnimClass>();
  GameWaterAnim = water.get();
  const bool loaded = LoadEnvironment("models\\world\\Villers Fossard.wld");
  // Cleared before the assertion, because a failed one returns at once and destroys the local
  // water object while the global would still point to it.
  GameWaterAnim = nullptr;
  ASSERT_TRUE(loaded);
  size_t stream = 0, pond = 0;
  for (const demodata::PlacedObjectData& w : demodata::DemoWater())
    (w.name == "models\\80_80water.DFF" ? pond : stream)++;
  EXPECT_EQ(WaterAnimClass::Record(3).instanceCount, static_cast<int32_t>(stream));
  EXPECT_EQ(WaterAnimClass::Record(1).instanceCount, static_cast<int32_t>(pond));
  const demodata::ElementGridData grid = demodata::DemoElementGrid();
  ElementMapClass& map = *EnvLib_ElementMap;
  ASSERT_EQ(map.width, demodata::kDemoElementCells);
  ASSERT_EQ(map.depth, demodata::kDemoElementCells);
  int32_t mismatches = 0;
  for (int32_t r = 0; r < map.depth; ++r) {
    for (int32_t c = 0; c < map.width; ++c) {
      // Counting differences gives one failure at the end instead of one for each wrong cell.
      mismatches += map.GetCell(c, r)->type != grid.cells[static_cast<size_t>(r * map.width + c)].type;
    }
  }
  EXPECT_EQ(mismatches, 0);

  // The manager lists the newest first.
  const std::vector<demodata::PlacedObjectData> objects = demodata::DemoWorldObjects();
  std::vector<const ClumpWrapperClass*> placed;
  // Inserting at the front turns the list round again: models met as C, B, A end up as A, B, C,
  // the order of the records they are compared with.
  for (const ClumpWrapperClass* m = ModelManager::Models(); m; m = m->managerNext) placed.insert(placed.begin(), m);
  // This also shows that the water placements did not become models, as they would make the list
  // longer than the object data.
  ASSERT_EQ(placed.size(), objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(objects[i].name);
    // The first 7 characters are the models folder and its backslash; models\crate.dff is expected
    // as models\world_objects\crate.dff.
    EXPECT_EQ(std::string(placed[i]->Name()), "models\\world_objects\\" + objects[i].name.substr(7));
    EXPECT_FLOAT_EQ(placed[i]->GetPosition().x, objects[i].x);
    EXPECT_FLOAT_EQ(placed[i]->GetPosition().y, objects[i].y - 0.1f);
    EXPECT_FLOAT_EQ(placed[i]->GetPosition().z, objects[i].z);
    EXPECT_FLOAT_EQ(placed[i]->GetHeading(), objects[i].heading);
    EXPECT_TRUE(placed[i]->Flags() & ClumpWrapperClass::kInWorld);
  }

  // The unload deletes the models, so the pointers in placed must not be used from here on; the
  // map reference stays valid because its owner remains.
  EXPECT_TRUE(UnloadEnvironment());
  EXPECT_EQ(ModelManager::Models(), nullptr);
  EXPECT_EQ(map.width, demodata::kDemoElementCells);
  EXPECT_NE(map.GetCell(0, 0), nullptr);
}

}  // namespace
