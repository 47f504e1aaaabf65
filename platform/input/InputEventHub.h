#pragma once
// Platform-internal: the one stream of input events between their sources
// (the display's SDL events, the synthetic source, the input script) and the
// DirectInput devices that take them. It keeps the application's focus, the
// list of attached devices, the live devices and the script with its frame
// count. One mutex guards all of it and every device; it is never held while
// calling out of this folder except into the window layer (cursor, typed
// text), which never calls back while holding its own.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input/DirectInput.h"
#include "platform/input/SyntheticInput.h"

namespace platform::input::internal {

struct RawInputEvent {
  enum class Kind { kKey, kMouseButton, kMouseMotion, kMouseWheel, kFocus };
  Kind kind = Kind::kKey;
  uint8_t key = 0;     // kKey: DIK code
  int32_t button = 0;  // kMouseButton: 0..7
  bool down = false;   // kKey, kMouseButton; kFocus: gained
  int32_t dx = 0;      // kMouseMotion
  int32_t dy = 0;      // kMouseMotion
  int32_t wheel = 0;   // kMouseWheel
};

// What a device does with the stream. Called with the hub's mutex held.
class InputSink {
 public:
  virtual void TakeEvent(const RawInputEvent& event, DWORD timeStamp, DWORD sequence) = 0;
  virtual void FocusLost() = 0;
  // Drops what was buffered (ResetSyntheticInput).
  virtual void DropBuffered() = 0;

 protected:
  ~InputSink() = default;
};

std::mutex& HubMutex();

// Mutex held: hands the event to every registered sink (a focus event
// changes the focus first; losing it calls FocusLost on every sink).
void DeliverLocked(const RawInputEvent& event);
// Takes the mutex, then DeliverLocked.
void Deliver(const RawInputEvent& event);

// Mutex held. Registering the first sink or object starts watching the
// display's events; removing the last stops it.
void AddSinkLocked(InputSink* sink);
void RemoveSinkLocked(InputSink* sink);
void AddObjectLocked();
void RemoveObjectLocked();

bool HasFocusLocked();
// The focus back, the default devices attached, every sink's buffer dropped.
void ResetHubLocked();

// The attached devices with their instance records (mutex held).
std::vector<DIDEVICEINSTANCEA> AttachedInstancesLocked();
// The kind of device an instance id creates; false for an unknown id.
bool KindOfInstanceLocked(const GUID& instance, DeviceKind* kind);

// A synthetic mouse event made as the display makes it: besides reaching the
// devices, the left, right and middle buttons and the wheel reach the main
// window's message queue (WM_MBUTTONDOWN/UP, WM_MOUSEWHEEL and the button
// flags they carry), at the cursor's place. Nothing without a main window.
void MirrorToWindow(const RawInputEvent& event);

// Mutex held: delivers the script's events that are due by the current frame.
void PumpScriptLocked();
// Mutex held: the frame that read the keyboard's buffer ends.
void EndKeyboardFrameLocked();
// Reads TAVO_INPUT_SCRIPT once per process (mutex not held).
void LoadScriptFromEnvironmentOnce();

}  // namespace platform::input::internal
