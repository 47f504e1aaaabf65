#pragma once
// Choosing how the kit draws; called by the program's start-up before the
// engine opens. The kit starts with the null back end, which draws nothing
// and records every call (what tests use).
#include <cstdint>

namespace kit {

// Draws through OpenGL on the game's window. False when the kit is open
// already (the back end cannot change then).
bool UseGlBackend();

// Writes what has been drawn since the last present (the top-left width x
// height pixels of the OpenGL back buffer) to a PNG file. False, with a
// diagnostic, without the OpenGL back end or when the file cannot be written.
bool WriteFramePng(const char* path, int32_t width, int32_t height);

}  // namespace kit
