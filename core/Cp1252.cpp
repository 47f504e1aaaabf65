/*
 * Forwards both conversions to the platform's code page functions and adds the replacement byte on
 * failure.
 */
#include "core/Cp1252.h"

#include "platform/win32/CodePage1252.h"

namespace cp1252 {

char16_t ToUnicode(uint8_t byte) { return platform::Cp1252ToUnicode(byte); }

bool FromUnicode(char16_t c, uint8_t& byte) {
  if (platform::UnicodeToCp1252(c, byte)) return true;
  // Set even on failure, so a caller that ignores the result still has a byte to write.
  byte = kReplacement;
  return false;
}

}  // namespace cp1252
