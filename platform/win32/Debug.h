#pragma once
// Debugger output: every diagnostic of the game goes through here to stderr.
#include <functional>

void OutputDebugStringA(const char* text);

namespace platform {
// Tests capture the diagnostics; an empty function restores stderr.
void SetDebugOutputSink(std::function<void(const char*)> sink);
// Also hands every diagnostic to `observer` (after the sink or stderr), from
// whatever thread writes it; for the input script's waits. An observer must
// not write diagnostics itself. An empty function removes it.
void SetDebugOutputObserver(std::function<void(const char*)> observer);
}  // namespace platform
