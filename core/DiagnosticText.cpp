/*
 * Both overloads turn their text into 16-bit characters and pass them one by one to Append, which
 * escapes controls and writes the rest in code page 1252, so wide and 8-bit text come out alike.
 */
#include "core/DiagnosticText.h"

#include <cstdint>

#include "core/Cp1252.h"

namespace {

// C0 controls, DEL and the C1 controls (the code page's five undefined bytes
// read as these).
bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

void Append(std::string& out, char16_t c) {
  if (!IsControl(c)) {
    uint8_t byte = cp1252::kReplacement;
    // The result can be ignored: a character outside the code page leaves '?' in byte.
    cp1252::FromUnicode(c, byte);
    out += static_cast<char>(byte);
    return;
  }
  switch (c) {
    case u'\n':
      out += "\\n";
      return;
    case u'\r':
      out += "\\r";
      return;
    case u'\t':
      out += "\\t";
      return;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      // Controls end at 0x9F, so two digits hold the whole value: 0x1B becomes \x1b.
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    }
  }
}

}  // namespace

std::string DiagnosticText(const String& text) {
  std::string out;
  out.reserve(text.GetLength());
  for (char16_t c : text.View()) Append(out, c);
  return out;
}

std::string DiagnosticText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) Append(out, cp1252::ToUnicode(static_cast<uint8_t>(c)));
  return out;
}
