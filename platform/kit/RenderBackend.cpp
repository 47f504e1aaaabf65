/*
 * Holds the one back end in use, created as a NullBackend on first use, so Backend() has an object
 * to return even before any selection.
 */
#include "platform/kit/RenderBackend.h"

#include "platform/kit/NullBackend.h"
#include "platform/win32/Debug.h"

namespace kit {

namespace {

std::unique_ptr<RenderBackend>& BackendSlot() {
  static std::unique_ptr<RenderBackend> backend = std::make_unique<NullBackend>();
  return backend;
}

}  // namespace

RenderBackend& Backend() { return *BackendSlot(); }

bool SetBackend(std::unique_ptr<RenderBackend> backend) {
  EngineState state = GetEngineState();
  if (state == EngineState::kOpened || state == EngineState::kStarted) {
    OutputDebugStringA("Kit: the drawing back end cannot change while the engine is open\n");
    return false;
  }
  // The assignment destroys the previous back end, so references obtained from Backend() must not
  // be kept across it.
  BackendSlot() = backend ? std::move(backend) : std::make_unique<NullBackend>();
  return true;
}

}  // namespace kit
