#pragma once
// TQ_Net::Session: the one lock-step session of the program, reached
// through Net_Session. It owns the game phase, the turn counter and the game
// clocks, six queues of events waiting to run, the frame being built and the
// frame to execute, the replay list and the link state.
//
// Everything that must happen alike on both machines is enqueued here and
// runs only when its frame comes due: every 10 turns the queued events are
// gathered into a frame. Over a link the client sends its frame to the host,
// the host merges it with its own events and a fresh seed into the host
// frame, sends that back, and both machines execute it on the due turn.
// When the next host frame is not there by the due turn the session stalls:
// the turn stands and the simulation does not step until it arrives. A game
// against the computer runs through the same queues and frames, locally.
//
// Everything the peer sends is outside input. A message that does not read
// whole, or a client frame holding an event the client may not send, is a
// protocol error: the link ends and the player is told, on both machines
// alike (the host refuses before it merges anything). So is a frame that
// cannot be sent: the peer would wait for it for ever.
#include <cstdint>
#include <string>
#include <vector>

#include "core/BattleClock.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/EventQueue.h"
#include "net/Frame.h"
#include "net/Transport.h"

namespace TQ_Net {

inline constexpr int32_t kPhaseLobby = 1;
inline constexpr int32_t kPhaseSetUp = 2;
inline constexpr int32_t kPhaseDebriefing = 5;
inline constexpr int32_t kQueueCount = 6;
// The transport's port for hosting and joining.
inline constexpr int32_t kGamePort = 1944;

// The transport as the session uses it: the real one unless a test puts its
// own (an in-memory pair of machines).
struct SessionTransport {
  void (*poll)() = dp_poll;
  bool (*isSessionActive)() = dp_is_session_active;
  bool (*isServer)() = dp_is_server;
  bool (*serverSendAll)(const uint8_t* bytes, int32_t size) = server_send_all;
  bool (*clientSend)(const uint8_t* bytes, int32_t size) = client_send;
  bool (*serverPop)(int32_t index, int32_t& sender, std::vector<uint8_t>& bytes,
                    int32_t& firstByte) = server_pop_received;
  bool (*clientPop)(int32_t index, int32_t& sender, std::vector<uint8_t>& bytes,
                    int32_t& firstByte) = client_pop_received;
  bool (*serverHost)(const char* name, const ConnectionSettings& settings, int32_t maxPlayers, const char* session,
                     const char* password, SessionCallback callback) = server_host;
  bool (*clientConnect)(const char* name, const char* address, int32_t port, const char* password, const uint8_t* data,
                        int32_t dataSize) = client_connect;
  void (*clientSetCallback)(SessionCallback callback) = client_set_callback;
  int32_t (*clientLastError)() = client_last_error;
  void (*shutdown)() = dp_shutdown;
};

class Session final : public BattleClockSource {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // ---- The tick ----
  void Update();
  // Null or phase tag -1: ignored. Otherwise appended to the queue of its
  // phase tag, which takes a reference. A tag outside 0-5 is refused.
  void Enqueue(Event* event);
  void MergeQueuedEvents(Frame& frame);
  void ExecuteHostFrame();
  void ScheduleNextFrame();
  void AdvanceTurn();
  // The phase becomes `phase` when the phase-change event it enqueues runs.
  void RequestPhase(int32_t phase);
  void ResetTurnCounter();
  void SendStartGame();
  void SendPauseGame();
  void SendUnpauseGame();
  bool SendFrame(Frame* frame);
  // SendFrame; a frame that cannot go out while the link stands (larger
  // than the link carries, or refused by it) ends the link as a protocol
  // error, and nothing more of it runs: false then.
  bool SendFrameOrEnd(Frame* frame);
  bool SendEvent(Event* event);
  // False for a packet larger than the link carries, or one the link
  // refused.
  bool SendPacket(Packet* packet);
  // The oldest received message as a packet (the caller holds it), or null.
  Packet* ReceivePacket();
  void SetTurnLength(int32_t ms) { turnLength = ms; }
  void SetBattleEndTime(int32_t ms) { battleEndTime = ms; }

  // ---- The link ----
  bool Host();
  bool Join(const char* address);
  // Ends the link (the transport, the file exchange, the keep-alive); the
  // players play against the computer from then on. When a link stood, the
  // log says that it ended and why; without a reason, this machine left.
  void Disconnect();
  void Disconnect(const std::string& why);
  // Disconnect for a caller that has said in the log why the link ends.
  void CloseLink();
  // The lost-link reaction of both link callbacks.
  void OnConnectionLost();
  // A message from the peer that breaks the protocol: the log says which
  // and why, the link ends and the player is told the connection is lost.
  void ProtocolError(const std::string& why);

  // ---- What the events and the screens read ----
  // 1 on a network client, else 0.
  int32_t LocalSlot() const;
  bool IsNetworkGame() const;
  // The turn stamped on an event of `phaseTag` made now: the due turn while
  // the session is in that phase, else `otherwise`.
  int64_t StampTurn(int32_t phaseTag, int64_t otherwise) const { return phase == phaseTag ? dueTurn : otherwise; }
  EventQueue& Queue(int32_t phaseTag) { return queues_[phaseTag]; }
  Frame* CurrentHostFrame() const { return static_cast<Frame*>(hostFrame_.Get()); }
  Frame* CurrentClientFrame() const { return static_cast<Frame*>(clientFrame_.Get()); }
  ObjectStream& ReplayList() { return replay_; }

  uint32_t BattleClockMs() const override { return static_cast<uint32_t>(battleTime); }

  int32_t phase = 2;  // 1 lobby, 2 multiplayer set-up, 3 deployment, 4 battle, 5 debriefing
  int32_t pendingPhase = 2;
  bool stalled = false;  // waiting for the next frame of events
  bool frameReady = false;
  int32_t turnLength = 35;  // simulated milliseconds per turn
  int32_t battleTime = 0;
  int32_t sessionTime = 0;
  int64_t turn = 0;
  // Turns since the battle's deployment began. The turn starts again with
  // every phase; this runs on through the battle, so both machines number
  // the battle's steps alike from its first turn.
  int64_t battleTurn = 0;
  int64_t frameInterval = 10;
  int64_t dueTurn = 10;
  bool started = false;
  bool battleClockRunning = false;
  bool paused = false;
  int32_t battleEndTime = 0;
  bool pingEnabled = true;
  ConnectionSettings connectionSettings{2, 1, "", kGamePort};
  int32_t lastTransportError = 0;
  bool connected = false;  // a peer is linked
  // The client's first frame after a join is still to be sent.
  bool sendFirstClientFrame = false;
  SessionTransport transport;

 private:
  bool HostOrAlone() const;
  bool ConnectedClient() const;
  void EnsureFrames();
  void Receive();
  // The client's first frame when it is due, then what the peer sent.
  void ReceiveFromPeer();
  void HostMerge();
  // Why the client frame holds an event the client may not send; empty when
  // it holds none.
  std::string ForbiddenClientEvent(const Frame& frame) const;
  // The lost-link reaction: the link ends, the player is told.
  void LoseLink();
  void KeepAliveStep();
  void HandlePing(class Ping& ping);

  EventQueue queues_[kQueueCount];
  ObjectStream replay_;
  ObjectRef clientFrame_;
  ObjectRef hostFrame_;
};

// The host's and the client's link callbacks (the transport calls them from
// dp_poll, inside Update).
void OnHostSessionMessage(int32_t kind, void* player);
void OnClientSessionMessage(int32_t kind, void* player);

}  // namespace TQ_Net

// The session; null before InitNetSystem and after ShutdownNetSystem.
extern TQ_Net::Session* Net_Session;

// The milliseconds by which App_LastSampleMs advanced since this function's
// previous call; 0 on its first call. The message loop feeds its step
// accumulator with it.
int32_t TakeElapsedMs();
// Forgets the previous call (tests).
void ResetTakeElapsedMs();
