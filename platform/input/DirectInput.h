#pragma once
// DirectInput 8 as the game uses it: the DirectInput object enumerates the
// attached devices and creates the keyboard and the mouse; each device is
// set up (cooperative level, data format, buffer size, axis mode), acquired
// once per frame and read twice: its immediate state (GetDeviceState) and
// the events buffered since the last read (GetDeviceData).
//
//   keyboard  state: 256 bytes by DIK code (DikCodes.h), bit 7 = held;
//             events: offset = DIK code, data bit 7 = pressed.
//   mouse     state: DIMOUSESTATE2 (X, Y, wheel axes, 8 button bytes);
//             events: offset DIMOFS_X/Y/Z (data = the movement) or
//             DIMOFS_BUTTON0 + n (data bit 7 = pressed).
//
// The devices are fed by the display's key and mouse events (SDL) and by
// the synthetic source of SyntheticInput.h; both go through one stream in
// arrival order. Devices set to DISCL_FOREGROUND can be acquired only while
// the application has the focus; losing it unacquires them, and a device
// that is not acquired receives nothing and reads as all keys up.
//
// Not done: joysticks and other device kinds (enumerated when attached, but
// CreateDevice refuses them), exclusive access, force feedback, custom data
// formats, DIGDD_PEEK, event notification handles, device properties other
// than the buffer size and the axis mode.
#include <cstdint>

#include "platform/d3d/Unknown.h"
#include "platform/input/DikCodes.h"
#include "platform/win32/Types.h"

using REFGUID = const GUID&;

constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Results. DI_BUFFEROVERFLOW and DI_NOEFFECT share the success code 1.
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_NOTBUFFERED = static_cast<HRESULT>(0x80040207u);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;

// EnumDevices: device classes, flags and the callback's answers.
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0x00000000;
constexpr DWORD DIEDFL_ATTACHEDONLY = 0x00000001;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// Device types: the low byte of DIDEVICEINSTANCEA::dwDevType.
constexpr DWORD DI8DEVTYPE_DEVICE = 0x11;
constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
constexpr DWORD GET_DIDEVICE_TYPE(DWORD devType) { return devType & 0xFF; }

// Cooperative levels.
constexpr DWORD DISCL_EXCLUSIVE = 0x00000001;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x00000002;
constexpr DWORD DISCL_FOREGROUND = 0x00000004;
constexpr DWORD DISCL_BACKGROUND = 0x00000008;
constexpr DWORD DISCL_NOWINKEY = 0x00000010;

// Mouse event offsets: the fields of DIMOUSESTATE2.
constexpr DWORD DIMOFS_X = 0;
constexpr DWORD DIMOFS_Y = 4;
constexpr DWORD DIMOFS_Z = 8;
constexpr DWORD DIMOFS_BUTTON0 = 12;
constexpr DWORD DIMOFS_BUTTON1 = 13;
constexpr DWORD DIMOFS_BUTTON2 = 14;
constexpr DWORD DIMOFS_BUTTON3 = 15;
constexpr DWORD DIMOFS_BUTTON4 = 16;
constexpr DWORD DIMOFS_BUTTON5 = 17;
constexpr DWORD DIMOFS_BUTTON6 = 18;
constexpr DWORD DIMOFS_BUTTON7 = 19;

// Properties (SetProperty): the event buffer's size in events (0 at
// creation: nothing is buffered) and the mouse axes' mode.
constexpr GUID DIPROP_BUFFERSIZE = {0x7A0B0000, 0x0101, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x01}};
constexpr GUID DIPROP_AXISMODE = {0x7A0B0000, 0x0102, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x02}};
constexpr DWORD DIPH_DEVICE = 0;
// Absolute: the axes of the state add up every movement since acquisition.
// Relative (the default): they hold the movement since the previous state read.
constexpr DWORD DIPROPAXISMODE_ABS = 0;
constexpr DWORD DIPROPAXISMODE_REL = 1;
// The most events one device buffers.
constexpr DWORD kDirectInputMaxBufferSize = 1024;

// The system devices' instance ids (always accepted by CreateDevice).
constexpr GUID GUID_SysKeyboard = {0x7A0B0000, 0x0201, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x03}};
constexpr GUID GUID_SysMouse = {0x7A0B0000, 0x0202, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x04}};
constexpr IID IID_IDirectInput8A = {0x7A0B0000, 0x0301, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x05}};
constexpr IID IID_IDirectInputDevice8A = {0x7A0B0000, 0x0302, 0x4D33, {0x8A, 0x11, 0, 0, 0, 0, 0, 0x06}};

// One attached device, as EnumDevices reports it: 580 bytes.
struct DIDEVICEINSTANCEA {
  DWORD dwSize;
  GUID guidInstance;
  GUID guidProduct;
  DWORD dwDevType;
  char tszInstanceName[MAX_PATH];
  char tszProductName[MAX_PATH];
  GUID guidFFDriver;
  WORD wUsagePage;
  WORD wUsage;
};
static_assert(sizeof(DIDEVICEINSTANCEA) == 580);

// One buffered event: 20 bytes.
struct DIDEVICEOBJECTDATA {
  DWORD dwOfs;        // keyboard: the DIK code; mouse: a DIMOFS_ offset
  DWORD dwData;       // keys and buttons: bit 7 = pressed; axes: the movement
  DWORD dwTimeStamp;  // timeGetTime when it happened
  DWORD dwSequence;   // ascending over all devices
  DWORD uAppData;
};
static_assert(sizeof(DIDEVICEOBJECTDATA) == 20);

// The mouse's immediate state (c_dfDIMouse2): 20 bytes.
struct DIMOUSESTATE2 {
  LONG lX;
  LONG lY;
  LONG lZ;
  BYTE rgbButtons[8];
};
static_assert(sizeof(DIMOUSESTATE2) == 20);

struct DIPROPHEADER {
  DWORD dwSize;
  DWORD dwHeaderSize;
  DWORD dwObj;
  DWORD dwHow;
};

struct DIPROPDWORD {
  DIPROPHEADER diph;
  DWORD dwData;
};

// A state layout. Only the predefined ones below are known.
struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;  // bytes of the state GetDeviceState fills
  DWORD dwNumObjs;
  const void* rgodf;
};
// 256 key bytes; DIMOUSESTATE2.
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse2;

using LPDIENUMDEVICESCALLBACKA = BOOL (*)(const DIDEVICEINSTANCEA* instance, void* ref);

class IDirectInputDevice8A : public IUnknown {
 public:
  // Needs a window for DISCL_FOREGROUND; exactly one of EXCLUSIVE and
  // NONEXCLUSIVE and one of FOREGROUND and BACKGROUND. Exclusive access is
  // refused (DIERR_UNSUPPORTED). Not while acquired.
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  // c_dfDIKeyboard for a keyboard, c_dfDIMouse2 for a mouse. Not while acquired.
  virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
  // DIPROP_BUFFERSIZE (any device, up to kDirectInputMaxBufferSize) and
  // DIPROP_AXISMODE (mouse) with a DIPROPDWORD and DIPH_DEVICE. Not while acquired.
  virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
  // DI_OK, or DI_NOEFFECT when already acquired; DIERR_INVALIDPARAM without
  // a data format; DIERR_OTHERAPPHASPRIO for a foreground device while the
  // application does not have the focus.
  virtual HRESULT Acquire() = 0;
  // Forgets the state and the buffered events. DI_NOEFFECT when not acquired.
  virtual HRESULT Unacquire() = 0;
  // The state in the data format's layout; `size` must be its size.
  virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
  // Takes up to *count buffered events, oldest first, and sets *count to the
  // number taken; DI_BUFFEROVERFLOW when events were lost because the buffer
  // was full (the newest are the ones lost). `objectSize` must be 20; a null
  // `data` drops the events without copying them.
  virtual HRESULT GetDeviceData(DWORD objectSize, DIDEVICEOBJECTDATA* data, DWORD* count, DWORD flags) = 0;
};

class IDirectInput8A : public IUnknown {
 public:
  // Calls `callback` for each attached device of the class, in attachment
  // order, until it answers DIENUM_STOP.
  virtual HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACKA callback, void* ref, DWORD flags) = 0;
  // A keyboard or mouse device for an instance id from EnumDevices (or
  // GUID_SysKeyboard / GUID_SysMouse); DIERR_DEVICENOTREG for any other.
  virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8A** device, IUnknown* outer) = 0;
};

// Creates the DirectInput object. The instance is not used. Version 0x0800
// and IID_IDirectInput8A only; an outer object is refused.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, void** object, IUnknown* outer);
