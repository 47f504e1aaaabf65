/*
 * Converts single characters between code page 1252 and Unicode, both ways through one table for
 * 0x80..0x9F and by plain value elsewhere.
 */
#include "platform/win32/CodePage1252.h"

namespace platform {

namespace {

// Bytes 0x80..0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

}  // namespace

char16_t Cp1252ToUnicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

bool UnicodeToCp1252(char32_t c, uint8_t& byte) {
  if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
    byte = static_cast<uint8_t>(c);
    return true;
  }
  // The index gives the byte: U+20AC sits at 0 and becomes 0x80. U+0081 is found as itself, but
  // U+0080 is not in the table and is refused.
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == c) {
      byte = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace platform
