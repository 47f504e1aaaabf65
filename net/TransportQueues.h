#pragma once
// What the transport's host and client sides share: the locks, the receive
// queue and the pending-notification list one side's message handler fills
// on the link's thread and the main thread drains. Private to the transport.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "net/Transport.h"
#include "platform/net/DirectPlay8.h"
#include "platform/net/WireFormat.h"

// The session sizes what it sends by the link's own cap.
static_assert(kLargestLinkMessage == platform::net::kMaxWireBody);

namespace transport {

// Messages waiting to be popped may hold this many bytes together; past it
// the link counts as lost (the session could not go on without the message
// that did not fit).
constexpr size_t kMaxReceivedBytes = 32u * 1024u * 1024u;

struct Received {
  int32_t sender = 0;
  std::vector<uint8_t> bytes;
};

struct Notification {
  DWORD id = 0;
  std::vector<uint8_t> copy;  // the whole message, as long as its size field says

  template <typename Message>
  Message As() const {
    Message message{};
    std::memcpy(&message, copy.data(), std::min(copy.size(), sizeof(Message)));
    return message;
  }
};

class SideQueues {
 public:
  // Serialises the handler calls of one side.
  std::mutex handlerLock;

  // Handler side (link thread).
  void Receive(const DPNMSG_RECEIVE& message);
  void Notify(DWORD id, const void* message);

  // Main thread.
  std::vector<Notification> TakeNotifications();
  bool Pop(int32_t index, int32_t& senderId, std::vector<uint8_t>& bytes, int32_t& firstByte);
  // True once a message did not fit; cleared by Clear.
  bool Overflowed();
  void Clear();

 private:
  std::mutex notificationLock_;
  std::mutex receiveLock_;
  std::vector<Notification> notifications_;
  std::deque<Received> received_;
  size_t receivedBytes_ = 0;
  bool overflowed_ = false;
};

// Whether a send's result lets the caller go on.
inline bool SendAccepted(HRESULT result) { return result == DPN_OK || result == DPNSUCCESS_PENDING; }

// This program's id, the same on every machine: only its sessions are found.
const GUID& ApplicationGuid();
// The TCP/IP provider is listed and has that device (0 is read as 1).
bool TcpipProviderListed(int32_t deviceNumber);

// True while the host/client object exists (the other side may reset it
// inside a callback).
bool ServerExists();
bool ClientExists();
void ServerPoll();
void ClientPoll();
void ServerShutdown();
void ClientRelease();
bool ClientConnected();
// The last error of a refused join back to what a program starts with (0),
// for tests that must not depend on a join refused before them.
void ForgetClientLastError();

}  // namespace transport
