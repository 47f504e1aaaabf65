#pragma once
// What the other platform back ends (rendering kit, input devices, message
// boxes) need of the window layer. Only platform/ code includes this header:
// SDL types must not reach game code.
#include <SDL.h>

#include <functional>

#include "platform/win32/Types.h"

namespace platform::internal {

// The SDL window behind a window handle; null when the window is gone or has
// no SDL window (no display, video switched off). The window is created with
// SDL_WINDOW_OPENGL when possible, a 24-bit depth buffer and double
// buffering requested; the rendering kit makes its GL context on it.
SDL_Window* GetSdlWindow(HWND window);
// The first window still open (the game's main window), or null.
HWND GetMainWindow();

// Every SDL event the message queue takes is shown to these observers first
// (the input devices read keys, buttons and motion from them). Returns an id
// for RemoveSdlEventObserver.
int AddSdlEventObserver(std::function<void(const SDL_Event&)> observer);
void RemoveSdlEventObserver(int id);

// Bracket a modal message box: focus changes while it is up, and the return
// of the focus after it, are not changes of application.
void BeginModalBox();
void EndModalBox();

}  // namespace platform::internal
