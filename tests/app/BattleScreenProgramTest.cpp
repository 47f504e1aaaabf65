// A battle played in the program started in this process on the OpenGL back
// end (offscreen), by input scripts as a player plays it: the demo battle
// starts on the battle screen with its briefing; the player closes the
// briefing, selects a group with '[' and a click on one of its soldiers,
// presses X and clicks the ground: the march order goes to the session and
// on its turn sends the group's teams there. Then an attack order on an
// enemy group in view, a pause and its end, and a surrender that ends the
// battle in defeat. Orders are given from the orders menu too, and on the
// overlay map. The frames are left as PNGs under the build directory (a
// frame the back end cannot read back is left out, with a note).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/TestBattle.h"
#include "battle/BattleStart.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattlePopUps.h"
#include "battleui/ChatPanel.h"
#include "battleui/GameMessagePanel.h"
#include "battleui/InGamePanel.h"
#include "battleui/InGameScreen.h"
#include "battleui/JumpMap.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "battleui/OverlayMap.h"
#include "core/AppBattleState.h"
#include "core/ObjectStream.h"
#include "gamesystem/Campaign.h"
#include "interface/Console.h"
#include "interface/CurrentScreenId.h"
#include "interface/Gadget.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "net/Chat.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Raster.h"
#include "screens/DebriefingScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/RosterScreen.h"
#include "screens/VictoryVideoScreen.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElement.h"
#include "world/CameraControllerClass.h"
#include "world/GridFrame.h"

namespace {

constexpr const char* kDemoBattle = "game\\battles\\Demo Scenario One.btl";

class BattleScreenProgram : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
    setenv("TAVO_START_BATTLE", kDemoBattle, 1);
  }
  void TearDown() override {
    unsetenv("TAVO_START_BATTLE");
    // The debriefing keeps the ended battle for its roster; the game's
    // shutdown, which these tests do not run, would end it.
    if (App_BattleActive) EndBattle();
    AppTest::TearDown();
  }

  // Starts the game and the battle; false (the test skipped) without GL.
  bool StartBattle() {
    if (GameInit() != 1) return false;
    EXPECT_TRUE(EnterBattleFromTestHook());
    SetClockMs(1000);
    RunLoopPass();
    // The first frames: the session starts the battle on its second frame,
    // and the computer player, set up then, posts the fade-in; the screen
    // takes no input until it has faded in.
    for (int step = 0; step < 60 && TheInGameScreen.IsFading(); ++step) LoopStep();
    EXPECT_FALSE(TheInGameScreen.IsFading()) << "the battle screen has not faded in";
    return true;
  }

  // Plays `lines` (frame numbers from the next frame on) and runs `steps`.
  void Play(const std::string& lines, int steps) {
    const std::string path = dir_.path() + "/input.txt";
    std::ofstream(path) << lines;
    ASSERT_TRUE(platform::input::LoadInputScript(path));
    LoopSteps(steps);
  }
  static std::string Click(int frame, int32_t x, int32_t y, int button = 0) {
    const std::string b = std::to_string(button);
    return std::to_string(frame) + " cursor " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " button " + b + " down\n" + std::to_string(frame + 3) + " button " + b +
           " up\n";
  }
  static std::string Key(int frame, int code) {
    return std::to_string(frame) + " key " + std::to_string(code) + " down\n" + std::to_string(frame + 2) + " key " +
           std::to_string(code) + " up\n";
  }

  // A pixel over a soldier of the side (a grid search of the screen), of a
  // group other than `notGroup` when one is given.
  static bool FindGroupPixel(int32_t side, int32_t* x, int32_t* y, const full_group** found, int32_t notGroup = -1) {
    for (int32_t py = 40; py < 600; py += 6) {
      for (int32_t px = 100; px < 1000; px += 6) {
        const full_group* group = PickGroupByRay(px, py);
        if (group && group->side == side && group->own_index != notGroup) {
          *x = px;
          *y = py;
          *found = group;
          return true;
        }
      }
    }
    return false;
  }

  // A pixel over the ground 20 to 150 units from `from`, above the panel.
  static bool FindGroundPixel(const RwV3d& from, int32_t* x, int32_t* y, RwV3d* point) {
    for (int32_t py = 200; py < InGamePanel::kTop; py += 10) {
      for (int32_t px = 100; px < 1000; px += 10) {
        if (!PickGroundPointByRay(point, px, py)) continue;
        const float d = GroundDistance(*point, from);
        if (d > 20.0f && d < 150.0f) {
          *x = px;
          *y = py;
          return true;
        }
      }
    }
    return false;
  }

  // A pixel over the ground with no soldier on it, above the panel.
  static bool FindBareGroundPixel(int32_t* x, int32_t* y) {
    RwV3d point{};
    for (int32_t py = 200; py < InGamePanel::kTop; py += 10) {
      for (int32_t px = 100; px < 1000; px += 10) {
        if (PickGroundPointByRay(&point, px, py) && !PickGroupByRay(px, py)) {
          *x = px;
          *y = py;
          return true;
        }
      }
    }
    return false;
  }

  // The group monitors whose highlighter shows.
  static std::vector<int32_t> HighlightedGroups() {
    std::vector<int32_t> groups;
    for (int32_t slot = 0; slot < unitmonitors::kGroupSlots; ++slot) {
      const TQ_UI::Gadget* highlighter = unitmonitors::PartOf(TheInGamePanel.GroupMonitor(slot).highlighter);
      if (highlighter && !highlighter->hidden) groups.push_back(TheInGamePanel.GroupOfSlot(slot));
    }
    return groups;
  }

  // Pixels above (x, y), where a soldier's pointer floats, that the second
  // frame has made bluer (redder) than the first: the pointer's added light.
  static int32_t PointerPixels(const pixel_testing::PixelHarness& first, const pixel_testing::PixelHarness& second,
                               int32_t x, int32_t y, bool blue) {
    int32_t count = 0;
    for (int32_t py = std::max(y - 160, 0); py < y - 6; ++py) {
      for (int32_t px = std::max(x - 70, 0); px < std::min(x + 70, pixel_testing::kWidth); ++px) {
        const pixel_testing::Rgba a = first.Pixel(px, py);
        const pixel_testing::Rgba b = second.Pixel(px, py);
        const int32_t gained = blue ? b.b - a.b : b.r - a.r;
        const int32_t other = std::max(b.g - a.g, blue ? b.r - a.r : b.b - a.b);
        if (gained > 60 && gained > other + 40) ++count;
      }
    }
    return count;
  }

  // A click on the overlay map's icon of a group of the player's that is not
  // selected: it selects that group and opens the orders menu beside the
  // icon. The icon's slot (-1 none) and its centre.
  int32_t ClickUnselectedGroupsIcon(int32_t* x, int32_t* y) {
    for (int32_t i = 0; i < OverlayMapScreen::kSlots; ++i) {
      const auto* icon = static_cast<const TQ_UI::Gadget*>(TheOverlayMapScreen.own[i].icon.Get());
      if (!icon || PlayerSelection.Contains(TheOverlayMapScreen.own[i].group)) continue;
      *x = (icon->rect.left + icon->rect.right) / 2;
      *y = (icon->rect.top + icon->rect.bottom) / 2;
      Play(Click(1, *x, *y), 6);
      return i;
    }
    return -1;
  }

  void WriteFrame(const char* name) {
    pixel_testing::PixelHarness frame;
    ASSERT_TRUE(frame.ReadBack()) << "frame " << name << " not read back";
    const std::string png = frame.WritePng(name);
    EXPECT_FALSE(png.empty());
    std::printf("frame written to %s\n", png.c_str());
  }

  void CloseBriefing() {
    ASSERT_TRUE(TheInGameBriefingScreen.onStack);
    Play(Click(1, 694, 486), 12);
    EXPECT_FALSE(TheInGameBriefingScreen.onStack);
  }

  // Esc and the surrender button: the battle screen leaves with the battle.
  void SurrenderAndLeave() {
    Play(Key(1, 1), 4);
    ASSERT_TRUE(TheSurrenderPopUpScreen.onStack);
    Play(Click(1, 567, 362), 4);
    LoopSteps(45);
    EXPECT_FALSE(TheInGameScreen.onStack);
  }

  // The newest order of the session's replay list (every order this
  // machine issued), null none.
  static const TQ_Net::Order* LastIssuedOrder() {
    ObjectStream& list = Net_Session->ReplayList();
    if (list.GetCount() == 0) return nullptr;
    return dynamic_cast<const TQ_Net::Order*>(list.GetAt(static_cast<uint32_t>(list.GetCount() - 1)));
  }
  static float GroundDistance(const RwV3d& a, const RwV3d& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
  }

  testing_support::TempDir dir_;
};

// One battle from its start to its end (the program is started once per
// process: the tests share one battle).
TEST_F(BattleScreenProgram, ABattlePlayedWithMouseAndKeysFromItsStartToTheSurrender) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ASSERT_TRUE(TheInGameScreen.onStack);
  EXPECT_TRUE(TheInGameBriefingScreen.onStack);
  WriteFrame("battle-screen-briefing");
  CloseBriefing();

  // '[': the next group of the player's side is selected and the camera
  // follows it.
  Play(Key(1, 26), 30);
  ASSERT_NE(PlayerSelection.GetCurrentGroup(), nullptr);
  // Y: the camera stops following and stays where it is.
  Play(Key(1, 21), 4);
  WriteFrame("battle-screen-group-followed");
  int32_t x = 0;
  int32_t y = 0;
  const full_group* group = nullptr;
  ASSERT_TRUE(FindGroupPixel(ThePlayerManager->LocalSide(), &x, &y, &group));
  // A click on one of its soldiers selects the group under the mouse.
  Play(Click(1, x, y), 8);
  ASSERT_EQ(PlayerSelection.GetCurrentGroupIndex(), group->own_index);

  // X: march; the chain follows the mouse; a click on the ground below.
  WriteFrame("battle-screen-group-clicked");
  RwV3d target{};
  int32_t gx = 0;
  int32_t gy = 0;
  ASSERT_TRUE(FindGroundPixel(group->centre, &gx, &gy, &target));
  Play(Key(1, 45) + "4 cursor " + std::to_string(gx) + " " + std::to_string(gy) + "\n", 8);
  ASSERT_NE(TheOrderEntryController, nullptr);
  EXPECT_EQ(TheOrderEntryController->mode, kOrderModeMarch);
  EXPECT_GE(TheOrderEntryController->markerCount, 1);
  WriteFrame("battle-screen-order-line");
  const RwV3d before = group->centre;
  Play(Click(1, gx, gy), 3);
  EXPECT_FALSE(TheOrderEntryController->IsModeActive());
  const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(LastIssuedOrder());
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->kind, 1);
  EXPECT_EQ(move->phase_tag, TQ_Net::kPhaseBattle);
  EXPECT_EQ(move->selection.GetCurrentGroupIndex(), group->own_index);
  EXPECT_NEAR(move->point.x, target.x, 5.0f);
  EXPECT_NEAR(move->point.z, target.z, 5.0f);
  // The order runs on its turn: the group's teams are sent to the point.
  LoopSteps(40);
  EXPECT_LT(GroundDistance(group->destination, target), 5.0f);
  EXPECT_GT(GroundDistance(before, target), 5.0f);
  WriteFrame("battle-screen-order-given");

  // Comma: fire at an enemy group under the mouse, the camera placed once
  // behind an enemy group so that one is in view.
  const int32_t enemySide = 1 - ThePlayerManager->LocalSide();
  for (int32_t g = 0; g < kUnitTableSize; ++g) {
    const full_group* candidate = group_table[g];
    if (candidate && candidate->side == enemySide && candidate->first_member) {
      TheCamera.FollowGroup(g, false);
      break;
    }
  }
  LoopSteps(4);
  const full_group* enemy = nullptr;
  int32_t ex = 0;
  int32_t ey = 0;
  ASSERT_TRUE(FindGroupPixel(enemySide, &ex, &ey, &enemy)) << "an enemy group in view";
  ASSERT_FALSE(TheOrdersMenu.onStack);
  Play(Key(1, 51) + "4 cursor " + std::to_string(ex) + " " + std::to_string(ey) + "\n", 8);
  ASSERT_EQ(TheOrderEntryController->mode, kOrderModeFire);
  Play(Click(1, ex, ey), 3);
  const auto* attack = dynamic_cast<const TQ_Net::OrderAttackGroup*>(LastIssuedOrder());
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->target_group, enemy->own_index);
  EXPECT_EQ(attack->selection.GetCurrentGroupIndex(), group->own_index);

  // P pauses and P again resumes, each on the session's next frame.
  Play(Key(1, 25), 25);
  EXPECT_TRUE(Net_Session->paused);
  WriteFrame("battle-screen-paused");
  Play(Key(1, 25), 25);
  EXPECT_FALSE(Net_Session->paused);

  // Enter opens the chat line; of 41 characters typed it keeps the first
  // 40, and Enter sends them: the line runs on the session's next frame and
  // enters the chat log.
  Play(Key(1, 28), 4);
  ASSERT_TRUE(TheChatPanel.IsTyping());
  const std::string typed = "Moving up to the farm, cover me from there";
  ASSERT_EQ(typed.size(), 42u);
  const std::string kept = typed.substr(0, 40);
  Play("1 text " + typed.substr(0, 41) + "\n", 4);
  ASSERT_NE(TheChatPanel.ChatLine(), nullptr);
  EXPECT_EQ(std::string(TheChatPanel.ChatLine()->GetText().GetNarrow()), kept);
  WriteFrame("battle-screen-chat-line");
  Play(Key(1, 28), 25);
  EXPECT_FALSE(TheChatPanel.IsTyping());
  ASSERT_GE(GetChatLogCount(), 1);
  EXPECT_EQ(std::string(GetChatLogEntry(GetChatLogCount() - 1)->GetText().GetNarrow()), kept);
  WriteFrame("battle-screen-chat-sent");

  // F2, a console line and its Enter: the console runs the line, and no
  // chat line opens behind it to keep the battle screen's keys afterwards.
  Play(Key(1, 0x3C), 4);
  ASSERT_TRUE(ConsoleHasKeyboard());
  Play("1 text fps\n", 4);
  Play(Key(1, 28), 4);
  EXPECT_FALSE(TheChatPanel.IsTyping());
  Play(Key(1, 0x3C), 4);
  EXPECT_FALSE(ConsoleHasKeyboard());
  EXPECT_FALSE(TheChatPanel.IsTyping());

  // Esc: the surrender pop-up; its Esc cancels; Esc again and the
  // surrender button.
  Play(Key(1, 1), 4);
  ASSERT_TRUE(TheSurrenderPopUpScreen.onStack);
  EXPECT_EQ(TheInGameScreen.endDelay, 0.0f);
  Play(Key(1, 1), 4);
  EXPECT_FALSE(TheSurrenderPopUpScreen.onStack);
  EXPECT_FALSE(TheInGameScreen.battleOver);
  Play(Key(1, 1), 4);
  ASSERT_TRUE(TheSurrenderPopUpScreen.onStack);
  WriteFrame("battle-screen-surrender");
  Play(Click(1, 567, 362), 4);
  EXPECT_FALSE(TheSurrenderPopUpScreen.onStack);
  // The surrender runs on its turn: the local side is beaten and the battle
  // is over; the end handshake follows and the battle screen leaves at once.
  // An event queued after the session's frame was put together waits for
  // the next one: up to two frame intervals, a turn a step.
  const int64_t latest = 2 * Net_Session->frameInterval + 1;
  for (int64_t step = 0; step < latest && !TheInGameScreen.battleOver; ++step) LoopStep();
  ASSERT_NE(GetCurrentScenario(), nullptr);
  EXPECT_EQ(GetCurrentScenario()->defeated_side, ThePlayerManager->LocalSide());
  EXPECT_TRUE(TheInGameScreen.battleOver);
  LoopSteps(30);
  EXPECT_FALSE(TheInGameScreen.onStack);
  EXPECT_FALSE(App_WorldLoaded);
}

}  // namespace

namespace {

TEST_F(BattleScreenProgram, AClickOnTheJumpMapMovesTheCameraThere) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  ASSERT_TRUE(TheJumpMapScreen.onStack);
  WriteFrame("battle-screen-jump-map");
  // The map's centre is the world's centre whatever the rotation.
  Play(Click(1, 929, 95), 6);
  const RwV3d* camera = TheCamera.GetPosition();
  EXPECT_NEAR(camera->x, GridFrame.extentX / 2.0f, 6.0f);
  EXPECT_NEAR(camera->z, GridFrame.extentZ / 2.0f, 6.0f);
  WriteFrame("battle-screen-jump-map-centre");
  // Surrender: the battle screen leaves and lets go of the jump map's
  // pictures before the game shuts down.
  SurrenderAndLeave();
  EXPECT_FALSE(TheJumpMapScreen.loaded);
}

}  // namespace

namespace {

// The orders menu over the battlefield gives a caution order; then the
// overlay map opens in place of the jump map, a click on a group's icon
// selects it and opens the menu there, and a march order is placed with a
// click on the map.
TEST_F(BattleScreenProgram, OrdersFromTheOrdersMenuAndOnTheOverlayMap) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  Play(Key(1, 26), 30);
  const full_group* group = PlayerSelection.GetCurrentGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_NE(TheOrderEntryController, nullptr);

  // The panel opens the menu at the mouse when a unit is selected.
  Play("1 cursor 400 300\n", 3);
  ASSERT_TRUE(InGamePanel::OpenOrdersMenuAtMouse());
  LoopSteps(3);
  ASSERT_TRUE(TheOrdersMenu.onStack);
  EXPECT_EQ(TheOrdersMenu.menuX, 410);
  EXPECT_EQ(TheOrdersMenu.menuY, 290);
  WriteFrame("battle-screen-orders-menu");
  // The caution button: its mode is set on the frame after the release.
  Play(Click(1, 440, 290 + 2 + 30 + 7), 6);
  EXPECT_FALSE(TheOrdersMenu.onStack);
  ASSERT_EQ(TheOrderEntryController->mode, kOrderModeCaution);
  RwV3d target{};
  int32_t gx = 0;
  int32_t gy = 0;
  ASSERT_TRUE(FindGroundPixel(group->centre, &gx, &gy, &target));
  Play("1 cursor " + std::to_string(gx) + " " + std::to_string(gy) + "\n", 4);
  Play(Click(1, gx, gy), 3);
  const auto* caution = dynamic_cast<const TQ_Net::OrderMove*>(LastIssuedOrder());
  ASSERT_NE(caution, nullptr);
  EXPECT_EQ(caution->kind, 2);
  EXPECT_NEAR(caution->point.x, target.x, 5.0f);

  // The panel's map switch: the overlay in place of the jump map.
  ASSERT_TRUE(TheJumpMapScreen.onStack);
  OverlayMapScreen::ToggleOverlay();
  LoopSteps(4);
  ASSERT_TRUE(TheOverlayMapScreen.onStack);
  EXPECT_FALSE(TheJumpMapScreen.onStack);
  WriteFrame("battle-screen-overlay-map");
  // Every victory location of the battle is drawn with a flag.
  int32_t locations = 0;
  int32_t flagged = 0;
  for (const BKAI::CMapCell& cell : TheMapManager->CopyCells()) {
    if (cell.holder == -1) continue;
    ++locations;
    if (OverlayMapScreen::FlagPicture(cell.holder, cell.points, ThePlayerManager->LocalSide()) >= 0) ++flagged;
  }
  EXPECT_EQ(locations, CurrentCampaign()->GetVictoryLocationCount());
  EXPECT_EQ(flagged, locations);
  // The order markers drawn on the map take the overlay's pixels.
  RwV3d marked = group->centre;
  GetOverlayMapHooks().worldToMap(&marked);
  RwV3d expected = group->centre;
  OverlayMapScreen::WorldToMap(&expected);
  EXPECT_EQ(marked.x, expected.x);
  EXPECT_EQ(marked.z, expected.z);
  EXPECT_NE(marked.x, group->centre.x);

  // A click on the icon of another of the player's groups selects it and
  // opens the menu beside it.
  int32_t ix = 0;
  int32_t iy = 0;
  const int32_t slot = ClickUnselectedGroupsIcon(&ix, &iy);
  ASSERT_GE(slot, 0);
  const full_group* chosen = PlayerSelection.GetCurrentGroup();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->own_index, TheOverlayMapScreen.own[slot].group);
  ASSERT_TRUE(TheOrdersMenu.onStack);
  WriteFrame("battle-screen-overlay-orders-menu");

  // March, then a click on the map 80 pixels from the icon, towards the
  // map's middle.
  Play(Click(1, TheOrdersMenu.menuX + 30, TheOrdersMenu.menuY + 2 + 15 + 7), 6);
  ASSERT_EQ(TheOrderEntryController->mode, kOrderModeMarch);
  const int32_t mx = ix < 511 ? ix + 80 : ix - 80;
  const int32_t my = iy < 316 ? iy + 80 : iy - 80;
  Play("1 cursor " + std::to_string(mx) + " " + std::to_string(my) + "\n", 4);
  EXPECT_GE(TheOrderEntryController->markerCount, 1);
  WriteFrame("battle-screen-overlay-order-line");
  RwV3d onMap{static_cast<float>(mx), 0.0f, static_cast<float>(my)};
  OverlayMapScreen::MapToWorld(&onMap);
  const RwV3d before = chosen->centre;
  Play(Click(1, mx, my), 3);
  const auto* march = dynamic_cast<const TQ_Net::OrderMove*>(LastIssuedOrder());
  ASSERT_NE(march, nullptr);
  EXPECT_EQ(march->kind, 1);
  EXPECT_EQ(march->selection.GetCurrentGroupIndex(), chosen->own_index);
  EXPECT_NEAR(march->point.x, onMap.x, 1.0f);
  EXPECT_NEAR(march->point.z, onMap.z, 1.0f);
  // The order runs on its turn and reaches the group.
  LoopSteps(40);
  EXPECT_LT(GroundDistance(chosen->destination, onMap), 5.0f);
  EXPECT_GT(GroundDistance(before, onMap), 5.0f);
  WriteFrame("battle-screen-overlay-order-given");

  // Closed again: the jump map comes back.
  OverlayMapScreen::ToggleOverlay();
  LoopSteps(3);
  EXPECT_FALSE(TheOverlayMapScreen.onStack);
  EXPECT_TRUE(TheJumpMapScreen.onStack);
  SurrenderAndLeave();
  EXPECT_FALSE(TheOverlayMapScreen.loaded);
  EXPECT_FALSE(TheOrdersMenu.loaded);
}

// An order clicked on the overlay map in the very frame the mouse reaches
// the map goes to the point under the mouse, and the group marches there:
// not to the point the chain ended at when the mouse was last over the map.
TEST_F(BattleScreenProgram, AnOrderClickedAsTheMouseReachesTheOverlayMapGoesToThePointUnderIt) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  OverlayMapScreen::ToggleOverlay();
  LoopSteps(4);
  ASSERT_TRUE(TheOverlayMapScreen.onStack);
  ASSERT_NE(TheOrderEntryController, nullptr);

  // A click on the icon of a group of the player's not selected selects it
  // and opens the orders menu beside it; march.
  int32_t ix = 0;
  int32_t iy = 0;
  ASSERT_GE(ClickUnselectedGroupsIcon(&ix, &iy), 0);
  const full_group* group = PlayerSelection.GetCurrentGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_TRUE(TheOrdersMenu.onStack);
  Play(Click(1, TheOrdersMenu.menuX + 30, TheOrdersMenu.menuY + 2 + 15 + 7), 6);
  ASSERT_EQ(TheOrderEntryController->mode, kOrderModeMarch);

  // Two points of the map clear of every icon, far apart: the chain is
  // stretched to the first; the mouse leaves the map and comes back over
  // the second with the button going down in that same frame.
  const auto onIcon = [](int32_t x, int32_t y) {
    for (const OverlayMapScreen::Slot* slots : {TheOverlayMapScreen.own, TheOverlayMapScreen.enemy}) {
      for (int32_t i = 0; i < OverlayMapScreen::kSlots; ++i) {
        const auto* g = static_cast<const TQ_UI::Gadget*>(slots[i].icon.Get());
        if (g && x >= g->rect.left - 10 && x <= g->rect.right + 10 && y >= g->rect.top - 10 &&
            y <= g->rect.bottom + 10) {
          return true;
        }
      }
    }
    return false;
  };
  const auto clearPixel = [&](int32_t fromX, int32_t fromY, int32_t stepX, int32_t stepY, int32_t* x, int32_t* y) {
    for (int32_t i = 0; i < 40; ++i) {
      const int32_t px = fromX + i * stepX;
      const int32_t py = fromY + i * stepY;
      if (OverlayMapScreen::IsOverMap(px, py) && !onIcon(px, py)) {
        *x = px;
        *y = py;
        return true;
      }
    }
    return false;
  };
  constexpr int32_t kMapLeft = OverlayMapScreen::kLeft;
  constexpr int32_t kMapTop = OverlayMapScreen::kTop;
  constexpr int32_t kMapSize = OverlayMapScreen::kSize;
  int32_t ax = 0, ay = 0, bx = 0, by = 0;
  ASSERT_TRUE(clearPixel(kMapLeft + 60, kMapTop + 60, 7, 5, &ax, &ay));
  ASSERT_TRUE(clearPixel(kMapLeft + kMapSize - 60, kMapTop + kMapSize - 60, -7, -5, &bx, &by));
  Play("1 cursor " + std::to_string(ax) + " " + std::to_string(ay) + "\n", 4);
  ASSERT_EQ(TheOrderEntryController->mode, kOrderModeMarch);
  EXPECT_FALSE(TheOrderEntryController->AreMarkersHidden());
  Play("1 cursor 120 300\n", 4);
  EXPECT_TRUE(TheOrderEntryController->AreMarkersHidden()) << "off the map";
  const size_t ordersBefore = Net_Session->ReplayList().GetCount();
  const RwV3d before = group->centre;
  Play("1 cursor " + std::to_string(bx) + " " + std::to_string(by) + "\n1 button 0 down\n3 button 0 up\n", 4);
  ASSERT_EQ(Net_Session->ReplayList().GetCount(), ordersBefore + 1);
  const auto* march = dynamic_cast<const TQ_Net::OrderMove*>(LastIssuedOrder());
  ASSERT_NE(march, nullptr);
  EXPECT_EQ(march->kind, 1);
  EXPECT_EQ(march->selection.GetCurrentGroupIndex(), group->own_index);
  RwV3d under{static_cast<float>(bx), 0.0f, static_cast<float>(by)};
  OverlayMapScreen::MapToWorld(&under);
  RwV3d earlier{static_cast<float>(ax), 0.0f, static_cast<float>(ay)};
  OverlayMapScreen::MapToWorld(&earlier);
  ASSERT_GT(GroundDistance(under, earlier), 50.0f);
  std::printf(
      "[order] clicked at map (%d, %d) = world (%.1f, %.1f); the chain's earlier end (%.1f, %.1f); "
      "the order's point (%.1f, %.1f)\n",
      bx, by, under.x, under.z, earlier.x, earlier.z, march->point.x, march->point.z);
  EXPECT_NEAR(march->point.x, under.x, 1.0f);
  EXPECT_NEAR(march->point.z, under.z, 1.0f);
  // The order runs on its turn: the group marches to that point.
  LoopSteps(40);
  EXPECT_LT(GroundDistance(group->destination, under), 5.0f);
  EXPECT_GT(GroundDistance(before, under), 5.0f);

  OverlayMapScreen::ToggleOverlay();
  LoopSteps(3);
  SurrenderAndLeave();
}

// The way out of a battle, as a player takes it: the surrender ends the
// battle, the debriefing shows both sides' results, the outcome video plays
// and hands back, the roster shows the men and takes a medal, and the main
// menu follows.
TEST_F(BattleScreenProgram, AfterTheSurrenderTheDebriefingTheVideoTheRosterAndTheMainMenu) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  Play(Key(1, 1), 4);
  ASSERT_TRUE(TheSurrenderPopUpScreen.onStack);
  Play(Click(1, 567, 362), 4);
  for (int step = 0; step < 60 && !TheDebriefingScreen.onStack; ++step) LoopStep();
  ASSERT_TRUE(TheDebriefingScreen.onStack);
  LoopSteps(15);
  EXPECT_EQ(CurrentScreenId, DebriefingScreen::kScreenId);
  // The player (side 0) gave up: his major defeat, the other side's major victory.
  EXPECT_EQ(DebriefingScreen::BattleResults[0], 0);
  EXPECT_EQ(DebriefingScreen::BattleResults[1], 4);
  const auto picture = [](int32_t control) {
    const TQ_Util::Bitmap* image = TheDebriefingScreen.GetGadget(control)->GetImage(0);
    return image ? image->fileName : String();
  };
  EXPECT_EQ(picture(DebriefingScreen::kSide0Picture), String("Debriefing\\Allied_Major_Defeat.bmp"));
  EXPECT_EQ(picture(DebriefingScreen::kSide1Picture), String("Debriefing\\Axis_Major_Victory.bmp"));
  const auto text = [](int32_t control) {
    return static_cast<TQ_UI::TextEdit*>(TheDebriefingScreen.GetGadget(control))->GetText();
  };
  ASSERT_NE(GetCurrentScenario(), nullptr) << "the battle stays for the roster";
  EXPECT_EQ(text(DebriefingScreen::kSide0Infantry), String(GetCurrentScenario()->count_losses(0, 0)));
  EXPECT_EQ(text(DebriefingScreen::kSide1Infantry), String(GetCurrentScenario()->count_losses(1, 0)));
  EXPECT_FALSE(text(DebriefingScreen::kOutcomeText).IsEmpty()) << "the battle's text for a major defeat";
  // A single battle is a campaign over once fought.
  ASSERT_NE(CurrentCampaign(), nullptr);
  EXPECT_TRUE(CurrentCampaign()->IsFinished());
  EXPECT_EQ(CurrentCampaign()->GetResults().size(), 1u);
  EXPECT_TRUE(TheDebriefingScreen.GetGadget(DebriefingScreen::kPlate)->hidden);
  WriteFrame("debriefing");

  // The outcome video, skipped with Space, then four seconds of black.
  Play(Click(1, 968, 311), 20);
  ASSERT_TRUE(TheVictoryVideoScreen.onStack);
  Play("1 key 57 down\n4 key 57 up\n", 6);
  for (int step = 0; step < 160 && !TheDebriefingScreen.onStack; ++step) LoopStep();
  ASSERT_TRUE(TheDebriefingScreen.onStack);
  LoopSteps(15);

  // The roster: the local side's first group, its men in rows.
  Play(Click(1, 274, 685), 20);
  ASSERT_TRUE(TheSoldierDetailScreen.onStack);
  LoopSteps(12);
  EXPECT_EQ(TheSoldierDetailScreen.ShownSide(), 0);
  EXPECT_GT(TheSoldierDetailScreen.MemberCount, 0);
  // The selected group's type name and size show in their low fields.
  for (int32_t control : {SoldierDetailScreen::kTypeName, SoldierDetailScreen::kTypeSize}) {
    auto* field = static_cast<TQ_UI::TextEdit*>(TheSoldierDetailScreen.GetGadget(control));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->GetText().IsEmpty()) << "control " << control;
    EXPECT_EQ(field->GetVisibleLineCount(), 1) << "control " << control;
    EXPECT_GT(PixelsOfText(*field), 0) << "control " << control;
  }
  // The number of medals left stands readable on the medal's picture: dark
  // figures on a light field.
  {
    pixel_testing::PixelHarness frame;
    ASSERT_TRUE(frame.ReadBack());
    int32_t dark = 0;
    int32_t light = 0;
    for (int32_t y = 376; y < 398; ++y) {
      for (int32_t x = 36; x < 64; ++x) {
        const pixel_testing::Rgba p = frame.Pixel(x, y);
        const int32_t sum = p.r + p.g + p.b;
        dark += sum < 200;
        light += sum > 450;
      }
    }
    EXPECT_GT(dark, 4) << "the figure";
    EXPECT_GT(light, dark) << "its field";
  }
  // A medal of a kind the quota still holds, to the first man.
  int32_t kind = -1;
  for (int32_t k = 0; k < 5 && kind < 0; ++k) {
    if (GetCurrentScenario()->get_medals_left(0, k) > 0) kind = k;
  }
  soldier* first = TheSoldierDetailScreen.MemberOfRow(0);
  if (kind >= 0 && first) {
    for (int32_t k = 0; k < kind; ++k) Play(Click(1, 118, 414), 4);
    const int32_t before = first->facts.words[kFactsMedalFirst + kind];
    Play(Click(1, 214 + 500, 253 + 14), 6);
    EXPECT_EQ(first->facts.words[kFactsMedalFirst + kind], before + 1);
  }
  WriteFrame("soldier-roster");

  // Back to the debriefing: nothing reported again; then the main menu.
  Play(Click(1, 310, 686), 25);
  ASSERT_TRUE(TheDebriefingScreen.onStack);
  EXPECT_EQ(CurrentCampaign()->GetResults().size(), 1u);
  LoopSteps(15);
  Play(Click(1, 749, 685), 25);
  EXPECT_TRUE(TheMainMenuScreen.onStack);
  EXPECT_EQ(GetCurrentScenario(), nullptr) << "the battle is taken down on leaving";
}

// The battle panel along the bottom: a click on a group monitor selects that
// group and fills the soldier monitors with its men; a click on a soldier
// monitor makes him the current soldier.
TEST_F(BattleScreenProgram, TheBattlePanelSelectsGroupsAndSoldiersByTheirMonitors) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  ASSERT_TRUE(TheInGamePanel.onStack);
  const int32_t first = TheInGamePanel.GroupOfSlot(0);
  const int32_t second = TheInGamePanel.GroupOfSlot(1);
  ASSERT_GE(second, 0) << "the demo battle gives the player at least two groups";
  EXPECT_EQ(PlayerSelection.GetCurrentGroupIndex(), first);
  LoopSteps(2);
  WriteFrame("battle-screen-panel");

  const POINT monitor = unitmonitors::GroupSlotOrigin(1);
  Play(Click(1, monitor.x + 60, monitor.y + 5), 6);
  EXPECT_EQ(PlayerSelection.GetCount(), 1);
  EXPECT_EQ(PlayerSelection.GetCurrentGroupIndex(), second);
  const full_group* group = group_table[second];
  ASSERT_NE(group, nullptr);
  int32_t shown = 0;
  for (const soldier* m = group->first_member; m; m = m->next_in_group) {
    if (m->is_vehicle_unit()) continue;
    EXPECT_EQ(TheInGamePanel.SoldierOfSlot(shown), m->index) << shown;
    ++shown;
  }
  EXPECT_GT(shown, 1);
  EXPECT_EQ(TheInGamePanel.groupTypeName, group->get_type_name());

  const POINT soldierMonitor = unitmonitors::SoldierSlotOrigin(1);
  Play(Click(1, soldierMonitor.x + 50, soldierMonitor.y + 25), 6);
  EXPECT_EQ(PlayerSelection.GetCurrentSoldierIndex(), TheInGamePanel.SoldierOfSlot(1));
  RECT frame{};
  EXPECT_TRUE(TheInGamePanel.SoldierFrameShown(&frame));
  EXPECT_EQ(frame.left, soldierMonitor.x - 2);
  WriteFrame("battle-screen-panel-soldier");
  // Surrender: the battle screen leaves and lets go of the panel's pictures
  // before the game shuts down (Escape first closes the orders menu the
  // selection may have opened).
  if (TheOrdersMenu.onStack) Play(Key(1, 1), 4);
  SurrenderAndLeave();
  EXPECT_FALSE(TheInGamePanel.loaded);
}

}  // namespace

namespace {

// The mouse over a soldier of the player's side in a group not selected: he
// is the soldier under the mouse, a blue pointer floats above him and his
// group's monitor is highlighted; over bare ground and over the panel nobody
// is. Over an enemy the fire line looks for him as he stands or lies.
TEST_F(BattleScreenProgram, TheSoldierUnderTheMouseIsPointedAtAndHisGroupHighlighted) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  const int32_t side = ThePlayerManager->LocalSide();
  int32_t sx = 0;
  int32_t sy = 0;
  const full_group* group = nullptr;
  ASSERT_TRUE(FindGroupPixel(side, &sx, &sy, &group)) << "a group of the player's in view";
  // Another group's monitor selects that group in its place.
  if (PlayerSelection.Contains(group->own_index)) {
    const POINT monitor = unitmonitors::GroupSlotOrigin(TheInGamePanel.SlotOfGroup(group->own_index) == 0 ? 1 : 0);
    Play(Click(1, monitor.x + 60, monitor.y + 5), 6);
    if (TheOrdersMenu.onStack) Play(Key(1, 1), 4);
  }
  ASSERT_FALSE(PlayerSelection.Contains(group->own_index));
  const int32_t selected = PlayerSelection.GetCurrentGroupIndex();
  int32_t gx = 0;
  int32_t gy = 0;
  ASSERT_TRUE(FindBareGroundPixel(&gx, &gy));

  // Over bare ground: nobody, no highlight.
  Play("1 cursor " + std::to_string(gx) + " " + std::to_string(gy) + "\n", 3);
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
  EXPECT_TRUE(HighlightedGroups().empty());
  pixel_testing::PixelHarness before;
  ASSERT_TRUE(before.ReadBack());

  // Over the soldier.
  Play("1 cursor " + std::to_string(sx) + " " + std::to_string(sy) + "\n", 3);
  const soldier* hovered = TheInputController->GetSoldierUnderMouse();
  ASSERT_NE(hovered, nullptr);
  EXPECT_EQ(hovered->side, side);
  EXPECT_EQ(hovered->group, group->own_index);
  EXPECT_EQ(HighlightedGroups(), std::vector<int32_t>{hovered->group});
  EXPECT_EQ(PlayerSelection.GetCurrentGroupIndex(), selected) << "hovering selects nothing";
  pixel_testing::PixelHarness over;
  ASSERT_TRUE(over.ReadBack());
  const std::string png = over.WritePng("battle-screen-soldier-under-mouse");
  std::printf("frame written to %s\n", png.c_str());
  EXPECT_GE(PointerPixels(before, over, sx, sy, true), 40) << "the blue pointer above him";
  EXPECT_LT(PointerPixels(over, before, sx, sy, true), 10) << "nothing blue went";

  // Over the panel, which takes the mouse: nobody, no highlight.
  Play("1 cursor " + std::to_string(sx) + " " + std::to_string(InGamePanel::kTop + 40) + "\n", 3);
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
  EXPECT_TRUE(HighlightedGroups().empty());

  // Over an enemy, the camera placed once behind his group: the fire line
  // takes his stance, and once he is seen a red pointer floats above him.
  int32_t enemyGroup = -1;
  for (int32_t g = 0; g < kUnitTableSize && enemyGroup < 0; ++g) {
    if (group_table[g] && group_table[g]->side != side && group_table[g]->first_member) enemyGroup = g;
  }
  ASSERT_GE(enemyGroup, 0);
  TheCamera.FollowGroup(enemyGroup, false);
  LoopSteps(4);
  int32_t ex = 0;
  int32_t ey = 0;
  const full_group* enemy = nullptr;
  ASSERT_TRUE(FindGroupPixel(1 - side, &ex, &ey, &enemy)) << "an enemy group in view";
  ASSERT_TRUE(FindBareGroundPixel(&gx, &gy));
  Play("1 cursor " + std::to_string(gx) + " " + std::to_string(gy) + "\n", 3);
  pixel_testing::PixelHarness unseen;
  ASSERT_TRUE(unseen.ReadBack());
  Play("1 cursor " + std::to_string(ex) + " " + std::to_string(ey) + "\n", 3);
  const soldier* target = TheInputController->GetSoldierUnderMouse();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->side, 1 - side);
  const soldier* shooter = TheInputController->GetPickedUnit();
  ASSERT_NE(shooter, nullptr);
  EXPECT_EQ(FireLineShooterOf(*shooter).targetStance, target->anim.stance);
  pixel_testing::PixelHarness pointed;
  ASSERT_TRUE(pointed.ReadBack());
  std::printf("frame written to %s\n", pointed.WritePng("battle-screen-enemy-under-mouse").c_str());
  if (target->shown) {
    EXPECT_GE(PointerPixels(unseen, pointed, ex, ey, false), 40) << "the red pointer above him";
  } else {
    std::printf("the enemy under the mouse is not seen: no pointer is looked for\n");
  }
  SurrenderAndLeave();
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
}

}  // namespace
