#pragma once
// Platform-internal: the display's (SDL's) keyboard, mouse and focus events
// as raw input events for the DirectInput devices. Keys come by scancode
// (the key's place, whatever the layout), so a DIK code names the same key
// on every keyboard layout, as it does on Windows.
#include <SDL.h>

#include "platform/input/InputEventHub.h"

namespace platform::input::internal {

// False for events the devices do not take: key auto-repeat (DirectInput
// reports a held key once), keys without a DIK code, buttons beyond the
// eighth, motion and wheel of zero, other window events.
bool TranslateSdlEvent(const SDL_Event& event, RawInputEvent* out);

}  // namespace platform::input::internal
