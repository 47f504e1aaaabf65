#pragma once
// XorChecksum: the 8-bit XOR of the bytes a record writes into an object
// stream, taken without building the stream. A record class writes its
// fields through one template for both, so the two can never disagree.
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"

class XorChecksum {
 public:
  // The checksum of one stream string alone (a class name, computed once
  // per class).
  static uint8_t OfString(const String& text) {
    XorChecksum sum;
    sum.WriteString(text);
    return sum.Get();
  }

  void WriteInt32(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    sum_ ^= bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24);
  }
  // As the stream writes it: the count, then the code page 1252 bytes.
  void WriteString(const String& text);
  // A stream string whose code page 1252 bytes are at hand.
  void WriteBytes(const char* bytes, uint32_t count) {
    WriteInt32(static_cast<int32_t>(count));
    for (uint32_t i = 0; i < count; ++i) sum_ ^= static_cast<uint8_t>(bytes[i]);
  }
  // The object part: the class name (its checksum at hand) and the object
  // name.
  void WriteObjectPart(uint8_t classNameSum, const TQ_Util::Object& object) {
    sum_ ^= classNameSum;
    WriteString(object.GetName());
  }
  uint8_t Get() const { return static_cast<uint8_t>(sum_ & 0xFF); }

 private:
  uint32_t sum_ = 0;
};
