// The transport's start-up, shutdown, poll and log, and the queues both
// sides share.
#include "net/Transport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/TransportQueues.h"

namespace transport {

namespace {

// This program's id: every host and every search carries it.
constexpr GUID kApplicationGuid = {0x5D1A7C3E, 0x2B94, 0x4F61, {0x9C, 0x0D, 0x3A, 0x85, 0x6E, 0x12, 0xB7, 0x40}};

}  // namespace

const GUID& ApplicationGuid() { return kApplicationGuid; }

// Runs on the link's thread. Once one message does not fit, it and every later one are dropped
// until Clear, so what stays queued has no gap in the middle. With 33,554,000 bytes waiting, a
// 432-byte message just reaches the 33,554,432 limit and is kept; a 433-byte one sets the flag.
void SideQueues::Receive(const DPNMSG_RECEIVE& message) {
  std::lock_guard<std::mutex> guard(receiveLock_);
  if (overflowed_) return;
  if (receivedBytes_ + message.dwReceiveDataSize > kMaxReceivedBytes) {
    overflowed_ = true;
    return;
  }
  received_.push_back(
      Received{static_cast<int32_t>(message.dpnidSender),
               std::vector<uint8_t>(message.pReceiveData, message.pReceiveData + message.dwReceiveDataSize)});
  receivedBytes_ += message.dwReceiveDataSize;
}

void SideQueues::Notify(DWORD id, const void* message) {
  DWORD size = 0;
  // The message must begin with its own size as a DWORD, as DirectPlay's structures do; that many
  // bytes are copied. Pointers inside are copied as plain values, without what they point to.
  std::memcpy(&size, message, sizeof(size));
  const auto* bytes = static_cast<const uint8_t*>(message);
  std::lock_guard<std::mutex> guard(notificationLock_);
  notifications_.push_back(Notification{id, std::vector<uint8_t>(bytes, bytes + size)});
}

std::vector<Notification> SideQueues::TakeNotifications() {
  std::lock_guard<std::mutex> guard(notificationLock_);
  std::vector<Notification> taken;
  // The swap keeps the lock short: the caller works through the batch with no lock held while the
  // link's thread fills the emptied list.
  taken.swap(notifications_);
  return taken;
}

bool SideQueues::Pop(int32_t index, int32_t& senderId, std::vector<uint8_t>& bytes, int32_t& firstByte) {
  std::lock_guard<std::mutex> guard(receiveLock_);
  if (index < 0 || static_cast<size_t>(index) >= received_.size()) return false;
  Received& entry = received_[static_cast<size_t>(index)];
  senderId = entry.sender;
  bytes = std::move(entry.bytes);
  // A first byte of 0xFF gives -1 and 0x7F gives 127; an empty message gives 0.
  firstByte = bytes.empty() ? 0 : static_cast<int32_t>(static_cast<int8_t>(bytes[0]));
  // Counted from the moved-to vector, since entry.bytes has already given up its contents.
  receivedBytes_ -= bytes.size();
  received_.erase(received_.begin() + index);
  return true;
}

bool SideQueues::Overflowed() {
  std::lock_guard<std::mutex> guard(receiveLock_);
  return overflowed_;
}

// The two locks are taken one after the other, never together. Resetting the overflow flag lets
// Receive accept messages again.
void SideQueues::Clear() {
  {
    std::lock_guard<std::mutex> guard(receiveLock_);
    received_.clear();
    receivedBytes_ = 0;
    overflowed_ = false;
  }
  std::lock_guard<std::mutex> guard(notificationLock_);
  notifications_.clear();
}

}  // namespace transport

namespace {

// The one provider the link offers and its one device.
struct ProviderRecord {
  int32_t kind = 1;  // 0 IPX, 1 TCP/IP, 4 serial, 5 modem
  std::string name;
  int32_t deviceCount = 0;
};

std::vector<ProviderRecord> providers;

}  // namespace

void dp_log(const char* format, ...) {
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  // Text beyond 4095 characters has been cut by now. The file is closed again after each line, so
  // earlier lines outlast a crash.
  FILE* file = std::fopen("dp_log.txt", "a");
  if (file == nullptr) return;
  std::fprintf(file, "DP: %s\n", text);
  std::fflush(file);
  std::fclose(file);
}

bool dp_startup() {
  std::remove("dp_log.txt");
  dp_log("startup %s %s", __DATE__, __TIME__);
  providers.clear();
  // TCP/IP is the one provider this system offers, with one device: every
  // IPv4 interface.
  ProviderRecord tcpip;
  tcpip.kind = 1;
  tcpip.name = "TCP/IP";
  tcpip.deviceCount = 1;
  dp_log("found %s", tcpip.name.c_str());
  providers.push_back(tcpip);
  return true;
}

void dp_shutdown() {
  if (transport::ServerExists()) transport::ServerShutdown();
  if (transport::ClientExists()) transport::ClientRelease();
  // With the list empty, TcpipProviderListed returns false, so hosting and joining fail until the
  // next dp_startup.
  providers.clear();
  dp_log("shutdown %s %s", __DATE__, __TIME__);
}

void dp_poll() {
  if (transport::ServerExists()) transport::ServerPoll();
  if (transport::ClientExists()) transport::ClientPoll();
}

namespace transport {

bool TcpipProviderListed(int32_t deviceNumber) {
  for (const ProviderRecord& provider : providers) {
    if (provider.kind == 1) return (deviceNumber == 0 ? 1 : deviceNumber) <= provider.deviceCount;
  }
  return false;
}

}  // namespace transport
