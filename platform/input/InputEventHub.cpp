/*
 * Distributes raw input events to the registered sinks under one mutex. Display events come
 * through an SDL observer that is registered only while a sink or object exists; the Inject
 * functions and SetForeground build the same kind of event and enter through the same Deliver. The
 * hub also holds the focus flag and the device list from which instance ids are made and looked
 * up. Functions ending in Locked need the mutex held by the caller, while Deliver must be called
 * without it, because std::mutex is not recursive.
 */
#include "platform/input/InputEventHub.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/input/SdlInputEvents.h"
#include "platform/win32/Time.h"
#include "platform/win32/WindowInternal.h"

namespace platform::input::internal {

namespace {

struct Hub {
  std::mutex mutex;
  std::vector<InputSink*> sinks;
  int32_t objects = 0;
  int observerId = 0;
  bool focus = true;
  DWORD sequence = 0;
  std::vector<AttachedDevice> attached;
  bool attachedSet = false;
};

Hub& TheHub() {
  static Hub* hub = new Hub;  // lives to the end: devices may be released during exit
  return *hub;
}

const std::vector<AttachedDevice>& DefaultDevices() {
  static const std::vector<AttachedDevice> devices = {{DeviceKind::kKeyboard, "Keyboard"},
                                                      {DeviceKind::kMouse, "Mouse"}};
  return devices;
}

// attachedSet tells a list deliberately set to empty, meaning no devices, from no list set, which
// gives the defaults. The reference may point into the hub, so it is good only while the mutex is
// held.
const std::vector<AttachedDevice>& AttachedLocked(Hub& h) { return h.attachedSet ? h.attached : DefaultDevices(); }

// The instance id of attached device `index`: our own values, unique per index.
GUID InstanceGuid(size_t index) {
  // Index 0 gives a first field of 0x7A0B1000 and index 1 gives 0x7A0B1001. The id follows the
  // position, so after the list changes the same id can name another device.
  return GUID{0x7A0B1000u + static_cast<uint32_t>(index), 0x0401, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x07}};
}

DWORD DevType(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::kKeyboard:
      return DI8DEVTYPE_KEYBOARD | (4u << 8);  // an enhanced (101/102-key) keyboard
    case DeviceKind::kMouse:
      return DI8DEVTYPE_MOUSE;
    case DeviceKind::kJoystick:
      return DI8DEVTYPE_JOYSTICK;
    case DeviceKind::kOther:
      break;
  }
  return DI8DEVTYPE_DEVICE;
}

// With one object and one sink the sum is 2; releasing the object leaves 1, so watching goes on.
// An observerId of 0 stands for no observer and keeps repeated calls from adding a second one.
void WatchDisplayLocked(Hub& h) {
  const bool wanted = h.objects + static_cast<int32_t>(h.sinks.size()) > 0;
  if (wanted && h.observerId == 0) {
    h.observerId = platform::internal::AddSdlEventObserver([](const SDL_Event& event) {
      RawInputEvent raw;
      if (TranslateSdlEvent(event, &raw)) Deliver(raw);
    });
  } else if (!wanted && h.observerId != 0) {
    platform::internal::RemoveSdlEventObserver(h.observerId);
    h.observerId = 0;
  }
}

}  // namespace

std::mutex& HubMutex() { return TheHub().mutex; }

void DeliverLocked(const RawInputEvent& event) {
  Hub& h = TheHub();
  if (event.kind == RawInputEvent::Kind::kFocus) {
    // Only the step from focused to unfocused counts: a second loss in a row does not call
    // FocusLost again, and a gain just sets the flag.
    const bool lost = h.focus && !event.down;
    h.focus = event.down;
    if (lost) {
      for (InputSink* sink : h.sinks) sink->FocusLost();
    }
    return;
  }
  const DWORD time = timeGetTime();
  // All sinks see the same number for one event, so records from different devices can be put in
  // order. The first event gets 1, and the DWORD wraps to 0 after 0xFFFFFFFF.
  const DWORD sequence = ++h.sequence;
  // A sink must not add or remove sinks from inside this call, since that would invalidate the
  // loop's iterators.
  for (InputSink* sink : h.sinks) sink->TakeEvent(event, time, sequence);
}

void Deliver(const RawInputEvent& event) {
  std::lock_guard<std::mutex> lock(HubMutex());
  DeliverLocked(event);
}

void AddSinkLocked(InputSink* sink) {
  Hub& h = TheHub();
  h.sinks.push_back(sink);
  WatchDisplayLocked(h);
}

void RemoveSinkLocked(InputSink* sink) {
  Hub& h = TheHub();
  // Erases every entry equal to the sink, so one call undoes repeated adds, and an unknown sink
  // changes nothing.
  h.sinks.erase(std::remove(h.sinks.begin(), h.sinks.end(), sink), h.sinks.end());
  WatchDisplayLocked(h);
}

void AddObjectLocked() {
  Hub& h = TheHub();
  ++h.objects;
  WatchDisplayLocked(h);
}

void RemoveObjectLocked() {
  Hub& h = TheHub();
  if (h.objects > 0) --h.objects;
  WatchDisplayLocked(h);
}

bool HasFocusLocked() { return TheHub().focus; }

// Sinks, objects and the sequence number carry on across a reset. The focus is set directly,
// without an event, because sinks are told only of a loss.
void ResetHubLocked() {
  Hub& h = TheHub();
  h.focus = true;
  h.attached.clear();
  h.attachedSet = false;
  for (InputSink* sink : h.sinks) sink->DropBuffered();
}

std::vector<DIDEVICEINSTANCEA> AttachedInstancesLocked() {
  const std::vector<AttachedDevice>& devices = AttachedLocked(TheHub());
  std::vector<DIDEVICEINSTANCEA> instances;
  for (size_t i = 0; i < devices.size(); ++i) {
    DIDEVICEINSTANCEA instance{};
    instance.dwSize = sizeof(DIDEVICEINSTANCEA);
    instance.guidInstance = InstanceGuid(i);
    instance.guidProduct = InstanceGuid(i);
    instance.dwDevType = DevType(devices[i].kind);
    // snprintf cuts a name that is too long and still ends it with a zero.
    std::snprintf(instance.tszInstanceName, sizeof(instance.tszInstanceName), "%s", devices[i].name.c_str());
    std::snprintf(instance.tszProductName, sizeof(instance.tszProductName), "%s", devices[i].name.c_str());
    instances.push_back(instance);
  }
  return instances;
}

bool KindOfInstanceLocked(const GUID& instance, DeviceKind* kind) {
  // The two system ids are accepted before the list is searched, so they work even when no
  // keyboard or mouse is attached.
  if (instance == GUID_SysKeyboard) {
    *kind = DeviceKind::kKeyboard;
    return true;
  }
  if (instance == GUID_SysMouse) {
    *kind = DeviceKind::kMouse;
    return true;
  }
  const std::vector<AttachedDevice>& devices = AttachedLocked(TheHub());
  for (size_t i = 0; i < devices.size(); ++i) {
    if (instance == InstanceGuid(i)) {
      *kind = devices[i].kind;
      return true;
    }
  }
  return false;
}

}  // namespace platform::input::internal

namespace platform::input {

using internal::RawInputEvent;

void InjectKey(uint8_t dikCode, bool down) {
  RawInputEvent e;
  e.kind = RawInputEvent::Kind::kKey;
  e.key = dikCode;
  e.down = down;
  internal::Deliver(e);
}

void InjectMouseButton(int32_t button, bool down) {
  if (button < 0 || button > 7) return;
  RawInputEvent e;
  e.kind = RawInputEvent::Kind::kMouseButton;
  e.button = button;
  e.down = down;
  internal::Deliver(e);
  // Runs after Deliver has released the mutex; the devices get the event before the window does.
  internal::MirrorToWindow(e);
}

void InjectMouseMotion(int32_t dx, int32_t dy) {
  RawInputEvent e;
  e.kind = RawInputEvent::Kind::kMouseMotion;
  e.dx = dx;
  e.dy = dy;
  internal::Deliver(e);
}

void InjectMouseWheel(int32_t delta) {
  RawInputEvent e;
  e.kind = RawInputEvent::Kind::kMouseWheel;
  e.wheel = delta;
  internal::Deliver(e);
  internal::MirrorToWindow(e);
}

void SetForeground(bool foreground) {
  RawInputEvent e;
  e.kind = RawInputEvent::Kind::kFocus;
  e.down = foreground;
  internal::Deliver(e);
}

bool HasForeground() {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  return internal::HasFocusLocked();
}

void SetAttachedDevices(const std::vector<AttachedDevice>& devices) {
  std::lock_guard<std::mutex> lock(internal::HubMutex());
  internal::Hub& h = internal::TheHub();
  h.attached = devices;
  // Set even for an empty list, so that EnumDevices-style listings come out empty instead of
  // falling back to the defaults.
  h.attachedSet = true;
}

}  // namespace platform::input
