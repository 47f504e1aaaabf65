#pragma once
// Text that came from outside (a peer's chat line or name, a path or a class
// name in a message) made safe for one line of the debug log. A control
// character would end the line early, forge lines of its own or, as an
// escape sequence, drive the terminal that shows the log: each one is written
// out instead, as \n, \r, \t or \xNN. The C1 range (0x80-0x9F) counts as
// control characters too, since a terminal of an 8-bit code page obeys them.
// Everything else stays as it was.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/String.h"

// The most characters of one text a log line shows.
inline constexpr size_t kLogTextLimit = 256;

// The escaped text; a text longer than `limit` characters is cut there and
// ends in "...".
std::string LogText(std::string_view text, size_t limit = kLogTextLimit);
// 8-bit text up to its NUL.
inline std::string LogText(const char* text, size_t limit = kLogTextLimit) {
  return LogText(std::string_view(text ? text : ""), limit);
}
// The text in code page 1252, escaped as above.
std::string LogText(const String& text, size_t limit = kLogTextLimit);
