#pragma once
// Typed text arrives from the display as UTF-8; the game's window is an ANSI
// window whose WM_CHAR carries code page 1252 bytes.
#include <string>
#include <string_view>

namespace platform {

// The cp1252 bytes of `utf8`. Characters that cp1252 lacks (and the C1
// controls, and malformed sequences) are dropped.
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace platform
