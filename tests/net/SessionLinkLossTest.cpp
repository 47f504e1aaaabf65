// The session over the real transport on 127.0.0.1 when the transport ends
// the link by itself: a client's guaranteed send fails, its transport closes
// and tells the session nothing, and the keep-alive is what finds the link
// gone. The player is told once, and the session stops waiting on the link.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/PingSeed.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "net/Transport.h"
#include "net/TransportQueues.h"
#include "platform/net/DirectPlay8.h"
#include "platform/net/WireFormat.h"
#include "support/LoopbackLink.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// A host that takes the join, then stops reading at the first message it is
// sent, until it is let go: what the client sends after it piles up unsent.
class StalledHost {
 public:
  StalledHost() = default;
  StalledHost(const StalledHost&) = delete;
  StalledHost& operator=(const StalledHost&) = delete;
  ~StalledHost() {
    LetGo();
    server_.Close(0);
  }

  // Hosts on a free port of 127.0.0.1; the port, or 0.
  uint16_t Host() {
    if (server_.Initialize(this, Handle, 0) != DPN_OK) return 0;
    DPN_APPLICATION_DESC description;
    description.guidApplication = transport::ApplicationGuid();
    description.dwMaxPlayers = 2;
    for (int attempt = 0; attempt < 20; ++attempt) {
      const uint16_t port = testing_support::FreeLoopbackPort();
      if (port != 0 && server_.Host(description, port) == DPN_OK) return port;
    }
    return 0;
  }

  void LetGo() {
    std::lock_guard<std::mutex> guard(lock_);
    stalled_ = false;
    wake_.notify_all();
  }

 private:
  static HRESULT Handle(void* context, DWORD id, void*) {
    auto* self = static_cast<StalledHost*>(context);
    if (id != DPN_MSGID_RECEIVE) return DPN_OK;
    std::unique_lock<std::mutex> guard(self->lock_);
    self->wake_.wait(guard, [self] { return !self->stalled_; });
    return DPN_OK;
  }

  DirectPlay8Server server_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stalled_ = true;
};

struct Seen {
  bool network = false;
  int32_t lostBoxes = 0;
  int32_t otherBoxes = 0;
};
Seen g_seen;
uint32_t g_lossNow = 0;

void InstallLossHooks() {
  g_seen = Seen{};
  NetPlayerHooks players;
  players.isNetworkGame = [] { return g_seen.network; };
  players.isNetworkClient = [] { return g_seen.network; };
  players.setupClient = [] { g_seen.network = true; };
  players.setupVersusComputer = [] { g_seen.network = false; };
  SetNetPlayerHooks(players);
  NetScreenHooks screens;
  screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) {
    (text == 65 ? g_seen.lostBoxes : g_seen.otherBoxes) += 1;
  };
  SetNetScreenHooks(screens);
}

class SessionLinkLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    DirectPlay8Timings timings;
    timings.hostBindAddress = "127.0.0.1";
    timings.enumRetryMs = 100;
    // The host stops answering: the client gives it up after five quiet
    // seconds, a span no busy machine leaves a live link quiet for.
    timings.heartbeatMs = 100;
    timings.linkTimeoutMs = 5000;
    SetDirectPlay8Timings(timings);
    RegisterNetClasses();
    TQ_Net::Handshakes() = TQ_Net::HandshakePairs{};
    InstallLossHooks();
    ASSERT_TRUE(dp_startup());
    Net_Session = &session_;
  }
  void TearDown() override {
    Net_Session = nullptr;
    dp_shutdown();
    TQ_Net::SetKeepAliveClock(nullptr);
    TQ_Net::ResetKeepAlive();
    SetNetPlayerHooks(NetPlayerHooks{});
    SetNetScreenHooks(NetScreenHooks{});
    SetDirectPlay8Timings(DirectPlay8Timings{});
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_{dir_.path()};
  TQ_Net::Session session_;
};

TEST_F(SessionLinkLoss, ALinkTheTransportClosedItselfIsLostOnce) {
  // The keep-alive's clock stands still until the link is gone.
  g_lossNow = 1000;
  TQ_Net::SetKeepAliveClock([] { return g_lossNow; });
  StalledHost host;
  session_.connectionSettings.port = host.Host();
  ASSERT_NE(session_.connectionSettings.port, 0);
  // A short search, repeated until the host answers: a loaded machine may
  // answer late.
  const Clock::time_point end = Clock::now() + std::chrono::seconds(120);
  bool joined = false;
  while (!joined && Clock::now() < end) joined = session_.Join("127.0.0.1");
  ASSERT_TRUE(joined);
  // The host reads the first message and no more. Messages larger than the
  // sockets hold still wait in the client's own queue when the link times
  // out: their sends fail, and the transport ends the link by itself. Its
  // first frames sent, the session waits for a host frame meanwhile.
  const std::vector<uint8_t> large(platform::net::kMaxWireBody, 7);
  for (int32_t i = 0; i < 6; ++i) ASSERT_TRUE(client_send(large.data(), static_cast<int32_t>(large.size()))) << i;
  for (int32_t i = 0; i < 100 && !session_.stalled; ++i) session_.Update();
  ASSERT_TRUE(session_.stalled);
  // Only the transport is polled while the link dies: a frame the session
  // sent in the moment between the loss and the transport's closing would
  // fail and tell it, which is the other way a loss is heard.
  while (dp_is_session_active() && Clock::now() < end) {
    dp_poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(dp_is_session_active()) << "the transport kept the link";
  // Nobody told the session.
  ASSERT_TRUE(session_.connected);
  ASSERT_TRUE(session_.stalled);
  ASSERT_EQ(g_seen.lostBoxes, 0);

  // The keep-alive watches the silent link: a ping after 30 s, the loss
  // after 60 s, told once however long the session runs on.
  for (int32_t tick = 0; tick < 40; ++tick) {
    g_lossNow += 30000;
    session_.Update();
  }
  EXPECT_EQ(g_seen.lostBoxes, 1);
  EXPECT_EQ(g_seen.otherBoxes, 0);
  EXPECT_FALSE(session_.connected);
  // The session goes on alone: its frames are its own again.
  const int64_t turn = session_.turn;
  for (int32_t tick = 0; tick < 30; ++tick) session_.Update();
  EXPECT_GT(session_.turn, turn + 20);
  EXPECT_FALSE(session_.stalled);
}

}  // namespace
