#pragma once
// XorChecksum: the 8-bit XOR of the bytes a record writes into an object
// stream, taken without building the stream. A record class writes its
// fields through one template for both, so the two can never disagree.
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"

class XorChecksum {
 public:
  void WriteInt32(int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    sum_ ^= bits ^ (bits >> 8) ^ (bits >> 16) ^ (bits >> 24);
  }
  // As the stream writes it: the count, then the code page 1252 bytes.
  void WriteString(const String& text);
  // The object part: the class name and the object name.
  void WriteObjectPart(const TQ_Util::Object& object);
  uint8_t Get() const { return static_cast<uint8_t>(sum_ & 0xFF); }

 private:
  uint32_t sum_ = 0;
};
