// Feeds arbitrary bytes to the lock-step session as a message from the
// peer, once to a host (as from its client) and once to a client (as from
// its host). A message may be taken, dropped, or end the link as a protocol
// error; it must never crash, hang or leave the session half updated.
// Also reads the bytes as one packet and checks that what was read whole
// writes back, and reads again, to the same records.
#include "net/Session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "core/ObjectRef.h"
#include "net/Frame.h"
#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "platform/win32/Debug.h"

namespace {

std::deque<std::vector<uint8_t>> g_inbox;
bool g_server = true;
bool g_active = true;

void InstallFakeTransport(TQ_Net::Session& session) {
  TQ_Net::SessionTransport& t = session.transport;
  t.poll = [] {};
  t.isSessionActive = [] { return g_active; };
  t.isServer = [] { return g_active && g_server; };
  t.serverSendAll = [](const uint8_t*, int32_t) { return true; };
  t.clientSend = [](const uint8_t*, int32_t) { return true; };
  auto pop = [](int32_t index, int32_t& sender, std::vector<uint8_t>& bytes, int32_t& first) {
    if (index != 0 || g_inbox.empty()) return false;
    bytes = std::move(g_inbox.front());
    g_inbox.pop_front();
    sender = 2;
    first = bytes.empty() ? 0 : static_cast<int8_t>(bytes[0]);
    return true;
  };
  t.serverPop = pop;
  t.clientPop = pop;
  t.shutdown = [] { g_active = false; };
}

void Feed(bool server, const uint8_t* data, size_t size) {
  g_server = server;
  g_active = true;
  TQ_Net::Session session;
  InstallFakeTransport(session);
  Net_Session = &session;
  NetPlayerHooks players;
  players.isNetworkGame = [] { return true; };
  players.isNetworkClient = [] { return !g_server; };
  SetNetPlayerHooks(players);
  session.connected = true;
  session.started = true;
  g_inbox.clear();
  g_inbox.emplace_back(data, data + size);
  for (int i = 0; i < 25 && session.connected; ++i) session.Update();
  Net_Session = nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  RegisterNetClasses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  Feed(true, data, size);
  Feed(false, data, size);
  ObjectRef packet(TQ_Net::Packet::FromBytes(data, static_cast<uint32_t>(size)));
  auto* parsed = static_cast<TQ_Net::Packet*>(packet.Get());
  if (parsed->Complete() && parsed->Count() > 0) {
    const std::vector<uint8_t> first = parsed->GetBytes();
    ObjectRef again(TQ_Net::Packet::FromBytes(first.data(), static_cast<uint32_t>(first.size())));
    auto* reparsed = static_cast<TQ_Net::Packet*>(again.Get());
    if (!reparsed->Complete() || reparsed->Count() != parsed->Count() || reparsed->GetBytes() != first) std::abort();
  }
  return 0;
}
