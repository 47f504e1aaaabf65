#pragma once
// The two link tests' way to meet on 127.0.0.1: the host listens on a port
// the kernel has just handed out and tells it through the pipe; the joiner
// waits for it and knocks until it is let in.
#include <chrono>
#include <thread>

#include "net/Session.h"
#include "support/LoopbackLink.h"

namespace session_testing {

// The session hosts on a free port, told through the pipe (0 when hosting
// failed); whether it hosts.
inline bool HostOnFreePort(TQ_Net::Session& session, testing_support::PortPipe& pipe) {
  bool hosting = false;
  for (int attempt = 0; attempt < 20 && !hosting; ++attempt) {
    session.connectionSettings.port = testing_support::FreeLoopbackPort();
    hosting = session.connectionSettings.port != 0 && session.Host();
  }
  pipe.Tell(hosting ? static_cast<uint16_t>(session.connectionSettings.port) : 0);
  return hosting;
}

// The session joins the host on the port told through the pipe; false when
// none was told or no join succeeded within two minutes (a safety net: the
// host may start slowly on a loaded machine under the sanitizers).
inline bool JoinOnToldPort(TQ_Net::Session& session, testing_support::PortPipe& pipe) {
  const uint16_t port = pipe.Await(120);
  session.connectionSettings.port = port;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (port != 0 && std::chrono::steady_clock::now() < end) {
    if (session.Join("127.0.0.1")) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace session_testing
