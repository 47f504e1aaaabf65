#pragma once
// The keyboard's keys by place: SDL scancodes (the USB usage numbers) onto
// DirectInput key codes. Game code never sees a scancode; tests and the
// device layer do.
#include <cstdint>

namespace platform::input {

// The DIK code of an SDL scancode; 0 for a key DirectInput has no code for
// and for numbers outside the scancode range.
uint8_t DikFromSdlScancode(int32_t scancode);

// The number of scancodes with a DIK code (for tests).
int32_t MappedScancodeCount();

}  // namespace platform::input
