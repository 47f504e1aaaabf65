// Units and effects drawn on the demo battlefield through the kit's OpenGL
// back end: soldiers of both sides in several poses, a tank, tracers, a
// muzzle flash, explosions and smoke over the demo world's terrain. The
// frame is left under the build folder (pixel-tests/units_and_effects.png)
// for a person to look at; the test compares it with the bare terrain drawn
// first: units cover their places, fire glows and smoke hangs where its
// emitters are. A second frame shows the order markers of every kind laid on
// the same ground, a group's order display, the selection rectangle and the
// soldier marks (pixel-tests/order_markers_and_marks.png, and
// marks_show_all.png with the show-all key held).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "battle/GameDatabase.h"
#include "battle/SelectList.h"
#include "battle/scenario.h"
#include "core/AppBattleState.h"
#include "core/Updateable.h"
#include "interface/DirectInputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InputHooks.h"
#include "interface/Texture.h"
#include "platform/kit/ChunkTestHelpers.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Image.h"
#include "platform/kit/UserData.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "visuals/BattlefieldScene.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElementController.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SelectionRectangle.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/AtomicTextPlugin.h"
#include "world/CameraControllerClass.h"
#include "world/LandSystemClass.h"
#include "world/SceneSettingsClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// The battle stands on the demo world's open ground.
constexpr RwV3d kCentre{380.0f, 0.0f, 330.0f};

class BattlefieldPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    texture_testing::ResetManager();
    world_testing::ConnectEnvironmentDevice();
    harness_.attachMorePlugins = [] {
      RpHAnimPluginAttach();
      RpUserDataPluginAttach();
      AtomicTextPlugin::Attach();
    };
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    opened_ = true;
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    RwCameraSetFarClipPlane(harness_.camera(), 1200.0f);
    EnvironmentSetup setup{true, harness_.camera(), harness_.world()};
    ASSERT_TRUE(InitEnvironmentSystem(&setup));
    ASSERT_TRUE(LoadEnvironment("models\\world\\Villers Fossard.wld"));
    RwImageSetPath("textures\\;textures\\effects\\;textures\\Models\\");
    GameLandSystem = EnvLib_LandSystem;
    GameElementMap = EnvLib_ElementMap;
    UpdatePass = 0;
    CreateEmptyGameTables();
    LoadGameDatabase();
  }
  void TearDown() override {
    if (!opened_) return;
    scene_.reset();
    FreeGameTables();
    GameLandSystem = nullptr;
    GameElementMap = nullptr;
    UnloadEnvironment();
    ShutdownEnvironmentSystem();
    EnvLib_Camera = nullptr;
    EnvLib_World = nullptr;
    SetViewerPosition(0, 0, 0);
    RwImageSetPath("");
    harness_.Close();
    texture_testing::ResetManager();
    world_testing::DisconnectEnvironmentDevice();
  }

  void Look() { LookFrom(Ground(-6.0f, 14.0f, -30.0f), Ground(0.0f, 1.0f, 14.0f)); }
  void LookFrom(const RwV3d& eye, const RwV3d& target) {
    eye_ = eye;
    target_ = target;
    harness_.LookAt(eye_, target_);
    SetViewerPosition(eye_.x, eye_.y, eye_.z);
    EnvLib_LandSystem->Update(0.035f);
  }
  static RwV3d Ground(float x, float lift, float z) {
    RwV3d p{kCentre.x + x, 0.0f, kCentre.z + z};
    PlaceOnGround(&p);
    p.y += lift;
    return p;
  }
  // One frame: the terrain, the kit's world, the passes around it.
  std::vector<Rgba> Frame() {
    const D3DCOLOR fog = EnvLib_SceneSettings->FogColour();
    const RwRGBA clear{static_cast<RwUInt8>(fog >> 16), static_cast<RwUInt8>(fog >> 8), static_cast<RwUInt8>(fog), 255};
    EXPECT_TRUE(harness_.BeginFrame(clear));
    if (scene_) {
      scene_->Draw(harness_.device());
    } else {
      RenderPassBeforeWorld();
      RpWorldRender(harness_.world());
      RenderPassAfterWorld();
    }
    harness_.EndFrame();
    EXPECT_TRUE(harness_.ReadBack());
    std::vector<Rgba> pixels;
    pixels.reserve(1024 * 768);
    for (int32_t y = 0; y < 768; ++y)
      for (int32_t x = 0; x < 1024; ++x) pixels.push_back(harness_.Pixel(x, y));
    return pixels;
  }
  // Where a world point lands on the screen (the camera's right is the
  // screen's left; its view window is 0.7 x 0.525 at distance 1).
  std::pair<int32_t, int32_t> Screen(const RwV3d& p) const {
    RwV3d at{target_.x - eye_.x, target_.y - eye_.y, target_.z - eye_.z};
    RwV3dNormalize(&at, &at);
    RwV3d up{0, 1, 0};
    RwV3d right;
    RwV3dCrossProduct(&right, &up, &at);
    RwV3dNormalize(&right, &right);
    RwV3dCrossProduct(&up, &at, &right);
    const RwV3d d{p.x - eye_.x, p.y - eye_.y, p.z - eye_.z};
    const float depth = RwV3dDotProduct(&d, &at);
    const float x = RwV3dDotProduct(&d, &right) / depth / 0.7f;
    const float y = RwV3dDotProduct(&d, &up) / depth / 0.525f;
    return {static_cast<int32_t>(512.0f - x * 512.0f), static_cast<int32_t>(384.0f - y * 384.0f)};
  }

  PixelHarness harness_;
  kittest::CapturedDiagnostics quiet_;
  testing_support::ScopedCurrentDir inDemo_{TAVO_DEMO_DIR};
  std::unique_ptr<scene::BattlefieldScene> scene_;
  RwV3d eye_{0, 0, 0};
  RwV3d target_{0, 0, 1};
  bool opened_ = false;
};

bool Differs(const Rgba& a, const Rgba& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
}
bool IsFiery(const Rgba& p) { return p.r > 200 && p.g > 90 && p.b < 150 && p.r > p.b + 80; }

TEST_F(BattlefieldPixels, SoldiersATankAndTheEffectsOnTheDemoWorld) {
  Look();
  const std::vector<Rgba> bare = Frame();
  scene_ = std::make_unique<scene::BattlefieldScene>(16, kCentre);
  for (int32_t i = 0; i < 20; ++i) scene_->Update(0.035f);
  // Fresh tracers for the ones that landed, drawn from their first step.
  scene_->KeepEffectsRunning();
  scene_->Update(0.035f);
  Look();
  const std::vector<Rgba> drawn = Frame();
  EXPECT_FALSE(harness_.WritePng("units_and_effects").empty());

  auto changed = [&](const RwV3d& at, int32_t reach) {
    const auto [cx, cy] = Screen(at);
    int32_t n = 0;
    for (int32_t y = std::max(0, cy - reach); y <= std::min(767, cy + reach); y += 2)
      for (int32_t x = std::max(0, cx - reach / 2); x <= std::min(1023, cx + reach / 2); x += 2)
        n += Differs(drawn[static_cast<size_t>(y) * 1024 + x], bare[static_cast<size_t>(y) * 1024 + x]) ? 1 : 0;
    return n;
  };
  for (soldier* s : scene_->Soldiers()) {
    if (s == scene_->Tank()) continue;
    const RwV3d& p = s->models[s->current_model]->GetPosition();
    EXPECT_GT(changed({p.x, p.y + 0.6f, p.z}, 20), 8) << "soldier " << s->index;
  }
  const RwV3d& tank = scene_->Tank()->models[scene_->Tank()->current_model]->GetPosition();
  EXPECT_GT(changed({tank.x, tank.y + 1.2f, tank.z}, 36), 80) << "the tank";
  // Tracers, the flash, explosions and the fire glow.
  int32_t fiery = 0;
  for (size_t i = 0; i < drawn.size(); i += 3) fiery += IsFiery(drawn[i]) && !IsFiery(bare[i]) ? 1 : 0;
  EXPECT_GT(fiery, 300);
  // The explosions left their craters on the demo world's ground (none
  // where they burst over water).
  EXPECT_GT(scene_->holes.Count(), 0);
  EXPECT_LE(scene_->holes.Count(), GrenadeExplosionController::kSlots);
  // Smoke hangs over its emitters.
  EXPECT_GT(changed(scene_->At(0.0f, 4.0f, 53.0f), 30), 40) << "the smoke";
}

// ---- Order markers and soldier marks ----

bool g_entryExists = true;

// The markers' and marks' controllers of a battle world, a battle holding
// the scene's soldiers (group 0 the player's side with the tank, group 1 the
// enemy), the first soldier picked and group 0 selected.
struct MarkedBattle {
  explicit MarkedBattle(scene::BattlefieldScene& scene) {
    TheMarkerElementController = &elements;
    TheMarkerFactory = &factory;
    TheSoldierMarkers = marks.get();
    TheOrderMarkers = &display;
    TheInputController = &input;
    current_scenario.AssignPointer(new scenario);
    scenario& battle = *GetCurrentScenario();
    soldier** link = &battle.soldier_list;
    for (soldier* s : scene.Soldiers()) {
      s->position = s->models[s->current_model]->GetPosition();
      s->facing = s->models[s->current_model]->GetHeading();
      s->shown = true;
      s->anim.mark_pick_a = s->index % 12;
      s->anim.mark_scale = 0.6f;
      s->anim.mark_pick_b = s->index % 6;
      *link = s;
      link = &s->next_in_battle;
    }
    battle.num_soldiers = static_cast<int32_t>(scene.Soldiers().size());
    battle.num_groups = 2;
    for (int32_t g = 0; g < 2; ++g) {
      RwV3d centre{0.0f, 0.0f, 0.0f};
      int32_t n = 0;
      for (soldier* s : scene.Soldiers()) {
        if (s->group != g || s == scene.Tank()) continue;
        centre = {centre.x + s->position.x, centre.y + s->position.y, centre.z + s->position.z};
        ++n;
      }
      group_table[g]->centre = {centre.x / n, centre.y / n, centre.z / n};
      group_table[g]->side = g;
    }
    input.SetPickedUnit(scene.Soldiers()[0]);
    PlayerSelection.Clear();
    PlayerSelection.Add(0);
    PlayerSelection.SetCurrentSoldier(scene.Soldiers()[2]->index);
    UnitSelectionHooks entry;
    entry.orderEntryControllerExists = [] { return g_entryExists; };
    SetUnitSelectionHooks(entry);
    App_BattleActive = true;
  }
  ~MarkedBattle() {
    TheSelectionRectangle.Hide();
    display.ReleaseMarkers();
    marks->ReleaseElements();
    held.clear();
    ShowAllOrderMarkers = 0;
    App_BattleActive = false;
    SetUnitSelectionHooks({});
    PlayerSelection.Clear();
    if (scenario* battle = GetCurrentScenario()) battle->soldier_list = nullptr;
    current_scenario.Release();
    TheInputController = nullptr;
    TheOrderMarkers = nullptr;
    TheSoldierMarkers = nullptr;
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
  }
  // A marker of the type from a to b, laid out and kept.
  Marker* Lay(int32_t type, const RwV3d& a, const RwV3d& b) {
    Marker* m = factory.CreateMarker(type);
    held.emplace_back(m);
    m->SetStart(a);
    m->SetEnd(b);
    m->Update(0.0f);
    return m;
  }

  MarkerElementController elements;
  MarkerFactory factory;
  std::unique_ptr<SoldierDataGraphicsController> marks = std::make_unique<SoldierDataGraphicsController>();
  OrderMarkersClass display;
  InputControllerClass input{nullptr};
  std::vector<ObjectRef> held;
};

TEST_F(BattlefieldPixels, OrderMarkersOfEveryKindAndTheSoldierMarks) {
  // The view of the battle camera at its usual height over the battle.
  const RwV3d eye = Ground(0.0f, 38.0f, -52.0f);
  const RwV3d target = Ground(0.0f, 0.0f, 22.0f);
  TheCamera.SetPosition(eye.x, eye.y, eye.z);
  scene_ = std::make_unique<scene::BattlefieldScene>(16, kCentre);
  scene_->smokes.ClearAll();
  scene_->explosions.ClearAll();
  LookFrom(eye, target);
  const std::vector<Rgba> units = Frame();

  MarkedBattle battle(*scene_);
  // Every marker kind on its own patch of ground: five to a row, rows
  // stepping away from the camera.
  std::vector<RwV3d> cells;
  for (int32_t type = 0; type < Marker::kTypeCount; ++type) {
    const RwV3d c =
        Ground(-28.0f + 14.0f * static_cast<float>(type % 5), 0.0f, 20.0f + 12.0f * static_cast<float>(type / 5));
    cells.push_back(c);
    // Lines run across the patch, a defend arc lies on it, and a reticle
    // or an arrow head sits on its middle.
    const bool arc = type >= 5 && type <= 7;
    const bool square = type == 9 || type >= 11;
    const float x = c.x - kCentre.x;
    const float z = c.z - kCentre.z;
    const RwV3d a = arc ? Ground(x, 0.0f, z - 5.0f) : Ground(x - 5.0f, 0.0f, z);
    const RwV3d b = arc ? Ground(x, 0.0f, z + 3.0f) : square ? c : Ground(x + 5.0f, 0.0f, z);
    // The smoke line of a soldier without a group runs grey to its end.
    soldier* shooter = scene_->Soldiers()[0];
    const int32_t group = shooter->group;
    if (type == 8) shooter->group = -1;
    ASSERT_NE(battle.Lay(type, a, b), nullptr) << type;
    shooter->group = group;
  }
  // A selection box dragged over the German soldiers.
  TheSelectionRectangle.SetFirstCorner(Ground(-14.0f, 0.0f, -4.0f));
  TheSelectionRectangle.Show();
  TheSelectionRectangle.SetSecondCorner(Ground(14.0f, 0.0f, -12.0f));
  TheSelectionRectangle.Update(0.0f);
  // The selected group assaults toward the right; a German has fallen.
  const RwV3d objective = Ground(24.0f, 0.0f, 4.0f);
  ASSERT_TRUE(group_table[0]->orders.AddMoveOrder(false, 0, 0, objective));
  soldier* fallen = scene_->Soldiers()[5];
  fallen->shown_condition = 3;

  LookFrom(eye, target);
  const std::vector<Rgba> marked = Frame();
  EXPECT_FALSE(harness_.WritePng("order_markers_and_marks").empty());
  ASSERT_EQ(TheOrderMarkers->MarkerCount(), 1) << "the selected group's arrow";
  EXPECT_EQ(TheOrderMarkers->MarkerAt(0)->GetType(), 11);

  auto changed = [&](const std::vector<Rgba>& before, const RwV3d& at, int32_t reach) {
    const auto [cx, cy] = Screen(at);
    int32_t n = 0;
    for (int32_t y = std::max(0, cy - reach); y <= std::min(767, cy + reach); ++y)
      for (int32_t x = std::max(0, cx - reach); x <= std::min(1023, cx + reach); ++x)
        n += Differs(marked[static_cast<size_t>(y) * 1024 + x], before[static_cast<size_t>(y) * 1024 + x]) ? 1 : 0;
    return n;
  };
  for (int32_t type = 0; type < Marker::kTypeCount; ++type)
    EXPECT_GT(changed(units, cells[static_cast<size_t>(type)], 12), 20) << "marker type " << type;
  EXPECT_GT(changed(units, objective, 10), 20) << "the group's assault arrow";
  EXPECT_GT(changed(units, Ground(-14.0f, 0.0f, -8.0f), 4), 4) << "the selection box's edge";
  // Group 0's nation marks float above its soldiers, the enemy's marks
  // above theirs, and the current soldier's pointer above him.
  for (soldier* s : scene_->Soldiers()) {
    if (s == scene_->Tank() || s == fallen) continue;
    EXPECT_GT(changed(units, RwV3d{s->position.x, s->position.y + 3.0f, s->position.z}, 9), 6)
        << "mark of " << s->index;
  }
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  ASSERT_NE(current, nullptr);
  EXPECT_GT(changed(units, RwV3d{current->position.x, current->position.y + 4.5f, current->position.z}, 6), 10)
      << "the pointer";

  // The show-all key: command areas flat under the own soldiers, the blue
  // line from the group to its objective, no pointer.
  ShowAllOrderMarkers = 1;
  for (soldier* s : scene_->Soldiers()) s->facts.words[7] = s->index == 2 ? 1 : 0;
  LookFrom(eye, target);
  const std::vector<Rgba> showAll = Frame();
  EXPECT_FALSE(harness_.WritePng("marks_show_all").empty());
  const RwV3d& g = group_table[0]->centre;
  const RwV3d halfway = Ground((g.x + objective.x) * 0.5f - kCentre.x, 0.0f, (g.z + objective.z) * 0.5f - kCentre.z);
  int32_t blue = 0;
  const auto [hx, hy] = Screen(halfway);
  for (int32_t y = hy - 6; y <= hy + 6; ++y)
    for (int32_t x = hx - 6; x <= hx + 6; ++x) {
      const Rgba& p = showAll[static_cast<size_t>(y) * 1024 + x];
      blue += p.b > p.r + 40 && p.b > p.g + 20 ? 1 : 0;
    }
  EXPECT_GT(blue, 6) << "the blue order line";
}

}  // namespace
