// The transport the session talks through, over real sockets on 127.0.0.1:
// its log, the order of the link notifications, the host's player table,
// the join refused as full, padding and first bytes, and loss on both sides.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "net/Transport.h"
#include "net/TransportQueues.h"
#include "platform/net/DirectPlay8.h"
#include "support/LoopbackLink.h"
#include "support/TempDir.h"

namespace {

struct Call {
  int32_t type;
  std::string name;
  std::string address;
};
std::vector<Call> hostCalls;
std::vector<int32_t> clientCalls;

void HostCallback(int32_t type, void* data) {
  Call call{type, "", ""};
  if ((type == kLinkClientJoined || type == kLinkPlayerLeft) && data != nullptr) {
    call.name = static_cast<PlayerEntry*>(data)->name;
    call.address = static_cast<PlayerEntry*>(data)->address;
  }
  hostCalls.push_back(call);
}

void ClientCallback(int32_t type, void*) { clientCalls.push_back(type); }

std::vector<std::string> LogLines() {
  std::ifstream in("dp_log.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A safety net only: each wait ends on the event it waits for, which a
// loaded machine may bring late.
constexpr auto kPatience = std::chrono::seconds(60);

// Polls the transport as the session does until `done` holds; false when it
// did not within kPatience.
template <typename Done>
bool PollUntil(Done done) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    dp_poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

size_t CountHost(int32_t type) {
  size_t n = 0;
  for (const Call& call : hostCalls) n += call.type == type ? 1 : 0;
  return n;
}

HRESULT Ignore(void*, DWORD, void*) { return DPN_OK; }

// A peer that joins with the platform's client directly, to stand for the
// other machine.
struct Peer {
  DirectPlay8Client client;
};

class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    // A short host search, so that a search of a silent address is quick;
    // a join searches again until the host answers. Everything else is given
    // all the time a loaded machine may need: the tests end links by
    // closing them, never by a time-out.
    DirectPlay8Timings timings;
    timings.enumRetryMs = 60;
    timings.connectTimeoutMs = 60000;
    timings.heartbeatMs = 40;
    timings.linkTimeoutMs = 60000;
    timings.hostBindAddress = "127.0.0.1";
    SetDirectPlay8Timings(timings);
    hostCalls.clear();
    clientCalls.clear();
    // Process-wide: a join refused by an earlier test would still show.
    transport::ForgetClientLastError();
    ASSERT_TRUE(dp_startup());
  }
  void TearDown() override {
    dp_shutdown();
    SetDirectPlay8Timings(DirectPlay8Timings{});
  }

  void Host() {
    for (int attempt = 0; attempt < 50; ++attempt) {
      settings_.port = testing_support::FreeLoopbackPort();
      if (settings_.port != 0 && server_host("host", settings_, 2, "", nullptr, HostCallback)) return;
    }
    FAIL() << "no free port to host on";
  }
  // Joins as the session does, searching again while no host answered (a
  // refused join ends the trying too); whether it joined.
  bool Join(const char* name = "client") {
    const int32_t lastError = client_last_error();
    const auto end = std::chrono::steady_clock::now() + kPatience;
    bool joined = false;
    while (!joined && client_last_error() == lastError && std::chrono::steady_clock::now() < end) {
      joined = client_connect(name, "127.0.0.1", settings_.port, nullptr, nullptr, 0);
    }
    client_set_callback(ClientCallback);
    return joined;
  }

  HRESULT JoinDirectly(DirectPlay8Client& client, const std::string& name) {
    EXPECT_EQ(client.Initialize(nullptr, Ignore, 0), DPN_OK);
    client.SetClientInfo(name);
    DPN_APPLICATION_DESC description;
    description.guidApplication = transport::ApplicationGuid();
    return client.Connect(description, "127.0.0.1", static_cast<uint16_t>(settings_.port));
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_{dir_.path()};
  ConnectionSettings settings_;
};

TEST_F(Transport, StartUpBeginsTheLogAnewWithTheStartAndTheOneProvider) {
  dp_log("%s", "left over");
  ASSERT_TRUE(dp_startup());
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  // The build's date and time, as the compiler writes them: "Mmm dd yyyy hh:mm:ss".
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(DP: startup [A-Z][a-z]{2} [ 0-9]\d \d{4} \d{2}:\d{2}:\d{2})")))
      << lines[0];
  EXPECT_EQ(lines[1], "DP: found TCP/IP");
  dp_shutdown();
  EXPECT_EQ(LogLines().back().rfind("DP: shutdown ", 0), 0u);
}

TEST_F(Transport, HostAndClientLinkAndExchangeMessages) {
  Host();
  EXPECT_TRUE(dp_is_server());
  EXPECT_TRUE(dp_is_session_active());
  EXPECT_TRUE(server_send_all(reinterpret_cast<const uint8_t*>("nobody there"), 12));  // no client: nothing sent
  ASSERT_TRUE(PollUntil([] { return CountHost(kLinkHostPlayerCreated) == 1; }));
  ASSERT_TRUE(Join());
  ASSERT_TRUE(PollUntil([] { return CountHost(kLinkClientJoined) == 1; }));
  ASSERT_EQ(hostCalls.size(), 2u);
  EXPECT_EQ(hostCalls[0].type, kLinkHostPlayerCreated);
  EXPECT_EQ(hostCalls[1].name, "client");
  EXPECT_EQ(hostCalls[1].address, "127.0.0.1");
  EXPECT_EQ(LogLines().back(), "DP: client joined");

  // A five-byte message goes out as eight, zero-padded; the first byte is
  // handed back sign-extended.
  const uint8_t shortMessage[5] = {0xF0, 1, 2, 3, 4};
  ASSERT_TRUE(client_send(shortMessage, 5));
  int32_t sender = 0;
  int32_t first = 0;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PollUntil([&] { return server_pop_received(0, sender, bytes, first); }));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xF0, 1, 2, 3, 4, 0, 0, 0}));
  EXPECT_EQ(first, -16);
  EXPECT_FALSE(server_pop_received(0, sender, bytes, first));

  for (uint8_t i = 1; i <= 40; ++i) {
    const uint8_t message[32] = {i};
    ASSERT_TRUE(server_send_all(message, 32));
  }
  for (uint8_t i = 1; i <= 40; ++i) {
    ASSERT_TRUE(PollUntil([&] { return client_pop_received(0, sender, bytes, first); })) << int{i};
    EXPECT_EQ(bytes[0], i);
  }
  ASSERT_TRUE(PollUntil([] { return CountHost(kLinkSendCompleted) == 40; }));
}

// The host closes after its last sends have reached the client but before
// a poll took their completions: the close takes them, and sends that have
// finished are not logged as still pending at the shutdown. One send is a
// case of its own: with several, letting go of the wrong records as each
// completion comes would still empty the list.
class TransportShutdown : public Transport, public ::testing::WithParamInterface<int32_t> {};

TEST_P(TransportShutdown, SendsFinishedBeforeTheHostClosesAreNotLoggedAsPending) {
  const int32_t sends = GetParam();
  Host();
  ASSERT_TRUE(Join());
  ASSERT_TRUE(PollUntil([] { return CountHost(kLinkClientJoined) == 1; }));
  for (int32_t i = 1; i <= sends; ++i) {
    const uint8_t message[32] = {static_cast<uint8_t>(i)};
    ASSERT_TRUE(server_send_all(message, 32));
  }
  // The client's receive queue fills without a poll; the host's
  // completions wait in its notifications.
  int32_t received = 0;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (received < sends && std::chrono::steady_clock::now() < end) {
    int32_t sender = 0;
    int32_t first = 0;
    std::vector<uint8_t> bytes;
    if (client_pop_received(0, sender, bytes, first)) {
      ++received;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  ASSERT_EQ(received, sends);
  ASSERT_EQ(CountHost(kLinkSendCompleted), 0u);
  dp_shutdown();
  const std::vector<std::string> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("DP: shutdown ", 0), 0u) << lines.back();
  for (const std::string& line : lines) EXPECT_EQ(line.find("server_shutdown"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(OneAndFive, TransportShutdown, ::testing::Values(1, 5));

TEST_F(Transport, AThirdPlayerIsRefusedWithTheSessionFullCode) {
  Host();
  Peer second;
  ASSERT_EQ(JoinDirectly(second.client, "second"), DPN_OK);
  ASSERT_TRUE(PollUntil([] { return CountHost(kLinkClientJoined) == 1; }));
  EXPECT_EQ(client_last_error(), 0);
  EXPECT_FALSE(Join("third"));
  EXPECT_EQ(client_last_error(), kSessionFullCode);
  EXPECT_EQ(CountHost(kLinkClientJoined), 1u);
}

TEST_F(Transport, ASilentAddressFailsAfterTheSearchAndLeavesTheLastErrorAlone) {
  const int32_t lastError = client_last_error();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(client_connect("client", "127.0.0.1", 9, nullptr, nullptr, 0));
  const auto took = std::chrono::steady_clock::now() - start;
  // It waits out its search (three retry intervals), and then gives up.
  EXPECT_GE(took, std::chrono::milliseconds(170));
  EXPECT_LT(took, kPatience);
  EXPECT_EQ(client_last_error(), lastError);
  EXPECT_FALSE(dp_is_session_active());
  EXPECT_FALSE(client_connect("client", "no.such.host.invalid", 1944, nullptr, nullptr, 0));
}

// A client that goes away is seen to leave on the host, and so is the next
// one after it. The log names each; a name's control characters (the
// peer's text) are written out, so that it cannot break or forge a line.
TEST_F(Transport, TheHostSeesAClientLeaveAndASecondLinkLeaveAgain) {
  Host();
  struct Link {
    std::string name;
    std::string logged;
  } links[] = {{"peer1", "peer1"}, {"peer\x1b[2J\nDP: forged", "peer\\x1b[2J\\nDP: forged"}};
  size_t link = 0;
  for (const Link& l : links) {
    ++link;
    Peer peer;
    ASSERT_EQ(JoinDirectly(peer.client, l.name), DPN_OK);
    ASSERT_TRUE(PollUntil([&] { return CountHost(kLinkClientJoined) == link; }));
    EXPECT_EQ(LogLines().back(), "DP: " + l.logged + " joined");
    peer.client.Close(0);
    ASSERT_TRUE(PollUntil([&] { return CountHost(kLinkPlayerLeft) == link; }));
    EXPECT_EQ(hostCalls.back().name, l.name);
    EXPECT_EQ(LogLines().back(), "DP: " + l.logged + " left");
    EXPECT_TRUE(server_send_all(reinterpret_cast<const uint8_t*>("to nobody"), 9));
  }
}

TEST_F(Transport, TheClientSeesTheHostGoThroughAFailedSend) {
  DirectPlay8Server server;
  ASSERT_EQ(server.Initialize(nullptr, Ignore, 0), DPN_OK);
  DPN_APPLICATION_DESC description;
  description.guidApplication = transport::ApplicationGuid();
  description.dwMaxPlayers = 2;
  HRESULT hosted = DPNERR_GENERIC;
  for (int attempt = 0; attempt < 50 && hosted != DPN_OK; ++attempt) {
    settings_.port = testing_support::FreeLoopbackPort();
    if (settings_.port != 0) hosted = server.Host(description, static_cast<uint16_t>(settings_.port));
  }
  ASSERT_EQ(hosted, DPN_OK);
  ASSERT_TRUE(Join());
  EXPECT_TRUE(dp_is_session_active());
  EXPECT_FALSE(dp_is_server());
  server.Close(0);
  const uint8_t frame[32] = {};
  ASSERT_TRUE(PollUntil([&] { return !client_send(frame, 32); }));
  ASSERT_FALSE(clientCalls.empty());
  EXPECT_EQ(clientCalls.back(), kLinkConnectionLost);
}

}  // namespace
