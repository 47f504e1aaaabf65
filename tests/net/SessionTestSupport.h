#pragma once
// Two machines of a game in one process: each a session with an in-memory
// transport of its own, joined back to back. Ticking a machine makes it the
// current one (Net_Session and the players manager's answers are its own).
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/PingSeed.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"

namespace session_testing {

struct Machine {
  TQ_Net::Session session;
  bool server = false;
  bool active = false;
  bool network = false;
  std::deque<std::vector<uint8_t>> inbox;
  Machine* peer = nullptr;
  SessionCallback callback = nullptr;
  // Link notifications waiting for the next poll: 0 a client joined.
  std::deque<int32_t> notifications;
  int32_t sent = 0;
  int64_t bytesSent = 0;
  // When set, messages sent are kept back until released.
  bool holdOutgoing = false;
  std::deque<std::vector<uint8_t>> heldBack;
  // The process-wide state each machine of a real game has for itself.
  TQ_Net::HandshakePairs pairs;
  TQ_Net::KeepAliveState keepAlive;
  int32_t readyAgain = 0;
};

Machine*& Current();

// Makes `machine` the one the session code sees.
void Enter(Machine& machine);
// One tick of the machine.
void Tick(Machine& machine);
// A tick of each, host first, `n` times.
void TickBoth(Machine& host, Machine& client, int32_t n);

// The fake transport and players manager; call once per test.
void InstallFakes(Machine& machine);
void ResetNetState();

// Both machines' fakes installed, each the other's peer; nothing linked.
void Pair(Machine& host, Machine& client);
// The client joins the host (both sessions made ready for it).
bool Link(Machine& host, Machine& client);
// Paired, linked and ticked together until the join has settled.
bool Settled(Machine& host, Machine& client);

// Bytes of one object's record.
std::vector<uint8_t> RecordBytes(TQ_Util::Object* object);

// The debug log of the machines of a test while it lives, each write taken
// as it comes and told by the machine current when it was written: "host: "
// for `host`, "client: " for any other machine, "- " with none.
class MachineLog {
 public:
  explicit MachineLog(const Machine& host);
  ~MachineLog();
  MachineLog(const MachineLog&) = delete;
  MachineLog& operator=(const MachineLog&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  // The lines that hold `part`.
  std::vector<std::string> LinesWith(const std::string& part) const;
  // Every line, one after the other, for a failure message.
  std::string Text() const;
  void Clear() { lines_.clear(); }

 private:
  const Machine& host_;
  std::vector<std::string> lines_;
};

}  // namespace session_testing
