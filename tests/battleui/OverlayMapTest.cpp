// The overlay map: its conversions for the turned map, the icons' places and
// slots (numbered as the panel's group monitors), which enemy groups it
// shows under the fog of war and lets order entry pick, the flag of a
// victory location for each side, the swap with the jump map, and where an
// order clicked on the map goes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/InGamePanel.h"
#include "battleui/JumpMap.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OverlayMap.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/ScreenTestSupport.h"
#include "interface/TextureTestSupport.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElementController.h"
#include "world/GridFrame.h"

namespace {

using battle_testing::DemoBattle;

int32_t g_overlayRotation = 0;
bool g_overlayShowAll = false;
bool g_overlay = false;
bool g_jumpMap = true;

class OverlayMap : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    savedFrame_ = GridFrame;
    savedHooks_ = GetBattleScreenOptionHooks();
    GridFrame.extentX = 1000.0f;
    GridFrame.extentZ = 1000.0f;
    g_overlayRotation = 0;
    g_overlayShowAll = false;
    g_overlay = false;
    g_jumpMap = true;
    BattleScreenOptionHooks hooks;
    hooks.mapRotation = [] { return g_overlayRotation; };
    hooks.playerSide = [] { return int32_t{0}; };
    hooks.showAllUnits = [] { return g_overlayShowAll; };
    hooks.overlayMapShown = [] { return g_overlay; };
    hooks.setOverlayMapShown = [](bool shown) { g_overlay = shown; };
    hooks.jumpMapShown = [] { return g_jumpMap; };
    SetBattleScreenOptionHooks(hooks);
    session_ = std::make_unique<TQ_Net::Session>();
    session_->phase = TQ_Net::kPhaseBattle;
    Net_Session = session_.get();
    // This machine plays side 0.
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetPlayerSide(0, 0);
    ThePlayerManager->SetPlayerSide(1, 1);
  }
  void TearDown() override {
    ThePlayerManager->RemovePlayers();
    TheOverlayMapScreen.Unload();
    TheOverlayMapScreen.loaded = 0;
    Net_Session = nullptr;
    session_.reset();
    SetBattleScreenOptionHooks(savedHooks_);
    GridFrame = savedFrame_;
    DemoBattle::TearDown();
  }

  GridFrameRecord savedFrame_;
  BattleScreenOptionHooks savedHooks_;
  std::unique_ptr<TQ_Net::Session> session_;
};

TEST_F(OverlayMap, AWorldPointLandsOnTheTurnedMapAndComesBack) {
  RwV3d centre{500.0f, 3.0f, 500.0f};
  OverlayMapScreen::WorldToMap(&centre);
  EXPECT_FLOAT_EQ(centre.x, 511.5f);
  EXPECT_FLOAT_EQ(centre.z, 316.5f);
  EXPECT_EQ(centre.y, 3.0f);
  const RECT icon = OverlayMapScreen::IconRect(RwV3d{500.0f, 0.0f, 500.0f});
  EXPECT_EQ(icon.left, 492);
  EXPECT_EQ(icon.top, 301);
  EXPECT_EQ(icon.right, 530);
  EXPECT_EQ(icon.bottom, 332);

  // The map's corner is the world's origin unturned and its far corner
  // turned by half a turn; without a land system the ground lies at 0.
  struct Case {
    int32_t rotation;
    float x, z;
  };
  for (const Case& c : {Case{0, 0.0f, 0.0f}, Case{2, 1000.0f, 1000.0f}, Case{1, 0.0f, 1000.0f}}) {
    g_overlayRotation = c.rotation;
    RwV3d corner{245.0f, 9.0f, 50.0f};
    OverlayMapScreen::MapToWorld(&corner);
    EXPECT_NEAR(corner.x, c.x, 0.01f) << "rotation " << c.rotation;
    EXPECT_NEAR(corner.z, c.z, 0.01f) << "rotation " << c.rotation;
    EXPECT_EQ(corner.y, 0.0f);
  }
  for (int32_t rotation = 0; rotation < 4; ++rotation) {
    g_overlayRotation = rotation;
    RwV3d p{250.0f, 0.0f, 750.0f};
    OverlayMapScreen::WorldToMap(&p);
    OverlayMapScreen::MapToWorld(&p);
    EXPECT_NEAR(p.x, 250.0f, 0.01f) << "rotation " << rotation;
    EXPECT_NEAR(p.z, 750.0f, 0.01f) << "rotation " << rotation;
  }
}

TEST(OverlayMapFlags, ALocationTheOtherSideHoldsShowsAsNeutral) {
  using M = OverlayMapScreen;
  struct Case {
    int32_t holder, points, localSide, picture;
  };
  const Case cases[] = {
      {0, 2, 1, M::kNeutralMinor},
      {1, 2, 1, M::kAxisMinor},
      {0, 2, 0, M::kAlliedMinor},
      {1, 4, 0, M::kNeutralMajor},
      {0, 4, 0, M::kAlliedMajor},
      {1, 4, 1, M::kAxisMajor},
      {2, 4, 0, M::kNeutralMajor},
      {2, 2, 1, M::kNeutralMinor},
      {0, 3, 0, -1},
      {3, 4, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(M::FlagPicture(c.holder, c.points, c.localSide), c.picture)
        << c.holder << " " << c.points << " " << c.localSide;
  }
}

TEST_F(OverlayMap, EnemiesShowAfterTheDeploymentWhenSeenOrAlwaysWithEveryUnitShown) {
  full_group& enemy = AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 100.0f);
  Start();
  struct Case {
    int32_t phase;
    bool seen;  // spotted by this machine's side under the fog of war
    bool showAll;
    bool visible;
  };
  const Case cases[] = {
      {TQ_Net::kPhaseBattle, true, false, true},      {TQ_Net::kPhaseBattle, false, false, false},
      {TQ_Net::kPhaseDeployment, true, false, false}, {TQ_Net::kPhaseDeployment, false, true, true},
      {TQ_Net::kPhaseBattle, false, true, true},
  };
  for (const Case& c : cases) {
    session_->phase = c.phase;
    SeeGroup(enemy, c.seen);
    g_overlayShowAll = c.showAll;
    EXPECT_EQ(OverlayMapScreen::EnemyVisible(enemy), c.visible) << c.phase << " " << c.seen << " " << c.showAll;
  }
}

TEST_F(OverlayMap, IconsFillTwentySlotsASideInTableOrderAndPickOnlyVisibleEnemies) {
  for (int32_t i = 0; i < 21; ++i) AddGroup(battle_testing::kUsRifleSquad, 0, 40.0f * i, 100.0f);
  full_group& enemy = AddGroup(battle_testing::kGeGrenadierSquad, 1, 500.0f, 500.0f);
  Start();
  TheOverlayMapScreen.Load();
  for (int32_t i = 0; i < OverlayMapScreen::kSlots; ++i) {
    EXPECT_EQ(TheOverlayMapScreen.own[i].group, i);
    ASSERT_NE(TheOverlayMapScreen.own[i].icon.Get(), nullptr);
  }
  EXPECT_EQ(TheOverlayMapScreen.enemy[0].group, enemy.own_index);
  EXPECT_EQ(TheOverlayMapScreen.enemy[1].group, -1);
  // Two frame controls and one icon for each group with a slot.
  EXPECT_EQ(TheOverlayMapScreen.gadgets.size(), 2u + 20u + 1u);

  // Placed while shown: the enemy's icon holds (511, 316) once it is seen.
  TheOverlayMapScreen.onStack = 1;
  SeeGroup(enemy, true);
  enemy.centre = RwV3d{500.0f, 0.0f, 500.0f};
  TheOverlayMapScreen.Update(0.0f);
  EXPECT_EQ(OverlayMapScreen::EnemyGroupAt(511, 316), &enemy);
  EXPECT_EQ(OverlayMapScreen::EnemyGroupAt(492, 301), &enemy);
  EXPECT_EQ(OverlayMapScreen::EnemyGroupAt(491, 301), nullptr);
  // Out of sight it cannot be picked, though its icon keeps its place.
  SeeGroup(enemy, false);
  TheOverlayMapScreen.Update(0.0f);
  EXPECT_EQ(OverlayMapScreen::EnemyGroupAt(511, 316), nullptr);
  TheOverlayMapScreen.onStack = 0;
  EXPECT_TRUE(OverlayMapScreen::IsOverMap(245, 583));
  EXPECT_FALSE(OverlayMapScreen::IsOverMap(244, 300));
}

// The frame and the map at their rectangles.
TEST_F(OverlayMap, TheFrameAndMapStandInPlace) {
  AddGroup(battle_testing::kGeGrenadierSquad, 1, 40.0f, 500.0f);
  Start();
  TheOverlayMapScreen.Load();
  screen_test::ExpectControlTable(TheOverlayMapScreen, {
                                                           {0, {{237, 42, 787, 592}}, {}, false, 0},
                                                           {1, {{245, 50, 778, 583}}, {}, true, 0},
                                                       });
}

// What a load of the overlay left in its slots: each enemy slot's group and
// each own slot's group (-1 empty), and the icons it made. The load runs in
// a child process: a group written past the slots would overwrite the
// screen's other fields and take the test program down before any check.
struct LoadedSlots {
  std::vector<int32_t> enemy;
  std::vector<int32_t> own;
  int32_t icons = -1;
  std::string end;  // how the child ended: "" when it reported
};

LoadedSlots LoadInAChild() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    TheOverlayMapScreen.Load();
    std::vector<int32_t> words;
    for (const OverlayMapScreen::Slot& slot : TheOverlayMapScreen.enemy) words.push_back(slot.group);
    for (const OverlayMapScreen::Slot& slot : TheOverlayMapScreen.own) words.push_back(slot.group);
    // Two frame controls, then the icons.
    words.push_back(static_cast<int32_t>(TheOverlayMapScreen.gadgets.size()) - 2);
    const auto bytes = static_cast<ssize_t>(words.size() * sizeof(int32_t));
    std::_Exit(write(pipeEnds[1], words.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::vector<int32_t> words;
  int32_t word = 0;
  while (read(pipeEnds[0], &word, sizeof word) == static_cast<ssize_t>(sizeof word)) words.push_back(word);
  close(pipeEnds[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  LoadedSlots slots;
  if (words.size() != 2 * OverlayMapScreen::kSlots + 1) {
    slots.end = WIFSIGNALED(status) ? "the load died of signal " + std::to_string(WTERMSIG(status))
                                    : "the load reported nothing";
    return slots;
  }
  slots.enemy.assign(words.begin(), words.begin() + OverlayMapScreen::kSlots);
  slots.own.assign(words.begin() + OverlayMapScreen::kSlots, words.end() - 1);
  slots.icons = words.back();
  return slots;
}

// Twenty enemy slots, filled in table order, and one enemy group more: it
// gets neither slot nor icon.
TEST_F(OverlayMap, TheEnemyHasTwentySlotsAndATwentyFirstGroupNone) {
  for (int32_t i = 0; i < 21; ++i) AddGroup(battle_testing::kGeGrenadierSquad, 1, 40.0f * i, 500.0f);
  Start();
  const LoadedSlots slots = LoadInAChild();
  EXPECT_EQ(slots.end, "");
  std::vector<int32_t> firstTwenty(OverlayMapScreen::kSlots);
  std::iota(firstTwenty.begin(), firstTwenty.end(), 0);
  EXPECT_EQ(slots.enemy, firstTwenty);
  EXPECT_EQ(slots.own, std::vector<int32_t>(OverlayMapScreen::kSlots, -1));
  EXPECT_EQ(slots.icons, 20);
}

// A victory location's flag is centred on its square: its picture's half
// width left and half height above the square's centre on the map.
TEST_F(OverlayMap, AVictoryFlagIsCentredOnItsSquare) {
  texture_test::RecordingScope scope;
  AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  ASSERT_TRUE(TheMapManager->Init());
  ASSERT_TRUE(TheMapManager->SetSize(10, 10));
  TheMapManager->SetVictoryLocation(3, 6, 0, 0, 4);
  TheOverlayMapScreen.Load();
  TheOverlayMapScreen.Render();
  const auto* flag =
      static_cast<const TQ_Util::Bitmap*>(TheOverlayMapScreen.flagPictures[OverlayMapScreen::kAlliedMajor].Get());
  ASSERT_NE(flag, nullptr);
  const int32_t w = flag->sourceRect.right - flag->sourceRect.left;
  const int32_t h = flag->sourceRect.bottom - flag->sourceRect.top;
  ASSERT_GT(w, 3) << "the flag picture loads";
  // The square's centre, world (350, 650) on the 1000 x 1000 world.
  RwV3d centre{350.0f, 0.0f, 650.0f};
  OverlayMapScreen::WorldToMap(&centre);
  const int32_t left = static_cast<int32_t>(centre.x) - w / 2;
  const int32_t top = static_cast<int32_t>(centre.z) - h / 2;
  EXPECT_EQ(screen_test::RectText(flag->positionRect), screen_test::RectText({left, top, left + w, top + h}));
  TheMapManager->Shutdown();
}

TEST_F(OverlayMap, TheOwnSlotsAreThePanelsGroupMonitorsOfThisMachinesSide) {
  // This machine plays the Axis, while the options' side still says 0.
  ThePlayerManager->SetPlayerSide(0, 1);
  ThePlayerManager->SetPlayerSide(1, 0);
  AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  const full_group& first = AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 300.0f);
  AddGroup(battle_testing::kUsRifleSquad, 0, 200.0f, 100.0f);
  const full_group& second = AddGroup(battle_testing::kGeMachineGunSquad, 1, 200.0f, 300.0f);
  Start();
  TheInGamePanel.Load();
  TheOverlayMapScreen.Load();
  EXPECT_EQ(TheOverlayMapScreen.own[0].group, first.own_index);
  EXPECT_EQ(TheOverlayMapScreen.own[1].group, second.own_index);
  for (int32_t slot = 0; slot < OverlayMapScreen::kSlots; ++slot) {
    EXPECT_EQ(TheOverlayMapScreen.own[slot].group, TheInGamePanel.GroupOfSlot(slot)) << slot;
  }
  TheInGamePanel.Unload();
}

TEST_F(OverlayMap, OpeningTheOverlayClosesTheJumpMapAndDropsTheOrderBeingPlaced) {
  full_group& own = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  InterfaceControllerClass stack;
  TheScreenStack = &stack;
  MarkerElementController markers;
  TheMarkerElementController = &markers;
  OrderEntryController entry;
  TheOrderEntryController = &entry;
  stack.Push(&TheJumpMapScreen);
  entry.SetMode(kOrderModeMarch, own.first_member);
  ASSERT_TRUE(entry.IsModeActive());

  OverlayMapScreen::ToggleOverlay();
  EXPECT_TRUE(g_overlay);
  EXPECT_FALSE(entry.IsModeActive());
  EXPECT_TRUE(OverlayMapScreen::IsShown());
  EXPECT_TRUE(TheJumpMapScreen.closeRequested);
  stack.Update(0.0f);
  EXPECT_FALSE(TheJumpMapScreen.onStack);

  // Closing it brings the jump map back only when its option is on.
  g_jumpMap = false;
  OverlayMapScreen::ToggleOverlay();
  stack.Update(0.0f);
  EXPECT_FALSE(OverlayMapScreen::IsShown());
  EXPECT_FALSE(TheJumpMapScreen.onStack);
  g_jumpMap = true;
  OverlayMapScreen::ToggleOverlay();
  OverlayMapScreen::ToggleOverlay();
  stack.Update(0.0f);
  EXPECT_FALSE(OverlayMapScreen::IsShown());
  EXPECT_TRUE(TheJumpMapScreen.onStack);

  stack.PopAll();
  TheJumpMapScreen.Unload();
  TheJumpMapScreen.loaded = 0;
  TheOrderEntryController = nullptr;
  TheMarkerElementController = nullptr;
  TheScreenStack = nullptr;
}

// The order entry over the shown map: an order clicked in the very frame the
// mouse reaches a point of the map goes to that point, not to where the chain
// ended in an earlier frame over the map.
TEST_F(OverlayMap, AnOrderClickedAsTheMouseReachesTheMapGoesToThePointUnderIt) {
  full_group& own = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  Battle().inspect_mode = 2;
  TheOverlayMapScreen.Load();
  TheOverlayMapScreen.onStack = 1;
  g_overlay = true;
  MarkerElementController markerElements;
  TheMarkerElementController = &markerElements;
  MarkerFactory markerFactory;
  TheMarkerFactory = &markerFactory;
  PlayerSelection.Clear();
  PlayerSelection.Add(own.own_index);
  TheDirectInput = new DirectInputClass(nullptr, nullptr);
  InputClass input;
  input.Create();
  TheInput = &input;
  {
    OrderEntryController entry;
    ASSERT_TRUE(entry.SetMode(kOrderModeMarch, own.first_member));
    // A frame over one point of the map: the chain ends there.
    TheDirectInput->cursorX = 300;
    TheDirectInput->cursorY = 100;
    EXPECT_FALSE(entry.Update(0.1f));
    // The mouse leaves the map and comes back over another point; the
    // button goes down in that same frame.
    TheDirectInput->cursorX = 600;
    TheDirectInput->cursorY = 400;
    input.GetMouseButtonState()->Press(0);
    EXPECT_TRUE(entry.Update(0.1f));
    ASSERT_EQ(session_->Queue(TQ_Net::kPhaseBattle).Count(), 1);
    const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(session_->Queue(TQ_Net::kPhaseBattle).At(0));
    ASSERT_NE(move, nullptr);
    RwV3d under{600.0f, 0.0f, 400.0f};
    OverlayMapScreen::MapToWorld(&under);
    RwV3d earlier{300.0f, 0.0f, 100.0f};
    OverlayMapScreen::MapToWorld(&earlier);
    ASSERT_GT(std::fabs(under.x - earlier.x) + std::fabs(under.z - earlier.z), 100.0f);
    EXPECT_NEAR(move->point.x, under.x, 0.01f);
    EXPECT_NEAR(move->point.z, under.z, 0.01f);
  }
  TheInput = nullptr;
  delete TheDirectInput;
  TheDirectInput = nullptr;
  PlayerSelection.Clear();
  TheMarkerFactory = nullptr;
  TheMarkerElementController = nullptr;
  TheOverlayMapScreen.onStack = 0;
}

}  // namespace
