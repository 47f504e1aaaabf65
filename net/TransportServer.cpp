// The host side of the transport: hosting, the player table, sends to every
// client and their completions.
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "core/LogText.h"
#include "net/Transport.h"
#include "net/TransportQueues.h"

namespace {

constexpr int32_t kPlayerTableSize = 8;
// The longest a closing host waits for its last sends to go out.
constexpr int32_t kShutdownSendWaitMs = 1000;

struct ServerState {
  DirectPlay8Server server;
  transport::SideQueues queues;
  SessionCallback callback = nullptr;
  PlayerEntry players[kPlayerTableSize];
  int32_t count = 0;
  std::list<PendingSend> pendingSends;  // newest first
  int32_t nextSendId = 0;
  std::string playerName;
};

std::unique_ptr<ServerState> serverState;
bool hosting = false;

// Copies at most `capacity - 1` bytes and always terminates.
void CopyBounded(char* out, size_t capacity, const std::string& text) {
  const size_t size = std::min(text.size(), capacity - 1);
  std::memcpy(out, text.data(), size);
  out[size] = 0;
}

// A client's name is the peer's text: its control characters are written
// out in the log.
std::string LoggedName(const PlayerEntry& entry) {
  return LogText(std::string_view(entry.name, strnlen(entry.name, sizeof entry.name)));
}

HRESULT ServerMessageHandler(void* context, DWORD id, void* message) {
  auto* side = static_cast<transport::SideQueues*>(context);
  std::lock_guard<std::mutex> guard(side->handlerLock);
  switch (id) {
    case DPN_MSGID_RECEIVE:
      side->Receive(*static_cast<const DPNMSG_RECEIVE*>(message));
      break;
    case DPN_MSGID_SEND_COMPLETE:
    case DPN_MSGID_CREATE_PLAYER:
    case DPN_MSGID_DESTROY_PLAYER:
      side->Notify(id, message);
      break;
    default:  // an indicated connect is accepted: the player limit refuses the rest
      break;
  }
  return DPN_OK;
}

void RemoveEntry(int32_t index) {
  for (int32_t i = index; i + 1 < kPlayerTableSize; ++i) serverState->players[i] = serverState->players[i + 1];
  serverState->players[kPlayerTableSize - 1] = PlayerEntry{};
  --serverState->count;
}

int32_t FindEntry(int32_t playerId) {
  for (int32_t i = 0; i < serverState->count; ++i) {
    if (serverState->players[i].id == playerId) return i;
  }
  return -1;
}

void CreatePlayer(DPNID player) {
  if (serverState->count >= kPlayerTableSize) return;
  PlayerEntry& entry = serverState->players[serverState->count];
  entry = PlayerEntry{};
  entry.id = static_cast<int32_t>(player);
  if (serverState->count == 0) {
    // The host's own player always comes first.
    CopyBounded(entry.name, sizeof(entry.name), serverState->playerName);
    serverState->count = 1;
    if (serverState->callback) serverState->callback(kLinkHostPlayerCreated, nullptr);
    return;
  }
  std::string name;
  std::string url;
  if (FAILED(serverState->server.GetClientInfo(player, name)) ||
      FAILED(serverState->server.GetClientAddress(player, url))) {
    return;
  }
  CopyBounded(entry.name, sizeof(entry.name), name);
  const size_t start = url.find("hostname=");
  if (start != std::string::npos) {
    const size_t from = start + std::strlen("hostname=");
    CopyBounded(entry.address, sizeof(entry.address), url.substr(from, url.find(';', from) - from));
  }
  dp_log("%s joined", LoggedName(entry).c_str());
  ++serverState->count;
  if (serverState->callback) serverState->callback(kLinkClientJoined, &entry);
}

void DestroyPlayer(DPNID player) {
  const int32_t index = FindEntry(static_cast<int32_t>(player));
  if (index < 0) {
    dp_log("server_destroy_player : player not found");
    return;
  }
  PlayerEntry entry = serverState->players[index];
  dp_log("%s left", LoggedName(entry).c_str());
  if (serverState->callback) serverState->callback(kLinkPlayerLeft, &entry);
  if (!transport::ServerExists()) return;
  RemoveEntry(FindEntry(entry.id));
}

void SendComplete(const DPNMSG_SEND_COMPLETE& message) {
  auto* record = static_cast<PendingSend*>(message.pvUserContext);
  if (FAILED(message.hResultCode)) {
    dp_log("send_complete : failed");
    // A client a guaranteed send could not reach is ended, so that it leaves
    // the table through the usual way and the session hears of it; the
    // record goes too.
    if (FindEntry(record->playerId) >= 0) serverState->server.DestroyClient(static_cast<DPNID>(record->playerId));
  } else if (serverState->callback) {
    serverState->callback(kLinkSendCompleted, record);
    if (!transport::ServerExists()) return;
  }
  serverState->pendingSends.remove_if([record](const PendingSend& listed) { return &listed == record; });
}

}  // namespace

namespace transport {

bool ServerExists() { return serverState != nullptr; }

void ServerPoll() {
  if (serverState->queues.Overflowed()) {
    serverState->queues.Clear();
    if (serverState->callback) serverState->callback(kLinkConnectionLost, nullptr);
    if (!ServerExists()) return;
  }
  // Taken out first: a callback may end the host, and with it the list.
  const std::vector<Notification> taken = serverState->queues.TakeNotifications();
  for (const Notification& notification : taken) {
    if (!ServerExists()) return;
    switch (notification.id) {
      case DPN_MSGID_CREATE_PLAYER:
        CreatePlayer(notification.As<DPNMSG_CREATE_PLAYER>().dpnidPlayer);
        break;
      case DPN_MSGID_DESTROY_PLAYER:
        DestroyPlayer(notification.As<DPNMSG_DESTROY_PLAYER>().dpnidPlayer);
        break;
      case DPN_MSGID_SEND_COMPLETE:
        SendComplete(notification.As<DPNMSG_SEND_COMPLETE>());
        break;
      default:
        break;
    }
  }
}

// Guaranteed sends already handed over reach their clients before the host
// closes (within a bound): the last frame of a game that ends here, by a
// data mismatch or a quit, is what tells the other machine why. A client
// that is gone has nothing more coming.
void AwaitPendingSends() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShutdownSendWaitMs);
  while (!serverState->pendingSends.empty() && std::chrono::steady_clock::now() < end) {
    for (const Notification& notification : serverState->queues.TakeNotifications()) {
      if (notification.id == DPN_MSGID_SEND_COMPLETE) {
        const auto* record = static_cast<const PendingSend*>(notification.As<DPNMSG_SEND_COMPLETE>().pvUserContext);
        serverState->pendingSends.remove_if([record](const PendingSend& listed) { return &listed == record; });
      } else if (notification.id == DPN_MSGID_DESTROY_PLAYER) {
        const auto player = static_cast<int32_t>(notification.As<DPNMSG_DESTROY_PLAYER>().dpnidPlayer);
        serverState->pendingSends.remove_if([player](const PendingSend& listed) { return listed.playerId == player; });
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ServerShutdown() {
  AwaitPendingSends();
  for (int32_t i = 1; i < serverState->count; ++i)
    serverState->server.DestroyClient(static_cast<DPNID>(serverState->players[i].id));
  serverState->count = 0;
  serverState->server.Close(0);
  serverState->callback = nullptr;
  for (const PendingSend& record : serverState->pendingSends) dp_log("server_shutdown : send id : %d", record.sendId);
  serverState.reset();
}

}  // namespace transport

bool dp_is_server() { return serverState != nullptr; }

bool dp_is_session_active() {
  if (serverState != nullptr) return hosting;
  return transport::ClientConnected();
}

bool server_host(const char* playerName, const ConnectionSettings& settings, int32_t maxPlayers,
                 const char* sessionName, const char* /*password: the link carries none*/, SessionCallback callback) {
  if (serverState == nullptr) serverState = std::make_unique<ServerState>();
  serverState->callback = callback;
  ServerState& self = *serverState;
  const std::string name = sessionName != nullptr ? sessionName : "";
  if (FAILED(self.server.Initialize(&self.queues, ServerMessageHandler, 0)) ||
      !transport::TcpipProviderListed(settings.deviceNumber) || name.size() >= 256 || maxPlayers < 1) {
    transport::ServerShutdown();
    return false;
  }
  self.playerName = playerName != nullptr ? playerName : "";
  self.server.SetServerInfo(self.playerName);
  DPN_APPLICATION_DESC description;
  description.guidApplication = transport::ApplicationGuid();
  description.dwMaxPlayers = static_cast<DWORD>(maxPlayers);
  CopyBounded(description.szSessionName, sizeof(description.szSessionName), name);
  if (FAILED(self.server.Host(description, static_cast<uint16_t>(settings.port)))) {
    transport::ServerShutdown();
    return false;
  }
  hosting = true;
  return true;
}

bool server_send_all(const uint8_t* bytes, int32_t size) {
  if (serverState == nullptr || bytes == nullptr || size < 0) return false;
  // Short messages go out padded to 8 bytes, the padding zeroed.
  std::vector<uint8_t> message(bytes, bytes + size);
  if (message.size() < 8) message.resize(8, 0);
  for (int32_t i = 1; i < serverState->count; ++i) {
    serverState->pendingSends.push_front(
        PendingSend{serverState->nextSendId++, serverState->players[i].id, static_cast<int8_t>(message[0])});
    PendingSend* record = &serverState->pendingSends.front();
    const HRESULT result =
        serverState->server.SendTo(static_cast<DPNID>(record->playerId), message.data(),
                                   static_cast<DWORD>(message.size()), 0, record, DPNSEND_GUARANTEED);
    if (!transport::SendAccepted(result)) {
      // No completion follows a send that never started.
      serverState->pendingSends.pop_front();
    }
    if (result == DPNERR_NOCONNECTION) {
      if (serverState->callback) serverState->callback(kLinkConnectionLost, nullptr);
      return false;  // the callback may have ended the host: nothing more is touched
    }
    if (!transport::SendAccepted(result)) return false;
  }
  return true;
}

bool server_pop_received(int32_t index, int32_t& senderId, std::vector<uint8_t>& bytes, int32_t& firstByte) {
  return serverState != nullptr && serverState->queues.Pop(index, senderId, bytes, firstByte);
}
