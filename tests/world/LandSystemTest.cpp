// The terrain: its window of tiles around the viewer, its segment queries
// and its drawing, recorded on the kit's recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "interface/Texture.h"
#include "platform/d3d/KitDevice.h"
#include "tools/demodata/BmpWriter.h"
#include "tools/demodata/DemoWorld.h"
#include "world/Collideable.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/ManagedTexture.h"
#include "world/RenderPasses.h"
#include "world/SegmentTests.h"
#include "world/SessionFlagHooks.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::LandWorld;
using world_testing::SmallLand;
using world_testing::WorldTest;

float Flat(float, float) { return 0.0f; }

// Two humps along z = 90: one in tile 0 (x 90), one in tile 2 (x 450).
float Humps(float x, float) {
  // z is not used, so each hump is a ridge through the whole depth of the land. Its height falls
  // to 5 about 35 units from the crest, which puts the first ridge's flanks near x 55 and x 125.
  return 10.0f * std::exp(-(x - 90.0f) * (x - 90.0f) / 1800.0f) +
         10.0f * std::exp(-(x - 450.0f) * (x - 450.0f) / 1800.0f);
}

class Land : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    texture_testing::ResetManager();
  }
  void TearDown() override {
    // Done here so that flags installed by a test are removed even when a failed ASSERT ended it
    // early.
    SetSessionFlagHooks({});
    WorldTest::TearDown();
    texture_testing::ResetManager();
  }
  // ASSERT_TRUE needs a function that returns void, so the land system is handed on through
  // system_.
  void Load(const demodata::LandData& land) {
    ASSERT_TRUE(StartEnvironment());
    ASSERT_TRUE(LoadEnvironment(WriteWorld("land.wld", LandWorld(land, 1)).c_str()));
    system_ = EnvLib_LandSystem;
  }
  void ViewFrom(float x, float z) {
    SetViewerPosition(x, 50.0f, z);
    // Moving the viewer only stores a position; the window of tiles follows in Update(), which
    // also ages the land textures by one step.
    system_->Update(0.035f);
  }
  // Borrowed from the environment, which owns it; valid only while the environment is up.
  LandSystemClass* system_ = nullptr;
};

TEST_F(Land, TheWindowCoversNineTilesEachWayAroundTheViewer) {
  Load(SmallLand(3, 2, Flat));
  ViewFrom(0, 0);
  // Tiles -9 .. 9 each way: the tiles of negative index are not there.
  EXPECT_EQ(system_->WindowTile(9, 9), system_->Tile(0, 0));
  // The window is indexed row first, Tile() column first. A slot is the tile's index less the
  // viewer's tile, plus 9: column 2 seen from column 0 is slot 11.
  EXPECT_EQ(system_->WindowTile(9, 11), system_->Tile(2, 0));
  EXPECT_EQ(system_->WindowTile(10, 9), system_->Tile(0, 1));
  EXPECT_EQ(system_->WindowTile(8, 9), nullptr);
  EXPECT_EQ(system_->WindowTile(9, 8), nullptr);
  EXPECT_EQ(system_->WindowTile(9, 12), nullptr);
  EXPECT_EQ(system_->WindowTile(0, 0), nullptr);
  int present = 0;
  for (int i = 0; i < 19; ++i) {
    for (int j = 0; j < 19; ++j) present += system_->WindowTile(i, j) != nullptr;
  }
  // Of the 19 * 19 slots only the land's 3 * 2 tiles are filled, so no tile appears twice.
  EXPECT_EQ(present, 6);

  ViewFrom(400, 200);  // tile (2, 1)
  EXPECT_EQ(system_->WindowTile(9, 9), system_->Tile(2, 1));
  // Seen from tile (2, 1), tile (0, 0) lies at row 9 - 1 = 8 and column 9 - 2 = 7.
  EXPECT_EQ(system_->WindowTile(8, 7), system_->Tile(0, 0));
  // A viewer just off the map: truncated toward zero, still tile 0.
  ViewFrom(-100, -100);
  EXPECT_EQ(system_->WindowTile(9, 9), system_->Tile(0, 0));
  // Positions far beyond the range of an int must give an empty centre slot, not a stray tile.
  ViewFrom(-1e30f, 1e30f);
  EXPECT_EQ(system_->WindowTile(9, 9), nullptr);
}

TEST_F(Land, TheWindowStandsStillWhileTheSessionIsPausedOrStalled) {
  Load(SmallLand(3, 2, Flat));
  ViewFrom(0, 0);
  // Static so that the lambdas can read them without a capture. They keep their values between
  // runs, so both are set before the hooks go in.
  static bool paused, stalled;
  paused = true;
  stalled = false;
  SessionFlagHooks flags;
  flags.stalled = [] { return stalled; };
  flags.paused = [] { return paused; };
  SetSessionFlagHooks(flags);
  ViewFrom(400, 200);
  EXPECT_EQ(system_->WindowTile(9, 9), system_->Tile(0, 0));
  // The flags are swapped, not just cleared, so each is shown to hold the window by itself; it
  // moves only once both are false.
  paused = false;
  stalled = true;
  ViewFrom(400, 200);
  EXPECT_EQ(system_->WindowTile(9, 9), system_->Tile(0, 0));
  stalled = false;
  ViewFrom(400, 200);
  EXPECT_EQ(system_->WindowTile(9, 9), system_->Tile(2, 1));
}

TEST_F(Land, ATilesSphereIsTheWholeDiagonalOfItsBox) {
  Load(SmallLand(2, 1, [](float x, float) { return 0.5f * x; }));
  const LandTile* second = system_->Tile(1, 0);
  // x 180..360, y 90..180, z 0..180.
  EXPECT_FLOAT_EQ(second->centre[0], 270.0f);
  EXPECT_FLOAT_EQ(second->centre[1], 135.0f);
  EXPECT_FLOAT_EQ(second->centre[2], 90.0f);
  // sqrt(32400 + 8100 + 32400) = 270, twice the 135 from the centre to a corner, so the sphere
  // reaches well beyond the box.
  EXPECT_FLOAT_EQ(second->radius, std::sqrt(180.0f * 180.0f + 90.0f * 90.0f + 180.0f * 180.0f));
}

TEST_F(Land, ASegmentInsideOneTileHitsTheGroundThere) {
  Load(SmallLand(2, 2, [](float x, float z) { return 0.1f * x + 0.05f * z; }));
  // The point lies off the sample lines and off the cell's diagonal, so exactly one triangle is
  // hit; on a shared edge or corner several could report it. The ground there is 25.3 + 15.2 =
  // 40.5.
  const RwV3d from{253, 100, 304}, to{253, -50, 304};
  EXPECT_TRUE(Collideable::FindAgainstLineAll(from, to, kCollideTerrain));
  ASSERT_EQ(CollisionHitCount, 1);
  // The tag is the address of the Collideable part, which can differ from that of the whole
  // object, hence the cast.
  EXPECT_EQ(CollisionHitList[0].tag, static_cast<const Collideable*>(system_));
  EXPECT_NEAR(CollisionHitList[0].y, 0.1f * 253 + 0.05f * 304, 1e-3f);
  EXPECT_TRUE(system_->HitsLine(from, to));
  // The ground at this point is 25 + 15 = 40, so a segment ending at y 50 stops 10 above it.
  EXPECT_FALSE(system_->HitsLine({250, 100, 300}, {250, 50, 300}));
  EXPECT_FALSE(Collideable::FindAgainstLineAll({250, 100, 300}, {250, 50, 300}, kCollideTerrain));
  // Other kinds of object do not ask the ground.
  EXPECT_FALSE(Collideable::FindAgainstLineAll(from, to, kCollideClump));
}

TEST_F(Land, ASegmentAcrossTilesReportsTheFirstTileInStorageOrder) {
  Load(SmallLand(3, 1, Humps));
  // Level at y 5 (between sample rows), travelling from the far hump (tile 2) to the near one (tile 0).
  const RwV3d from{520, 5, 93}, to{10, 5, 93};
  ASSERT_TRUE(Collideable::FindAgainstLineAll(from, to, kCollideTerrain));
  // The segment meets the ridge in tile 2 first, but the search goes through tiles in storage
  // order and stops at the first one with hits, so only tile 0's two flanks are listed.
  ASSERT_EQ(CollisionHitCount, 2);  // both flanks of the first hump
  EXPECT_LT(CollisionHitList[0].x, 180.0f);
  EXPECT_LT(CollisionHitList[1].x, 180.0f);
  EXPECT_TRUE(system_->HitsLine(from, to));
  // Only over tile 2 the far hump is the one met.
  ASSERT_TRUE(Collideable::FindAgainstLineAll({520, 5, 93}, {370, 5, 93}, kCollideTerrain));
  EXPECT_GT(CollisionHitList[0].x, 360.0f);
}

TEST_F(Land, BinnedQueriesFindWhatTestingEveryTriangleFinds) {
  Load(demodata::DemoLand());
  // A fixed seed repeats the same segments, so the number in a failure message can be looked up
  // again. The coordinates run past the 720-unit land on each side to include ends off the map.
  std::mt19937 random(1234);
  std::uniform_real_distribution<float> coordinate(-50.0f, 770.0f), height(-30.0f, 120.0f);
  int hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const RwV3d from{coordinate(random), height(random), coordinate(random)};
    RwV3d to{coordinate(random), height(random), coordinate(random)};
    // Every third segment is a drop that drifts by at most 0.006 in x; when i is also a multiple
    // of 7 it is exactly vertical.
    if (i % 3 == 0) to = RwV3d{from.x + 0.001f * (i % 7), -40.0f, from.z};  // near-vertical drops
    Collideable::FindAgainstLineAll(from, to, kCollideTerrain);
    // Copied out because the hit list is global and the next query overwrites it.
    const std::vector<CollisionHit> binned(CollisionHitList, CollisionHitList + CollisionHitCount);

    // Every tile in storage order, every triangle, no bins.
    std::vector<CollisionHit> everyTriangle;
    // Stops after the first tile with hits, the same rule the query follows.
    for (int k = 0; k < 16 && everyTriangle.empty(); ++k) {
      const LandTile& tile = system_->Tiles()[k];
      // The sphere is placed at y 0, not at the tile's own centre height. Both searches must pass
      // over the same tiles, or they could settle on different first tiles.
      const RwV3d centre{180.0f * (k % 4) + 90.0f, 0.0f, 180.0f * (k / 4) + 90.0f};
      if (!LineHitsSphere(from, to, centre, tile.radius)) continue;
      const float x0 = 180.0f * tile.column, z0 = 180.0f * tile.row;
      // The low border is left out and the high one included, so a point at x 180 belongs to tile
      // 0 and not to its neighbour as well.
      auto in = [&](const RwV3d& p) { return x0 < p.x && p.x <= x0 + 180 && z0 < p.z && p.z <= z0 + 180; };
      int found = in(from) + in(to);
      // The corners go round the tile, and (s + 1) % 4 closes the ring. Testing the edges finds a
      // segment that passes over the tile with both ends outside it.
      const RwV3d c[4] = {{x0, 0, z0}, {x0 + 180, 0, z0}, {x0 + 180, 0, z0 + 180}, {x0, 0, z0 + 180}};
      for (int s = 0; s < 4 && found < 2; ++s) {
        RwV3d p;
        found += IntersectSegments2D(c[s], c[(s + 1) % 4], from, to, &p);
      }
      if (found == 0) continue;
      const LandTileLevel& level = tile.levels[0];
      for (int t = 0; t < level.indexCount / 3; ++t) {
        const LandVertex* v[3] = {&level.vertices[level.indices[3 * t]], &level.vertices[level.indices[3 * t + 1]],
                                  &level.vertices[level.indices[3 * t + 2]]};
        RwV3d p;
        if (SegmentHitsTriangle(from, to, {v[0]->x, v[0]->y, v[0]->z}, {v[1]->x, v[1]->y, v[1]->z},
                                {v[2]->x, v[2]->y, v[2]->z}, &p)) {
          everyTriangle.push_back({system_, p.x, p.y, p.z});
        }
      }
    }
    ASSERT_EQ(binned.size(), everyTriangle.size()) << "segment " << i;
    for (size_t h = 0; h < binned.size(); ++h) {
      // Exact equality, not a tolerance: both ways must run the same arithmetic on the same
      // triangles and list the hits in the same order.
      ASSERT_EQ(binned[h].x, everyTriangle[h].x) << "segment " << i;
      ASSERT_EQ(binned[h].z, everyTriangle[h].z) << "segment " << i;
    }
    hits += !binned.empty();
  }
  // Two empty lists also compare equal, so without this the test could pass without ever meeting
  // the ground.
  EXPECT_GT(hits, 1000);  // the table met the ground often
}

class LandDrawing : public Land {
 protected:
  // A projection that sees x 0..360 and z 0..360 from above.
  void LookDown(float shiftX = 0.0f) {
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    D3DMATRIX projection{};
    projection._11 = 1.0f / 180.0f;
    projection._41 = -1.0f - shiftX / 180.0f;
    projection._31 = 1.0f / 180.0f;
    projection._42 = -1.0f;
    // Height supplies the depth: ground at y 0 lands at 0.25, and w stays 1, so nothing shrinks
    // with distance.
    projection._23 = 1.0f / 400.0f;
    projection._43 = 0.25f;
    projection._44 = 1.0f;
    IDirect3DDevice7* device = EnvLib_Device;
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
  }
};

TEST_F(LandDrawing, DrawsEachVisibleWindowTileWithItsTextureAndPutsTheStagesBack) {
  // A detail texture beside the world makes the terrain use texture stage 1.
  demodata::InstallDir here(dir_->path());
  // The file must be there before Load(). Mid-grey is close to neutral for ADDSIGNED, which adds
  // the two colours and subtracts a half.
  ASSERT_TRUE(demodata::WriteBmp(here, "detail.bmp", 8, 8, [](int32_t, int32_t) {
    return demodata::Rgb{128, 128, 128};
  }));
  demodata::LandData land = SmallLand(2, 2, Flat, 0, 2);
  // Tiles 0 and 2 keep entry 0, tile 1 takes entry 1 and tile 3 has no texture; the expected
  // surfaces below follow that order.
  land.tiles[1].textureEntry = 1;
  land.tiles[3].textureEntry = -1;
  Load(land);
  ASSERT_TRUE(system_->DetailTexture());
  ViewFrom(180, 180);
  LookDown();
  IDirect3DDevice7* device = EnvLib_Device;
  // These two values differ from what the pass sets, CLAMP and LINEAR, so reading them back
  // afterwards proves they were restored.
  device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  device->SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTFP_POINT);
  // Drops what was recorded so far, leaving the draws of this pass alone to be counted.
  Recorder().calls.clear();

  RenderPassBeforeWorld();
  const std::vector<const d3d::RecordedCall*> draws = Recorder().Draws();
  ASSERT_EQ(draws.size(), 4u);
  ManagedTexture* texture0 = system_->TextureStore()->GetTexture(0, 0);
  ManagedTexture* texture1 = system_->TextureStore()->GetTexture(1, 0);
  const IDirectDrawSurface7* expected[4] = {texture0->surface, texture1->surface, texture0->surface, nullptr};
  for (size_t k = 0; k < draws.size(); ++k) {
    const d3d::RecordedCall& d = *draws[k];
    EXPECT_EQ(d.primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(d.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3));
    // 19 * 19 vertices, and 18 * 18 cells of two triangles with three indices each: 1944.
    EXPECT_EQ(d.numVertices, 361u);
    EXPECT_EQ(d.numIndices, 1944u);
    EXPECT_EQ(d.textures[0], expected[k]) << k;
    EXPECT_EQ(d.stageStates[0][D3DTSS_ADDRESS], static_cast<DWORD>(D3DTADDRESS_CLAMP));
    EXPECT_EQ(d.stageStates[0][D3DTSS_TEXCOORDINDEX], 0u);
    EXPECT_EQ(d.stageStates[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_ADDSIGNED));
    EXPECT_EQ(d.stageStates[1][D3DTSS_COLORARG1], D3DTA_CURRENT);
    EXPECT_EQ(d.stageStates[1][D3DTSS_COLORARG2], D3DTA_TEXTURE);
    EXPECT_EQ(d.stageStates[1][D3DTSS_TEXCOORDINDEX], 1u);
    EXPECT_EQ(d.stageStates[1][D3DTSS_MIPFILTER], static_cast<DWORD>(D3DTFP_LINEAR));
    EXPECT_NE(d.textures[1], nullptr);
    EXPECT_EQ(d.material.diffuse.r, 1.0f);
    EXPECT_EQ(d.world._11, 1.0f);
    // Fog from the scene settings is on for the pass.
    EXPECT_EQ(d.renderStates[D3DRENDERSTATE_FOGENABLE], static_cast<DWORD>(TRUE));
  }
  // The first vertex of tile (1, 0) carries its texture coordinates.
  LandVertex first;
  std::memcpy(&first, draws[1]->vertices.data(), sizeof first);
  EXPECT_FLOAT_EQ(first.x, 180.0f);
  EXPECT_FLOAT_EQ(first.u, 0.0f);
  EXPECT_FLOAT_EQ(first.detailV, 0.0f);

  DWORD value = 0;
  device->GetTextureStageState(0, D3DTSS_ADDRESS, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTADDRESS_WRAP));
  device->GetTextureStageState(1, D3DTSS_MIPFILTER, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTFP_POINT));
  // Stage 1 has to end up disabled again, or the detail blend would carry over into whatever is
  // drawn next.
  device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_DISABLE));
}

TEST_F(LandDrawing, TilesOutsideTheViewAreNotDrawn) {
  Load(SmallLand(2, 2, Flat));
  ViewFrom(180, 180);
  // The shift moves everything 5000 / 180, about 27.8, to the left in a view that spans only -1 to
  // 1.
  LookDown(5000.0f);
  Recorder().calls.clear();
  RenderPassBeforeWorld();
  EXPECT_TRUE(Recorder().Draws().empty());
  for (int k = 0; k < 4; ++k) EXPECT_FALSE(system_->Tiles()[k].visible);
  // Without a detail texture stage 1 is left out.
  LookDown();
  RenderPassBeforeWorld();
  // No Update() ran in between, so the pass itself works out visibility anew. The first pass drew
  // nothing, so these four draws belong to the second.
  ASSERT_EQ(Recorder().Draws().size(), 4u);
  EXPECT_NE(Recorder().Draws()[0]->stageStates[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_ADDSIGNED));
}

}  // namespace
