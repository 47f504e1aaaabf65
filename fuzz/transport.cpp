// Feeds arbitrary bytes to what the transport reads from another machine:
// the link's stream reader, cut at a point the input chooses (a stream
// arrives in pieces of any size), and every message body it yields to the
// join, number and search decoders. Whatever decodes must encode back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/net/WireFormat.h"

using namespace platform::net;

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

void DecodeBody(const std::vector<uint8_t>& body) {
  JoinRequest join;
  if (DecodeJoinRequest(body, join)) Check(EncodeJoinRequest(join) == body);
  uint32_t number = 0;
  if (DecodeU32(body, number)) {
    std::vector<uint8_t> again;
    EncodeU32(number, again);
    Check(again == body);
  }
  SearchQuery query;
  if (DecodeSearchQuery(body.data(), body.size(), query)) Check(EncodeSearchQuery(query) == body);
  SearchAnswer answer;
  if (DecodeSearchAnswer(body.data(), body.size(), answer)) Check(EncodeSearchAnswer(answer) == body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t cut = data[0] % size;
  const uint8_t* stream = data + 1;
  const size_t length = size - 1;
  WireReader reader;
  WireMessage message;
  size_t taken = 0;
  bool ok = reader.Feed(stream, cut < length ? cut : length);
  while (ok && reader.Next(message)) {
    taken += kWireHeaderSize + message.body.size();
    Check(message.body.size() <= kMaxWireBody);
    DecodeBody(message.body);
  }
  if (ok && cut < length) ok = reader.Feed(stream + cut, length - cut);
  while (ok && reader.Next(message)) {
    taken += kWireHeaderSize + message.body.size();
    DecodeBody(message.body);
  }
  Check(taken <= length);
  Check(ok || !reader.error.empty());
  DecodeBody(std::vector<uint8_t>(stream, stream + length));
  return 0;
}
