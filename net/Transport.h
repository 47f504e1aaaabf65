#pragma once
// The network transport: the only code that talks to the network. It gives
// the session a two-player link over TCP/IP — one machine hosts, the other
// joins — and moves opaque messages, always guaranteed and in order. It knows
// nothing of events or turns.
//
// The link's own threads only copy: received messages go to a receive queue
// and the notifications that need action to a pending list. The main thread
// drains the notifications in dp_poll and pops the messages, so every
// reaction to the network (a player joining or leaving, a failed send) runs
// on the main thread, and so do the session callbacks.
//
// The transport writes its own log, "dp_log.txt", in the working directory.
#include <cstdint>
#include <string>
#include <vector>

// What the caller hands in to host or join.
struct ConnectionSettings {
  int32_t kind = 2;          // 2 = TCP/IP with a host name, the only kind in use
  int32_t deviceNumber = 1;  // 1-based; 0 is read as 1
  std::string hostText;      // the address to join (dotted IPv4 or a host name); empty for hosting
  int32_t port = 0;          // 0: the provider's default port
};

// A player of the host's table: entry 0 is the host's own player.
struct PlayerEntry {
  int32_t id = 0;
  char name[256] = {};
  char address[16] = {};
};

// What a pending guaranteed send from the host remembers.
struct PendingSend {
  int32_t sendId = 0;
  int32_t playerId = 0;
  int8_t firstByte = 0;
};

// The session's callback: type and its data.
using SessionCallback = void (*)(int32_t type, void* data);
constexpr int32_t kLinkClientJoined = 0;       // data: the client's PlayerEntry
constexpr int32_t kLinkHostPlayerCreated = 1;  // data: null
constexpr int32_t kLinkPlayerLeft = 2;         // data: the PlayerEntry
constexpr int32_t kLinkConnectionLost = 3;     // data: null
constexpr int32_t kLinkSendCompleted = 4;      // data: the PendingSend (host) or null (client)

// The largest message the link carries; a longer one is not sent.
constexpr int32_t kLargestLinkMessage = 8 * 1024 * 1024;

// The result code of a join refused because the session is full.
constexpr int32_t kSessionFullCode = static_cast<int32_t>(0x80158610u);

// Deletes "dp_log.txt", logs the start and lists the service providers.
bool dp_startup();
// Ends the host and the client, frees the provider list, logs the end.
void dp_shutdown();
// Once per tick on the main thread: the host's notifications, then the client's.
void dp_poll();
bool dp_is_server();
// The host's hosting flag when a host exists, else the client's connected flag.
bool dp_is_session_active();

bool server_host(const char* playerName, const ConnectionSettings& settings, int32_t maxPlayers,
                 const char* sessionName, const char* password, SessionCallback callback);
// Sends one message to every client; true with no client.
bool server_send_all(const uint8_t* bytes, int32_t size);
// Takes the entry at `index` (0: the oldest) of the host's receive queue:
// its sender, a copy of its bytes and its first byte, sign-extended.
bool server_pop_received(int32_t index, int32_t& senderId, std::vector<uint8_t>& bytes, int32_t& firstByte);

// Joins the first host of this program that answers at that address and port.
bool client_connect(const char* playerName, const char* address, int32_t port, const char* password,
                    const uint8_t* connectData, int32_t connectDataSize);
void client_set_callback(SessionCallback callback);
// The result code of the last join refused because the session was full.
int32_t client_last_error();
bool client_send(const uint8_t* bytes, int32_t size);
bool client_pop_received(int32_t index, int32_t& senderId, std::vector<uint8_t>& bytes, int32_t& firstByte);

// Appends "DP: <text>" to "dp_log.txt", formatted printf-style.
void dp_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
