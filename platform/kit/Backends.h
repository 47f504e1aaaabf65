#pragma once
// Choosing how the kit draws; called by the program's start-up before the
// engine opens. The kit starts with the null back end, which draws nothing
// and records every call (what tests use).
namespace kit {

// Draws through OpenGL on the game's window. False when the kit is open
// already (the back end cannot change then).
bool UseGlBackend();

}  // namespace kit
