#pragma once
// The twenty header-only events with which the two machines step through
// the screens and the battle together: start, pause, resume and surrender,
// the phase changes, the loading and end-of-battle handshakes, the lobby
// moves and the messages that end a network game. Each carries nothing but
// the event header; its meaning is its class, and its Execute calls its
// handler (On + the class name).
//
// Five are handshakes: in a network game the action happens only once the
// event has executed from both player slots. The pair is indexed by the
// sender slot, which comes from the peer: a slot other than 0 or 1 is
// ignored (the host refuses such an event from the client already).
#include <cstdint>

#include "core/ClassRegistry.h"
#include "net/Event.h"

namespace TQ_Net {

enum class SimpleEventKind : int32_t {
  StartGame,
  PauseGame,
  UnpauseGame,
  Surrender,
  HostToScenario,
  JoinToNextScreen,
  EndGame,
  DataLoaded,
  StartInGameFade,
  PlayerQuit,
  ClientCanceled,
  FileMismatch,
  FileMissing,
  PhaseChange,
  EndBattle,
  ContinueOp,
  VersionMismatch,
  PlayerReadyAgain,
  ScenarioChange,
  ScenarioBack,
};
inline constexpr int32_t kSimpleEventCount = 20;

// The registered name of the kind ("EventStartGame" ...).
const char* SimpleEventName(SimpleEventKind kind);
// Runs the kind's handler with the event.
void RunSimpleEvent(SimpleEventKind kind, const Event& event);

template <SimpleEventKind K>
class SimpleEvent : public Event {
 public:
  SimpleEvent() = default;
  SimpleEvent(int32_t phaseTag, int64_t turn, int32_t senderSlot) : Event(phaseTag, turn, senderSlot) {}
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  void Execute() override { RunSimpleEvent(K, *this); }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(Event::StaticClassInfo(), SimpleEventName(K));
    return &info;
  }
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream) { return CreateAndRead<SimpleEvent<K>>(stream); }
  static int32_t RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }
};

using EventStartGame = SimpleEvent<SimpleEventKind::StartGame>;
using EventPauseGame = SimpleEvent<SimpleEventKind::PauseGame>;
using EventUnpauseGame = SimpleEvent<SimpleEventKind::UnpauseGame>;
using EventSurrender = SimpleEvent<SimpleEventKind::Surrender>;
using EventHostToScenario = SimpleEvent<SimpleEventKind::HostToScenario>;
using EventJoinToNextScreen = SimpleEvent<SimpleEventKind::JoinToNextScreen>;
using EventEndGame = SimpleEvent<SimpleEventKind::EndGame>;
using EventDataLoaded = SimpleEvent<SimpleEventKind::DataLoaded>;
using EventStartInGameFade = SimpleEvent<SimpleEventKind::StartInGameFade>;
using EventPlayerQuit = SimpleEvent<SimpleEventKind::PlayerQuit>;
using EventClientCanceled = SimpleEvent<SimpleEventKind::ClientCanceled>;
using EventFileMismatch = SimpleEvent<SimpleEventKind::FileMismatch>;
using EventFileMissing = SimpleEvent<SimpleEventKind::FileMissing>;
using EventPhaseChange = SimpleEvent<SimpleEventKind::PhaseChange>;
using EventEndBattle = SimpleEvent<SimpleEventKind::EndBattle>;
using EventContinueOp = SimpleEvent<SimpleEventKind::ContinueOp>;
using EventVersionMismatch = SimpleEvent<SimpleEventKind::VersionMismatch>;
using EventPlayerReadyAgain = SimpleEvent<SimpleEventKind::PlayerReadyAgain>;
using EventScenarioChange = SimpleEvent<SimpleEventKind::ScenarioChange>;
using EventScenarioBack = SimpleEvent<SimpleEventKind::ScenarioBack>;

// Registers the twenty classes.
void RegisterSimpleEvents();
// The registered class record of a kind's events.
const ClassInfo* SimpleEventClass(SimpleEventKind kind);

// The five handshake pairs: byte i set once the event from slot i ran.
struct HandshakePairs {
  uint8_t startGame[2] = {0, 0};
  uint8_t dataLoaded[2] = {0, 0};
  uint8_t phaseChange[2] = {0, 0};
  uint8_t endBattle[2] = {0, 0};
  uint8_t continueOp[2] = {0, 0};
};
HandshakePairs& Handshakes();
// How many EventPlayerReadyAgain ran since the last complete pair.
extern int32_t ReadyAgainCount;

// The client's Cancel on the "please wait" boxes.
void SendClientCanceled();

// String-table texts of the session.
inline constexpr uint32_t kTextWaitingForDeployment = 60;
inline constexpr uint32_t kTextHostInScenarioScreen = 61;
inline constexpr uint32_t kTextHostLeft = 62;
inline constexpr uint32_t kTextClientLeft = 63;
inline constexpr uint32_t kTextDataMismatch = 64;
inline constexpr uint32_t kTextConnectionLost = 65;
inline constexpr uint32_t kTextVersionMismatch = 66;
inline constexpr uint32_t kTextJoinedGame = 67;
inline constexpr uint32_t kTextLeftGame = 68;
inline constexpr uint32_t kTextWaitingForPlayer = 70;

}  // namespace TQ_Net
