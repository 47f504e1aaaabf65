/*
 * Reads the mouse and keyboard through DirectInput once a frame and turns their reports into
 * button and key presses, a drag movement, a cursor position and a few hot keys. Initialize lists
 * the attached devices, keeps the last one of each known type and opens the keyboard and the
 * mouse. Update then reads the mouse, the keyboard and the hot keys in that order, because the hot
 * keys depend on the key state just read. Presses go to the state objects of TheInput, which may
 * be missing; the hot keys change shared globals or go through hooks.
 */
#include "interface/DirectInputClass.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/AppBattleState.h"
#include "interface/Console.h"
#include "interface/InputClass.h"
#include "interface/InputHooks.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"

DirectInputClass* TheDirectInput = nullptr;
float DisplayGamma = 0.5f;
uint8_t ShowAllOrderMarkers = 0;
// 15 squared, which is neither of the L key's two values. The first switch therefore gives 5625
// (75 squared), the next 100 (10 squared), and after that the two alternate.
float ElementViewDistanceSq = 225.0f;

namespace {

// Non-exclusive, foreground: the devices are shared with other programs and
// read only while the game has the focus.
constexpr DWORD kCooperativeLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
// The L key's two view distances, squared.
constexpr float kFarElementViewSq = 5625.0f;
constexpr float kNearElementViewSq = 100.0f;

// Acquire answers S_FALSE when the device is already held, the usual case here because it is
// called every frame.
bool Acquired(HRESULT result) { return result == DI_OK || result == S_FALSE; }

const char* TypeName(DWORD type) {
  switch (type) {
    case DI8DEVTYPE_MOUSE:
      return "Mouse";
    case DI8DEVTYPE_KEYBOARD:
      return "Keyboard";
    case DI8DEVTYPE_JOYSTICK:
      return "Joystick";
    default:
      return "Other";
  }
}

MouseButtonState* Buttons() { return TheInput ? TheInput->GetMouseButtonState() : nullptr; }
KeyboardState* Keys() { return TheInput ? TheInput->GetKeyboardState() : nullptr; }

}  // namespace

DirectInputClass::DirectInputClass(HINSTANCE instance, HWND mainWindow)
    : Updateable(kPriority, "DirectInput interface"), instance_(instance), window_(mainWindow) {
  std::memset(keyState, 0, sizeof(keyState));
  for (DIDEVICEINSTANCEA* record : {&keyboardInstance, &mouseInstance, &joystickInstance}) {
    std::memset(record, 0, sizeof(*record));
    record->dwSize = sizeof(DIDEVICEINSTANCEA);
  }
  std::memset(&mouseState, 0, sizeof(mouseState));
  std::memset(mouseEvents, 0, sizeof(mouseEvents));
  std::memset(keyEvents, 0, sizeof(keyEvents));
  windowRect = RECT{0, 0, 0, 0};
  GetWindowRect(window_, &windowRect);
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  cursorX = cursor.x - windowRect.left;
  cursorY = cursor.y - windowRect.top;
}

DirectInputClass::~DirectInputClass() {
  for (IDirectInputDevice8A** device : {&keyboard, &mouse, &joystick}) {
    if (*device) (*device)->Release();
    *device = nullptr;
  }
  if (directInput) directInput->Release();
  directInput = nullptr;
}

bool DirectInputClass::Initialize() {
  if (directInput) return false;
  void* object = nullptr;
  if (FAILED(DirectInput8Create(instance_, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr)) || !object) {
    OutputDebugStringA("DirectInputClass::Initialize() - Could not create DirectInput device!\n");
    return false;
  }
  directInput = static_cast<IDirectInput8A*>(object);
  OutputDebugStringA("\n--- Input Devices -----------------------------\n");
  // EnumDevices runs the callback for the devices before it returns, so the found flags are set
  // when the Init calls below test them.
  directInput->EnumDevices(DI8DEVCLASS_ALL, &DirectInputClass::EnumDeviceCallback, this, DIEDFL_ATTACHEDONLY);
  OutputDebugStringA("--- End Input Devices -------------------------\n\n");
  // A device that was not found does not make the result false, but one that is found and cannot
  // be set up does. A keyboard failure leaves the mouse unopened.
  return InitKeyboard() && InitMouse() && InitJoystick();
}

BOOL DirectInputClass::EnumDeviceCallback(const DIDEVICEINSTANCEA* instance, void* self) {
  auto* input = static_cast<DirectInputClass*>(self);
  const DWORD type = GET_DIDEVICE_TYPE(instance->dwDevType);
  // The name is the device's own: bounded, whatever it holds.
  char name[sizeof(instance->tszInstanceName) + 1];
  std::memcpy(name, instance->tszInstanceName, sizeof(instance->tszInstanceName));
  name[sizeof(instance->tszInstanceName)] = '\0';
  char line[400];
  std::snprintf(line, sizeof(line), "Found: %s (Type: %s)\n", name, TypeName(type));
  OutputDebugStringA(line);
  // A later device of a known type replaces an earlier one.
  if (type == DI8DEVTYPE_KEYBOARD) {
    input->keyboardInstance = *instance;
    input->keyboardFound = 1;
  } else if (type == DI8DEVTYPE_MOUSE) {
    input->mouseInstance = *instance;
    input->mouseFound = 1;
  } else if (type == DI8DEVTYPE_JOYSTICK) {
    input->joystickInstance = *instance;
    input->joystickFound = 1;
  }
  return DIENUM_CONTINUE;
}

bool DirectInputClass::InitDevice(const DIDEVICEINSTANCEA& instance, const DIDATAFORMAT* format, bool absoluteAxes,
                                  const char* createError, IDirectInputDevice8A** device) {
  if (!directInput || *device) return false;
  if (FAILED(directInput->CreateDevice(instance.guidInstance, device, nullptr)) || !*device) {
    *device = nullptr;
    OutputDebugStringA(createError);
    return false;
  }
  // From here on a failure returns false but leaves the device in *device, where the destructor
  // releases it.
  if (FAILED((*device)->SetCooperativeLevel(window_, kCooperativeLevel))) return false;
  if (FAILED((*device)->SetDataFormat(format))) return false;
  DIPROPDWORD buffer{};
  buffer.diph.dwSize = sizeof(DIPROPDWORD);
  buffer.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  buffer.diph.dwObj = 0;
  buffer.diph.dwHow = DIPH_DEVICE;
  // DirectInput's default buffer size is 0, with which GetDeviceData would have no events to give.
  buffer.dwData = kEventBufferSize;
  (*device)->SetProperty(DIPROP_BUFFERSIZE, &buffer.diph);  // never fails the device
  if (absoluteAxes) {
    DIPROPDWORD axes = buffer;
    axes.dwData = DIPROPAXISMODE_ABS;
    if (FAILED((*device)->SetProperty(DIPROP_AXISMODE, &axes.diph))) return false;
  }
  // Acquiring comes last, since DirectInput refuses a new data format or buffer size on an
  // acquired device.
  return Acquired((*device)->Acquire());
}

bool DirectInputClass::InitKeyboard() {
  if (!keyboardFound) return true;
  return InitDevice(keyboardInstance, &c_dfDIKeyboard, false, "InitKeyboard() - Error creating device.\n", &keyboard);
}

bool DirectInputClass::InitMouse() {
  if (!mouseFound) return true;
  return InitDevice(mouseInstance, &c_dfDIMouse2, true, "InitMouse() - Error creating device.\n", &mouse);
}

bool DirectInputClass::InitJoystick() { return true; }

void DirectInputClass::Update(float seconds) {
  if (mouseFound) ReadMouse();
  if (keyboardFound) ReadKeyboard();
  if (keyboardFound || mouseFound) HandleHotKeys(seconds);
}

bool DirectInputClass::ReadMouse() {
  // This frame's events: none until the read below brings some. (Events of
  // an earlier frame must not count again while the mouse cannot be read.)
  mouseEventCount = 0;
  // A foreground device is lost when the window loses the focus, so it is acquired anew each
  // frame. When that fails, the cursor position stays as it was.
  if (!mouse || !Acquired(mouse->Acquire())) return false;
  mouse->GetDeviceState(sizeof(DIMOUSESTATE2), &mouseState);
  GetWindowRect(window_, &windowRect);
  // Starts from the last known position, so that a failing GetCursorPos leaves the cursor where it
  // was in the window.
  POINT cursor{cursorX + windowRect.left, cursorY + windowRect.top};
  GetCursorPos(&cursor);

  DWORD count = kEventBufferSize;
  HRESULT read = mouse->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), mouseEvents, &count, 0);
  // count goes in as the room in the array and comes out as the events read. A buffer overflow is
  // a success code, so the events that did arrive still count.
  mouseEventCount = SUCCEEDED(read) ? std::min(count, kEventBufferSize) : 0;
  MouseButtonState* buttons = Buttons();
  for (DWORD i = 0; i < mouseEventCount; ++i) {
    const DIDEVICEOBJECTDATA& event = mouseEvents[i];
    const bool pressed = event.dwData & 0x80;
    if (event.dwOfs == DIMOFS_BUTTON0) {
      if (buttons) pressed ? buttons->Press(0) : buttons->Release(0);
    } else if (event.dwOfs == DIMOFS_BUTTON1) {
      if (pressed) {
        if (buttons) buttons->Press(1);
        // The drag starts from the cursor's position at this press, not from where an earlier drag
        // ended.
        dragReferenceX = cursor.x;
        dragReferenceY = cursor.y;
      } else if (buttons) {
        buttons->Release(1);
      }
    }
  }

  if (buttons && buttons->IsDown(1) && GetBattleScreenHooks().battleOrMapScreenLoaded()) {
    // A jump of 300 pixels or more in one frame is no drag.
    const int64_t dx = static_cast<int64_t>(dragReferenceX) - cursor.x;
    const int64_t dy = static_cast<int64_t>(dragReferenceY) - cursor.y;
    // Reference minus cursor, so a move of 10 pixels to the right gives -10 times kDragScale.
    dragDeltaX = std::llabs(dx) >= kDragJumpLimit ? 0.0f : static_cast<float>(dx) * kDragScale;
    dragDeltaY = std::llabs(dy) >= kDragJumpLimit ? 0.0f : static_cast<float>(dy) * kDragScale;
    // Must be stored before the clamping below. With the window's right edge at 800 and the cursor
    // at 810, the game uses 796 but the reference is 810, so a cursor at rest gives 0 next frame.
    // A reference of 796 would give -14 again and again.
    dragReferenceX = cursor.x;
    dragReferenceY = cursor.y;
    // The position the game uses stays inside the window; the real cursor is
    // not moved.
    cursor.x = std::max(windowRect.left, std::min(cursor.x, windowRect.right - 4));
    cursor.y = std::max(windowRect.top + 2, std::min(cursor.y, windowRect.bottom - 4));
  }
  cursorX = cursor.x - windowRect.left;
  cursorY = cursor.y - windowRect.top;
  return true;
}

bool DirectInputClass::ReadKeyboard() {
  bool result = false;
  if (keyboard && Acquired(keyboard->Acquire())) {
    result = keyboard->GetDeviceState(sizeof(keyState), keyState) == DI_OK;
  } else {
    // Without this, a key held when the focus was lost would still count as held and, for example,
    // go on changing the brightness.
    std::memset(keyState, 0, sizeof(keyState));
  }
  keyEventCount = 0;
  if (!keyboard) return result;
  DWORD count = kEventBufferSize;
  const HRESULT read = keyboard->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), keyEvents, &count, 0);
  if (read != DI_OK && read != DI_BUFFEROVERFLOW) return result;
  keyEventCount = std::min(count, kEventBufferSize);
  KeyboardState* keys = Keys();
  if (!keys) return result;
  // The events also catch a key pressed and released between two frames, which the keyState
  // snapshot misses. In the keyboard data format dwOfs is the key's DIK code.
  for (DWORD i = 0; i < keyEventCount; ++i) {
    const int32_t key = static_cast<int32_t>(keyEvents[i].dwOfs);
    if (keyEvents[i].dwData & 0x80) {
      keys->Press(key);
    } else {
      keys->Release(key);
    }
  }
  return result;
}

void DirectInputClass::HandleHotKeys(float seconds) {
  auto held = [this](uint8_t key) { return (keyState[key] & 0x80) != 0; };
  // Comes before typing is worked out, so in the very frame that F2 opens the console the
  // brightness keys are already ignored.
  if (KeyboardState* keys = Keys(); keys && keys->WasPressed(DIK_F2)) ToggleConsole();
  const bool typing = GetBattleScreenHooks().chatLineOpen() || ConsoleHasKeyboard();
  if (!typing) {
    // Held keys change the brightness continuously; down before up.
    if (held(DIK_MINUS) || held(DIK_SUBTRACT)) GetGammaHooks().setGamma(DisplayGamma - seconds * kGammaPerSecond);
    if (held(DIK_EQUALS) || held(DIK_ADD)) GetGammaHooks().setGamma(DisplayGamma + seconds * kGammaPerSecond);
  }
  if (CurrentScreenId != kBattleScreenId) return;

  // Space shows every group's order markers while it is held; its release
  // hides them also while typing.
  if (held(DIK_SPACE)) {
    if (!spaceLatch_) {
      // Set even while typing, so a space still held when typing ends does not turn the markers
      // on; that takes a new press.
      spaceLatch_ = true;
      if (!typing) ShowAllOrderMarkers = 1;
    }
  } else if (spaceLatch_) {
    spaceLatch_ = false;
    ShowAllOrderMarkers = 0;
  }

  // F12 shows every unit (a developer's switch), or stops showing them.
  if (KeyboardState* keys = Keys(); keys && keys->WasPressed(DIK_F12) && !GetBattleScreenHooks().chatLineOpen()) {
    App_RevealAll = !App_RevealAll;
  }

  if (held(DIK_L)) {
    if (!lLatch_) {
      // One switch for each press, however many frames the key is held. As with space, an L typed
      // as text uses up its press.
      lLatch_ = true;
      if (!typing) {
        ElementViewDistanceSq = ElementViewDistanceSq == kFarElementViewSq ? kNearElementViewSq : kFarElementViewSq;
      }
    }
  } else {
    lLatch_ = false;
  }
}

bool DirectInputClass::IsMouseButtonDown(int32_t button) const {
  if (button < 0 || button >= 8) return false;
  return (mouseState.rgbButtons[button] & 0x80) != 0;
}

// Works from this frame's events, so press, release and press within one frame count as 2, where
// IsMouseButtonDown sees only a snapshot.
int32_t DirectInputClass::CountButtonPresses(int32_t button) const {
  if (button < 0 || button >= 8) return 0;
  int32_t presses = 0;
  for (DWORD i = 0; i < mouseEventCount && i < kEventBufferSize; ++i) {
    if (mouseEvents[i].dwOfs == DIMOFS_BUTTON0 + static_cast<DWORD>(button) && (mouseEvents[i].dwData & 0x80)) {
      ++presses;
    }
  }
  return presses;
}
