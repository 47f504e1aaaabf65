#pragma once
// DirectInputClass: the one object that talks to DirectInput. It opens the
// keyboard and the mouse and, once per frame as an Updateable of priority
// -6000 (before the input router and the per-frame reset), reads the
// keyboard's 256-byte key state, the mouse state, the cursor position and
// both devices' buffered events. The events become presses and releases of
// TheInput's records; the key state, the mouse buttons, the cursor position
// and the right-drag deltas are read directly by the screens, the camera and
// the battle interface. After reading it runs the fixed hot keys (F2 for the
// console, gamma, Space, L). It owns the DirectInput object and the two
// devices. The one instance is TheDirectInput.
//
// The joystick is never read, so it is not opened: a joystick that is found
// is listed and its instance kept, nothing more.
#include <cstdint>

#include "core/Updateable.h"
#include "interface/CurrentScreenId.h"
#include "platform/input/DirectInput.h"
#include "platform/win32/Types.h"

// Written by the hot keys, read by other subsystems.
extern float DisplayGamma;           // the brightness last set through SetGamma; 0.5 at start
extern uint8_t ShowAllOrderMarkers;  // while set, every group's order markers are drawn
extern float ElementViewDistanceSq;  // the 3-D element pass's view distance squared; 225.0 at start

class DirectInputClass : public Updateable {
 public:
  static constexpr int32_t kPriority = -6000;
  static constexpr DWORD kEventBufferSize = 32;  // events read per device per frame
  static constexpr float kGammaPerSecond = 0.13f;
  static constexpr float kDragScale = 0.14285715f;  // one seventh
  static constexpr int32_t kDragJumpLimit = 300;    // pixels in one frame

  // `instance` and `mainWindow` are the application's (DirectInput8Create
  // and the cooperative level take them); the constructor reads the cursor
  // position and the window rectangle, and opens no device.
  DirectInputClass(HINSTANCE instance, HWND mainWindow);
  ~DirectInputClass() override;

  // Opens DirectInput, lists the attached devices and sets up the keyboard
  // and the mouse; false when one step fails. Each frame reads every device
  // that was created, also one whose later set-up failed.
  bool Initialize();
  bool InitKeyboard();
  bool InitMouse();
  // The joystick's set-up: it is not opened (see above); true.
  bool InitJoystick();

  // ReadMouse when a mouse was found, ReadKeyboard when a keyboard was found,
  // then the hot keys when either was.
  void Update(float seconds) override;
  bool ReadMouse();
  bool ReadKeyboard();
  void HandleHotKeys(float seconds);

  // Bit 7 of the button's byte in the last mouse state (buttons 0..7; false
  // for others).
  bool IsMouseButtonDown(int32_t button) const;
  // How many of this frame's buffered mouse events press the button.
  int32_t CountButtonPresses(int32_t button) const;

  // ---- Read directly by other parts ----
  uint8_t keyState[256];  // by DIK code, bit 7 = held; all 0 while the keyboard cannot be acquired
  IDirectInput8A* directInput = nullptr;
  DIDEVICEINSTANCEA keyboardInstance;
  DIDEVICEINSTANCEA mouseInstance;
  DIDEVICEINSTANCEA joystickInstance;
  IDirectInputDevice8A* keyboard = nullptr;
  IDirectInputDevice8A* mouse = nullptr;
  IDirectInputDevice8A* joystick = nullptr;  // never opened
  uint8_t keyboardFound = 0;
  uint8_t mouseFound = 0;
  uint8_t joystickFound = 0;
  DIMOUSESTATE2 mouseState;  // only the button bytes are used
  RECT windowRect;           // of the main window, screen coordinates
  int32_t cursorX = 0;       // after each mouse read: relative to the window's top-left corner
  int32_t cursorY = 0;
  int32_t dragReferenceX = 0;  // right-button drag: the cursor at the previous frame
  int32_t dragReferenceY = 0;
  float dragDeltaX = 0.0f;  // the drag's movement this frame, one seventh of the pixels
  float dragDeltaY = 0.0f;
  DIDEVICEOBJECTDATA mouseEvents[kEventBufferSize];
  DWORD mouseEventCount = 0;
  DIDEVICEOBJECTDATA keyEvents[kEventBufferSize];
  DWORD keyEventCount = 0;

 private:
  static BOOL EnumDeviceCallback(const DIDEVICEINSTANCEA* instance, void* self);
  // Creates one device and sets it up; the common part of InitKeyboard and
  // InitMouse. `device` keeps what was created even when a later step fails.
  bool InitDevice(const DIDEVICEINSTANCEA& instance, const DIDATAFORMAT* format, bool absoluteAxes,
                  const char* createError, IDirectInputDevice8A** device);

  HINSTANCE instance_;
  HWND window_;
  // Hot-key latches: a press acts once, when the key is seen held while its
  // latch is clear; the first read that sees the key up clears it.
  bool spaceLatch_ = false;
  bool lLatch_ = false;
};

// Created at start-up right after the main window, deleted at shutdown.
extern DirectInputClass* TheDirectInput;
