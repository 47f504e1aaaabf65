#pragma once
// The one modal error box of the game and the shared 8-bit buffer its callers
// format their messages into. Messages often carry names that came from data
// files, so formatting is always cut to the buffer, never past it.
#include <cstddef>

// Caption of every error box of the game.
inline constexpr const char* kAppErrorCaption = "TAVO Application Error";

// Size of App_MessageBuffer, terminating 0 included.
inline constexpr size_t kAppMessageBufferSize = 1024;
extern char App_MessageBuffer[kAppMessageBufferSize];

// printf-style formatting into App_MessageBuffer, cut to its size (always
// terminated). Returns App_MessageBuffer.
const char* FormatAppMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Shows `text` in a box captioned "TAVO Application Error" (error icon, task
// modal, topmost), then writes 0 to the first byte of App_MessageBuffer.
void ShowErrorBox(const char* text);
