// The jump map's conversions for every rotation, the camera jump, the quarter
// turn, the dots' visibility and blink rules (and the enemy's dot under the
// fog of war), the victory flags by holder and the camera arrow's corners.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/JumpMap.h"
#include "interface/ScreenTestSupport.h"
#include "interface/TextureTestSupport.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "world/CameraControllerClass.h"
#include "world/GridFrame.h"

namespace {

int32_t g_rotation = 0;
bool g_showAll = false;

class JumpMap : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GridFrame;
    savedHooks_ = GetBattleScreenOptionHooks();
    GridFrame.extentX = 1000.0f;
    GridFrame.extentZ = 1000.0f;
    g_rotation = 0;
    g_showAll = false;
    BattleScreenOptionHooks hooks;
    hooks.mapRotation = [] { return g_rotation; };
    hooks.setMapRotation = [](int32_t r) { g_rotation = r; };
    hooks.playerSide = [] { return int32_t{0}; };
    hooks.showAllUnits = [] { return g_showAll; };
    SetBattleScreenOptionHooks(hooks);
    PlayerSelection.Clear();
  }
  void TearDown() override {
    for (int32_t i = 0; i < 4; ++i) group_table[i] = nullptr;
    PlayerSelection.Clear();
    Net_Session = nullptr;
    SetBattleScreenOptionHooks(savedHooks_);
    GridFrame = saved_;
  }
  full_group* AddGroup(int32_t index, int32_t side, float x, float z) {
    groups_.push_back(std::make_unique<full_group>());
    full_group* group = groups_.back().get();
    group->own_index = index;
    group->side = side;
    group->centre = RwV3d{x, 0.0f, z};
    group_table[index] = group;
    return group;
  }

  GridFrameRecord saved_;
  BattleScreenOptionHooks savedHooks_;
  std::vector<std::unique_ptr<full_group>> groups_;
};

TEST_F(JumpMap, AWorldPointLandsOnTheTurnedMapAndComesBack) {
  struct Case {
    int32_t rotation;
    int32_t x, y;
    int32_t angle;
  };
  // World (250, 750) on a 1000 x 1000 world.
  const Case cases[] = {{0, 884, 140, 0}, {1, 884, 50, 90}, {2, 974, 50, 180}, {3, 974, 140, 270}};
  for (const Case& c : cases) {
    g_rotation = c.rotation;
    RwV3d p{250.0f, 7.0f, 750.0f};
    JumpMapScreen::WorldToMap(&p);
    EXPECT_EQ(static_cast<int32_t>(p.x), c.x) << "rotation " << c.rotation;
    EXPECT_EQ(static_cast<int32_t>(p.z), c.y) << "rotation " << c.rotation;
    EXPECT_EQ(p.y, 7.0f);
    EXPECT_EQ(battlemap::PictureAngle(c.rotation, 33), c.angle);
    // Back again: without a land system the point lies at height 0.
    JumpMapScreen::MapToWorld(&p);
    EXPECT_NEAR(p.x, 250.0f, 0.01f) << "rotation " << c.rotation;
    EXPECT_NEAR(p.z, 750.0f, 0.01f) << "rotation " << c.rotation;
    EXPECT_EQ(p.y, 0.0f);
  }
  // Any other rotation leaves the point and the picture's angle as they were.
  RwV3d p{250.0f, 0.0f, 750.0f};
  battlemap::RotateMapPoint(&p, 4, 1000.0f, 1000.0f);
  EXPECT_EQ(p.x, 250.0f);
  EXPECT_EQ(p.z, 750.0f);
  EXPECT_EQ(battlemap::PictureAngle(-1, 33), 33);
}

TEST_F(JumpMap, AClickOnTheCentreJumpsOverTheWorldsCentreKeepingTheHeight) {
  for (int32_t rotation = 0; rotation < 4; ++rotation) {
    g_rotation = rotation;
    TheCamera.SetPosition(100.0f, 55.0f, 900.0f);
    TheCamera.FollowGroup(3, true);
    JumpMapScreen::JumpTo(929, 95);
    const RwV3d* p = TheCamera.GetPosition();
    EXPECT_NEAR(p->x, 500.0f, 0.01f) << "rotation " << rotation;
    EXPECT_NEAR(p->z, 500.0f, 0.01f) << "rotation " << rotation;
    // Without a land system the camera goes to height 0.
    EXPECT_EQ(p->y, 0.0f);
    EXPECT_EQ(TheCamera.GetControlStateType(), 0);
  }
}

TEST_F(JumpMap, DotsShowOwnEnemyAndSelectedGroupsByTheRules) {
  TQ_Net::Session session;
  Net_Session = &session;
  full_group* own = AddGroup(0, 0, 250.0f, 750.0f);
  full_group* selected = AddGroup(1, 0, 500.0f, 500.0f);
  full_group* enemy = AddGroup(2, 1, 0.0f, 0.0f);
  full_group* seenEnemy = AddGroup(3, 1, 1000.0f, 1000.0f);
  // The alerts as the game leaves them: an enemy group's soldiers keep no
  // seen-by-enemy state here, so its seen-by-enemy alert is on whether this
  // machine sees it or not; only its shown alert tells.
  enemy->seen_by_enemy_alert = kAlertOn;
  seenEnemy->seen_by_enemy_alert = kAlertOn;
  seenEnemy->shown_alert = kAlertOn;
  PlayerSelection.Add(1);
  JumpMapScreen map;
  using Dot = JumpMapScreen::Dot;
  auto colours = [&map] {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Dot& d : map.CollectDots()) out.emplace_back(d.group, d.colour);
    return out;
  };
  using V = std::vector<std::pair<int32_t, int32_t>>;

  session.phase = TQ_Net::kPhaseBattle;
  EXPECT_EQ(colours(), (V{{0, JumpMapScreen::kBlue}, {3, JumpMapScreen::kRed}, {1, JumpMapScreen::kYellow}}));
  const std::vector<Dot> dots = map.CollectDots();
  EXPECT_EQ(dots[0].x, 884);
  EXPECT_EQ(dots[0].y, 140);

  // No enemy during the deployment, even with every unit shown.
  g_showAll = true;
  session.phase = TQ_Net::kPhaseDeployment;
  EXPECT_EQ(colours(), (V{{0, JumpMapScreen::kBlue}, {1, JumpMapScreen::kYellow}}));
  session.phase = TQ_Net::kPhaseBattle;
  EXPECT_EQ(
      colours(),
      (V{{0, JumpMapScreen::kBlue}, {2, JumpMapScreen::kRed}, {3, JumpMapScreen::kRed}, {1, JumpMapScreen::kYellow}}));
  g_showAll = false;

  // Out of action: own and enemy dots go, the selected group's stays.
  own->state = 5;
  seenEnemy->state = 5;
  selected->state = 5;
  EXPECT_EQ(colours(), (V{{1, JumpMapScreen::kYellow}}));
  own->state = kGroupInAction;
  seenEnemy->state = kGroupInAction;

  // Under fire: own dots are hidden in the blink's on phase, every 360 ms.
  own->under_fire = true;
  selected->under_fire = true;
  enemy->under_fire = true;
  map.ResetForShow();
  map.Update(0.359f);
  EXPECT_EQ(colours(), (V{{0, JumpMapScreen::kBlue}, {3, JumpMapScreen::kRed}, {1, JumpMapScreen::kYellow}}));
  map.Update(0.001f);
  EXPECT_EQ(map.blinkOn, 1);
  EXPECT_EQ(colours(), (V{{3, JumpMapScreen::kRed}}));
  map.Update(0.360f);
  EXPECT_EQ(map.blinkOn, 0);
  EXPECT_EQ(colours().size(), 3u);
}

TEST_F(JumpMap, ARightClickTurnsBothMapsAQuarterOnwardsAndFourBringThemBack) {
  TheJumpMapScreen.Load();
  screen_test::InputRig input;
  g_rotation = 0;
  const int32_t expected[] = {1, 2, 3, 0};
  for (int32_t turn : expected) {
    input.MoveMouse(929, 95);
    TheJumpMapScreen.HandleInput(0.035f);
    input.SetButton(1, true);
    TheJumpMapScreen.HandleInput(0.035f);
    input.SetButton(1, false);
    TheJumpMapScreen.HandleInput(0.035f);
    EXPECT_EQ(g_rotation, turn);
  }
  TheJumpMapScreen.Unload();
}

TEST_F(JumpMap, TheArrowPointsFromTheCameraTurnedByTheYawAndRotation) {
  TheCamera.SetPosition(500.0f, 40.0f, 500.0f);
  TheCamera.SetOrientation(0.0f, 0.0f, 0.0f);
  ScreenVertex corners[4];
  JumpMapScreen::ArrowCorners(corners);
  // The texture's top-right corner on the camera's map point (929, 95); at
  // -45 degrees its lower-left corner lies straight below it.
  EXPECT_NEAR(corners[1].x, 929.0f, 1e-3f);
  EXPECT_NEAR(corners[1].y, 95.0f, 1e-3f);
  EXPECT_NEAR(corners[2].x, 929.0f, 1e-3f);
  EXPECT_NEAR(corners[2].y, 95.0f + 16.0f * std::sqrt(2.0f), 1e-3f);
  EXPECT_EQ(corners[2].u, 0.0f);
  EXPECT_EQ(corners[2].v, 1.0f);
  EXPECT_EQ(corners[0].rhw, 2.0f);
  // One quarter turn of the map turns the arrow clockwise by 90 degrees: the
  // lower-left corner now lies straight to the left.
  g_rotation = 1;
  JumpMapScreen::ArrowCorners(corners);
  EXPECT_NEAR(corners[2].x, corners[1].x - 16.0f * std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(corners[2].y, corners[1].y, 1e-3f);
}

}  // namespace

namespace {

// The enemy's dot on a demo battle under the fog of war as the game runs it.
class JumpMapFog : public battle_testing::DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    savedHooks_ = GetBattleScreenOptionHooks();
    SetBattleScreenOptionHooks(BattleScreenOptionHooks{});
    session_.phase = TQ_Net::kPhaseBattle;
    Net_Session = &session_;
    PlayerSelection.Clear();
  }
  void TearDown() override {
    PlayerSelection.Clear();
    Net_Session = nullptr;
    SetBattleScreenOptionHooks(savedHooks_);
    DemoBattle::TearDown();
  }
  static bool HasDot(const std::vector<JumpMapScreen::Dot>& dots, int32_t group) {
    for (const JumpMapScreen::Dot& d : dots) {
      if (d.group == group) return true;
    }
    return false;
  }
  BattleScreenOptionHooks savedHooks_;
  TQ_Net::Session session_;
};

TEST_F(JumpMapFog, AnEnemyGroupHasADotOnlyWhileThisMachineSeesIt) {
  full_group& own = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  full_group& enemy = AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 300.0f);
  Start();
  JumpMapScreen map;
  SeeGroup(own, false);
  SeeGroup(enemy, false);
  EXPECT_TRUE(HasDot(map.CollectDots(), own.own_index));
  EXPECT_FALSE(HasDot(map.CollectDots(), enemy.own_index));
  SeeGroup(enemy, true);
  EXPECT_TRUE(HasDot(map.CollectDots(), enemy.own_index));
  SeeGroup(enemy, false);
  EXPECT_FALSE(HasDot(map.CollectDots(), enemy.own_index));
}

// Each victory location shows its holder's flag (Allied, Axis, neutral)
// centred on its square's corner; any other holder shows none.
TEST_F(JumpMapFog, EachVictoryLocationShowsItsHoldersFlagAtItsSquaresCorner) {
  const GridFrameRecord savedFrame = GridFrame;
  GridFrame.extentX = 1000.0f;
  GridFrame.extentZ = 1000.0f;
  texture_test::RecordingScope scope;
  ASSERT_TRUE(TheMapManager->Init());
  ASSERT_TRUE(TheMapManager->SetSize(10, 10));
  TheJumpMapScreen.Load();
  struct Case {
    const char* what;
    int32_t holder, column, row;
    int32_t flag;  // -1 none
    int32_t x, y;  // the corner on the map
  };
  // The squares are 100 world units a side, the map 180 pixels for 1000
  // units from (839, 5): the corner of square (c, r) at
  // (839 + 18 c, 5 + 18 r).
  const Case cases[] = {
      {"Allied", 0, 2, 3, 0, 875, 59},
      {"Axis", 1, 5, 1, 1, 929, 23},
      {"neutral", 2, 7, 8, 2, 965, 149},
      {"no known holder", 3, 4, 4, -1, 0, 0},
  };
  const RECT untouched{-1, -1, -1, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheMapManager->SetVictoryLocation(c.column, c.row, c.holder, c.holder, 4);
    for (ObjectRef& picture : TheJumpMapScreen.flagPictures) {
      if (auto* flag = static_cast<TQ_Util::Bitmap*>(picture.Get())) flag->positionRect = untouched;
    }
    TheJumpMapScreen.Render();
    TheMapManager->ClearVictoryLocation(c.column, c.row);
    for (int32_t i = 0; i < 3; ++i) {
      const auto* flag = static_cast<const TQ_Util::Bitmap*>(TheJumpMapScreen.flagPictures[i].Get());
      if (!flag) {
        ADD_FAILURE() << "flag " << i << " has no picture";
        continue;
      }
      if (i != c.flag) {
        EXPECT_EQ(screen_test::RectText(flag->positionRect), screen_test::RectText(untouched)) << "flag " << i;
        continue;
      }
      const int32_t w = flag->sourceRect.right - flag->sourceRect.left;
      const int32_t h = flag->sourceRect.bottom - flag->sourceRect.top;
      EXPECT_GT(w, 3) << "the flag picture loads";
      const int32_t left = c.x - w / 2;
      const int32_t top = c.y - h / 2;
      EXPECT_EQ(screen_test::RectText(flag->positionRect), screen_test::RectText({left, top, left + w, top + h}));
    }
  }
  TheJumpMapScreen.Unload();
  TheMapManager->Shutdown();
  GridFrame = savedFrame;
}

// The camera arrow is drawn: its four corners as two triangles, the indices
// 0, 3, 2 and 0, 1, 3.
TEST_F(JumpMapFog, TheCameraArrowIsDrawnAsTwoTrianglesOverItsCorners) {
  texture_test::RecordingScope scope;
  TheJumpMapScreen.Load();
  TheCamera.SetPosition(500.0f, 40.0f, 500.0f);
  TheCamera.SetOrientation(0.5f, 0.0f, 0.0f);
  ScreenVertex corners[4];
  JumpMapScreen::ArrowCorners(corners);
  scope.recorder().calls.clear();
  TheJumpMapScreen.Render();
  const d3d::RecordedCall* arrow = nullptr;
  for (const d3d::RecordedCall* call : scope.recorder().Draws()) {
    if (call->vertices.size() == sizeof corners && std::memcmp(call->vertices.data(), corners, sizeof corners) == 0) {
      arrow = call;
    }
  }
  TheJumpMapScreen.Unload();
  ASSERT_NE(arrow, nullptr) << "no draw over the arrow's corners";
  EXPECT_EQ(arrow->primitive, D3DPT_TRIANGLELIST);
  EXPECT_EQ(arrow->indices, (std::vector<WORD>{0, 3, 2, 0, 1, 3}));
}

}  // namespace
