/*
 * Implements the DirectInput objects over a shared input hub. DirectInput8Create makes the root
 * object, whose CreateDevice builds a keyboard or mouse device and registers it with the hub as a
 * sink. The hub hands raw events to TakeEvent, which updates both the immediate state and the
 * event queue; GetDeviceState and GetDeviceData drain these two independently. A device needs its
 * data format before Acquire, and its settings can change only while it is unacquired. The
 * non-recursive HubMutex guards the shared state: methods named Locked and the sink callbacks
 * expect it held, while the public methods take it themselves.
 */
#include "platform/input/DirectInput.h"

#include <cstring>
#include <deque>
#include <mutex>

#include "platform/input/InputEventHub.h"

// The address of each format identifies it in SetDataFormat, and its fourth field, the state size,
// is what GetDeviceState requires of its caller: 256 for the keyboard, 20 for the mouse.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 16, 0x2, 256, 256, nullptr};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 16, 0x2, sizeof(DIMOUSESTATE2), 11, nullptr};

namespace {

using platform::input::DeviceKind;
using platform::input::internal::HubMutex;
using platform::input::internal::InputSink;
using platform::input::internal::RawInputEvent;

// A keyboard or a mouse. Everything it holds is guarded by the hub's mutex:
// events arrive from the hub while the game reads.
class InputDevice final : public IDirectInputDevice8A, public InputSink {
 public:
  // Takes no lock, because CreateDevice constructs the device while already holding the hub mutex.
  explicit InputDevice(DeviceKind kind) : kind_(kind) {
    std::memset(keys_, 0, sizeof(keys_));
    std::memset(&mouse_, 0, sizeof(mouse_));
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDirectInputDevice8A) return E_NOINTERFACE;
    // AddRef locks the hub mutex, so this method must not be entered with that mutex held.
    AddRef();
    *object = static_cast<IDirectInputDevice8A*>(this);
    return S_OK;
  }

  ULONG AddRef() override {
    std::lock_guard<std::mutex> lock(HubMutex());
    return ++references_;
  }

  ULONG Release() override {
    {
      // The count reaches zero and the sink is removed under one lock, so the hub cannot deliver
      // an event to a device about to be deleted. The inner block releases the mutex before the
      // delete.
      std::lock_guard<std::mutex> lock(HubMutex());
      if (--references_ > 0) return references_;
      platform::input::internal::RemoveSinkLocked(this);
    }
    delete this;
    return 0;
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
    std::lock_guard<std::mutex> lock(HubMutex());
    if (acquired_) return DIERR_ACQUIRED;
    const bool exclusive = flags & DISCL_EXCLUSIVE;
    const bool shared = flags & DISCL_NONEXCLUSIVE;
    const bool foreground = flags & DISCL_FOREGROUND;
    const bool background = flags & DISCL_BACKGROUND;
    // Equality catches both mistakes at once: neither flag of a pair given, or both. For example,
    // NONEXCLUSIVE | FOREGROUND (0x6) passes, while FOREGROUND alone (0x4) fails on the first
    // pair.
    if (exclusive == shared || foreground == background) return DIERR_INVALIDPARAM;
    if (foreground && !window) return DIERR_INVALIDPARAM;
    if (exclusive) return DIERR_UNSUPPORTED;
    foreground_ = foreground;
    return DI_OK;
  }

  HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
    std::lock_guard<std::mutex> lock(HubMutex());
    if (acquired_) return DIERR_ACQUIRED;
    const DIDATAFORMAT* wanted = kind_ == DeviceKind::kKeyboard ? &c_dfDIKeyboard : &c_dfDIMouse2;
    // Compares addresses, not contents, so a caller's own copy of a predefined format is refused.
    if (format != wanted) return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
  }

  HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override {
    std::lock_guard<std::mutex> lock(HubMutex());
    if (acquired_) return DIERR_ACQUIRED;
    // These size checks must come before the cast below, which reads dwData beyond the end of the
    // bare header.
    if (!header || header->dwSize != sizeof(DIPROPDWORD) || header->dwHeaderSize != sizeof(DIPROPHEADER) ||
        header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
      return DIERR_INVALIDPARAM;
    }
    const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    if (property == DIPROP_BUFFERSIZE) {
      // Larger requests are cut to the limit and still succeed: 5000 becomes 1024. The queue is
      // empty here, since every way of losing acquisition clears it, so a smaller size never has
      // to discard events.
      bufferSize_ = value < kDirectInputMaxBufferSize ? value : kDirectInputMaxBufferSize;
      return DI_OK;
    }
    if (property == DIPROP_AXISMODE) {
      if (kind_ != DeviceKind::kMouse) return DIERR_UNSUPPORTED;
      if (value != DIPROPAXISMODE_ABS && value != DIPROPAXISMODE_REL) return DIERR_INVALIDPARAM;
      axisMode_ = value;
      return DI_OK;
    }
    return DIERR_UNSUPPORTED;
  }

  HRESULT Acquire() override {
    std::lock_guard<std::mutex> lock(HubMutex());
    platform::input::internal::PumpScriptLocked();
    if (!format_) return DIERR_INVALIDPARAM;
    // Returning before ClearLocked lets a game call Acquire every frame without losing held keys
    // or queued events.
    if (acquired_) return DI_NOEFFECT;
    if (foreground_ && !platform::input::internal::HasFocusLocked()) return DIERR_OTHERAPPHASPRIO;
    // Starts from a clean state, so absolute mouse axes count from this acquisition.
    ClearLocked();
    acquired_ = true;
    return DI_OK;
  }

  HRESULT Unacquire() override {
    std::lock_guard<std::mutex> lock(HubMutex());
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    ClearLocked();
    return DI_OK;
  }

  HRESULT GetDeviceState(DWORD size, void* data) override {
    std::lock_guard<std::mutex> lock(HubMutex());
    platform::input::internal::PumpScriptLocked();
    if (!data || !format_ || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
    if (!acquired_) return DIERR_NOTACQUIRED;
    if (kind_ == DeviceKind::kKeyboard) {
      // Merges the current state with the presses latched since the last read. If a key went down
      // and up in between, keys_ holds 0x00 and the latch 0x80, so this read gives 0x80 and the
      // next 0x00.
      std::memcpy(data, keys_, sizeof(keys_));
      auto* keys = static_cast<BYTE*>(data);
      for (size_t k = 0; k < sizeof(keys_); ++k) keys[k] |= pressedSinceRead_[k];
    } else {
      std::memcpy(data, &mouse_, sizeof(mouse_));
      auto* state = static_cast<DIMOUSESTATE2*>(data);
      for (size_t b = 0; b < sizeof(mouse_.rgbButtons); ++b) state->rgbButtons[b] |= pressedSinceRead_[b];
      // Relative axes report the movement since this read.
      if (axisMode_ == DIPROPAXISMODE_REL) mouse_.lX = mouse_.lY = mouse_.lZ = 0;
    }
    // Clears the latch only after a successful read; the failure returns above leave it intact.
    // The event queue is not touched.
    std::memset(pressedSinceRead_, 0, sizeof(pressedSinceRead_));
    return DI_OK;
  }

  HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD /*flags*/) override {
    std::lock_guard<std::mutex> lock(HubMutex());
    platform::input::internal::PumpScriptLocked();
    HRESULT result = ReadBufferLocked(objectSize, data, count);
    // Runs whether or not the read succeeded, but after it, and for keyboards only.
    if (kind_ == DeviceKind::kKeyboard) platform::input::internal::EndKeyboardFrameLocked();
    return result;
  }

  // ---- InputSink (hub mutex held) ----

  void TakeEvent(const RawInputEvent& event, DWORD timeStamp, DWORD sequence) override {
    // Events that arrive while unacquired are dropped, not kept for a later Acquire.
    if (!acquired_) return;
    using Kind = RawInputEvent::Kind;
    if (kind_ == DeviceKind::kKeyboard) {
      if (event.kind != Kind::kKey) return;
      const BYTE data = event.down ? 0x80 : 0x00;
      keys_[event.key] = data;
      pressedSinceRead_[event.key] |= data;
      BufferLocked(event.key, data, timeStamp, sequence);
      return;
    }
    switch (event.kind) {
      case Kind::kMouseButton: {
        // Keeps the index inside the eight button bytes.
        if (event.button < 0 || event.button > 7) return;
        const BYTE data = event.down ? 0x80 : 0x00;
        mouse_.rgbButtons[event.button] = data;
        pressedSinceRead_[event.button] |= data;
        // Button 2, for example, is queued with offset 12 + 2 = 14.
        BufferLocked(DIMOFS_BUTTON0 + static_cast<DWORD>(event.button), data, timeStamp, sequence);
        return;
      }
      // One motion event can queue two records, X then Y, with the same time stamp and sequence
      // number. Movements are stored as unsigned bits: dy = -3 becomes 0xFFFFFFFD, which the
      // reader must cast back to a signed value.
      case Kind::kMouseMotion:
        if (event.dx != 0) {
          mouse_.lX += event.dx;
          BufferLocked(DIMOFS_X, static_cast<DWORD>(event.dx), timeStamp, sequence);
        }
        if (event.dy != 0) {
          mouse_.lY += event.dy;
          BufferLocked(DIMOFS_Y, static_cast<DWORD>(event.dy), timeStamp, sequence);
        }
        return;
      case Kind::kMouseWheel:
        if (event.wheel == 0) return;
        mouse_.lZ += event.wheel;
        BufferLocked(DIMOFS_Z, static_cast<DWORD>(event.wheel), timeStamp, sequence);
        return;
      default:
        return;
    }
  }

  // Background devices keep their acquisition. A foreground device has to be acquired again by the
  // game; until then its reads return DIERR_NOTACQUIRED.
  void FocusLost() override {
    if (!foreground_ || !acquired_) return;
    acquired_ = false;
    ClearLocked();
  }

  // Discards queued events and latched presses but leaves keys_ and mouse_ alone, so a key that is
  // still held continues to read as down.
  void DropBuffered() override {
    buffer_.clear();
    overflow_ = false;
    std::memset(pressedSinceRead_, 0, sizeof(pressedSinceRead_));
  }

 private:
  // Private, so that a device can be destroyed only through Release.
  ~InputDevice() = default;

  void ClearLocked() {
    std::memset(keys_, 0, sizeof(keys_));
    std::memset(&mouse_, 0, sizeof(mouse_));
    DropBuffered();
  }

  void BufferLocked(DWORD offset, DWORD data, DWORD timeStamp, DWORD sequence) {
    if (bufferSize_ == 0) return;
    // A full queue keeps its oldest events and rejects the new one; the flag remembers the loss
    // until the next successful buffered read.
    if (buffer_.size() >= bufferSize_) {
      overflow_ = true;
      return;
    }
    buffer_.push_back(DIDEVICEOBJECTDATA{offset, data, timeStamp, sequence, 0});
  }

  HRESULT ReadBufferLocked(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count) {
    if (!count || objectSize != sizeof(DIDEVICEOBJECTDATA)) return DIERR_INVALIDPARAM;
    // The count is both input and output, so the request is saved before being zeroed; the later
    // failures then report no events.
    const DWORD wanted = *count;
    *count = 0;
    if (!acquired_) return DIERR_NOTACQUIRED;
    if (bufferSize_ == 0) return DIERR_NOTBUFFERED;
    DWORD taken = 0;
    while (taken < wanted && !buffer_.empty()) {
      if (data) data[taken] = buffer_.front();
      buffer_.pop_front();
      ++taken;
    }
    *count = taken;
    // Reports an overflow once. With a size of 16 and 20 key events, a read asking for 32 takes 16
    // and returns DI_BUFFEROVERFLOW; the next finds none and returns DI_OK.
    const HRESULT result = overflow_ ? DI_BUFFEROVERFLOW : DI_OK;
    overflow_ = false;
    return result;
  }

  const DeviceKind kind_;
  // The creator owns this first reference, so CreateDevice returns the device without calling
  // AddRef.
  ULONG references_ = 1;
  bool foreground_ = false;
  const DIDATAFORMAT* format_ = nullptr;
  DWORD bufferSize_ = 0;
  DWORD axisMode_ = DIPROPAXISMODE_REL;
  bool acquired_ = false;
  BYTE keys_[256];
  DIMOUSESTATE2 mouse_;
  // The keys (or buttons) pressed since the state was last read. A game
  // that reads the state once a frame would miss a press and release that
  // both fall between two reads: the read after such a press shows the key
  // down, the next one up.
  BYTE pressedSinceRead_[256] = {};
  std::deque<DIDEVICEOBJECTDATA> buffer_;
  bool overflow_ = false;
};

bool InClass(DWORD devClass, DWORD devType) {
  // Only the low byte holds the type, so 0x0113 still matches a keyboard.
  const DWORD type = GET_DIDEVICE_TYPE(devType);
  switch (devClass) {
    case DI8DEVCLASS_ALL:
      return true;
    case DI8DEVCLASS_POINTER:
      return type == DI8DEVTYPE_MOUSE;
    case DI8DEVCLASS_KEYBOARD:
      return type == DI8DEVTYPE_KEYBOARD;
    case DI8DEVCLASS_GAMECTRL:
      return type == DI8DEVTYPE_JOYSTICK;
    case DI8DEVCLASS_DEVICE:
      return type == DI8DEVTYPE_DEVICE;
    default:
      return false;
  }
}

class DirectInput8 final : public IDirectInput8A {
 public:
  // Locks the hub mutex itself, so the object must be created without it held.
  DirectInput8() {
    std::lock_guard<std::mutex> lock(HubMutex());
    platform::input::internal::AddObjectLocked();
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDirectInput8A) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IDirectInput8A*>(this);
    return S_OK;
  }

  ULONG AddRef() override {
    std::lock_guard<std::mutex> lock(HubMutex());
    return ++references_;
  }

  ULONG Release() override {
    {
      std::lock_guard<std::mutex> lock(HubMutex());
      if (--references_ > 0) return references_;
      platform::input::internal::RemoveObjectLocked();
    }
    delete this;
    return 0;
  }

  HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD /*flags*/) override {
    if (!callback || devClass > DI8DEVCLASS_GAMECTRL) return DIERR_INVALIDPARAM;
    std::vector<DIDEVICEINSTANCEA> instances;
    {
      // Copies the list under the lock and calls back without it. A callback may therefore call
      // CreateDevice, which would deadlock if the mutex were still held.
      std::lock_guard<std::mutex> lock(HubMutex());
      instances = platform::input::internal::AttachedInstancesLocked();
    }
    // Every device we know of is attached, so DIEDFL_ATTACHEDONLY changes nothing.
    for (const DIDEVICEINSTANCEA& instance : instances) {
      if (!InClass(devClass, instance.dwDevType)) continue;
      if (callback(&instance, ref) == DIENUM_STOP) break;
    }
    return DI_OK;
  }

  HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) override {
    if (!device) return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer) return DIERR_NOINTERFACE;
    std::lock_guard<std::mutex> lock(HubMutex());
    DeviceKind kind = DeviceKind::kOther;
    if (!platform::input::internal::KindOfInstanceLocked(instance, &kind)) return DIERR_DEVICENOTREG;
    // Other kinds can be enumerated but not created.
    if (kind != DeviceKind::kKeyboard && kind != DeviceKind::kMouse) return DIERR_DEVICENOTREG;
    auto* created = new InputDevice(kind);
    // Registers the device before the lock is dropped; Release undoes this. The device holds no
    // reference to this object and can outlive it.
    platform::input::internal::AddSinkLocked(created);
    *device = created;
    return DI_OK;
  }

 private:
  ~DirectInput8() = default;

  ULONG references_ = 1;
};

}  // namespace

HRESULT DirectInput8Create(HINSTANCE /*instance*/, DWORD version, REFIID iid, void** object, IUnknown* outer) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Only an exact match passes: 0x0700 is reported as too old and 0x0900 as too new.
  if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
  if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
  if (iid != IID_IDirectInput8A) return DIERR_NOINTERFACE;
  if (outer) return DIERR_NOINTERFACE;
  platform::input::internal::LoadScriptFromEnvironmentOnce();
  *object = static_cast<IDirectInput8A*>(new DirectInput8);
  return DI_OK;
}
