/*
 * Finds a port by letting the kernel pick one for TCP and trying the same number for UDP, and
 * hands it to another process as two raw bytes through a pipe.
 */
#include "support/LoopbackLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

int BoundSocket(int type, uint16_t port, uint16_t* boundPort) {
  const int fd = socket(AF_INET, type, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  socklen_t size = sizeof(address);
  // With port 0 the kernel chooses at bind, so the number has to be asked for afterwards.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  if (boundPort) *boundPort = ntohs(address.sin_port);
  return fd;
}

}  // namespace

uint16_t FreeLoopbackPort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    uint16_t port = 0;
    const int tcp = BoundSocket(SOCK_STREAM, 0, &port);
    if (tcp < 0) continue;
    // The TCP socket stays open during this try so that its number remains taken. If UDP already
    // uses that number, the next attempt asks for a new one.
    const int udp = BoundSocket(SOCK_DGRAM, port, nullptr);
    close(tcp);
    if (udp < 0) continue;
    close(udp);
    return port;
  }
  return 0;
}

PortPipe::PortPipe() {
  // The -1 marks a pipe that could not be made: Tell then does nothing and Await returns 0 at
  // once.
  if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
}

PortPipe::~PortPipe() {
  for (int fd : fds_) {
    if (fd >= 0) close(fd);
  }
}

void PortPipe::Tell(uint16_t port) {
  if (fds_[1] < 0) return;
  const ssize_t written = write(fds_[1], &port, sizeof port);
  (void)written;
}

uint16_t PortPipe::Await(int32_t seconds) {
  if (fds_[0] < 0) return 0;
  pollfd readable{fds_[0], POLLIN, 0};
  // The poll bounds the wait, which a plain read would not. A timeout, an error and an incomplete
  // read all come out as 0.
  if (poll(&readable, 1, seconds * 1000) != 1) return 0;
  uint16_t port = 0;
  return read(fds_[0], &port, sizeof port) == static_cast<ssize_t>(sizeof port) ? port : 0;
}

}  // namespace testing_support
