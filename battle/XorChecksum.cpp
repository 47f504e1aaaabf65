/*
 * Folds a string into the running XOR, count first; an empty string leaves the sum unchanged.
 */
#include "battle/XorChecksum.h"

#include "core/Cp1252.h"

void XorChecksum::WriteString(const String& text) {
  uint32_t count = text.GetLength();
  WriteInt32(static_cast<int32_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t byte = 0;
    cp1252::FromUnicode(text[i], byte);
    sum_ ^= byte;
  }
}
