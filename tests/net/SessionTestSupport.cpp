/*
 * Runs two game sessions in one process by swapping the process-wide network state whenever the
 * current machine changes. The fake transport callbacks find their machine through that current
 * pointer, so a machine has to be entered before its session is called. Sends land in the peer's
 * inbox or are held back, and pops take them from the front. A join queues a notification that the
 * host hands to its callback at its next poll.
 */
#include "SessionTestSupport.h"

#include <cstdio>
#include <string>

#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

namespace session_testing {

// Returned by reference so that entering a machine and resetting can reassign it; null means no
// machine is current.
Machine*& Current() {
  static Machine* current = nullptr;
  return current;
}

void Enter(Machine& machine) {
  // The swap is skipped when the machine is already current, since its saved copies are then older
  // than the globals. With no machine current, the first one entered takes the globals as they
  // stand, and they are saved into it at the first switch away.
  if (Machine* before = Current(); before && before != &machine) {
    before->pairs = TQ_Net::Handshakes();
    before->keepAlive = TQ_Net::KeepAlive();
    before->readyAgain = TQ_Net::ReadyAgainCount;
    TQ_Net::Handshakes() = machine.pairs;
    TQ_Net::KeepAlive() = machine.keepAlive;
    TQ_Net::ReadyAgainCount = machine.readyAgain;
  }
  Current() = &machine;
  Net_Session = &machine.session;
}

void Tick(Machine& machine) {
  Enter(machine);
  machine.session.Update();
}

void TickBoth(Machine& host, Machine& client, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    Tick(host);
    Tick(client);
  }
}

namespace {

// The current machine is the sender. Held messages count as sent too, because the counters go up
// before the hold is checked.
bool Deliver(const uint8_t* bytes, int32_t size) {
  Machine* me = Current();
  if (!me->active || !me->peer || !me->peer->active) return false;
  std::vector<uint8_t> message(bytes, bytes + size);
  me->sent += 1;
  me->bytesSent += size;
  if (me->holdOutgoing) {
    me->heldBack.push_back(std::move(message));
  } else {
    me->peer->inbox.push_back(std::move(message));
  }
  return true;
}

bool Pop(int32_t index, int32_t& sender, std::vector<uint8_t>& bytes, int32_t& firstByte) {
  Machine* me = Current();
  if (index != 0 || me->inbox.empty()) return false;
  bytes = std::move(me->inbox.front());
  me->inbox.pop_front();
  sender = 2;
  // The cast sign-extends: a first byte of 0xF0 gives -16, not 240.
  firstByte = bytes.empty() ? 0 : static_cast<int8_t>(bytes[0]);
  return true;
}

void Poll() {
  Machine* me = Current();
  while (!me->notifications.empty()) {
    const int32_t kind = me->notifications.front();
    // Taken off before the callback runs, so a poll from inside the callback would not deliver it
    // twice.
    me->notifications.pop_front();
    PlayerEntry entry;
    std::snprintf(entry.name, sizeof entry.name, "Client");
    if (me->callback) me->callback(kind, &entry);
  }
}

}  // namespace

void InstallFakes(Machine& machine) {
  TQ_Net::SessionTransport& t = machine.session.transport;
  t.poll = Poll;
  t.isSessionActive = [] { return Current()->active; };
  t.isServer = [] { return Current()->active && Current()->server; };
  t.serverSendAll = [](const uint8_t* bytes, int32_t size) {
    // A host without a client sends to nobody, successfully.
    return !Current()->peer || !Current()->peer->active ? true : Deliver(bytes, size);
  };
  t.clientSend = Deliver;
  t.serverPop = Pop;
  t.clientPop = Pop;
  t.serverHost = [](const char*, const ConnectionSettings&, int32_t, const char*, const char*, SessionCallback cb) {
    Current()->server = true;
    Current()->active = true;
    Current()->callback = cb;
    return true;
  };
  // Succeeds only against a peer already hosting. Messages left in the inbox from an earlier link
  // are dropped.
  t.clientConnect = [](const char*, const char*, int32_t, const char*, const uint8_t*, int32_t) {
    Machine* me = Current();
    if (!me->peer || !me->peer->active || !me->peer->server) return false;
    me->server = false;
    me->active = true;
    me->inbox.clear();
    me->peer->notifications.push_back(kLinkClientJoined);
    return true;
  };
  t.clientSetCallback = [](SessionCallback cb) { Current()->callback = cb; };
  t.clientLastError = [] { return kSessionFullCode; };
  t.shutdown = [] {
    Current()->active = false;
    Current()->server = false;
  };
  NetPlayerHooks players;
  players.isNetworkGame = [] { return Current()->network; };
  players.isNetworkClient = [] { return Current()->network && !Current()->server; };
  players.setupVersusComputer = [] { Current()->network = false; };
  players.setupHost = [] { Current()->network = true; };
  players.setupClient = [] { Current()->network = true; };
  SetNetPlayerHooks(players);
}

void ResetNetState() {
  // Cleared so that the next machine entered does not save state into one from an earlier test,
  // which may be gone.
  Current() = nullptr;
  RegisterNetClasses();
  TQ_Net::Handshakes() = TQ_Net::HandshakePairs{};
  TQ_Net::ReadyAgainCount = 0;
  TQ_Net::ResetKeepAlive();
  SetNetPlayerHooks(NetPlayerHooks{});
  SetNetScreenHooks(NetScreenHooks{});
  SetNetOptionsHooks(NetOptionsHooks{});
  TQ_Net::SetKeepAliveClock(nullptr);
}

void Pair(Machine& host, Machine& client) {
  InstallFakes(host);
  InstallFakes(client);
  host.peer = &client;
  client.peer = &host;
}

bool Link(Machine& host, Machine& client) {
  host.peer = &client;
  client.peer = &host;
  // The host goes first because the client's connect refuses a peer that is not an active server.
  // On success the client stays current.
  Enter(host);
  if (!host.session.Host()) return false;
  Enter(client);
  return client.session.Join("127.0.0.1");
}

bool Settled(Machine& host, Machine& client) {
  Pair(host, client);
  if (!Link(host, client)) return false;
  // A fixed 40 rounds; the result reports only whether the link was made.
  TickBoth(host, client, 40);
  return true;
}

std::vector<uint8_t> RecordBytes(TQ_Util::Object* object) {
  ObjectStream out;
  out.Add(object);
  std::vector<uint8_t> bytes;
  out.SerializeToBuffer(bytes);
  return bytes;
}

MachineLog::MachineLog(const Machine& host) : host_(host) {
  // The sink holds this object's address, so the destructor has to remove it before the object
  // goes.
  platform::SetDebugOutputSink([this](const char* text) {
    const Machine* writer = Current();
    const char* tag = writer == &host_ ? "host: " : writer ? "client: " : "- ";
    lines_.push_back(tag + std::string(text ? text : ""));
  });
}

MachineLog::~MachineLog() { platform::SetDebugOutputSink(nullptr); }

std::vector<std::string> MachineLog::LinesWith(const std::string& part) const {
  std::vector<std::string> found;
  for (const std::string& line : lines_) {
    if (line.find(part) != std::string::npos) found.push_back(line);
  }
  return found;
}

std::string MachineLog::Text() const {
  std::string text;
  for (const std::string& line : lines_) text += line;
  return text;
}

}  // namespace session_testing
