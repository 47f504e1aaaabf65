#pragma once
// What the transport puts on the wire. A link is one TCP stream of messages,
// each [u32 length, little-endian][u8 kind][length - 1 bytes]; the length
// counts the kind byte and the body. The host search is one UDP datagram each
// way on the same port number. Everything read here came from another
// machine: every length is checked against its cap and the bytes present.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/Unknown.h"

namespace platform::net {

enum class WireKind : uint8_t {
  JoinRequest = 1,   // application id, player name
  JoinAccepted = 2,  // the player id the host gave
  JoinRefused = 3,   // the result code
  Data = 4,          // one guaranteed message
  Heartbeat = 5,     // nothing to say; keeps the link's time-out from running out
};

// The largest message a link carries: whole files travel in one message.
constexpr uint32_t kMaxWireBody = 8u * 1024u * 1024u;
constexpr size_t kWireHeaderSize = 5;
constexpr size_t kMaxPlayerName = 255;
constexpr size_t kMaxSessionName = 255;

struct WireMessage {
  WireKind kind = WireKind::Heartbeat;
  std::vector<uint8_t> body;
};

std::vector<uint8_t> EncodeWire(WireKind kind, const uint8_t* body, size_t size);

// Cuts a received byte stream into messages. A length of 0, a length past the
// cap or an unknown kind fails the reader for good; `error` says why.
class WireReader {
 public:
  // Appends received bytes; false once the stream is malformed.
  bool Feed(const uint8_t* bytes, size_t size);
  // Takes the next whole message; false when none is complete (or failed).
  bool Next(WireMessage& out);
  bool failed() const { return !error.empty(); }
  std::string error;

 private:
  bool CheckHeader();
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
};

struct JoinRequest {
  GUID application{};
  std::string name;
};
std::vector<uint8_t> EncodeJoinRequest(const JoinRequest& request);
bool DecodeJoinRequest(const std::vector<uint8_t>& body, JoinRequest& out);

bool EncodeU32(uint32_t value, std::vector<uint8_t>& out);
bool DecodeU32(const std::vector<uint8_t>& body, uint32_t& out);

// The host search: a query carries the application id and a token the answer
// echoes (the searcher's clock, for the round trip); the answer describes the
// session.
struct SearchQuery {
  GUID application{};
  uint32_t token = 0;
};
struct SearchAnswer {
  GUID application{};
  GUID instance{};
  uint32_t maxPlayers = 0;
  uint32_t currentPlayers = 0;
  uint32_t token = 0;
  std::string sessionName;
};
std::vector<uint8_t> EncodeSearchQuery(const SearchQuery& query);
bool DecodeSearchQuery(const uint8_t* bytes, size_t size, SearchQuery& out);
std::vector<uint8_t> EncodeSearchAnswer(const SearchAnswer& answer);
bool DecodeSearchAnswer(const uint8_t* bytes, size_t size, SearchAnswer& out);

}  // namespace platform::net
