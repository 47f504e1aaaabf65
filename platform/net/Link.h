#pragma once
// The socket work the DirectPlay client and server share: one TCP link with
// its queue of messages still to write and its reader, the wake-up pipe their
// threads poll, address lookup and the monotonic clock. Private to
// platform/net.
#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/WireFormat.h"

namespace platform::net {

// Milliseconds on a clock that never goes back.
uint64_t NowMs();

// The IPv4 address of `host` (dotted text or a name) and `port`.
bool ResolveIpv4(const std::string& host, uint16_t port, sockaddr_in& out);
std::string AddressText(const sockaddr_in& address);

int OpenTcpListener(const sockaddr_in& address);
int OpenUdp(const sockaddr_in* bindAddress);
// Starts a non-blocking connect; the link becomes writable when it is done.
int StartTcpConnect(const sockaddr_in& address);
// The outcome of a started connect once the socket is writable: 0 or errno.
int ConnectError(int fd);
void SetNonBlocking(int fd);

// A pipe a thread polls so that another thread can wake it.
class WakePipe {
 public:
  bool Open();
  void Signal();
  void Drain();
  void Close();
  int fd() const { return read_; }

 private:
  int read_ = -1;
  int write_ = -1;
};

// A link never holds more than this much unwritten: a peer that stops
// reading for that long is treated as lost rather than filling memory.
constexpr size_t kMaxQueuedBytes = 64u * 1024u * 1024u;

class Link {
 public:
  struct Outgoing {
    std::vector<uint8_t> bytes;
    void* context = nullptr;
    bool report = false;  // a guaranteed send whose completion is reported
  };

  int fd = -1;
  WireReader reader;
  std::deque<Outgoing> out;
  uint64_t lastHeardMs = 0;
  uint64_t lastSentMs = 0;
  std::string failure;  // why the link ended, for the log

  // Queues one message; false (and `failure` set) past the queue's cap.
  bool Queue(WireKind kind, const uint8_t* body, size_t size, void* context, bool report);
  // Writes what the socket takes now; the contexts of reported sends written
  // whole go to `completed`. False when the link failed.
  bool Flush(std::vector<void*>& completed);
  // Reads what is there into the reader. False when the peer closed the link,
  // it failed or it sent a malformed stream.
  bool Receive();
  bool WantsWrite() const { return !out.empty(); }
  // Before a link is given up as silent: whether something waits unread
  // (the thread itself may have been held up, not the peer).
  bool HeardNow();
  // Closes the socket; the unwritten reported sends' contexts go to `failed`.
  void Close(std::vector<void*>* failed);

 private:
  size_t outOffset_ = 0;
  size_t outBytes_ = 0;
};

}  // namespace platform::net
