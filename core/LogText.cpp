/*
 * Copies text byte by byte into a log-ready string, writing control characters as escapes and
 * marking a cut.
 */
#include "core/LogText.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Takes an unsigned char because bytes from 0x80 up could otherwise compare as negative.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

}  // namespace

std::string LogText(std::string_view text, size_t limit) {
  // The limit counts input characters, so escapes can make the result longer.
  const size_t shown = text.size() < limit ? text.size() : limit;
  std::string out;
  out.reserve(shown);
  for (size_t i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!IsControl(c)) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      // High digit first: 0x1B becomes \x1b.
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 0x0F];
    }
  }
  if (text.size() > shown) out += "...";
  return out;
}

std::string LogText(const String& text, size_t limit) {
  // The narrow copy is one byte a character: the limit cuts the same text.
  return LogText(std::string_view(text.GetNarrow(), text.GetLength()), limit);
}
