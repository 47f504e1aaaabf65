/*
 * Turns join requests, session searches and framed link messages into bytes and back. Encoders
 * append fields one after another to a byte vector, with integers written low byte first so the
 * host's own byte order does not matter. Decoders run a Cursor over the body in the same field
 * order, and their final check accepts only a body that was used up exactly. WireReader collects
 * stream bytes through Feed, and its caller then calls Next until it returns false, since one Feed
 * can complete several messages.
 */
#include "platform/net/WireFormat.h"

#include <cstring>

namespace platform::net {

namespace {

constexpr uint8_t kQueryMagic[4] = {'T', 'V', 'Q', '1'};
constexpr uint8_t kAnswerMagic[4] = {'T', 'V', 'A', '1'};

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Takes 16 bytes: the three integer fields low byte first, then Data4 in its stored order.
// Cursor::Guid must mirror this layout.
void PutGuid(std::vector<uint8_t>& out, const GUID& guid) {
  PutU32(out, guid.Data1);
  out.push_back(static_cast<uint8_t>(guid.Data2));
  out.push_back(static_cast<uint8_t>(guid.Data2 >> 8));
  out.push_back(static_cast<uint8_t>(guid.Data3));
  out.push_back(static_cast<uint8_t>(guid.Data3 >> 8));
  out.insert(out.end(), guid.Data4, guid.Data4 + 8);
}

// Writes a name of at most `cap` bytes behind a one-byte length; longer names
// are cut at the cap.
void PutName(std::vector<uint8_t>& out, const std::string& name, size_t cap) {
  // The cap must stay at 255 or below, because the length goes out as a single byte. With a cap of
  // 255, a 300-byte name is sent as length 255 and its first 255 bytes.
  const size_t size = name.size() < cap ? name.size() : cap;
  out.push_back(static_cast<uint8_t>(size));
  out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(size));
}

// A bounded reader over one received body: every read checks what is left and
// a failed read stays failed.
struct Cursor {
  const uint8_t* bytes;
  size_t size;
  size_t at = 0;
  bool ok = true;

  bool Take(void* out, size_t count) {
    // `at` never passes `size`, so the subtraction cannot wrap. A failed read leaves `out` and
    // `at` untouched.
    if (!ok || size - at < count) return ok = false;
    std::memcpy(out, bytes + at, count);
    at += count;
    return true;
  }
  uint32_t U32() {
    // Zeroed first so that a failed read yields 0 rather than indeterminate bytes; callers can
    // read several fields and test once at the end.
    uint8_t b[4] = {};
    Take(b, 4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  GUID Guid() {
    GUID guid{};
    guid.Data1 = U32();
    uint8_t b[4] = {};
    Take(b, 4);
    guid.Data2 = static_cast<uint16_t>(b[0] | b[1] << 8);
    guid.Data3 = static_cast<uint16_t>(b[2] | b[3] << 8);
    Take(guid.Data4, 8);
    return guid;
  }
  std::string Name() {
    uint8_t length = 0;
    Take(&length, 1);
    if (!ok || size - at < length) {
      ok = false;
      return {};
    }
    std::string name(reinterpret_cast<const char*>(bytes + at), length);
    at += length;
    return name;
  }
  // A mismatch returns false without clearing `ok`, so the caller has to test this result itself;
  // Done would not report it.
  bool Magic(const uint8_t (&magic)[4]) {
    uint8_t b[4] = {};
    return Take(b, 4) && std::memcmp(b, magic, 4) == 0;
  }
  bool Done() const { return ok && at == size; }
};

}  // namespace

std::vector<uint8_t> EncodeWire(WireKind kind, const uint8_t* body, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(kWireHeaderSize + size);
  // The length counts the kind byte as well: a 3-byte body gives length 4 and 8 bytes in total.
  PutU32(out, static_cast<uint32_t>(size + 1));
  out.push_back(static_cast<uint8_t>(kind));
  if (size > 0) out.insert(out.end(), body, body + size);
  return out;
}

// Needs at least kWireHeaderSize unread bytes at `start_`; both callers make sure of that first.
bool WireReader::CheckHeader() {
  const uint8_t* h = buffer_.data() + start_;
  const uint32_t length = static_cast<uint32_t>(h[0]) | static_cast<uint32_t>(h[1]) << 8 |
                          static_cast<uint32_t>(h[2]) << 16 | static_cast<uint32_t>(h[3]) << 24;
  const uint8_t kind = h[4];
  // Zero is ruled out first because `length - 1` below would wrap around.
  if (length == 0) {
    error = "message of length 0";
  } else if (length - 1 > kMaxWireBody) {
    error = "message of " + std::to_string(length) + " bytes, above the cap";
  } else if (kind < static_cast<uint8_t>(WireKind::JoinRequest) || kind > static_cast<uint8_t>(WireKind::Heartbeat)) {
    error = "message of unknown kind " + std::to_string(kind);
  }
  return error.empty();
}

bool WireReader::Feed(const uint8_t* bytes, size_t size) {
  if (failed()) return false;
  // Drop what was already handed out before growing the buffer.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  // Only the first unread header is checked here; a bad one further back shows up as Next reaches
  // it.
  if (buffer_.size() - start_ >= kWireHeaderSize) CheckHeader();
  return !failed();
}

bool WireReader::Next(WireMessage& out) {
  if (failed() || buffer_.size() - start_ < kWireHeaderSize) return false;
  if (!CheckHeader()) return false;
  const uint8_t* h = buffer_.data() + start_;
  const uint32_t length = static_cast<uint32_t>(h[0]) | static_cast<uint32_t>(h[1]) << 8 |
                          static_cast<uint32_t>(h[2]) << 16 | static_cast<uint32_t>(h[3]) << 24;
  // An incomplete message stays buffered and `start_` does not move, so a later call can retry
  // after more bytes arrive.
  if (buffer_.size() - start_ < 4 + static_cast<size_t>(length)) return false;
  out.kind = static_cast<WireKind>(h[4]);
  out.body.assign(h + kWireHeaderSize, h + 4 + length);
  start_ += 4 + static_cast<size_t>(length);
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (buffer_.size() - start_ >= kWireHeaderSize) {
    // Checks the following header early, so failed() can already be true while this call still
    // hands out a good message.
    CheckHeader();
  }
  return true;
}

std::vector<uint8_t> EncodeJoinRequest(const JoinRequest& request) {
  std::vector<uint8_t> out;
  PutGuid(out, request.application);
  PutName(out, request.name, kMaxPlayerName);
  return out;
}

// `out` is written field by field even when the result is false, so its contents count only on
// true. The other decoders that fill a struct behave alike once past any magic check.
bool DecodeJoinRequest(const std::vector<uint8_t>& body, JoinRequest& out) {
  Cursor in{body.data(), body.size()};
  out.application = in.Guid();
  out.name = in.Name();
  return in.Done();
}

// Appends to `out` without clearing what it already holds.
bool EncodeU32(uint32_t value, std::vector<uint8_t>& out) {
  PutU32(out, value);
  return true;
}

bool DecodeU32(const std::vector<uint8_t>& body, uint32_t& out) {
  Cursor in{body.data(), body.size()};
  out = in.U32();
  return in.Done();
}

std::vector<uint8_t> EncodeSearchQuery(const SearchQuery& query) {
  std::vector<uint8_t> out(kQueryMagic, kQueryMagic + 4);
  PutGuid(out, query.application);
  PutU32(out, query.token);
  return out;
}

bool DecodeSearchQuery(const uint8_t* bytes, size_t size, SearchQuery& out) {
  Cursor in{bytes, size};
  if (!in.Magic(kQueryMagic)) return false;
  out.application = in.Guid();
  out.token = in.U32();
  // A query is exactly 24 bytes: 4 of magic, 16 of id and 4 of token. A shorter or longer datagram
  // is refused.
  return in.Done();
}

std::vector<uint8_t> EncodeSearchAnswer(const SearchAnswer& answer) {
  std::vector<uint8_t> out(kAnswerMagic, kAnswerMagic + 4);
  PutGuid(out, answer.application);
  PutGuid(out, answer.instance);
  PutU32(out, answer.maxPlayers);
  PutU32(out, answer.currentPlayers);
  PutU32(out, answer.token);
  PutName(out, answer.sessionName, kMaxSessionName);
  return out;
}

bool DecodeSearchAnswer(const uint8_t* bytes, size_t size, SearchAnswer& out) {
  Cursor in{bytes, size};
  if (!in.Magic(kAnswerMagic)) return false;
  out.application = in.Guid();
  out.instance = in.Guid();
  out.maxPlayers = in.U32();
  out.currentPlayers = in.U32();
  out.token = in.U32();
  out.sessionName = in.Name();
  return in.Done();
}

}  // namespace platform::net
