/*
 * Carries out the session events that bring nothing but their header, by looking up a handler by
 * kind. RunSimpleEvent checks the event's class and calls the handler, which works on the session,
 * the current battle and the screen hooks, and does without a session where none exists. Some
 * steps need both players: their handlers share the flag pairs in g_pairs and go on only when both
 * slots have reported, or at once outside a network game. Names, handlers and class infos are all
 * found by the number of the kind, so the tables must keep the same order.
 */
#include "net/SimpleEvents.h"

#include <string>

#include "battle/scenario.h"
#include "core/String.h"
#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "net/JoinMessages.h"
#include "net/NetHooks.h"
#include "net/Session.h"
#include "platform/win32/Debug.h"

namespace TQ_Net {

// Counts ready-again events towards a pair; OnEventPlayerReadyAgain sets it back to 0 at the
// second.
int32_t ReadyAgainCount = 0;

namespace {

// One flag pair per handshake, kept between events, since the two halves arrive as separate
// messages.
HandshakePairs g_pairs;

constexpr int32_t kDebriefingScreenId = 14;

// Indexed by SimpleEventKind, like kHandlers: a new kind needs its entry at the same place in
// both.
const char* const kNames[kSimpleEventCount] = {
    "EventStartGame",       "EventPauseGame",        "EventUnpauseGame",    "EventSurrender",
    "EventHostToScenario",  "EventJoinToNextScreen", "EventEndGame",        "EventDataLoaded",
    "EventStartInGameFade", "EventPlayerQuit",       "EventClientCanceled", "EventFileMismatch",
    "EventFileMissing",     "EventPhaseChange",      "EventEndBattle",      "EventContinueOp",
    "EventVersionMismatch", "EventPlayerReadyAgain", "EventScenarioChange", "EventScenarioBack",
};

// Files of the music folder: play_music looks for them there.
const char* const kAmbienceFiles[] = {"birds.wav", "amb_gunshotsnobirds(lower).wav"};

Session* TheSession() { return Net_Session; }
// Without a session the answer is 0, the host's slot, so a machine playing alone counts as the
// host.
int32_t LocalSessionSlot() { return Net_Session ? Net_Session->LocalSlot() : 0; }
bool NetworkGame() { return GetNetPlayerHooks().isNetworkGame(); }
bool LinkActive() { return Net_Session && Net_Session->transport.isSessionActive(); }
bool IsServer() { return Net_Session && Net_Session->transport.isServer(); }
bool ConnectedClient() { return LinkActive() && !IsServer(); }
// The exact opposite of ConnectedClient: a machine whose link is not active also counts as host.
bool HostOrAlone() { return !LinkActive() || IsServer(); }

void Disconnect(const std::string& why) {
  if (Net_Session) Net_Session->Disconnect(why);
}

// Who sent an event, as the log names it.
std::string SenderName(int32_t slot) {
  if (slot == 0) return "the host";
  if (slot == 1) return "the client";
  if (slot == -1) return "the session";
  return "slot " + std::to_string(slot);
}

void ShowBox(uint32_t text, int32_t style, void (*ok)(), void (*cancel)()) {
  GetNetScreenHooks().showMessageBox(static_cast<int32_t>(text), style, ok, cancel);
}

// A plain function without arguments, so that it can be handed to ShowBox as a button's action.
void LeaveHandler() { GetNetScreenHooks().otherPlayerLeft(); }

// The session's turning points, as they run: a game that hangs or a replay
// that went its own way shows here where it stood.
void LogSession(const std::string& text) { OutputDebugStringA(("Session: " + text + "\n").c_str()); }
std::string AtBattleTime(const Session& session) {
  return " at battle time " + std::to_string(session.battleTime) + " ms";
}

// Step 1 of a handshake; true when the action is due now.
bool HandshakeComplete(uint8_t (&pair)[2], const Event& event) {
  // In a network game the host's event makes the pair {1, 0} and returns false; the client's makes
  // it {1, 1} and falls through. A repeat from the same slot sets its flag again and goes on
  // waiting, and a session event (-1) counts for neither side.
  if (NetworkGame()) {
    const int32_t slot = event.sender_slot;
    if (slot != 0 && slot != 1) return false;
    pair[slot] = 1;
    if (!pair[1 - slot]) return false;
  }
  // Both flags are cleared on completion, or the next handshake would be complete after one event.
  pair[0] = 0;
  pair[1] = 0;
  return true;
}

void OnEventStartGame(const Event& event) {
  // The first half only puts up the waiting box, and only on the machine that sent it. The second
  // half closes the box and starts the battle.
  if (!HandshakeComplete(g_pairs.startGame, event)) {
    if (NetworkGame() && event.sender_slot == LocalSessionSlot())
      ShowBox(kTextWaitingForDeployment, kBoxNoButton, nullptr, nullptr);
    return;
  }
  GetNetScreenHooks().closeMessageBox();
  OutputDebugStringA("Session: the battle begins\n");
  if (Session* session = TheSession()) session->RequestPhase(kPhaseBattle);
  GetNetPlayerHooks().startComputerPlayers();
  if (scenario* battle = GetCurrentScenario()) battle->begin_battle();
  // The battle clock is let go only after begin_battle has returned.
  if (Session* session = TheSession()) session->battleClockRunning = true;
  GetNetScreenHooks().hideOwnership();
}

void OnEventPauseGame(const Event&) {
  // A peer's pause outside a battle changes nothing.
  scenario* battle = GetCurrentScenario();
  if (!battle) return;
  // The battle and the sound are stopped even without a session; only the paused flag and the log
  // need one.
  if (Session* session = TheSession()) {
    session->paused = true;
    LogSession("paused" + AtBattleTime(*session));
  }
  battle->pause_battle();
  stop_music();
  clear_sound_segments();
}

void OnEventUnpauseGame(const Event&) {
  Session* session = TheSession();
  scenario* battle = GetCurrentScenario();
  // Only a session marked paused is resumed, so a stray or repeated event does nothing.
  if (!session || !session->paused || !battle) return;
  session->paused = false;
  LogSession("going on" + AtBattleTime(*session));
  battle->resume_battle();
  stop_music();
  if (!is_music_playing()) {
    // 0 and 1 pick a file from kAmbienceFiles; for other values no music is started.
    const int32_t ambience = GetNetOptionsHooks().ambience();
    if (ambience == 0 || ambience == 1) play_music(kAmbienceFiles[ambience]);
  }
}

void OnEventSurrender(const Event& event) {
  scenario* battle = GetCurrentScenario();
  if (!battle || (event.sender_slot != 0 && event.sender_slot != 1)) return;
  // The unpause can be sent without asking whether the game is paused, as its handler ignores a
  // session that is not.
  if (Session* session = TheSession()) session->SendUnpauseGame();
  // The sender is the one giving up, so his side is the defeated one.
  battle->defeated_side = GetNetPlayerHooks().sideOfPlayer(event.sender_slot);
  GetNetScreenHooks().onSurrender();
}

void OnEventHostToScenario(const Event&) {
  if (ConnectedClient()) ShowBox(kTextHostInScenarioScreen, kBoxCancel, nullptr, SendClientCanceled);
}

void OnEventJoinToNextScreen(const Event&) {
  if (ConnectedClient()) GetNetScreenHooks().onJoinToNextScreen();
}

void OnEventEndGame(const Event& event) {
  if (LinkActive()) Disconnect(SenderName(event.sender_slot) + " ended the game");
}

void OnEventDataLoaded(const Event& event) {
  // Outside a network game HandshakeComplete is true at once, and without this test the screen
  // would hear of a peer that does not exist.
  if (!NetworkGame()) return;
  if (HandshakeComplete(g_pairs.dataLoaded, event)) GetNetScreenHooks().onPeerDataLoaded();
}

void OnEventStartInGameFade(const Event&) { GetNetScreenHooks().startInGameFade(); }

void OnEventPlayerQuit(const Event& event) {
  // The player who quits gets his own event too, and needs no box about it.
  if (event.sender_slot == LocalSessionSlot() || !NetworkGame()) return;
  // On the debriefing screen no box is shown, but the link is still closed below.
  if (CurrentScreenId != kDebriefingScreenId) {
    GetNetScreenHooks().closeMessageBox();
    ShowBox(ConnectedClient() ? kTextHostLeft : kTextClientLeft, kBoxOk, LeaveHandler, nullptr);
  }
  // ConnectedClient depends on the link being active, so the box text and this reason are both
  // chosen before Disconnect runs.
  if (LinkActive()) Disconnect(std::string(ConnectedClient() ? "the host" : "the client") + " quit the game");
}

void OnEventClientCanceled(const Event& event) {
  // The machine that cancelled leaves at once; the other gets a box and leaves when it is
  // confirmed.
  const bool own = event.sender_slot == LocalSessionSlot();
  if (own) {
    LeaveHandler();
  } else {
    ShowBox(kTextClientLeft, kBoxOk, LeaveHandler, nullptr);
  }
  if (LinkActive()) Disconnect(std::string(own ? "this machine" : "the client") + " cancelled its wait for the host");
}

void OnEventFileMismatch(const Event&) {
  // The machine that found the difference has said in its log which files
  // differ.
  if (LinkActive()) Disconnect("the files of the two machines do not match");
  ShowBox(kTextDataMismatch, kBoxOk, LeaveHandler, nullptr);
}

void OnEventFileMissing(const Event&) {
  if (HostOrAlone()) GetNetScreenHooks().resendScenarioFiles();
}

void OnEventPhaseChange(const Event& event) {
  // The phase moves only when both machines have reported, so neither runs ahead of the other. The
  // new phase is whatever pendingPhase holds at that moment.
  if (!HandshakeComplete(g_pairs.phaseChange, event)) return;
  if (Session* session = TheSession()) {
    session->phase = session->pendingPhase;
    session->ResetTurnCounter();
    // The battle turn starts again only with a deployment; other phase changes keep it, while the
    // turn counter is reset at each.
    if (session->phase == kPhaseDeployment) session->battleTurn = 0;
    LogSession("phase " + std::to_string(session->phase) + " begins");
  }
}

void OnEventEndBattle(const Event& event) {
  // The handshake stands first in the condition so that the client too records and clears its
  // pair. The client's screen gets the same call from DataSync::Execute instead.
  if (HandshakeComplete(g_pairs.endBattle, event) && HostOrAlone()) GetNetScreenHooks().onBattleEndAcknowledged();
}

void OnEventContinueOp(const Event& event) {
  if (HandshakeComplete(g_pairs.continueOp, event)) GetNetScreenHooks().onBothPlayersContinue();
}

void OnEventVersionMismatch(const Event&) { ShowBox(kTextVersionMismatch, kBoxOk, LeaveHandler, nullptr); }

void OnEventPlayerReadyAgain(const Event& event) {
  const int32_t local = LocalSessionSlot();
  if (HostOrAlone() && event.sender_slot != local) GetNetScreenHooks().setClientReady();
  // With local slot 0, an event from 0 makes the count 1 and posts the waiting line; one from 1
  // makes it 2, posts the joined line and resets it. If the other player is first, no waiting line
  // appears.
  ReadyAgainCount += 1;
  Session* session = TheSession();
  if (!session) return;
  if (ReadyAgainCount == 1 && event.sender_slot == local) {
    session->Enqueue(NewSystemChat(LoadResourceString(kTextWaitingForPlayer), local));
  }
  if (ReadyAgainCount == 2) {
    // The name wanted is the other player's: the host asks for player 1, the client for player 0.
    const String other = GetNetPlayerHooks().nameOfPlayer(HostOrAlone() ? 1 : 0);
    session->Enqueue(NewSystemChat(other + LoadResourceString(kTextJoinedGame), local));
    ReadyAgainCount = 0;
  }
}

void OnEventScenarioChange(const Event&) {
  // Stands before the role test, so the force lists are emptied on the host as well.
  GetNetPlayerHooks().clearForceLists();
  if (!ConnectedClient()) return;
  GetNetScreenHooks().returnToClientLobby();
  ShowBox(kTextHostInScenarioScreen, kBoxCancel, nullptr, SendClientCanceled);
}

void OnEventScenarioBack(const Event&) {
  if (ConnectedClient()) GetNetScreenHooks().returnToClientLobby();
}

using Handler = void (*)(const Event&);
const Handler kHandlers[kSimpleEventCount] = {
    OnEventStartGame,       OnEventPauseGame,        OnEventUnpauseGame,    OnEventSurrender,
    OnEventHostToScenario,  OnEventJoinToNextScreen, OnEventEndGame,        OnEventDataLoaded,
    OnEventStartInGameFade, OnEventPlayerQuit,       OnEventClientCanceled, OnEventFileMismatch,
    OnEventFileMissing,     OnEventPhaseChange,      OnEventEndBattle,      OnEventContinueOp,
    OnEventVersionMismatch, OnEventPlayerReadyAgain, OnEventScenarioChange, OnEventScenarioBack,
};

// The fold calls RegisterClass once for each kind from 0 to kSimpleEventCount - 1, so a new kind
// is registered once the count includes it.
template <int32_t... I>
void RegisterAll(std::integer_sequence<int32_t, I...>) {
  (SimpleEvent<static_cast<SimpleEventKind>(I)>::RegisterClass(), ...);
}

template <int32_t... I>
const ClassInfo* ClassOf(SimpleEventKind kind, std::integer_sequence<int32_t, I...>) {
  const ClassInfo* found = nullptr;
  ((found = static_cast<int32_t>(kind) == I ? SimpleEvent<static_cast<SimpleEventKind>(I)>::StaticClassInfo() : found),
   ...);
  return found;
}

}  // namespace

// The kind is used as an index unchecked, so it must be below kSimpleEventCount.
const char* SimpleEventName(SimpleEventKind kind) { return kNames[static_cast<int32_t>(kind)]; }

void RunSimpleEvent(SimpleEventKind kind, const Event& event) {
  // A handler acts only on its own class.
  if (event.GetClassInfo() != SimpleEventClass(kind)) return;
  kHandlers[static_cast<int32_t>(kind)](event);
}

void RegisterSimpleEvents() { RegisterAll(std::make_integer_sequence<int32_t, kSimpleEventCount>{}); }

const ClassInfo* SimpleEventClass(SimpleEventKind kind) {
  return ClassOf(kind, std::make_integer_sequence<int32_t, kSimpleEventCount>{});
}

// Hands out the live flags, not a copy: a caller's change affects a handshake already half done.
HandshakePairs& Handshakes() { return g_pairs; }

// Serves as the cancel button's action in the waiting boxes. The event carries this machine's
// slot, by which OnEventClientCanceled tells its own cancel from the other's.
void SendClientCanceled() {
  Session* session = TheSession();
  if (!session) return;
  session->Enqueue(new EventClientCanceled(session->phase, session->dueTurn, session->LocalSlot()));
}

}  // namespace TQ_Net
