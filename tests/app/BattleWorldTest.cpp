#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "battleui/OrderEntryController.h"
#include "core/AppBattleState.h"
#include "interface/DirectInputClass.h"
#include "interface/InputHooks.h"
#include "interface/SoundPlayer.h"
#include "net/Session.h"
#include "platform/d3d/KitDevice.h"
#include "platform/d3d/RecordingDevice.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoWorld.h"
#include "visuals/MarkerElementController.h"
#include "visuals/MarkerFactory.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/CameraControllerClass.h"
#include "world/ClumpWrapperClass.h"
#include "world/Collideable.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/ModelManager.h"
#include "world/PlaceOnGround.h"
#include "world/TextureManager.h"

namespace {

constexpr const char* kDemoWorld = "models\\world\\Villers Fossard.wld";

TEST(BattleWorld, LoadNamesTheWorldAndUnloadUndoesIt) {
  LoadBattleWorld("game\\worlds\\Normandy.wld");
  EXPECT_TRUE(App_WorldLoaded);
  EXPECT_EQ(App_WorldName, String("game\\worlds\\Normandy"));
  // The per-world objects exist while the world is loaded.
  EXPECT_NE(GameWaterAnim, nullptr);
  EXPECT_NE(TheMarkerElementController, nullptr);
  EXPECT_NE(TheMarkerFactory, nullptr);
  EXPECT_NE(TheSoldierMarkers, nullptr);
  EXPECT_NE(TheOrderEntryController, nullptr);
  EXPECT_NE(TheOrderMarkers, nullptr);
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GameWaterAnim, nullptr);
  EXPECT_EQ(TheMarkerElementController, nullptr);
  EXPECT_EQ(TheMarkerFactory, nullptr);
  EXPECT_EQ(TheSoldierMarkers, nullptr);
  EXPECT_EQ(TheOrderEntryController, nullptr);
  EXPECT_EQ(TheOrderMarkers, nullptr);
  // A second unload finds nothing to delete and still answers.
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_FALSE(App_WorldLoaded);
}

TEST(BattleWorld, NameIsCutAtTheLastDotOfThePath) {
  LoadBattleWorld("maps\\v1.2\\field");
  EXPECT_EQ(App_WorldName, String("maps\\v1"));
  UnloadBattleWorld();
  LoadBattleWorld(nullptr);
  EXPECT_EQ(App_WorldName, String(""));
  UnloadBattleWorld();
}

// The program started in this process on the demo install directory, so
// the battle world goes through the environment the start-up made.
class BattleWorldInTheProgram : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    ASSERT_EQ(GameInit(), 1);
  }
  void TearDown() override {
    UnloadBattleWorld();
    GameShutdown();
    AppTest::TearDown();
  }

  // What every unload must leave: no copies, an empty terrain, no land
  // textures and no world lights.
  void ExpectNothingLoaded() {
    EXPECT_FALSE(App_WorldLoaded);
    EXPECT_EQ(GameLandSystem, nullptr);
    EXPECT_EQ(GameLightSystem, nullptr);
    EXPECT_EQ(GameElementMap, nullptr);
    EXPECT_EQ(GameSky, nullptr);
    EXPECT_EQ(GameSoundPlayer, nullptr);
    EXPECT_EQ(TheSoundPlayer, nullptr);
    ASSERT_NE(EnvLib_LandSystem, nullptr);
    EXPECT_EQ(EnvLib_LandSystem->tilesX, 0);
    EXPECT_EQ(EnvLib_LandSystem->tilesZ, 0);
    EXPECT_EQ(EnvLib_LandSystem->GetHeightField(), nullptr);
    EXPECT_EQ(EnvLib_LandSystem->TextureStore(), nullptr);
    EXPECT_EQ(EnvLib_TextureManager->TextureCount(), 0);
    EXPECT_EQ(EnvLib_LightSystem->Light(0).kitLight, nullptr);
  }
};

TEST_F(BattleWorldInTheProgram, TheDemoWorldIsLoadedIntoTheEnvironmentAndUnloadedAgain) {
  LoadBattleWorld(kDemoWorld);
  ASSERT_TRUE(App_WorldLoaded);
  EXPECT_EQ(App_WorldName, String("models\\world\\Villers Fossard"));
  // The game side's copies are the environment's objects.
  EXPECT_EQ(GameLandSystem, EnvLib_LandSystem);
  EXPECT_EQ(GameLightSystem, EnvLib_LightSystem);
  EXPECT_EQ(GameElementMap, EnvLib_ElementMap);
  EXPECT_EQ(GameSky, EnvLib_Sky);
  EXPECT_EQ(GameLines, EnvLib_Lines);
  EXPECT_EQ(GamePLines, EnvLib_PLines);
  ASSERT_NE(EnvLib_SoundPlayer, nullptr);
  EXPECT_EQ(GameSoundPlayer, EnvLib_SoundPlayer);
  EXPECT_EQ(TheSoundPlayer, EnvLib_SoundPlayer);

  // The land and its height field are there, and the battle's grid frame
  // takes its extent from the land's tiles.
  ASSERT_EQ(GameLandSystem->tilesX, demodata::kDemoTiles);
  ASSERT_EQ(GameLandSystem->tilesZ, demodata::kDemoTiles);
  ASSERT_NE(GameLandSystem->GetHeightField(), nullptr);
  EXPECT_GT(EnvLib_TextureManager->TextureCount(), 0);
  EXPECT_TRUE(GameLightSystem->Light(0).enabled);
  GridFrame.SetCameraBoundsFromLand();
  EXPECT_EQ(GridFrame.extentX, 720.0f);
  EXPECT_EQ(GridFrame.extentZ, 720.0f);

  // A point on the eastern hill is put on the ground, and a pick straight
  // down through the program's hook meets the terrain there.
  // (Off the mesh's edges, so that one triangle is met.)
  RwV3d point{533.3f, 1000.0f, 307.7f};
  PlaceOnGround(&point);
  EXPECT_NEAR(point.y, demodata::DemoHeight(533.3f, 307.7f), 0.05f);
  EXPECT_GT(point.y, 1.0f);
  std::vector<PickHit> hits;
  ASSERT_TRUE(
      GetWorldPickHooks().findAgainstLineAll({533.3f, 500, 307.7f}, {533.3f, -500, 307.7f}, kCollideTerrain, hits));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, static_cast<const Collideable*>(GameLandSystem));
  EXPECT_EQ(hits[0].type, kCollideTerrain);
  EXPECT_NEAR(hits[0].point.y, point.y, 0.5f);
  // Nothing but the terrain can be hit: no units.
  EXPECT_FALSE(
      GetWorldPickHooks().findAgainstLineAll({533.3f, 500, 307.7f}, {533.3f, -500, 307.7f}, kCollideClump, hits));
  EXPECT_TRUE(hits.empty());

  EXPECT_TRUE(UnloadBattleWorld());
  ExpectNothingLoaded();
  EXPECT_EQ(ModelManager::Models(), nullptr);
  PlaceOnGround(&point);  // no world: the point stays where it is
  EXPECT_NEAR(point.y, demodata::DemoHeight(533.3f, 307.7f), 0.05f);
  EXPECT_FALSE(
      GetWorldPickHooks().findAgainstLineAll({533.3f, 500, 307.7f}, {533.3f, -500, 307.7f}, kCollideTerrain, hits));
}

// The name of the game database's element row that the element grid gives
// the ground at (x, z).
std::string ElementNameAt(float x, float z) {
  const ElementCell* cell = GameElementMap->GetCell(static_cast<int32_t>(x / ElementMapClass::kCellSize),
                                                    static_cast<int32_t>(z / ElementMapClass::kCellSize));
  if (!cell || !elements_data_base) return "";
  char name[kElementNameLength + 1];
  GetElementName(elements_data_base[cell->type], name);
  return name;
}

TEST_F(BattleWorldInTheProgram, TheDemoWorldBringsItsElementGridAndItsObjectsAsPlacedModels) {
  LoadBattleWorld(kDemoWorld);
  ASSERT_EQ(GameElementMap, EnvLib_ElementMap);
  // The grid covers the land, 2.5 units a cell from the world's origin, and
  // the battle's grid frame takes its cell bounds from it.
  ASSERT_EQ(GameElementMap->width, demodata::kDemoElementCells);
  ASSERT_EQ(GameElementMap->depth, demodata::kDemoElementCells);
  EXPECT_EQ(GameElementMap->width * ElementMapClass::kCellSize, 720.0f);
  EXPECT_EQ(GameElementMap->origin[0], 0.0f);
  EXPECT_EQ(GameElementMap->origin[2], 0.0f);
  GridFrame.SetCameraBoundsFromLand();
  EXPECT_EQ(GridFrame.cellMax.x, 288.0f - GridFrameRecord::kMargin);
  EXPECT_EQ(GridFrame.cellMax.z, 288.0f - GridFrameRecord::kMargin);
  // Its cells name the ground through the game database's element table.
  const float stream = demodata::DemoValleyX(100.0f);
  EXPECT_EQ(ElementNameAt(stream, 100.0f), "Deep water");
  EXPECT_EQ(ElementNameAt(stream + 8.0f, 100.0f), "Shallow water");
  EXPECT_EQ(ElementNameAt(stream + 16.0f, 100.0f), "Marsh");
  EXPECT_EQ(ElementNameAt(100.0f, 363.0f), "Dirt road");
  EXPECT_EQ(ElementNameAt(250.0f, 180.0f), "Dense woods");
  EXPECT_EQ(ElementNameAt(620.0f, 265.0f), "Minefield");
  // The grid's own type table came from the install folder's file.
  EXPECT_STREQ(GameElementMap->Type(0).name, "Open ground");
  EXPECT_STREQ(GameElementMap->Type(12).name, "Deep water");

  // Every world object is a placed model in the kit world, standing on the
  // ground where its record puts it.
  const std::vector<demodata::PlacedObjectData> objects = demodata::DemoWorldObjects();
  size_t placed = 0;
  int32_t crates = 0;
  for (const ClumpWrapperClass* m = ModelManager::Models(); m; m = m->managerNext) {
    ++placed;
    EXPECT_TRUE(m->Flags() & ClumpWrapperClass::kInWorld);
    EXPECT_EQ(m->Mask(), 0);  // no pick meets it
    const RwV3d& at = m->GetPosition();
    EXPECT_NEAR(at.y, demodata::DemoHeight(at.x, at.z), 0.01f);
    crates += std::string(m->Name()) == "models\\world_objects\\crate.dff";
  }
  EXPECT_EQ(placed, objects.size());
  EXPECT_EQ(crates, 3);

  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_EQ(ModelManager::Models(), nullptr);
  // The environment keeps the grid until the next world replaces it.
  EXPECT_EQ(EnvLib_ElementMap->width, demodata::kDemoElementCells);
}

TEST_F(BattleWorldInTheProgram, AnUnloadAfterARefusedWorldIsClean) {
  // The demo world cut off in the middle of its land, in a folder of its own.
  std::vector<uint8_t> bytes = demodata::DemoWorldFile();
  bytes.resize(bytes.size() / 2);
  testing_support::TempDir dir;
  dir.Write("models/world/cut.wld", std::string(bytes.begin(), bytes.end()));
  testing_support::ScopedCurrentDir inDir(dir.path());

  LoadBattleWorld("models\\world\\cut.wld");
  EXPECT_TRUE(Saw("LoadEnvironment() - The world file was refused; what it had loaded is unloaded.\n"));
  // The load goes on without a world, as a missing file does.
  EXPECT_TRUE(App_WorldLoaded);
  EXPECT_EQ(GameLandSystem->tilesX, 0);
  EXPECT_EQ(GameLandSystem->GetHeightField(), nullptr);
  EXPECT_EQ(GameElementMap->GetCell(0, 0), nullptr);  // no grid of a refused world
  EXPECT_TRUE(UnloadBattleWorld());
  ExpectNothingLoaded();
  EXPECT_TRUE(UnloadBattleWorld());

  // The environment takes the next world as if nothing had happened.
  testing_support::ScopedCurrentDir inDemo(std::getenv("TAVO_INSTALL_PATH"));
  LoadBattleWorld(kDemoWorld);
  EXPECT_EQ(GameLandSystem->tilesX, demodata::kDemoTiles);
  EXPECT_TRUE(UnloadBattleWorld());
  ExpectNothingLoaded();
}

TEST_F(BattleWorldInTheProgram, TheFrameFollowsTheCameraAndDrawsTheTerrain) {
  LoadBattleWorld(kDemoWorld);
  auto& recorder = d3d::KitRecordingDevice().recorder();
  recorder.calls.clear();
  SetViewerPosition(-5000.0f, 0.0f, -5000.0f);
  ASSERT_EQ(UpdateFrame(35), 1);
  // The viewer is where the camera is, over the middle of the map since the
  // load, and the land's window follows it.
  const RwV3d* camera = TheCamera.GetPosition();
  EXPECT_EQ(EnvLib_ViewerPosition[0], camera->x);
  EXPECT_EQ(EnvLib_ViewerPosition[2], camera->z);
  EXPECT_FLOAT_EQ(camera->x, demodata::kDemoTiles * LandTile::kSize * 0.5f);
  EXPECT_FLOAT_EQ(camera->z, demodata::kDemoTiles * LandTile::kSize * 0.5f);
  const int32_t middle = demodata::kDemoTiles / 2;
  EXPECT_EQ(GameLandSystem->WindowTile(9, 9), GameLandSystem->Tile(middle, middle));
  backend_->Clear();
  ASSERT_TRUE(Render());
  // Cleared to the world's fog colour, which the fog state takes too.
  const demodata::WorldSceneData scene = demodata::DemoScene();
  ASSERT_EQ(backend_->Kinds()[0], kit::NullBackendCall::Kind::kCameraClear);
  const RwRGBA clear = backend_->calls[0].colour;
  EXPECT_EQ((std::vector<int>{clear.red, clear.green, clear.blue}),
            (std::vector<int>{scene.fogColour[0], scene.fogColour[1], scene.fogColour[2]}));
  int terrainDraws = 0;
  for (const d3d::RecordedCall* draw : recorder.Draws()) {
    // The terrain's tiles, with the scene's fog on.
    if (draw->fvf == (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3)) {
      ++terrainDraws;
      EXPECT_EQ(draw->renderStates[D3DRENDERSTATE_FOGENABLE], 1u);
      EXPECT_EQ(draw->renderStates[D3DRENDERSTATE_FOGCOLOR], 0xFF000000u | static_cast<uint32_t>(clear.red) << 16 |
                                                                 static_cast<uint32_t>(clear.green) << 8 | clear.blue);
    }
  }
  EXPECT_GT(terrainDraws, 0);
}

TEST_F(BattleWorldInTheProgram, TheWorldHoldsStillWhileTheSessionIsPausedOrStalled) {
  ASSERT_NE(Net_Session, nullptr);  // the game's own session
  TQ_Net::Session& session = *Net_Session;
  session.stalled = true;
  LoadBattleWorld(kDemoWorld);
  SetViewerPosition(700.0f, 0.0f, 700.0f);
  GameLandSystem->Update(0.035f);
  EXPECT_EQ(GameLandSystem->WindowTile(9, 9), nullptr);  // never filled
  session.stalled = false;
  GameLandSystem->Update(0.035f);
  EXPECT_EQ(GameLandSystem->WindowTile(9, 9), GameLandSystem->Tile(3, 3));
}

TEST_F(BattleWorldInTheProgram, TheGammaKeysReachTheDisplay) {
  auto& recorder = d3d::KitRecordingDevice().recorder();
  recorder.gammaSupported = true;
  recorder.ramps.clear();
  GetGammaHooks().setGamma(0.75f);
  recorder.gammaSupported = false;
  ASSERT_EQ(recorder.ramps.size(), 1u);
  EXPECT_EQ(DisplayGamma, 0.75f);
  EXPECT_EQ(recorder.ramps[0].red[0], 32767);  // (0.75 - 0.5) x 131070
  GetGammaHooks().setGamma(0.5f);              // no gamma control now: nothing changes
  EXPECT_EQ(DisplayGamma, 0.75f);
  DisplayGamma = 0.5f;
}

}  // namespace
