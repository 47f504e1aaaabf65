/*
 * Carries framed messages over non-blocking TCP sockets and supplies the clock, address and socket
 * helpers around them. Outgoing messages wait in a queue until Flush can write them, and Receive
 * feeds incoming bytes to the reader, from which the owner takes whole messages. When a step
 * returns false, the reason is in `failure`, and the owner must call Close, which hands back the
 * contexts of unsent messages. The wake pipe lets another thread interrupt the poll in which a
 * link's thread waits.
 */
#include "platform/net/Link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform::net {

// Monotonic, so setting the system's time cannot trigger or delay a time-out. Only differences
// between two values mean anything.
uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// A numeric address needs no lookup; a name can block in getaddrinfo, and only its first IPv4
// result is used. An empty host fails.
bool ResolveIpv4(const std::string& host, uint16_t port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof(out));
  out.sin_family = AF_INET;
  out.sin_port = htons(port);
  if (host.empty()) return false;
  if (inet_pton(AF_INET, host.c_str(), &out.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
  out.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

std::string AddressText(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
  return text;
}

void SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  // Keeps the descriptor from passing into a program started with exec.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
}

int OpenTcpListener(const sockaddr_in& address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  const int one = 1;
  // Lets a host reopen its port while connections of an earlier session linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  SetNonBlocking(fd);
  return fd;
}

// With nullptr the system picks a free port at the first send, which suits a search.
int OpenUdp(const sockaddr_in* bindAddress) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  if (bindAddress != nullptr && bind(fd, reinterpret_cast<const sockaddr*>(bindAddress), sizeof(*bindAddress)) != 0) {
    close(fd);
    return -1;
  }
  SetNonBlocking(fd);
  return fd;
}

int StartTcpConnect(const sockaddr_in& address) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  SetNonBlocking(fd);
  const int one = 1;
  // Small messages go out at once instead of waiting to be merged with later ones.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  // EINPROGRESS is the usual outcome. The caller waits until the socket is writable and then asks
  // ConnectError.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS) {
    close(fd);
    return -1;
  }
  return fd;
}

int ConnectError(int fd) {
  int error = 0;
  socklen_t size = sizeof(error);
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

bool WakePipe::Open() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  read_ = fds[0];
  write_ = fds[1];
  // Drain reads until nothing is left and would hang on a blocking pipe; Signal would hang on a
  // full one.
  SetNonBlocking(read_);
  SetNonBlocking(write_);
  return true;
}

void WakePipe::Signal() {
  const uint8_t byte = 1;
  // A full pipe already wakes the thread.
  [[maybe_unused]] const ssize_t written = write(write_, &byte, 1);
}

void WakePipe::Drain() {
  uint8_t bytes[64];
  while (read(read_, bytes, sizeof(bytes)) > 0) {
  }
}

void WakePipe::Close() {
  if (read_ >= 0) close(read_);
  if (write_ >= 0) close(write_);
  read_ = write_ = -1;
}

// On false nothing was queued, so the caller must report `context` itself. The limit counts the
// header too.
bool Link::Queue(WireKind kind, const uint8_t* body, size_t size, void* context, bool report) {
  if (outBytes_ + size + kWireHeaderSize > kMaxQueuedBytes) {
    failure = "the peer reads nothing: its queue is full";
    return false;
  }
  out.push_back(Outgoing{EncodeWire(kind, body, size), context, report});
  outBytes_ += out.back().bytes.size();
  return true;
}

// Writes until the queue is empty or the socket is full; both return true. If 60 of 100 bytes go
// out, outOffset_ becomes 60 and the next call sends the other 40. A context is completed only
// when its whole message is written.
bool Link::Flush(std::vector<void*>& completed) {
  while (!out.empty()) {
    const Outgoing& front = out.front();
    // MSG_NOSIGNAL turns a closed connection into an error here instead of a SIGPIPE that would
    // end the program.
    const ssize_t written = send(fd, front.bytes.data() + outOffset_, front.bytes.size() - outOffset_, MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      failure = std::string("send failed: ") + std::strerror(errno);
      return false;
    }
    lastSentMs = NowMs();
    outOffset_ += static_cast<size_t>(written);
    if (outOffset_ < front.bytes.size()) return true;
    outBytes_ -= front.bytes.size();
    if (front.report) completed.push_back(front.context);
    out.pop_front();
    outOffset_ = 0;
  }
  return true;
}

bool Link::Receive() {
  uint8_t bytes[16384];
  // A bounded number of reads per wake-up, so one busy peer cannot starve
  // the others or the heartbeat.
  for (int round = 0; round < 64; ++round) {
    const ssize_t got = recv(fd, bytes, sizeof(bytes), 0);
    if (got == 0) {
      failure = "the peer closed the link";
      return false;
    }
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
      failure = std::string("receive failed: ") + std::strerror(errno);
      return false;
    }
    lastHeardMs = NowMs();
    if (!reader.Feed(bytes, static_cast<size_t>(got))) {
      failure = "malformed stream: " + reader.error;
      return false;
    }
  }
  return true;
}

bool Link::HeardNow() {
  uint8_t byte = 0;
  // The peek leaves the byte for Receive. A closed link gives 0 and counts as silence.
  const ssize_t waiting = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (waiting <= 0) return false;
  lastHeardMs = NowMs();
  return true;
}

// May be called again on a closed link. Contexts come back in queue order, a partly written
// message included; with nullptr they are dropped.
void Link::Close(std::vector<void*>* failed) {
  if (fd >= 0) close(fd);
  fd = -1;
  for (const Outgoing& item : out) {
    if (item.report && failed != nullptr) failed->push_back(item.context);
  }
  out.clear();
  outOffset_ = 0;
  outBytes_ = 0;
}

}  // namespace platform::net
