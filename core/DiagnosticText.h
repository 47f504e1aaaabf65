#pragma once
// Text from outside (a file's names and values, the other player's) made fit
// to stand in a diagnostic line: every control character is written as an
// escape ("\n", "\r", "\t", else "\x" and two hex digits), so that a damaged
// or hostile text can neither split the log into lines of its own making nor
// send the terminal that shows the log its commands. Everything else is kept
// in code page 1252, as the log writes all text.
#include <string>
#include <string_view>

#include "core/String.h"

std::string DiagnosticText(const String& text);
// 8-bit text in code page 1252.
std::string DiagnosticText(std::string_view text);
