/*
 * Runs the battle screen from load to debriefing: it loads the battle's panels, turns keys and
 * toolbar clicks into panel toggles, orders and unit selection, and decides when the battle is
 * over. Load prepares everything, but the panels go on the screen stack only in the first Update.
 * Each Update then checks the end conditions and the automatic pause. The ways to end a battle
 * meet in battleOver, which also locks the battle panel and starts the end handshake; a departed
 * peer skips that and leaves at once. Times are battle time in milliseconds, and the session,
 * managers and screen stack may be null.
 */
#include "battleui/InGameScreen.h"

#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattlePopUps.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/ChatPanel.h"
#include "battleui/GameMessagePanel.h"
#include "battleui/InGamePanel.h"
#include "battleui/MapScreens.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "core/AppBattleState.h"
#include "interface/Audio.h"
#include "interface/Console.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Switch.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "world/CameraControllerClass.h"

InGameScreen TheInGameScreen;

// The hold's end is a point in battle time, not a remaining duration, and has a meaning only while
// the hold is running.
bool InGameScreen::VictoryHoldRunning = false;
int32_t InGameScreen::VictoryHoldEndTime = 0;
int32_t InGameScreen::NextAutoPauseTime = 0;

namespace {

// These are called without a test when the world is unloaded and when the battle is left, so
// SetBattleScreenExitHooks has to come before that.
BattleScreenExitHooks g_exitHooks;

// DirectInput key codes of the battle screen.
enum Key : int32_t {
  kKeyY = 21,
  kKeyU = 22,
  kKeyI = 23,
  kKeyO = 24,
  kKeyP = 25,
  kKeyLeftBracket = 26,
  kKeyRightBracket = 27,
  kKeyH = 35,
  kKeyJ = 36,
  kKeyBackslash = 43,
  kKeyZ = 44,
  kKeyX = 45,
  kKeyC = 46,
  kKeyV = 47,
  kKeyB = 48,
  kKeyN = 49,
  kKeyM = 50,
  kKeyComma = 51,
  kKeyPeriod = 52,
};

constexpr int32_t kPlayersManagerInBattle = 5;
constexpr int32_t kTextPaused = 27;

// The toolbar: four switches in 20-pixel cells along the top-left corner.
struct ToolbarSwitch {
  // The off picture has a file of its own; the on picture is cut out of the shared toolbar image
  // at `left`.
  const char* offImage;
  int32_t left;
};
// The position in this table is also the gadget index, the case in TogglePanel, the index given to
// FlipSwitch and the place in Load's `initial`. Reordering it means changing all of them.
constexpr ToolbarSwitch kToolbar[4] = {{"Gizmos\\UI_Off.bmp", 0},
                                       {"Gizmos\\JumpMap_Off.bmp", 20},
                                       {"Gizmos\\Messaging_Off.bmp", 40},
                                       {"Gizmos\\Toolbar_Off.bmp", 60}};
constexpr const char* kToolbarImage = "InGame\\Toolbar_TAVO.bmp";

// An order key, the mode it picks and what the current group must be able
// to do.
enum class Needs { kNothing, kMove, kSmoke, kFire };
struct OrderKey {
  int32_t key;
  int32_t mode;
  Needs needs;
};
// HandleOrderKeys takes the first row whose key is pressed and whose need the group meets. A row
// that fails its need is passed over without a sound.
constexpr OrderKey kOrderKeys[] = {
    {kKeyZ, kOrderModeAssault, Needs::kMove},   {kKeyX, kOrderModeMarch, Needs::kMove},
    {kKeyC, kOrderModeCaution, Needs::kMove},   {kKeyV, kOrderModeDefend, Needs::kNothing},
    {kKeyB, kOrderModeAmbush, Needs::kNothing}, {kKeyN, kOrderModeHide, Needs::kNothing},
    {kKeyM, kOrderModeSmoke, Needs::kSmoke},    {kKeyComma, kOrderModeFire, Needs::kFire},
};

bool GroupCan(const full_group& group, Needs needs) {
  switch (needs) {
    case Needs::kMove:
      return group.can_move;
    case Needs::kSmoke:
      return group.can_fire_smoke;
    case Needs::kFire:
      return group.can_attack;
    default:
      return true;
  }
}

// Without a session the clock reads 0, so callers need no test of their own.
int32_t BattleTime() { return Net_Session ? Net_Session->battleTime : 0; }
bool Paused() { return Net_Session && Net_Session->paused; }

void LockPanel() { InGamePanel::SetInputLocked(true); }

// Keeps the toolbar picture in step when a key toggles a panel. The click path in HandleInput
// calls TogglePanel without it.
void FlipSwitch(GameWindowClass& window, int32_t index) {
  if (TQ_UI::Gadget* toolbarSwitch = window.GetGadget(index)) {
    toolbarSwitch->SetImageIndex(toolbarSwitch->imageIndex == TQ_UI::Switch::kOn ? TQ_UI::Switch::kOff
                                                                                 : TQ_UI::Switch::kOn);
  }
}

void TogglePanel(int32_t index) {
  switch (index) {
    case 0:
      InGamePanel::Toggle();
      break;
    case 1:
      JumpMapScreen::Toggle();
      break;
    case 2:
      GameMessagePanel::Toggle();
      break;
    case 3:
      OrdersMenu::Toggle();
      break;
    default:
      break;
  }
}

// The groups at which the cycling keys may stop: state 0 and on the local player's side. Without a
// player manager there are none.
bool AbleLocalGroup(const full_group* group) {
  return group && group->state == 0 && ThePlayerManager && group->side == ThePlayerManager->LocalSide();
}

bool SoldierCanBeFollowed(const soldier* s) {
  return s && (s->condition == kConditionFit || s->condition == kConditionWounded);
}

}  // namespace

// The hooks are copied, so changing the caller's struct later has no effect here.
void SetBattleScreenExitHooks(const BattleScreenExitHooks& hooks) { g_exitHooks = hooks; }
const BattleScreenExitHooks& GetBattleScreenExitHooks() { return g_exitHooks; }

InGameScreen::InGameScreen() : GameWindowClass(false) { style = StyleShowsCursor; }

// Does nothing when already loaded. The panels are loaded here but not shown; clearing
// panelsPushed_ makes the next Update push them.
void InGameScreen::Load() {
  if (loaded) return;
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  // This is static and would carry over from the battle before. The end time needs no reset, since
  // ApplyEndRules sets it whenever no hold is running.
  VictoryHoldRunning = false;
  endDelay = 1.0f;
  battleOver = false;
  peerLeft = false;
  options.setOverlayMapShown(false);
  if (ThePlayerManager) ThePlayerManager->RequestInput(kPlayersManagerInBattle);
  if (TheMapManager) TheMapManager->Activate();
  PlayerSelection.Clear();

  // The battle panel's switch starts on because Update pushes that panel whatever the options say;
  // the other three follow the player's options.
  const bool initial[4] = {true, options.jumpMapShown(), options.messageWindowShown(), options.ordersMenuPopUp()};
  for (int32_t i = 0; i < 4; ++i) {
    auto* toolbarSwitch = new TQ_UI::Switch;
    toolbarSwitch->SetImage(0, kToolbar[i].offImage, 0);
    toolbarSwitch->SetImage(1, kToolbarImage, 0);
    if (TQ_Util::Bitmap* picture = toolbarSwitch->GetImage(1)) {
      picture->SetSourceRect(RECT{kToolbar[i].left, 0, kToolbar[i].left + 20, 20});
    }
    toolbarSwitch->SetRect(RECT{kToolbar[i].left, 0, kToolbar[i].left + 20, 20});
    // One pixel narrower than the picture: the second switch takes hits from 20 to 39, and its
    // neighbour begins at 40.
    toolbarSwitch->SetHitRect(RECT{kToolbar[i].left, 0, kToolbar[i].left + 19, 20});
    toolbarSwitch->SetImageIndex(initial[i] ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
    SetGadget(i, toolbarSwitch);
  }

  stop_music();
  // Any value other than 0 and 1 leaves the battle without background sound, as the music has just
  // been stopped.
  const int32_t ambience = options.ambience();
  if (ambience == 0) play_music("birds.wav");
  if (ambience == 1) play_music("amb_gunshotsnobirds(lower).wav");

  if (Net_Session) {
    // Events left in either queue must not reach the new battle, so both are emptied before the
    // session is marked as started.
    Net_Session->Queue(TQ_Net::kPhaseDeployment).Clear();
    Net_Session->Queue(TQ_Net::kPhaseBattle).Clear();
    Net_Session->started = true;
  }
  CurrentScreenId = kScreenId;
  TheChatPanel.Load();
  TheGameMessagePanel.Load();
  TheInGameBriefingScreen.Load();
  TheInGamePanel.Load();
  TheJumpMapScreen.Load();
  TheOverlayMapScreen.Load();
  TheOrdersMenu.Load();
  TakeElapsedMs();
  // Black until the start-of-battle fade-in.
  overlayAlpha = 1.0f;
  endAcknowledged = false;
  endSent = false;
  // Counted from the present battle time: at 5000 ms with an interval of 60 s the first automatic
  // pause is due after 65000.
  NextAutoPauseTime = BattleTime() + options.autoPauseSeconds() * 1000;
  // Side 1 gets rotation 0; side 0, and a missing player manager, get 2. The option has to be set
  // before the two ApplyRotation calls.
  options.setMapRotation(ThePlayerManager && ThePlayerManager->LocalSide() == 1 ? 0 : 2);
  JumpMapScreen::ApplyRotation();
  OverlayMapScreen::ApplyRotation();
  panelsPushed_ = false;
  loaded = 1;
}

void InGameScreen::Unload() {
  if (!loaded) return;
  // An order still being placed refers to units of this battle, so it is dropped before the world
  // is unloaded.
  if (TheOrderEntryController) TheOrderEntryController->ClearMode();
  // The units the camera follows go with the battle.
  TheCamera.SetFreeMode();
  GetBattleScreenOptionHooks().setOverlayMapShown(false);
  if (Net_Session) {
    Net_Session->Queue(TQ_Net::kPhaseDeployment).Clear();
    Net_Session->Queue(TQ_Net::kPhaseBattle).Clear();
  }
  if (App_WorldLoaded) g_exitHooks.unloadBattleWorld();
  GameWindowClass::Unload();
  if (TheMapManager) TheMapManager->Deactivate();
  if (ThePlayerManager) ThePlayerManager->FinishBattle();
  TheChatPanel.Unload();
  TheGameMessagePanel.Unload();
  TheInGameBriefingScreen.Unload();
  TheInGamePanel.Unload();
  TheJumpMapScreen.Unload();
  TheOverlayMapScreen.Unload();
  TheOrdersMenu.Unload();
}

// Uncovers the black screen that Load left. The briefing has a fade of its own and gets it only
// while it is shown, and the camera goes to the current group if there is one.
void InGameScreen::StartBattleFade() {
  if (TheScreenStack && battleui::IsShown(*this)) StartFade(false, 0.4f);
  if (battleui::IsShown(TheInGameBriefingScreen)) TheInGameBriefingScreen.StartBattleFade();
  if (const full_group* group = PlayerSelection.GetCurrentGroup()) TheCamera.FollowGroup(group->own_index, false);
}

// Only marks the end; the next Update starts the handshake from battleOver.
void InGameScreen::OnSurrender() {
  battleOver = true;
  LockPanel();
}

// ---- Input ----

bool InGameScreen::HandleInput(float seconds) {
  // While the screen fades, input is swallowed: true tells the caller that it was used.
  if (IsFading()) return true;
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  const bool onToolbar = x >= 0 && x <= 80 && y >= 0 && y <= 20;
  bool result = onToolbar;
  GameWindowClass::HandleInput(seconds);
  // Away from the toolbar the mouse belongs to the order entry, unless the overlay map is up. In
  // that case the switches are still looked at and the result is false.
  if (!onToolbar && !GetBattleScreenOptionHooks().overlayMapShown()) {
    return TheOrderEntryController ? TheOrderEntryController->Update(seconds) : true;
  }
  for (int32_t i = 0; i < 4; ++i) {
    const TQ_UI::Gadget* toolbarSwitch = GetGadget(i);
    if (!toolbarSwitch || !toolbarSwitch->clicked) continue;
    // An orders menu lying over the toolbar takes the click, and no panel is toggled.
    if (OrdersMenu::IsShown() && OrdersMenu::IsMouseOver()) break;
    TogglePanel(i);
  }
  return result;
}

// Returns true when a key was used, which keeps HandleText from trying the order keys in that
// frame. Escape returns at once, so no other key counts with it.
bool InGameScreen::HandlePanelKeys() {
  using battleui::KeyPressed;
  bool acted = false;
  if (!battleOver) {
    if (KeyPressed(battleui::kKeyEsc)) {
      if (TheScreenStack) TheScreenStack->Push(&TheSurrenderPopUpScreen);
      // RunEndHandshake waits this long after the acknowledgement; at zero, a surrender from the
      // pop-up goes on without the usual second.
      endDelay = 0.0f;
      if (TheOrderEntryController) TheOrderEntryController->ClearMode();
      return true;
    }
    // Only a request is sent; the session's paused flag is not changed here.
    if (KeyPressed(kKeyP) && Net_Session) {
      if (Net_Session->paused) {
        Net_Session->SendUnpauseGame();
      } else {
        Net_Session->SendPauseGame();
      }
      acted = true;
    }
    if (KeyPressed(kKeyI)) {
      GameMessagePanel::Toggle();
      FlipSwitch(*this, 2);
      acted = true;
    }
    if (KeyPressed(kKeyU)) {
      InGamePanel::Toggle();
      FlipSwitch(*this, 0);
      acted = true;
    }
    // The jump map cannot be toggled while the overlay map is shown, and its switch then keeps its
    // picture too.
    if (KeyPressed(kKeyJ) && !GetBattleScreenOptionHooks().overlayMapShown()) {
      JumpMapScreen::Toggle();
      FlipSwitch(*this, 1);
      acted = true;
    }
    if (KeyPressed(kKeyO)) {
      OrdersMenu::Toggle();
      FlipSwitch(*this, 3);
      acted = true;
    }
  }
  // Choosing and following units goes on after the end too.
  const bool previousGroup = KeyPressed(kKeyBackslash);
  const bool nextGroup = KeyPressed(kKeyLeftBracket);
  const bool nextSoldier = KeyPressed(kKeyRightBracket);
  const bool followGroup = KeyPressed(kKeyY);
  const bool followSoldier = KeyPressed(kKeyH);
  // All five keys were read beforehand, so several pressed in one frame each take effect in this
  // order. The follow keys come last and work on the selection the others have made.
  if (previousGroup) SelectPreviousGroup();
  if (nextGroup) SelectNextGroup();
  if (nextSoldier) SelectNextSoldier();
  if (followGroup) ToggleFollowGroup();
  if (followSoldier) ToggleFollowSoldier();
  return acted || previousGroup || nextGroup || nextSoldier || followGroup || followSoldier;
}

bool InGameScreen::HandleOrderKeys() {
  OrderEntryController* entry = TheOrderEntryController;
  if (!entry) return false;
  // Orders during a pause need the pauseControl option.
  if (Paused() && !GetBattleScreenOptionHooks().pauseControl()) return false;
  // Without a picked unit no order key works, as SetMode needs one to begin an order.
  soldier* picked = TheInputController ? TheInputController->GetPickedUnit() : nullptr;
  if (!picked) return false;
  const full_group* group = PlayerSelection.GetCurrentGroup();
  if (!group || group->state != 0) return false;
  for (const OrderKey& orderKey : kOrderKeys) {
    if (!battleui::KeyPressed(orderKey.key) || !GroupCan(*group, orderKey.needs)) continue;
    play_sound_2d("ClickF.wav");
    // During an order the key only changes its mode; otherwise it begins a new order with the
    // picked unit.
    if (entry->IsModeActive()) {
      entry->SetModeFromKey(orderKey.mode);
    } else {
      entry->SetMode(orderKey.mode, picked);
    }
    return true;
  }
  // Deploying is offered only while the last Update saw the deployment phase. Unlike the other
  // keys it drops a running order and begins afresh.
  if (deploymentAtUpdate_ && battleui::KeyPressed(kKeyPeriod)) {
    play_sound_2d("ClickF.wav");
    entry->ClearMode();
    entry->SetMode(kOrderModeDeploy, picked);
    return true;
  }
  return false;
}

bool InGameScreen::HandleText(float seconds) {
  GameWindowClass::HandleText(seconds);
  // The console and the chat line have the keyboard to themselves.
  if (ConsoleHasKeyboard() || TheChatPanel.IsTyping()) return false;
  // Panel keys go first; the order keys get their turn only when none of those was used.
  if (HandlePanelKeys()) return true;
  return HandleOrderKeys();
}

// ---- The frame ----

int32_t InGameScreen::ApplyEndRules(const BattleEndState& state) {
  // The side whose hold begins in this call, or -1. It is set only in the frame in which the hold
  // starts, so the message goes out once per hold.
  int32_t announce = -1;
  if (state.holdingSide >= 0 && !battleOver) {
    bool holdOver = true;
    if (!VictoryHoldRunning) {
      // While holdCounts is false no hold starts, and this end time moves on with the clock every
      // frame. Once it counts, a hold found at 100000 ms ends at 100000 + kVictoryHoldMs.
      VictoryHoldEndTime = state.battleTimeMs + kVictoryHoldMs;
      if (state.holdCounts) {
        VictoryHoldRunning = true;
        announce = state.holdingSide;
      }
    }
    if (state.battleTimeMs < VictoryHoldEndTime) holdOver = false;
    if (holdOver) {
      battleOver = true;
      LockPanel();
    }
  } else {
    // Reached when no side holds everything or the battle is already over. A hold that is broken
    // off starts again later with its full time, and the countdown disappears.
    VictoryHoldRunning = false;
  }
  // An end time of -1 stands for a battle without a time limit; 0 would end it at once.
  if (state.battleEndTimeMs != -1 && state.battleTimeMs >= state.battleEndTimeMs) {
    battleOver = true;
    LockPanel();
  }
  if (state.sideEliminated) {
    battleOver = true;
    LockPanel();
  }
  return announce;
}

void InGameScreen::CheckVictoryLocations() {
  BattleEndState state;
  state.battleTimeMs = BattleTime();
  state.battleEndTimeMs = Net_Session ? Net_Session->battleEndTime : -1;
  const scenario* battle = GetCurrentScenario();
  state.sideEliminated = battle && battle->defeat_decided;
  if (TheMapManager) {
    if (TheMapManager->AllVictoryLocationsHeldBy(0)) {
      state.holdingSide = 0;
    } else if (TheMapManager->AllVictoryLocationsHeldBy(1)) {
      state.holdingSide = 1;
    }
  }
  // Holding everything during deployment or with the option off does not start the countdown.
  state.holdCounts = !deploymentAtUpdate_ && GetBattleScreenOptionHooks().victoryLocationHold();
  const int32_t announce = ApplyEndRules(state);
  if (announce >= 0) {
    if (BattleMessageLog* log = CurrentBattleMessageLog()) {
      log->PostBattleEvent(kBattleMessageAllLocationsHeld, announce);
    }
  }
}

// The due time moves on even when the option is off, so switching it on later does not set off a
// pause already missed. It grows from the due time, not from the present: 60000 becomes 120000
// even if this frame is at 60016.
void InGameScreen::CheckAutoPause() {
  if (NextAutoPauseTime >= BattleTime()) return;
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  if (options.autoPause() && Net_Session) Net_Session->SendPauseGame();
  NextAutoPauseTime += options.autoPauseSeconds() * 1000;
}

void InGameScreen::Update(float seconds) {
  // Read before the base class's Update runs; RunEndHandshake needs it at the end of this one.
  const bool first = firstFrame != 0;
  // Happens once per load. The jump map goes first and only if the player wants it; the orders
  // menu is not pushed here but opens with a selection or its key.
  if (!panelsPushed_ && TheScreenStack) {
    panelsPushed_ = true;
    if (GetBattleScreenOptionHooks().jumpMapShown()) {
      JumpMapScreen::ApplyRotation();
      TheScreenStack->Push(&TheJumpMapScreen);
    }
    TheScreenStack->Push(&TheInGamePanel);
    TheScreenStack->Push(&TheChatPanel);
    TheScreenStack->Push(&TheGameMessagePanel);
    TheScreenStack->Push(&TheInGameBriefingScreen);
  }
  GameWindowClass::Update(seconds);
  // Kept as a member because CheckVictoryLocations below and the order keys rely on it, and the
  // keys are handled outside this method.
  deploymentAtUpdate_ = Net_Session && Net_Session->phase == TQ_Net::kPhaseDeployment;
  CheckVictoryLocations();
  CheckAutoPause();
  // Comes before the end handshake and returns past it, since there is no peer left to acknowledge
  // the end.
  if (peerLeft) {
    peerLeft = false;
    // The battle cannot go on without the other player: its clock stops and
    // a pause ends with it, so neither is left over for the next battle.
    if (Net_Session) {
      Net_Session->paused = false;
      Net_Session->battleClockRunning = false;
    }
    if (TheScreenStack) TheScreenStack->PopAll();
    g_exitHooks.showMultiplayerScreen();
    return;
  }
  const full_group* group = PlayerSelection.GetCurrentGroup();
  // A current group whose state is no longer 0 cannot take orders, so an open menu and a
  // half-placed order go away in the same frame.
  if (group && group->state != 0) {
    if (OrdersMenu::IsShown()) OrdersMenu::Close();
    if (TheOrderEntryController) TheOrderEntryController->ClearMode();
  }
  if (battleOver) RunEndHandshake(seconds, first);
}

// Called each frame once battleOver is set, in three stages: announce the end once, wait for
// endAcknowledged, then let endDelay run out. Without a session nothing happens.
void InGameScreen::RunEndHandshake(float seconds, bool firstFrame) {
  if (!Net_Session) return;
  if (!endSent) {
    // The outcome is settled here: the fight stops on both machines at the
    // frame the end was found, so the soldiers the host sends are the ones
    // it keeps, not a picture taken while they still fight on until the
    // handshake completes.
    if (scenario* battle = GetCurrentScenario()) battle->end_battle();
    // In a network game slot 0 calls for the data sync before the end event is queued.
    if (Net_Session->IsNetworkGame() && Net_Session->LocalSlot() == 0) g_exitHooks.enqueueDataSync();
    Net_Session->Enqueue(new TQ_Net::EventEndBattle(Net_Session->phase, Net_Session->dueTurn, battleui::LocalSlot()));
    endSent = true;
  }
  if (!endAcknowledged) return;
  // The first frame's time is not counted. A delay of 1.0 with frames of 0.25 s lasts four frames.
  if (!firstFrame) endDelay -= seconds;
  if (endDelay > 0.0f) return;
  EndBattleNow();
}

// Lifts a pause and stops the battle clock, so that neither lasts beyond the battle, and clears
// the screen stack before the debriefing is shown.
void InGameScreen::EndBattleNow() {
  if (scenario* battle = GetCurrentScenario()) battle->end_battle();
  if (Net_Session) {
    if (Net_Session->paused) Net_Session->SendUnpauseGame();
    Net_Session->battleClockRunning = false;
  }
  if (TheScreenStack) TheScreenStack->PopAll();
  g_exitHooks.showDebriefing();
}

void InGameScreen::Render() {
  // The fade overlay comes last, over the texts.
  const uint8_t wasFading = fading;
  const float alpha = overlayAlpha;
  // With both at zero the base class draws no fade. They are put back straight after it, since
  // IsFading and RenderFade below need the true values.
  fading = 0;
  overlayAlpha = 0.0f;
  GameWindowClass::Render();
  fading = wasFading;
  overlayAlpha = alpha;
  TQ_Util::Font2* font = battleui::BattleFont();
  if (font && Paused() && !battleui::IsShown(TheInGameBriefingScreen)) {
    // Static, so the text is looked up at the first pause and kept from then on.
    static const String paused = LoadResourceString(kTextPaused);
    font->DrawText(paused, 512, 300, 1.05f, 1.05f, TQ_Util::Font2DrawCentre | TQ_Util::Font2DrawLinear);
  }
  if (VictoryHoldRunning) DrawHoldCountdown();
  if (IsFading()) RenderFade();
}

void InGameScreen::DrawHoldCountdown() {
  TQ_Util::Font2* font = battleui::BattleFont();
  if (!font || !VictoryHoldRunning || !GetBattleScreenOptionHooks().victoryLocationHold()) return;
  // With 125400 ms left, 125400 / 60000 gives "2" and 125 % 60 gives 5, shown as ":05".
  const int32_t left = VictoryHoldEndTime - BattleTime();
  const int32_t s = (left / 1000) % 60;
  battleui::SetBattleFontColour(255, 30, 50, 255);
  // The minutes end at 491 and the seconds begin at 496, so the colon stays in place however wide
  // the minutes are.
  font->DrawText(String(left / 60000), 491, 594, 0.75f, 0.75f, TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear);
  const char seconds[4] = {':', static_cast<char>('0' + s / 10), static_cast<char>('0' + s % 10), '\0'};
  font->DrawText(String(seconds), 496, 594, 0.75f, 0.75f, TQ_Util::Font2DrawLinear);
}

// ---- Group and soldier cycling ----

void InGameScreen::SelectGroupStep(int32_t step) {
  // Looks through the group table as a ring for the next group the player can use, selects one of
  // its soldiers through InGamePanel::SelectSoldier and sends the camera after it.
  const scenario* battle = GetCurrentScenario();
  const int32_t count = battle ? battle->num_groups : 0;
  if (count <= 0) return;
  const int32_t start = PlayerSelection.GetCurrentGroupIndex();
  int32_t at = start;
  const full_group* found = nullptr;
  for (int32_t n = 0; n < count; ++n) {
    // Adding count keeps the sum from going negative: of 5 groups, one step back from 0 is (0 - 1
    // + 5) % 5 = 4. With no current group the search begins at the first or last entry, depending
    // on the direction.
    at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    if (at == start) break;
    const full_group* candidate = IsUnitIndex(at) ? group_table[at] : nullptr;
    if (AbleLocalGroup(candidate)) {
      found = candidate;
      break;
    }
  }
  if (found) {
    // Able infantry is preferred; failing that, the first member that is not a vehicle is taken,
    // whatever his condition. A group made up of vehicles alone is not selected.
    const soldier* chosen = found->first_able_infantry();
    if (!chosen) {
      for (const soldier* m = found->first_member; m; m = m->next_in_group) {
        if (!m->is_vehicle_unit()) {
          chosen = m;
          break;
        }
      }
    }
    if (chosen) InGamePanel::SelectSoldier(chosen->index);
  }
  // Also done when no other group was found: the camera then returns to the current one.
  if (const full_group* current = PlayerSelection.GetCurrentGroup()) TheCamera.FollowGroup(current->own_index, true);
}

void InGameScreen::SelectNextGroup() { SelectGroupStep(1); }
void InGameScreen::SelectPreviousGroup() { SelectGroupStep(-1); }

// Walks the group's member list from the current soldier and starts again at its head, passing
// over vehicles and soldiers who are neither fit nor wounded. Coming back to the current soldier
// ends it without a change, so he has to be in this group's list.
void InGameScreen::SelectNextSoldier() {
  const full_group* group = PlayerSelection.GetCurrentGroup();
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  if (!group || group->state != 0 || !current) return;
  const soldier* at = current;
  do {
    at = at->next_in_group ? at->next_in_group : group->first_member;
    if (!at || at == current) return;
  } while (at->is_vehicle_unit() || !SoldierCanBeFollowed(at));
  InGamePanel::SelectSoldier(at->index);
  TheCamera.FollowSoldier(at->index, true);
}

// Leaving comes first and does not ask for the group's state, so the camera can be freed from a
// group that is out of action. Following anew needs state 0.
void InGameScreen::ToggleFollowGroup() {
  const full_group* group = PlayerSelection.GetCurrentGroup();
  if (TheCamera.GetControlStateType() == 1 && group && TheCamera.GetFollowedGroup() == group->own_index) {
    TheCamera.SetFreeMode();
  } else if (group && group->state == 0) {
    TheCamera.FollowGroup(group->own_index, true);
  }
}

// The soldier's counterpart of ToggleFollowGroup: control state 2 on this soldier frees the
// camera, whatever his condition, while following anew needs him fit or wounded.
void InGameScreen::ToggleFollowSoldier() {
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  if (TheCamera.GetControlStateType() == 2 && current && TheCamera.GetFollowedSoldier() == current->index) {
    TheCamera.SetFreeMode();
  } else if (SoldierCanBeFollowed(current)) {
    TheCamera.FollowSoldier(current->index, true);
  }
}
