#pragma once
// What two processes of a link test need to meet on 127.0.0.1 without
// guessing: a port the kernel has just handed out (so parallel suites never
// pick the same one), and a pipe over which the process that hosts tells
// the one that joins where it listens, once it does listen (so the joiner
// never knocks on a port nobody holds yet, or holds for another test).
#include <cstdint>

namespace testing_support {

// A port of 127.0.0.1 that is free for TCP and for UDP at this moment; 0
// when none was found.
uint16_t FreeLoopbackPort();

// A pipe made before the fork: the host writes its port once it listens,
// the joiner waits for it.
class PortPipe {
 public:
  PortPipe();
  ~PortPipe();
  PortPipe(const PortPipe&) = delete;
  PortPipe& operator=(const PortPipe&) = delete;

  // The hosting process: the port it listens on (0: hosting failed).
  void Tell(uint16_t port);
  // The joining process: the port told, 0 when none came within `seconds`
  // or the host told of its failure.
  uint16_t Await(int32_t seconds);

 private:
  int fds_[2] = {-1, -1};
};

}  // namespace testing_support
