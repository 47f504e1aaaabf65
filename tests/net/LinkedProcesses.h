#pragma once
// Two machines of a game as two processes over the real link on 127.0.0.1:
// the test forks, the child joins as the client from an install directory
// of its own, the parent hosts from another. Each process has its own
// process-wide state, flags and files, as two machines do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/LoopbackSessions.h"
#include "net/NetClasses.h"
#include "net/Session.h"
#include "net/Transport.h"
#include "platform/net/DirectPlay8.h"
#include "platform/win32/Files.h"
#include "support/LoopbackLink.h"
#include "support/TempDir.h"

namespace session_testing {

// Ticks this process's session until `done` holds; false after `seconds`.
// The bound only ends a run that has gone wrong: a loaded machine may take
// long.
inline bool TickUntil(const std::function<bool()>& done, int32_t seconds = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    Net_Session->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Ticks a little longer, so that the last frames reach the peer.
inline void TickFor(int32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Net_Session->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// What a test gives each machine around its session: `prepare` (in the
// machine's install directory, before the transport starts) sets its hook
// sets and process-wide state, `finish` takes them down again.
struct MachineSetUp {
  std::function<void()> prepare = [] {};
  std::function<void()> finish = [] {};
};

// This process's machine in `dir`: its transport and session.
class LinkedMachine {
 public:
  LinkedMachine(const std::string& dir, const MachineSetUp& setUp) : setUp_(setUp) {
    cwd_ = std::make_unique<testing_support::ScopedCurrentDir>(dir);
    platform::ClearPathCache();
    // The joiner knocks only once the host listens: a connect that takes
    // long on a loaded machine is let finish, rather than given up while
    // the host already counts the player in.
    DirectPlay8Timings timings;
    timings.enumRetryMs = 200;
    timings.hostBindAddress = "127.0.0.1";
    SetDirectPlay8Timings(timings);
    RegisterNetClasses();
    setUp_.prepare();
    dp_startup();
    Net_Session = new TQ_Net::Session();
  }
  ~LinkedMachine() {
    Net_Session->Disconnect();
    delete Net_Session;
    Net_Session = nullptr;
    setUp_.finish();
    SetDirectPlay8Timings(DirectPlay8Timings{});
  }
  LinkedMachine(const LinkedMachine&) = delete;
  LinkedMachine& operator=(const LinkedMachine&) = delete;

 private:
  MachineSetUp setUp_;
  std::unique_ptr<testing_support::ScopedCurrentDir> cwd_;
};

// Runs `client` (its result: 0 when everything held, else the number of
// the first check that failed) in a child process that joins this one,
// which hosts and runs `host`. The host listens on a port the kernel has
// just handed out and tells the child which. Returns the child's result:
// 100 when it could not join, 200 when it did not end by itself.
inline int32_t RunLinkedPair(
    const std::string& hostDir, const std::string& clientDir, const MachineSetUp& setUp,
    const std::function<void()>& host, const std::function<int32_t()>& client,
    const std::function<void()>& clientBeforeJoin = [] {}) {
  testing_support::PortPipe portPipe;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    int32_t result = 100;
    {
      LinkedMachine machine(clientDir, setUp);
      clientBeforeJoin();
      if (JoinOnToldPort(*Net_Session, portPipe)) result = client();
    }
    std::_Exit(result);
  }
  {
    LinkedMachine machine(hostDir, setUp);
    EXPECT_TRUE(HostOnFreePort(*Net_Session, portPipe));
    EXPECT_TRUE(TickUntil([] { return Net_Session->connected; })) << "no client joined";
    host();
    // The host goes on until the client has left.
    TickUntil([] { return !Net_Session->connected; }, 20);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

}  // namespace session_testing
