/*
 * Fills five sets of callbacks and hands each to its setter, so that the battle and its windows
 * reach the message log, the options, the briefing, the session and the screens without knowing
 * them. The callbacks keep no pointers of their own: they look up the log, the options, the battle
 * or the session at each call. The wiring can therefore run before those objects exist, and it
 * stays valid when one of them is replaced.
 */
#include "app/BattleUiWiring.h"

#include "app/BattleWorld.h"
#include "app/CurrentBattle.h"
#include "battle/BattleMessageHooks.h"
#include "battle/BattleStart.h"
#include "battle/scenario.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/ChatPanel.h"
#include "battleui/InGameScreen.h"
#include "battleui/OverlayMap.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "interface/Console.h"
#include "interface/InputHooks.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "net/SessionMessages.h"
#include "screens/DebriefingScreen.h"
#include "screens/MultiplayerScreen.h"
#include "visuals/MarkerElement.h"

namespace {

// Looks the log up anew for each message and drops the message when there is none. The post runs
// before this returns, which is why the callers' inner lambdas may capture their parameters by
// reference.
template <typename Post>
void PostToLog(Post post) {
  if (BattleMessageLog* log = CurrentBattleMessageLog()) post(*log);
}

}  // namespace

// The battle's messages reach the battle message log; the battle windows
// read the options and the chosen battle's briefing; the battle screen
// leaves through the program.
void ConnectBattleUiHooks() {
  BattleMessageHooks messages;
  messages.postGroupEvent = [](int32_t code, int32_t group) {
    PostToLog([&](BattleMessageLog& log) { log.PostGroupEvent(code, group); });
  };
  messages.postSoldierEvent = [](int32_t code, int32_t soldierIndex) {
    PostToLog([&](BattleMessageLog& log) { log.PostSoldierEvent(code, soldierIndex); });
  };
  messages.postVehicleEvent = [](int32_t code, int32_t vehicleIndex) {
    PostToLog([&](BattleMessageLog& log) { log.PostVehicleEvent(code, vehicleIndex); });
  };
  messages.postBattleEvent = [](int32_t code, int32_t side) {
    PostToLog([&](BattleMessageLog& log) { log.PostBattleEvent(code, side); });
  };
  SetBattleMessageHooks(messages);

  BattleScreenOptionHooks options;
  // The form of the test sets the answer while there is no options object: "!AI_Options ||" gives
  // true, as here, and "AI_Options &&" further down gives false.
  options.messageWindowShown = [] { return !AI_Options || AI_Options->MessageWindowShown; };
  // Without an options object the new value is dropped, so hiding the window then has no effect
  // and the reader above goes on answering true.
  options.setMessageWindowShown = [](bool shown) {
    if (AI_Options) AI_Options->MessageWindowShown = shown;
  };
  options.jumpMapShown = [] { return !AI_Options || AI_Options->JumpMapShown; };
  options.setJumpMapShown = [](bool shown) {
    if (AI_Options) AI_Options->JumpMapShown = shown;
  };
  options.mapRotation = [] { return AI_Options ? AI_Options->mapRotation : int32_t{0}; };
  options.playerSide = [] { return AI_Options ? AI_Options->PlayerSide : int32_t{0}; };
  options.showAllUnits = [] { return AI_Options && AI_Options->ShowAllUnits; };
  options.ordersMenuPopUp = [] { return !AI_Options || AI_Options->OrdersMenuPopUp; };
  options.setOrdersMenuPopUp = [](bool on) {
    if (AI_Options) AI_Options->OrdersMenuPopUp = on;
  };
  options.overlayMapShown = [] { return AI_Options && AI_Options->OverlayMapShown; };
  options.setOverlayMapShown = [](bool shown) {
    if (AI_Options) AI_Options->OverlayMapShown = shown;
  };
  options.pauseControl = [] { return AI_Options && AI_Options->PauseControl; };
  options.autoPause = [] { return AI_Options && AI_Options->AutoPause; };
  // The 60 applies only while there is no options object; a stored value, 0 included, is passed on
  // as it is.
  options.autoPauseSeconds = [] { return AI_Options ? AI_Options->AutoPauseSeconds : int32_t{60}; };
  options.ambience = [] { return AI_Options ? AI_Options->Ambience : int32_t{0}; };
  options.victoryLocationHold = [] { return AI_Options && AI_Options->VictoryLocationHold; };
  options.setMapRotation = [](int32_t rotation) {
    if (AI_Options) AI_Options->mapRotation = rotation;
  };
  options.consoleShown = [] { return ConsoleHasKeyboard(); };
  // Until campaigns are built the chosen battle holds the briefing.
  options.briefingText = [](int32_t side, String* text) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle) return false;
    // For a side other than 0 or 1 the text is left as the caller had it, yet the result is still
    // true. True means that a battle is chosen, not that a text was written, so the caller should
    // pass a string that already holds something sensible.
    if (side == 0 || side == 1) *text = battle->GetBriefingText(side);
    return true;
  };
  SetBattleScreenOptionHooks(options);

  BattleScreenExitHooks exits;
  exits.unloadBattleWorld = [] { UnloadBattleWorld(); };
  exits.showDebriefing = [] { DebriefingScreen::ShowAfterBattle(); };
  // The other player has gone: no debriefing follows to take the battle
  // down, so it goes here, and the set-up screen starts a new game.
  exits.showMultiplayerScreen = [] {
    if (GetCurrentScenario()) EndBattle();
    if (TheScreenStack) TheScreenStack->Push(&TheMultiplayerScreen);
  };
  // The host's outcome of every soldier, which the client takes over.
  exits.enqueueDataSync = [] {
    // The message is made from the soldier table as it stands at this call, so the call has to
    // come before the battle's soldiers are taken down. Without a session nothing is built.
    if (Net_Session) Net_Session->Enqueue(TQ_Net::DataSync::FromSoldierTable());
  };
  SetBattleScreenExitHooks(exits);

  BattleScreenHooks screens;
  screens.battleOrMapScreenLoaded = [] { return TheInGameScreen.loaded != 0; };
  // Both conditions are needed: a panel that has left the stack does not count as open, whatever
  // its typing state says.
  screens.chatLineOpen = [] { return TheChatPanel.onStack != 0 && TheChatPanel.IsTyping(); };
  // The same test as in the options set above, repeated because this set has its own setter; a
  // change to one belongs in both.
  screens.overlayMapShown = [] { return AI_Options && AI_Options->OverlayMapShown; };
  SetBattleScreenHooks(screens);

  // The order markers drawn on the overlay map take its pixels.
  OverlayMapHooks overlay;
  // The point is converted in place: the caller's world position is overwritten with the map
  // position, so a caller that still needs it must keep a copy.
  overlay.worldToMap = [](RwV3d* point) { OverlayMapScreen::WorldToMap(point); };
  SetOverlayMapHooks(overlay);
}
