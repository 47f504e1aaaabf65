#pragma once
// Debugger output: every diagnostic of the game goes through here to stderr.
#include <functional>

void OutputDebugStringA(const char* text);

namespace platform {
// Tests capture the diagnostics; an empty function restores stderr.
void SetDebugOutputSink(std::function<void(const char*)> sink);
}  // namespace platform
