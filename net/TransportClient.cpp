// The joining side of the transport: the host search, the join, sends to the
// host and their completions.
#include <list>
#include <memory>
#include <string>

#include "net/Transport.h"
#include "net/TransportQueues.h"
#include "platform/win32/Time.h"

namespace {

// The player name travels as at most this many characters.
constexpr size_t kClientNameLength = 31;

struct HostRecord {
  std::string address;  // the answering host and the port it answered on
  uint16_t port = 0;
  DPN_APPLICATION_DESC description;
  uint32_t sequence = 0;
  uint32_t latencyMs = 0;
  uint32_t arrivedMs = 0;
};

struct ClientState {
  DirectPlay8Client client;
  transport::SideQueues queues;
  std::mutex hostListLock;
  std::list<HostRecord> hosts;  // newest first
  uint32_t sequence = 0;
  bool connected = false;
  SessionCallback callback = nullptr;
};

std::unique_ptr<ClientState> state;
int32_t lastError = 0;

// Keeps one record per host instance: a repeated answer refreshes its record in place, without
// moving it to the front. Answers from A, B, then A leave B first and A second, with A's sequence
// now 2.
void UpdateHostList(ClientState& self, const DPNMSG_ENUM_HOSTS_RESPONSE& answer) {
  std::lock_guard<std::mutex> guard(self.hostListLock);
  HostRecord* record = nullptr;
  for (HostRecord& listed : self.hosts) {
    if (listed.description.guidInstance == answer.pApplicationDescription->guidInstance) record = &listed;
  }
  if (record == nullptr) {
    self.hosts.emplace_front();
    record = &self.hosts.front();
  }
  record->address = answer.pszSenderAddress;
  record->port = static_cast<uint16_t>(answer.dwSenderPort);
  record->description = *answer.pApplicationDescription;
  record->latencyMs = answer.dwRoundTripLatencyMS;
  record->arrivedMs = timeGetTime();
  record->sequence = self.sequence++;
}

// Runs on the link's thread with the ClientState as context. Messages and notifications wait for
// the main thread, but host answers go straight into the list, because client_connect reads it
// right after EnumHosts, before another dp_poll can run. Other ids are ignored yet still answered
// with DPN_OK.
HRESULT ClientMessageHandler(void* context, DWORD id, void* message) {
  auto* self = static_cast<ClientState*>(context);
  std::lock_guard<std::mutex> guard(self->queues.handlerLock);
  switch (id) {
    case DPN_MSGID_RECEIVE:
      self->queues.Receive(*static_cast<const DPNMSG_RECEIVE*>(message));
      break;
    case DPN_MSGID_CONNECT_COMPLETE:
    case DPN_MSGID_SEND_COMPLETE:
    case DPN_MSGID_TERMINATE_SESSION:
      self->queues.Notify(id, message);
      break;
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
      UpdateHostList(*self, *static_cast<const DPNMSG_ENUM_HOSTS_RESPONSE*>(message));
      break;
    default:
      break;
  }
  return DPN_OK;
}

// After a guaranteed send failed: the link is closed and the object made
// ready again; the session hears of it through its keep-alive.
void ClientClose() {
  state->client.CancelAsyncOperation(DPNCANCEL_ALL_OPERATIONS);
  state->client.Close(0);
  state->connected = false;
  state->client.Initialize(state.get(), ClientMessageHandler, 0);
  // With the callback gone, ClientPoll reports no completion for the failed send. The state object
  // itself stays, so the poll loop can go on using it.
  state->callback = nullptr;
}

}  // namespace

namespace transport {

bool ClientExists() { return state != nullptr; }

bool ClientConnected() { return state != nullptr && state->connected; }

void ForgetClientLastError() { lastError = 0; }

// Needs an existing client, which dp_poll checks. A callback may release it, so existence is
// tested again before state is next touched.
void ClientPoll() {
  if (state->queues.Overflowed()) {
    // Clearing first resets the overflow flag, so one overflow is reported once, not on each tick;
    // waiting messages and notifications are dropped with it.
    state->queues.Clear();
    if (state->callback) state->callback(kLinkConnectionLost, nullptr);
    if (!ClientExists()) return;
  }
  const std::vector<Notification> taken = state->queues.TakeNotifications();
  for (const Notification& notification : taken) {
    if (!ClientExists()) return;
    if (notification.id == DPN_MSGID_CONNECT_COMPLETE) {
      state->connected = notification.As<DPNMSG_CONNECT_COMPLETE>().hResultCode == DPN_OK;
    } else if (notification.id == DPN_MSGID_SEND_COMPLETE) {
      if (FAILED(notification.As<DPNMSG_SEND_COMPLETE>().hResultCode)) ClientClose();
      if (state->callback) state->callback(kLinkSendCompleted, nullptr);
    }
    // A terminated session needs nothing here: the next send fails, or the
    // keep-alive notices.
  }
}

// Needs an existing client. The link is closed before the state is destroyed, since the handler
// was given a raw pointer to it.
void ClientRelease() {
  state->client.CancelAsyncOperation(DPNCANCEL_ALL_OPERATIONS);
  state->client.Close(0);
  state->queues.Clear();
  state.reset();
}

}  // namespace transport

bool client_connect(const char* playerName, const char* address, int32_t port, const char* /*password*/,
                    const uint8_t* /*connectData*/, int32_t /*connectDataSize*/) {
  // Bad arguments are refused before the current client is touched, so an existing link survives
  // them. Port 0 passes, and the upper limit keeps the cast to uint16_t lossless.
  if (!transport::TcpipProviderListed(1) || address == nullptr || port < 0 || port > 65535) return false;
  ConnectionSettings settings;
  settings.hostText = address;
  settings.port = port;
  // A join starts from a fresh client object.
  if (state != nullptr) transport::ClientRelease();
  state = std::make_unique<ClientState>();
  if (FAILED(state->client.Initialize(state.get(), ClientMessageHandler, 0))) {
    transport::ClientRelease();
    return false;
  }
  // Only answers to this search count: an earlier search's hosts may be at
  // another address.
  {
    std::lock_guard<std::mutex> guard(state->hostListLock);
    state->hosts.clear();
  }
  const uint32_t searchMs = 3 * GetDirectPlay8Timings().enumRetryMs;
  if (FAILED(state->client.EnumHosts(transport::ApplicationGuid(), settings.hostText,
                                     static_cast<uint16_t>(settings.port), searchMs))) {
    // From here on a failed join leaves an unconnected client object behind; the next
    // client_connect replaces it.
    return false;
  }
  HostRecord host;
  {
    std::lock_guard<std::mutex> guard(state->hostListLock);
    if (state->hosts.empty()) return false;
    host = state->hosts.front();
  }
  // Must come before Connect: afterwards it could throw away the host's first messages.
  state->queues.Clear();
  const std::string name = playerName != nullptr ? playerName : "";
  if (FAILED(state->client.SetClientInfo(name.substr(0, kClientNameLength)))) return false;
  const HRESULT result = state->client.Connect(host.description, host.address, host.port);
  // Only a full session is recorded; other failures leave the earlier code in place, and it
  // outlives the client object.
  if (result == DPNERR_SESSIONFULL) lastError = result;
  state->connected = result == DPN_OK;
  return state->connected;
}

// Does nothing without a client. client_connect builds a new state with no callback, so this has
// to follow it.
void client_set_callback(SessionCallback callback) {
  if (state != nullptr) state->callback = callback;
}

int32_t client_last_error() { return lastError; }

bool client_send(const uint8_t* bytes, int32_t size) {
  if (state == nullptr || bytes == nullptr || size < 0) return false;
  std::vector<uint8_t> message(bytes, bytes + size);
  // A 3-byte message goes out as 8 bytes, the last five zero, so the original length is not kept.
  if (message.size() < 8) message.resize(8, 0);
  const HRESULT result =
      state->client.Send(message.data(), static_cast<DWORD>(message.size()), 0, nullptr, DPNSEND_GUARANTEED);
  if (result == DPNERR_NOCONNECTION) {
    if (state->callback) state->callback(kLinkConnectionLost, nullptr);
    return false;
  }
  // A pending send counts as accepted; if it fails later, ClientPoll learns of it through the
  // completion and closes the link.
  return transport::SendAccepted(result);
}

bool client_pop_received(int32_t index, int32_t& senderId, std::vector<uint8_t>& bytes, int32_t& firstByte) {
  return state != nullptr && state->queues.Pop(index, senderId, bytes, firstByte);
}
