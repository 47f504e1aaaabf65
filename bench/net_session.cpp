// One order's round trip through two lock-step sessions linked over the
// transport on 127.0.0.1, in one process: the host gives an order, and the
// time runs until it has executed on the host and on the client (the
// client's frame goes to the host, the host merges and sends the host
// frame, both execute it on its due turn). The sessions tick as fast as they
// can; the figure is the link's and the session's latency, not the turn
// length.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "core/ClassRegistry.h"
#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/Session.h"
#include "platform/net/DirectPlay8.h"
#include "platform/win32/Debug.h"
#include "support/TempDir.h"

namespace {

// Which of the two sessions the code sees.
bool g_onHost = true;
int32_t g_executedOn[2] = {0, 0};

// Stands for an order: executed on both machines, counted per machine.
class BenchOrder : public TQ_Net::Event {
 public:
  BenchOrder() : Event(TQ_Net::kPhaseAny, -1, 0) {}
  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  void Execute() override { ++g_executedOn[g_onHost ? 0 : 1]; }
  static const ClassInfo* StaticClassInfo() {
    static const ClassInfo info(Event::StaticClassInfo(), "BenchOrder");
    return &info;
  }
  static TQ_Util::Object* Create(ObjectStream& stream) { return CreateAndRead<BenchOrder>(stream); }
};

void Tick(TQ_Net::Session& session, bool host) {
  g_onHost = host;
  Net_Session = &session;
  session.Update();
}

void BM_OrderRoundTrip(benchmark::State& state) {
  platform::SetDebugOutputSink([](const char*) {});
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.path());
  RegisterNetClasses();
  ClassRegistry::Register(BenchOrder::StaticClassInfo(), &BenchOrder::Create);
  DirectPlay8Timings timings;
  timings.enumRetryMs = 50;
  timings.hostBindAddress = "127.0.0.1";
  SetDirectPlay8Timings(timings);
  NetPlayerHooks players;
  players.isNetworkGame = [] { return true; };
  players.isNetworkClient = [] { return !g_onHost; };
  SetNetPlayerHooks(players);
  dp_startup();
  TQ_Net::Session host;
  TQ_Net::Session client;
  // Both ends of the link live in this process: the client's session must
  // not take the host's server for its own.
  client.transport.isServer = [] { return false; };
  client.transport.isSessionActive = [] { return true; };
  client.transport.poll = [] {};
  bool hosted = false;
  for (int32_t port = 36000 + getpid() % 2000; !hosted && port < 39000; port += 7) {
    host.connectionSettings.port = port;
    g_onHost = true;
    Net_Session = &host;
    hosted = host.Host();
  }
  client.connectionSettings.port = host.connectionSettings.port;
  g_onHost = false;
  Net_Session = &client;
  if (!hosted || !client.Join("127.0.0.1")) {
    state.SkipWithError("no link on 127.0.0.1");
    dp_shutdown();
    return;
  }
  for (int i = 0; i < 60; ++i) {
    Tick(host, true);
    Tick(client, false);
  }
  for (auto _ : state) {
    g_executedOn[0] = 0;
    g_executedOn[1] = 0;
    g_onHost = true;
    host.Enqueue(new BenchOrder());
    while (g_executedOn[0] == 0 || g_executedOn[1] == 0) {
      Tick(host, true);
      Tick(client, false);
    }
  }
  Net_Session = nullptr;
  dp_shutdown();
  SetNetPlayerHooks(NetPlayerHooks{});
  SetDirectPlay8Timings(DirectPlay8Timings{});
}
BENCHMARK(BM_OrderRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
