#include "platform/win32/TypedText.h"

#include <cstdint>

#include "platform/win32/CodePage1252.h"

namespace platform {

namespace {

// Decodes one UTF-8 sequence at `pos`; returns false (and skips one byte) on
// a malformed one.
bool Decode(std::string_view s, size_t& pos, char32_t& cp) {
  auto b = static_cast<unsigned char>(s[pos]);
  int extra;
  char32_t min;
  if (b < 0x80) {
    cp = b;
    ++pos;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, min = 0x10000;
  } else {
    ++pos;
    return false;
  }
  if (pos + extra >= s.size()) {
    ++pos;
    return false;
  }
  for (int i = 1; i <= extra; ++i) {
    auto c = static_cast<unsigned char>(s[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return false;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  pos += extra + 1;
  return cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp;
    if (!Decode(utf8, pos, cp)) continue;
    // The C1 controls (the code page's undefined bytes among them) are not typed.
    uint8_t byte = 0;
    if ((cp < 0x80 || cp >= 0xA0) && UnicodeToCp1252(cp, byte)) out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace platform
