// Feeds arbitrary bytes to the lock-step session as a message from the
// peer, once to a host (as from its client) and once to a client (as from
// its host). A message may be taken, dropped, or end the link as a protocol
// error; it must never crash, hang or leave the session half updated. Each
// machine stands between a set-up and its file answer: the host may answer
// one file request, the client takes transfers of its scenario's file.
// Every message class of the session layer and the task-force message take
// part. Also reads the bytes as one packet and checks that what was read whole
// writes back, and reads again, to the same records.
#include "net/Session.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ObjectRef.h"
#include "net/Frame.h"
#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/ScenarioData.h"
#include "net/SessionMessageHooks.h"
#include "opponent/OpponentClasses.h"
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

// The scenario both machines set up: one battle file of the scratch folder.
constexpr const char* kScenarioFile = "game\\battles\\Fuzz.btl";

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
  // Between a set-up and its answer: the host answers one file request with
  // the scenario's file, the client takes the files of its scenario.
  NetScreenHooks screens;
  screens.resendScenarioFiles = TQ_Net::SendScenarioFiles;
  SetNetScreenHooks(screens);
  TQ_Net::ResetFileExchange();
  TQ_Net::FileExchangeState& exchange = TQ_Net::FileExchange();
  exchange.requestAnswerable = server;
  exchange.requestOpen = !server;
  exchange.scenarioFile = String(kScenarioFile);
  session.connected = true;
  session.started = true;
  g_inbox.clear();
  g_inbox.emplace_back(data, data + size);
  for (int i = 0; i < 25 && session.connected; ++i) session.Update();
  Net_Session = nullptr;
  TQ_Net::ResetFileExchange();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetDebugOutputSink([](const char*) {});
  RegisterNetClasses();
  RegisterOpponentClasses();
  // A client executes the file transfers of a host frame: they land in a
  // scratch folder of this process, not where the fuzzer was started.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("fuzz_session." + std::to_string(getpid()));
  std::filesystem::create_directories(scratch / "game" / "battles");
  std::filesystem::current_path(scratch);
  std::ofstream("game/battles/Fuzz.btl") << "[ENVIRONMENT]\n";
  SessionMessageHooks messages;
  messages.scenarioFiles = [] { return std::vector<String>{String(kScenarioFile)}; };
  SetSessionMessageHooks(messages);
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
