// One guaranteed message's round trip through the transport on 127.0.0.1:
// the client sends a frame-sized message, the host's main thread polls,
// pops it and sends it back to every client, and the client pops the echo.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

#include "net/Transport.h"
#include "platform/net/DirectPlay8.h"
#include "support/TempDir.h"

namespace {

void NoCallback(int32_t, void*) {}

void BM_GuaranteedRoundTrip(benchmark::State& state) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.path());
  DirectPlay8Timings timings;
  timings.enumRetryMs = 50;
  timings.hostBindAddress = "127.0.0.1";
  SetDirectPlay8Timings(timings);
  dp_startup();
  ConnectionSettings settings;
  bool hosted = false;
  for (int32_t port = 33000 + getpid() % 2000; !hosted && port < 36000; port += 7) {
    settings.port = port;
    hosted = server_host("host", settings, 2, "", nullptr, NoCallback);
  }
  if (!hosted || !client_connect("client", "127.0.0.1", settings.port, nullptr, nullptr, 0)) {
    state.SkipWithError("no link on 127.0.0.1");
    dp_shutdown();
    return;
  }
  const std::vector<uint8_t> frame(static_cast<size_t>(state.range(0)), 0x42);
  std::vector<uint8_t> bytes;
  int32_t sender = 0;
  int32_t first = 0;
  for (auto _ : state) {
    client_send(frame.data(), static_cast<int32_t>(frame.size()));
    do dp_poll();
    while (!server_pop_received(0, sender, bytes, first));
    server_send_all(bytes.data(), static_cast<int32_t>(bytes.size()));
    while (!client_pop_received(0, sender, bytes, first)) dp_poll();
  }
  dp_shutdown();
  SetDirectPlay8Timings(DirectPlay8Timings{});
}
BENCHMARK(BM_GuaranteedRoundTrip)->Arg(40)->Arg(2048)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
