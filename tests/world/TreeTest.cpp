// The trees: the trees chunk made into records with the kit generator's
// draws in their order, the grass scattered around its clusters within the
// 4,000 records and the map, the types the kind map cannot take, and every
// frame's culling, near fade, level of detail, sway, back-to-front draw list
// and drawing through the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interface/DirectInputClass.h"
#include "platform/kit/Random.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"
#include "world/DeferredAtomics.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/TreeFrameHooks.h"
#include "world/TreeModels.h"
#include "world/TreeSettings.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileStream.h"
#include "world/WorldTestSupport.h"

namespace {

using demodata::TreeEntryData;
using demodata::WorldFileWriter;
using world_testing::WorldTest;

constexpr float kGround = 5.0f;
constexpr int32_t kTreeCells = 144;  // two tiles of 72 cells: x and z up to 357.5 for the scatter
constexpr uint32_t kTreeSeed = 77;

float Level(float, float) { return kGround; }

// The kit generator replayed: r and raw draws in order.
class Replay {
 public:
  explicit Replay(uint32_t seed) { RpRandomSeed(seed); }
  float R() { return static_cast<float>(RpRandom() % 1000u) * 0.001f; }
  uint32_t Raw() { return RpRandom(); }
};

class Trees : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    tree_settings_testing::Reset();
    for (int32_t t = 0; t < kTreeKinds; ++t) TreeKindMap[t] = t;
    ASSERT_TRUE(StartEnvironment());
    WorldFileWriter w;
    demodata::WriteHeaderChunk(w, 1);
    demodata::WriteLandChunk(w, world_testing::SmallLand(2, 2, Level), demodata::LandTextureForm::kInline);
    demodata::ElementGridData grid;
    grid.width = grid.depth = kTreeCells;
    grid.cells.resize(static_cast<size_t>(kTreeCells) * kTreeCells);
    demodata::WriteElementGridChunk(w, grid);
    demodata::WriteEndChunk(w);
    ASSERT_TRUE(LoadEnvironment(WriteWorld("land.wld", w).c_str()));
  }
  void TearDown() override {
    FreeTreeModels();
    SetTreeFrameHooks({});
    ElementViewDistanceSq = 225.0f;
    GrassClipDistanceSq = 3600.0f;
    tree_settings_testing::Reset();
    WorldTest::TearDown();
  }

  // Reads a file holding only a trees chunk into the loaded world.
  bool ReadTrees(const std::vector<TreeEntryData>& entries) {
    WorldFileWriter w;
    demodata::WriteTreeChunk(w, entries);
    demodata::WriteEndChunk(w);
    WorldFileStream stream(WriteWorld("trees.wld", w).c_str(), "rb");
    WorldFileReader reader(&stream, EnvLib_SceneSettings);
    return reader.Parse();
  }
  static std::vector<const TreeRecord*> Records() {
    std::vector<const TreeRecord*> list;
    for (const TreeRecord* r = TreeListHead; r; r = r->next) list.push_back(r);
    return list;
  }
  static int32_t Count() { return static_cast<int32_t>(Records().size()); }
  // Trees of `type` on a lattice inside the map, `clusters` of them grass.
  static std::vector<TreeEntryData> Forest(int32_t n, int32_t clusters) {
    std::vector<TreeEntryData> entries;
    for (int32_t i = 0; i < n; ++i) {
      const bool grass = i < clusters;
      entries.push_back({20.0f + static_cast<float>(i % 60) * 5.0f, 20.0f + static_cast<float>(i / 60 % 60) * 5.0f,
                         grass ? 27 : 3, 1.0f});
    }
    return entries;
  }
  // One frame's update with the viewer at `viewer`.
  static void Frame(float x, float y, float z) {
    SetViewerPosition(x, y, z);
    UpdateTrees();
  }
};

// The records in the order the generator's draws make them: for each entry
// its scale, a heading unless it is kind 25, eight sway values unless it
// is above kind 24; then eight tufts around the grass cluster, each a kind,
// a heading, x, z and the height above the ground.
TEST_F(Trees, TheChunkMakesTheRecordsAFixedSeedGives) {
  TreeRandomHeading = true;
  TreeSwayRanges[3] = TreeSwayRange{0.5f, -0.7f, 0.7f, 0.3f, -0.4f, 0.4f};
  RpRandomSeed(kTreeSeed);
  ASSERT_TRUE(ReadTrees({{100, 50, 3, 9}, {200, 120, 25, 9}, {150, 150, 27, 9}}));
  ASSERT_TRUE(TreesPlaced);
  ASSERT_NE(TheTreeRenderer, nullptr);
  const uint32_t drawAfter = RpRandom();

  Replay g(kTreeSeed);
  struct Want {
    float x, y, z, scale, heading;
    int32_t kind;
    float sway[8];  // x sway, y sway, y speed, y min, y max, x speed, x min, x max
  };
  std::vector<Want> made;
  const TreeSwayRange& s = TreeSwayRanges[3];
  Want oak{100, kGround, 50, 1 + g.R() * 0.05f, g.R() * 360, 3, {}};
  oak.sway[0] = g.R() * 0.9f * s.xMax;
  oak.sway[1] = g.R() * 0.9f * s.yMax;
  oak.sway[2] = (g.R() * 0.2f + 0.9f) * s.yDelta;
  oak.sway[3] = (g.R() * 0.2f + 0.9f) * s.yMin;
  oak.sway[4] = (g.R() * 0.2f + 0.9f) * s.yMax;
  oak.sway[5] = (g.R() * 0.2f + 0.9f) * s.xDelta;
  oak.sway[6] = (g.R() * 0.2f + 0.9f) * s.xMin;
  oak.sway[7] = (g.R() * 0.2f + 0.9f) * s.xMax;
  made.push_back(oak);
  made.push_back(Want{200, kGround, 120, 1 + g.R() * 0.05f, 0, 25, {}});
  Want grass{150, kGround, 150, 1 + g.R() * 0.05f, 0, 27, {}};
  grass.heading = g.R() * 360;
  made.push_back(grass);
  const float corner[8][2] = {{2, 2}, {-2, 2}, {2, -2}, {-2, -2}, {6, 6}, {-6, 6}, {6, -6}, {-10, -10}};
  for (const auto& c : corner) {
    Want tuft{0, 0, 0, grass.scale, 0, 0, {}};
    tuft.kind = 26 + static_cast<int32_t>(g.Raw() % 4);
    tuft.heading = g.R() * 360;
    tuft.x = 150 + c[0] + (c[0] > 0 ? 2 : -2) * g.R();
    tuft.z = 150 + c[1] + (c[1] > 0 ? 2 : -2) * g.R();
    tuft.y = kGround + g.R() * 0.5f + 0.3f;
    made.push_back(tuft);
  }
  const uint32_t nextDraw = g.Raw();

  std::vector<const TreeRecord*> list = Records();
  ASSERT_EQ(list.size(), made.size());
  std::reverse(list.begin(), list.end());  // the newest is at the front
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(i);
    const TreeRecord& r = *list[i];
    const Want& w = made[i];
    EXPECT_EQ(r.kind, w.kind);
    EXPECT_FLOAT_EQ(r.position[0], w.x);
    EXPECT_FLOAT_EQ(r.position[1], w.y);
    EXPECT_FLOAT_EQ(r.position[2], w.z);
    EXPECT_FLOAT_EQ(r.scale, w.scale);
    EXPECT_FLOAT_EQ(r.heading, w.heading);
    const float sway[8] = {r.xSway, r.ySway, r.ySwaySpeed, r.yMin, r.yMax, r.xSwaySpeed, r.xMin, r.xMax};
    for (int32_t k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(sway[k], w.sway[k]) << k;
    EXPECT_EQ(r.levelOfDetail, 0);
    EXPECT_EQ(r.alpha, 1.0f);
    EXPECT_FALSE(r.visible);
    EXPECT_EQ(r.landTile, EnvLib_LandSystem->Tile(static_cast<int32_t>(w.x / 180), static_cast<int32_t>(w.z / 180)));
  }
  EXPECT_EQ(drawAfter, nextDraw);  // and no draw more
}

// Each cluster gets (4,000 - N) / clusters tufts, at most 8; a file of more
// than 4,000 trees gets none, but every one of its trees is made.
TEST_F(Trees, TheScatterKeepsTheTotalWithin4000) {
  struct Case {
    int32_t trees, clusters, records;
  };
  for (const Case& c : {Case{3990, 5, 4000}, Case{3000, 10, 3080}, Case{4100, 5, 4100}, Case{10, 0, 10}}) {
    SCOPED_TRACE(c.trees);
    ASSERT_TRUE(ReadTrees(Forest(c.trees, c.clusters)));
    EXPECT_EQ(Count(), c.records);
  }
}

// Trees past the 4,000th are made like the others, each with its ten draws
// (scale, heading, eight sway values), so what follows the chunk draws the
// same numbers on every machine; only the draw list stops at 4,000.
TEST_F(Trees, EveryTreeOfALargeChunkMakesItsDrawsAndOnlyTheDrawListIsCapped) {
  TreeRandomHeading = true;
  TreeSwayRanges[3] = TreeSwayRange{0.5f, -0.7f, 0.7f, 0.3f, -0.4f, 0.4f};
  constexpr int32_t kTrees = 4100;
  constexpr int32_t kDrawsPerTree = 10;
  RpRandomSeed(kTreeSeed);
  ASSERT_TRUE(ReadTrees(Forest(kTrees, 0)));
  const uint32_t drawAfter = RpRandom();
  Replay g(kTreeSeed);
  float lastScale = 0.0f;
  for (int32_t i = 0; i < kTrees; ++i) {
    lastScale = 1 + g.R() * 0.05f;
    for (int32_t k = 1; k < kDrawsPerTree; ++k) g.Raw();
  }
  EXPECT_EQ(drawAfter, g.Raw());
  ASSERT_EQ(Count(), kTrees);
  EXPECT_FLOAT_EQ(TreeListHead->scale, lastScale);  // the newest is the file's last

  Frame(0, kGround, 0);
  int32_t n = 0;
  while (n <= kMaxTrees && TreeDrawList[n]) ++n;
  EXPECT_EQ(n, kMaxTrees);
}

TEST_F(Trees, TypesOutsideTheKindMapAreType16AndClustersCountByType) {
  TreeKindMap[16] = 12;
  TreeKindMap[27] = 5;  // a cluster type drawn as a tree: no scatter
  ASSERT_TRUE(ReadTrees({{50, 50, -3, 1}, {60, 60, 40, 1}, {70, 70, 27, 1}}));
  const std::vector<const TreeRecord*> list = Records();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->kind, 5);
  EXPECT_EQ(list[1]->kind, 12);
  EXPECT_EQ(list[2]->kind, 12);
}

// Tufts within 2 units of the low edges, or past the element grid's last
// cell, are not made.
TEST_F(Trees, NoTuftFallsOffTheMap) {
  struct Case {
    float x, z;
    int32_t tufts;
  };
  const float last = (kTreeCells - 1) * 2.5f;
  for (const Case& c : {Case{3, 3, 2}, Case{last - 1.5f, last - 1.5f, 2}, Case{100, 100, 8}}) {
    SCOPED_TRACE(c.x);
    ASSERT_TRUE(ReadTrees({{c.x, c.z, 27, 1}}));
    EXPECT_EQ(Count(), 1 + c.tufts);
    for (const TreeRecord* r : Records()) {
      EXPECT_GE(r->position[0], 2.0f);
      EXPECT_LE(r->position[2], last);
    }
  }
}

TEST_F(Trees, AnEmptyChunkMakesARendererWithNothingToDraw) {
  ASSERT_TRUE(ReadTrees({}));
  EXPECT_TRUE(TreesPlaced);
  EXPECT_NE(TheTreeRenderer, nullptr);
  EXPECT_EQ(TreeListHead, nullptr);
  Frame(0, 0, 0);
  EXPECT_EQ(TreeDrawList[0], nullptr);
  UnloadEnvironment();
  EXPECT_FALSE(TreesPlaced);
  EXPECT_EQ(TheTreeRenderer, nullptr);
}

// Kind 10 fades in from 3 units (hidden nearer) to the near-fade distance
// 15 units; with the far fade of 75 units, near trees vanish and far ones
// keep their state. Grass goes beyond its clip distance, the distant shrubs
// beyond 60 units, and everything on a tile the land did not see.
TEST_F(Trees, VisibilityAndNearFade) {
  ASSERT_TRUE(ReadTrees({{100, 100, 10, 1}}));
  TreeRecord* tree = TreeListHead;
  struct Case {
    float fade, distance;
    bool visible;
    float alpha;
  };
  for (const Case& c : {Case{225, 2, false, 1.0f}, Case{225, 10, true, 100.0f / 225.0f}, Case{225, 20, true, 1.0f},
                        Case{225, 4, true, 16.0f / 225.0f}, Case{5625, 70, false, 16.0f / 225.0f},
                        Case{5625, 80, true, 16.0f / 225.0f}, Case{100, 9, true, 0.81f}}) {
    SCOPED_TRACE(c.distance);
    ElementViewDistanceSq = c.fade;
    Frame(100 + c.distance, kGround, 100);
    EXPECT_EQ(tree->visible, c.visible);
    EXPECT_FLOAT_EQ(tree->alpha, c.alpha);
  }
  ElementViewDistanceSq = 225;
  Frame(100, kGround, 100.5f);  // 0.5 units: D = 0.25, faded to the least
  EXPECT_FALSE(tree->visible);
  tree->landTile->visible = false;
  Frame(150, kGround, 100);
  EXPECT_FALSE(tree->visible);
  tree->landTile->visible = true;

  ASSERT_TRUE(ReadTrees({{100, 100, 25, 1}, {120, 100, 28, 1}}));
  for (const TreeRecord* r : Records()) {
    if (r->position[2] != 100) continue;  // a tuft scattered around the grass
    const bool shrub = r->kind == 25;
    Frame(r->position[0] + 59, kGround, 100);
    EXPECT_TRUE(r->visible) << r->kind;
    Frame(r->position[0] + 61, kGround, 100);
    EXPECT_EQ(r->visible, false) << r->kind;
    if (!shrub) {
      GrassClipDistanceSq = 150.0f * 150.0f;
      Frame(r->position[0] + 61, kGround, 100);
      EXPECT_TRUE(r->visible);
      GrassClipDistanceSq = 3600.0f;
    }
  }
}

TEST_F(Trees, LevelOfDetailFromTheFirstFourDistances) {
  const float limits[4] = {10, 20, 30, 40};
  for (int32_t i = 0; i < 4; ++i) TreeLodDistanceSq[i] = limits[i] * limits[i];
  ASSERT_TRUE(ReadTrees({{100, 100, 10, 1}, {200, 100, 30, 1}}));
  for (const TreeRecord* r : Records()) {
    if (r->position[2] != 100) continue;  // a tuft scattered around kind 30
    struct Case {
      float distance;
      int32_t level;
    };
    for (const Case& c : {Case{5, 4}, Case{15, 3}, Case{25, 2}, Case{35, 1}, Case{45, 0}}) {
      Frame(r->position[0], kGround, 100 + c.distance);
      EXPECT_EQ(r->levelOfDetail, c.level) << r->kind << " at " << c.distance;
    }
  }
}

// Every record sways, seen or not; in a battle of 67 ms turns a step adds
// exactly its speed, outside a battle half of it; the speed turns round
// past either limit.
TEST_F(Trees, TheSwayBouncesBetweenItsLimits) {
  ASSERT_TRUE(ReadTrees({{100, 100, 3, 1}}));
  TreeRecord* r = TreeListHead;
  r->ySway = 0.45f;
  r->ySwaySpeed = 0.2f;
  r->yMin = -0.5f;
  r->yMax = 0.5f;
  r->xSway = -0.45f;
  r->xSwaySpeed = -0.1f;
  r->xMin = -0.5f;
  r->xMax = 0.5f;
  TreeFrameHooks hooks;
  hooks.sessionPhase = [] { return 4; };
  hooks.turnLengthMs = [] { return 67; };
  SetTreeFrameHooks(hooks);
  r->landTile->visible = false;  // unseen trees sway too
  Frame(0, 0, 0);
  EXPECT_NEAR(r->ySway, 0.65f, 1e-6f);
  EXPECT_FLOAT_EQ(r->ySwaySpeed, -0.2f);
  EXPECT_NEAR(r->xSway, -0.55f, 1e-6f);
  EXPECT_FLOAT_EQ(r->xSwaySpeed, 0.1f);
  Frame(0, 0, 0);
  EXPECT_NEAR(r->ySway, 0.45f, 1e-6f);
  EXPECT_FLOAT_EQ(r->ySwaySpeed, -0.2f);
  hooks.sessionPhase = [] { return 2; };
  SetTreeFrameHooks(hooks);
  Frame(0, 0, 0);
  EXPECT_NEAR(r->ySway, 0.35f, 1e-6f);
  // The options' switch stops the update altogether.
  hooks.treesShown = [] { return false; };
  SetTreeFrameHooks(hooks);
  Frame(0, 0, 0);
  EXPECT_NEAR(r->ySway, 0.35f, 1e-6f);
}

TEST_F(Trees, TheDrawListRunsBackToFront) {
  std::vector<TreeEntryData> entries;
  for (int32_t i = 0; i < 30; ++i) entries.push_back({40.0f + 7.0f * static_cast<float>((i * 11) % 30), 100, 3, 1});
  entries.push_back({100, 300, 3, 1});  // on a tile the land did not see
  ASSERT_TRUE(ReadTrees(entries));
  TreeListHead->landTile->visible = false;
  Frame(0, kGround, 100);
  int32_t n = 0;
  for (; TreeDrawList[n]; ++n) {
    if (n > 0) {
      EXPECT_GE(TreeDrawList[n - 1]->distanceSquared, TreeDrawList[n]->distanceSquared);
    }
    EXPECT_TRUE(TreeDrawList[n]->visible);
  }
  EXPECT_EQ(n, 30);
}

// With the demo install's kind models: one draw per visible tree whose kind
// has a mesh at its level, in the draw list's order, with its own alpha and
// world matrix; the kind's texture set only when it changes; the device's
// states for the pass and after it.
TEST_F(Trees, TheTreesAreDrawnThroughTheDevice) {
  TreeKindNames[0] = String("oak_tree");
  TreeKindNames[1] = String("oak_b_tree");
  TreeKindNames[7] = String("fir_tree");
  {
    testing_support::ScopedCurrentDir inDemo(TAVO_DEMO_DIR);
    platform::ClearPathCache();
    SeeThroughSortEnabled = 0;
    ReloadTreeModels();
  }
  platform::ClearPathCache();
  ASSERT_NE(TreeKindSlots[0].meshes[0], nullptr);
  ASSERT_NE(TreeKindSlots[0].texture.Get(), nullptr);
  EXPECT_EQ(TreeKindSlots[1].texture.Get(), TreeKindSlots[0].texture.Get());  // 1 shares 0's
  ASSERT_TRUE(ReadTrees({{100, 100, 0, 1}, {110, 100, 1, 1}, {120, 100, 7, 1}, {130, 100, 9, 1}}));
  Frame(200, kGround, 100);
  Recorder().calls.clear();
  RenderTrees();
  const std::vector<const d3d::RecordedCall*> draws = Recorder().Draws();
  // Kind 9 has no models: three trees drawn, the farthest first.
  ASSERT_EQ(draws.size(), 3u);
  const float xs[3] = {100, 110, 120};
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const d3d::RecordedCall& d = *draws[static_cast<size_t>(i)];
    EXPECT_EQ(d.fvf, 0x112u);
    EXPECT_EQ(d.primitive, D3DPT_TRIANGLELIST);
    EXPECT_FLOAT_EQ(d.world._41, xs[i]);
    EXPECT_FLOAT_EQ(d.world._42, kGround);
    EXPECT_FLOAT_EQ(d.material.diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(d.material.diffuse.r, 0.75f);
    EXPECT_EQ(d.renderStates[D3DRENDERSTATE_CULLMODE], D3DCULL_NONE);
    EXPECT_EQ(d.renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(d.renderStates[D3DRENDERSTATE_ALPHATESTENABLE], 1u);
    EXPECT_EQ(d.renderStates[D3DRENDERSTATE_ALPHAFUNC], D3DCMP_NOTEQUAL);
    EXPECT_EQ(d.stageStates[0][D3DTSS_MINFILTER], D3DTFN_POINT);
    EXPECT_EQ(d.stageStates[0][D3DTSS_ALPHAARG1], D3DTA_CURRENT);
  }
  EXPECT_EQ(draws[0]->textures[0], draws[1]->textures[0]);
  EXPECT_NE(draws[1]->textures[0], draws[2]->textures[0]);
  int32_t textureSets = 0;
  for (const d3d::RecordedCall& c : Recorder().calls) {
    textureSets += c.kind == d3d::RecordedCall::Kind::kState && c.state == d3d::StateKind::kTexture && c.a == 0;
  }
  EXPECT_EQ(textureSets, 2);
  IDirect3DDevice7* device = EnvLib_Device;
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_ALPHABLENDENABLE), 0u);
  EXPECT_EQ(device->stageState(0, D3DTSS_ALPHAARG2), D3DTA_TEXTURE);
  EXPECT_EQ(device->stageState(0, D3DTSS_MAGFILTER), static_cast<DWORD>(D3DTFG_LINEAR));
  EXPECT_EQ(device->world()._41, 0.0f);

  // Faded near trees draw with their alpha; switched off, nothing is drawn.
  Frame(100, kGround, 110);
  Recorder().calls.clear();
  RenderTrees();
  ASSERT_FALSE(Recorder().Draws().empty());
  EXPECT_FLOAT_EQ(Recorder().Draws().back()->material.diffuse.a, 100.0f / 225.0f);
  TreeFrameHooks hidden;
  hidden.treesShown = [] { return false; };
  SetTreeFrameHooks(hidden);
  Recorder().calls.clear();
  RenderTrees();
  EXPECT_TRUE(Recorder().Draws().empty());
}

TEST_F(Trees, ChunksTheReaderRefuses) {
  struct Case {
    const char* what;
    std::vector<uint8_t> body;
    const char* says;
  };
  auto body = [](std::initializer_list<int32_t> words) {
    std::vector<uint8_t> b;
    for (int32_t w : words) {
      for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * k)));
    }
    return b;
  };
  const int32_t nan = 0x7FC00000;
  for (const Case& c : {Case{"negative count", body({-1}), "Refused a tree count of -1"},
                        Case{"count past the file", body({5, 0, 0, 3, 0}), "Refused a tree count of 5"},
                        Case{"position not a number", body({1, nan, 0, 3, 0, 0}), "position is not finite"}}) {
    SCOPED_TRACE(c.what);
    WorldFileWriter w;
    w.Int32(kChunkTrees);
    w.Int32(static_cast<int32_t>(c.body.size()));
    w.Raw(c.body.data(), c.body.size());
    demodata::WriteEndChunk(w);
    WorldFileStream stream(WriteWorld("bad.wld", w).c_str(), "rb");
    WorldFileReader reader(&stream, EnvLib_SceneSettings);
    EXPECT_FALSE(reader.Parse());
    EXPECT_TRUE(Logged(c.says));
  }
}

}  // namespace
