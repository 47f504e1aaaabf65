#include "net/Session.h"

#include <cstring>
#include <string>

#include "core/AppStep.h"
#include "core/LogText.h"
#include "core/PerformanceTimer.h"
#include "net/Chat.h"
#include "net/JoinMessages.h"
#include "net/NetHooks.h"
#include "net/Order.h"
#include "net/PingSeed.h"
#include "net/ScenarioData.h"
#include "net/SimpleEvents.h"
#include "platform/win32/Debug.h"

TQ_Net::Session* Net_Session = nullptr;

namespace TQ_Net {

namespace {

// Who may send what inside a client frame: the client's own events carry
// its slot (1); a few it makes for the session carry -1; a deployment move
// carries the side of the task force that placed it (0 or 1). The client
// ends the game itself when its scenario files cannot be made to match.
struct ClientEventRule {
  const char* className;
  bool fromSession;  // sender -1 allowed
};
constexpr ClientEventRule kClientEvents[] = {
    {"OrderMove", false},           {"OrderAttackGroup", false},
    {"OrderAttackLocation", false}, {"OrderDefend", false},
    {"OrderSupport", false},        {"EventPhaseChange", false},
    {"EventStartGame", false},      {"EventPauseGame", false},
    {"EventUnpauseGame", false},    {"EventSurrender", false},
    {"EventDataLoaded", false},     {"EventEndBattle", false},
    {"EventContinueOp", false},     {"EventPlayerReadyAgain", false},
    {"EventPlayerQuit", false},     {"EventClientCanceled", false},
    {"MedalData", false},           {"Chat", true},
    {"DataChecksum", true},         {"EventFileMissing", true},
    {"EventFileMismatch", true},    {"TaskForceData", true},
};
constexpr int32_t kClientSlot = 1;
constexpr int32_t kDeployKind = 3;

void Log(const std::string& text) { OutputDebugStringA(("Session: " + text + "\n").c_str()); }

}  // namespace

Session::~Session() {
  UnregisterBattleClock(this);
  clientFrame_.Release();
  hostFrame_.Release();
  replay_.Clear();
  for (EventQueue& queue : queues_) queue.Clear();
}

int32_t Session::LocalSlot() const { return GetNetPlayerHooks().isNetworkClient() ? 1 : 0; }

bool Session::IsNetworkGame() const { return GetNetPlayerHooks().isNetworkGame(); }

bool Session::HostOrAlone() const { return !transport.isSessionActive() || transport.isServer(); }

bool Session::ConnectedClient() const { return transport.isSessionActive() && !transport.isServer(); }

void Session::Enqueue(Event* event) {
  if (!event) return;
  // Nobody holds a refused event: let it go.
  ObjectRef hold(event);
  if (event->phase_tag == -1) return;
  if (event->phase_tag < 0 || event->phase_tag >= kQueueCount) {
    Log("an event with phase tag " + std::to_string(event->phase_tag) + " is not queued");
    return;
  }
  queues_[event->phase_tag].Push(event);
}

void Session::EnsureFrames() {
  if (HostOrAlone()) {
    if (!hostFrame_) hostFrame_.AssignPointer(new HostFrame());
  } else if (!clientFrame_) {
    clientFrame_.AssignPointer(new ClientFrame());
  }
}

void Session::MergeQueuedEvents(Frame& frame) {
  if (frame.Count() > 0) frame.Clear();
  frame.phase_tag = phase;
  frame.turn = dueTurn;
  for (int32_t tag : {kPhaseAny, phase}) {
    if (tag < 0 || tag >= kQueueCount) continue;
    EventQueue& queue = queues_[tag];
    while (Event* event = queue.Front()) {
      frame.AddEvent(event);
      queue.PopFront();
    }
  }
}

void Session::ExecuteHostFrame() {
  // Held: an event may end the link, and with it the frame's holders.
  ObjectRef frameHold(hostFrame_);
  Frame* frame = static_cast<Frame*>(frameHold.Get());
  if (!frame) return;
  while (Event* event = frame->Front()) {
    ObjectRef hold(event);
    frame->PopFront();
    event->Execute();
  }
}

void Session::ScheduleNextFrame() {
  if (turn == dueTurn) dueTurn += frameInterval;
}

void Session::AdvanceTurn() {
  turn += 1;
  battleTurn += 1;
  sessionTime += turnLength;
  if (battleClockRunning && !paused) battleTime += turnLength;
}

void Session::ResetTurnCounter() {
  turn = 0;
  dueTurn = frameInterval;
  battleTime = 0;
}

void Session::RequestPhase(int32_t requested) {
  pendingPhase = requested;
  Enqueue(new EventPhaseChange(kPhaseAny, -1, LocalSlot()));
}

void Session::SendStartGame() { Enqueue(new EventStartGame(phase, dueTurn, LocalSlot())); }
void Session::SendPauseGame() { Enqueue(new EventPauseGame(phase, dueTurn, LocalSlot())); }
void Session::SendUnpauseGame() { Enqueue(new EventUnpauseGame(phase, dueTurn, LocalSlot())); }

bool Session::SendFrame(Frame* frame) { return SendEvent(frame); }

bool Session::SendEvent(Event* event) {
  if (!IsNetworkGame() || !event) return false;
  ObjectRef packet(new Packet(event));
  return SendPacket(static_cast<Packet*>(packet.Get()));
}

bool Session::SendPacket(Packet* packet) {
  if (!packet) return false;
  ObjectRef hold(packet);
  const std::vector<uint8_t>& bytes = packet->GetBytes();
  if (bytes.empty()) return false;
  if (bytes.size() > static_cast<size_t>(kLargestLinkMessage)) {
    Log("a message of " + std::to_string(bytes.size()) + " bytes is larger than the link carries");
    return false;
  }
  const int32_t size = static_cast<int32_t>(bytes.size());
  // The send may end the link (a failed send reports it at once).
  if (HostOrAlone()) return transport.serverSendAll(bytes.data(), size);
  return transport.clientSend(bytes.data(), size);
}

Packet* Session::ReceivePacket() {
  int32_t sender = 0;
  int32_t firstByte = 0;
  std::vector<uint8_t> bytes;
  const bool popped = HostOrAlone() ? transport.serverPop(0, sender, bytes, firstByte)
                                    : transport.clientPop(0, sender, bytes, firstByte);
  if (!popped) return nullptr;
  if (bytes.empty()) {
    Log("an empty message from the peer is dropped");
    return nullptr;
  }
  return Packet::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string Session::ForbiddenClientEvent(const Frame& frame) const {
  for (int32_t i = 0; i < frame.Count(); ++i) {
    const Event* event = frame.At(i);
    const String& name = event->GetClassInfo()->GetClassName();
    const std::string which = "the client frame's event " + std::to_string(i + 1) + " of " +
                              std::to_string(frame.Count()) + " (" + LogText(name, 64) + ")";
    const ClientEventRule* rule = nullptr;
    for (const ClientEventRule& r : kClientEvents) {
      if (name == String(r.className)) rule = &r;
    }
    if (!rule) return which + " is an event the client may not send";
    const int32_t slot = event->sender_slot;
    bool allowed = slot == kClientSlot || (slot == -1 && rule->fromSession);
    std::string why = " is sent under slot " + std::to_string(slot) + ", not the client's own (1)" +
                      (rule->fromSession ? " or the session's (-1)" : "");
    // The client's computer places both sides' deployment: each move carries
    // the side of the task force that made it.
    if (slot == 0 && name == String("OrderMove")) {
      const int32_t kind = static_cast<const OrderMove*>(event)->kind;
      allowed = kind == kDeployKind;
      why = " is a move of kind " + std::to_string(kind) + " under the host's slot 0, which only a deployment move (" +
            std::to_string(kDeployKind) + ") may carry";
    }
    // The client's system lines are its own notices, for its own slot: one
    // for the host would show on the host as the host's system.
    if (allowed && slot == -1 && name == String("Chat")) {
      const int32_t addressee = static_cast<const Chat*>(event)->GetAddressee();
      allowed = addressee == kClientSlot;
      why = " is a system line for player " + std::to_string(addressee) +
            ", where the client's notices are for its own slot (1)";
    }
    // An event that names its player in its content (a task-force choice)
    // names the client: the host's own choice comes from the host alone.
    if (allowed && event->SpeaksFor() != slot) {
      allowed = event->SpeaksFor() == kClientSlot;
      why = " speaks for player " + std::to_string(event->SpeaksFor()) + ", not for the client (1)";
    }
    if (!allowed) return which + why;
  }
  return std::string();
}

void Session::HostMerge() {
  Frame* client = CurrentClientFrame();
  if (const std::string why = client ? ForbiddenClientEvent(*client) : std::string(); !why.empty()) {
    clientFrame_.Release();
    ProtocolError(why);
    return;
  }
  GameSeed = static_cast<int32_t>(PerformanceTimer::GetMilliseconds());
  Enqueue(new SeedRandom(GameSeed));
  Frame* host = CurrentHostFrame();
  MergeQueuedEvents(*host);
  if (client) {
    for (int32_t i = 0; i < client->Count(); ++i) host->AddEvent(client->At(i));
  }
  if (!SendFrameOrEnd(host)) return;
  frameReady = true;
}

bool Session::SendFrameOrEnd(Frame* frame) {
  // A send that failed for want of a link has told the session already; the
  // frame still runs here, as the game's last.
  if (SendFrame(frame) || !connected) return true;
  ProtocolError("a frame could not be sent");
  return false;
}

void Session::HandlePing(Ping& ping) {
  if (ping.Counter() == -1) {
    KeepAlive().pingPending = false;
    return;
  }
  if (ping.sender_slot == LocalSlot()) {
    Log("a ping from the peer under this machine's own slot " + std::to_string(ping.sender_slot) +
        " is dropped unanswered");
    return;
  }
  ping.SetCounter(-1);
  SendEvent(&ping);
}

void Session::KeepAliveStep() {
  if (!pingEnabled) return;
  KeepAliveState& state = KeepAlive();
  const uint32_t now = KeepAliveNowMs();
  if (!state.pingPending) {
    state.silentIntervals = 0;
    state.pingPending = true;
    state.markMs = now;
    return;
  }
  // Unsigned difference: right across the clock's wrap.
  if (now - state.markMs < kKeepAliveIntervalMs) return;
  state.silentIntervals += 1;
  if (state.silentIntervals >= 2) {
    // A peer that sends nothing whole (gone, or dripping a byte now and
    // then) answers no ping.
    Log("the link ends: the peer answered no ping for " + std::to_string(2 * kKeepAliveIntervalMs / 1000) + " s");
    GetNetScreenHooks().closeMessageBox();
    if (transport.isSessionActive()) CloseLink();
    // The link is over even when there was no transport left to end: a
    // client's transport closes itself after a failed send and tells nobody.
    // Still connected, the session would wait on, and the box come back on
    // every tick.
    connected = false;
    GetNetScreenHooks().showMessageBox(static_cast<int32_t>(kTextConnectionLost), kBoxOk,
                                       GetNetScreenHooks().otherPlayerLeft, nullptr);
    return;
  }
  ObjectRef ping(new Ping(state.silentIntervals, LocalSlot()));
  SendEvent(static_cast<Event*>(ping.Get()));
  state.markMs = now;
}

void Session::Receive() {
  ObjectRef first(ReceivePacket());
  if (!first) {
    KeepAliveStep();
    return;
  }
  ObjectRef packetHold = std::move(first);
  while (packetHold) {
    Packet* packet = static_cast<Packet*>(packetHold.Get());
    if (!packet->Complete()) {
      ProtocolError("the peer's message does not read: " + packet->Failure());
      return;
    }
    TQ_Util::Object* object = packet->GetSingleObject();
    if (!object) {
      Log("a message of " + std::to_string(packet->Count()) + " records from the peer is dropped: one travels alone");
    } else if (object->IsKindOf(Frame::StaticClassInfo())) {
      if (HostOrAlone()) {
        if (object->IsKindOf(ClientFrame::StaticClassInfo())) {
          clientFrame_.AssignPointer(object);
          HostMerge();
          return;
        }
        Log("a " + LogText(object->GetClassInfo()->GetClassName(), 64) +
            " from the peer is dropped: the host takes client frames only");
        clientFrame_.Release();
      } else {
        if (object->IsKindOf(HostFrame::StaticClassInfo())) {
          hostFrame_.AssignPointer(object);
          frameReady = true;
          return;
        }
        Log("a " + LogText(object->GetClassInfo()->GetClassName(), 64) +
            " from the peer is dropped: the client takes host frames only");
        hostFrame_.Release();
      }
    } else if (object->IsKindOf(Ping::StaticClassInfo())) {
      HandlePing(*static_cast<Ping*>(object));
      // An echo may have ended the link.
      if (!connected) return;
    } else {
      Log("a " + LogText(object->GetClassInfo()->GetClassName(), 64) +
          " from the peer is dropped: only frames and pings travel on their own");
    }
    packetHold.AssignPointer(ReceivePacket());
  }
}

void Session::ReceiveFromPeer() {
  // The client's first frame after a join goes out at once when the
  // client waits for a host frame: the host waits for it.
  if (sendFirstClientFrame && ConnectedClient() && CurrentClientFrame()) {
    sendFirstClientFrame = false;
    MergeQueuedEvents(*CurrentClientFrame());
    if (!SendFrameOrEnd(CurrentClientFrame())) return;
  }
  Receive();
  EnsureFrames();
}

void Session::Update() {
  EnsureFrames();
  // On a client, what the host sent is taken before the transport's news
  // of the link (the host gone, the link lost): the last frame of a host
  // that ends the game, by a data mismatch or a quit, is what says why. The
  // host hears of a client that left first, so that it tells its player so
  // rather than failing to send to him.
  const bool received = !frameReady && connected && ConnectedClient();
  if (received) ReceiveFromPeer();
  transport.poll();
  EnsureFrames();
  if (!frameReady) {
    if (connected) {
      // A link that came up just now.
      if (!received) ReceiveFromPeer();
    } else if (Frame* host = CurrentHostFrame()) {
      MergeQueuedEvents(*host);
      frameReady = true;
    }
  }
  if (turn == dueTurn && frameReady) {
    ExecuteHostFrame();
    ScheduleNextFrame();
    if (IsNetworkGame() && connected && ConnectedClient() && CurrentClientFrame()) {
      sendFirstClientFrame = false;
      MergeQueuedEvents(*CurrentClientFrame());
      SendFrameOrEnd(CurrentClientFrame());
    }
    frameReady = false;
  }
  stalled = turn >= dueTurn && !frameReady;
  if (!stalled && started) AdvanceTurn();
}

void Session::ProtocolError(const std::string& why) {
  Log("protocol error: " + why + "; the link ends");
  // Nothing more of a frame the broken link brought runs.
  if (Frame* frame = CurrentHostFrame()) frame->Clear();
  LoseLink();
}

void Session::OnConnectionLost() {
  if (connected || transport.isSessionActive()) Log("the link ends: the transport lost the connection to the peer");
  LoseLink();
}

void Session::LoseLink() {
  // Asked before the link ends: ending it sets the players up against the
  // computer. A single battle is as much a two-player game as an operation:
  // its player is told too, rather than left on a screen whose peer is gone.
  const bool networkGame = IsNetworkGame();
  GetNetScreenHooks().closeMessageBox();
  if (transport.isSessionActive()) CloseLink();
  connected = false;
  if (phase != kPhaseDebriefing && networkGame) {
    GetNetScreenHooks().showMessageBox(static_cast<int32_t>(kTextConnectionLost), kBoxOk,
                                       GetNetScreenHooks().otherPlayerLeft, nullptr);
  }
}

// ---- The link ----

bool Session::Host() {
  const String name = GetNetPlayerHooks().nameOfPlayer(LocalSlot());
  ResetKeepAlive();
  const bool hosted = transport.serverHost(name.GetNarrow(), connectionSettings, 2, "", nullptr, OnHostSessionMessage);
  pingEnabled = true;
  return hosted;
}

bool Session::Join(const char* address) {
  const String name = GetNetOptionsHooks().playerName();
  ResetKeepAlive();
  const bool joined = transport.clientConnect(name.GetNarrow(), address, connectionSettings.port, nullptr, nullptr, 0);
  transport.clientSetCallback(OnClientSessionMessage);
  if (!joined) {
    lastTransportError = transport.clientLastError();
    return false;
  }
  // What was queued before the link (the set-up screen's phase request) was
  // made under the slot of a game without a peer: sent now, the host would
  // take it for the client speaking as the host.
  for (EventQueue& queue : queues_) queue.Clear();
  GetNetPlayerHooks().setupClient();
  connected = true;
  RequestPhase(kPhaseLobby);
  started = true;
  pingEnabled = true;
  sendFirstClientFrame = true;
  Enqueue(NewDataChecksum());
  return true;
}

void Session::Disconnect() { Disconnect("this machine left the game"); }

void Session::Disconnect(const std::string& why) {
  if (connected || transport.isSessionActive()) Log("the link ends: " + why);
  CloseLink();
}

void Session::CloseLink() {
  transport.shutdown();
  ResetFileExchange();
  connected = false;
  sendFirstClientFrame = false;
  ResetKeepAlive();
  GetNetPlayerHooks().setupVersusComputer();
}

void OnHostSessionMessage(int32_t kind, void* data) {
  Session* session = Net_Session;
  if (!session) return;
  const PlayerEntry* player = static_cast<const PlayerEntry*>(data);
  switch (kind) {
    case kLinkClientJoined: {
      if (!player) return;
      const String name(player->name, static_cast<uint32_t>(strnlen(player->name, sizeof player->name)));
      GetNetPlayerHooks().setupHost();
      session->RequestPhase(kPhaseLobby);
      session->started = true;
      GetNetPlayerHooks().setRemotePlayer(name);
      session->connected = true;
      session->frameReady = true;
      session->Enqueue(NewClientWelcome(GetNetPlayerHooks().nameOfPlayer(0), GetNetPlayerHooks().sideOfPlayer(0)));
      session->Enqueue(NewSystemChat(name + LoadResourceString(kTextJoinedGame), session->LocalSlot()));
      session->Enqueue(new SeedRandom(GameSeed));
      return;
    }
    case kLinkPlayerLeft: {
      if (!player) return;
      const String name(player->name, static_cast<uint32_t>(strnlen(player->name, sizeof player->name)));
      Log("the link ends: the client \"" + LogText(name) + "\" left the game");
      session->Enqueue(NewSystemChat(name + LoadResourceString(kTextLeftGame), session->LocalSlot()));
      session->connected = false;
      // A client that vanishes (its program killed, its cable pulled) sends
      // no quit: without a word here the host would play on alone.
      if (session->phase != kPhaseDebriefing) {
        GetNetScreenHooks().closeMessageBox();
        GetNetScreenHooks().showMessageBox(static_cast<int32_t>(kTextClientLeft), kBoxOk,
                                           GetNetScreenHooks().otherPlayerLeft, nullptr);
        // The game is over: the host ends its side of the link as when it
        // runs the client's leaving, whichever of the two comes first.
        if (session->transport.isSessionActive()) session->CloseLink();
      }
      return;
    }
    case kLinkConnectionLost:
      session->OnConnectionLost();
      return;
    default:
      return;
  }
}

void OnClientSessionMessage(int32_t kind, void*) {
  Session* session = Net_Session;
  if (!session) return;
  if (kind == kLinkPlayerLeft) {
    if (session->connected) Log("the link ends: the host left the game");
    session->connected = false;
  }
  if (kind == kLinkConnectionLost) session->OnConnectionLost();
}

}  // namespace TQ_Net

namespace {

// TakeElapsedMs's memory: the sample it saw last, and whether it has seen one.
uint32_t g_elapsedSample = 0;
bool g_elapsedTaken = false;

}  // namespace

int32_t TakeElapsedMs() {
  const uint32_t now = App_LastSampleMs;
  const int32_t elapsed = g_elapsedTaken ? static_cast<int32_t>(now - g_elapsedSample) : 0;
  g_elapsedSample = now;
  g_elapsedTaken = true;
  return elapsed;
}

void ResetTakeElapsedMs() {
  g_elapsedSample = 0;
  g_elapsedTaken = false;
}
