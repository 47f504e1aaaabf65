/*
 * Drives the DirectInput 8 interfaces with injected keys, buttons, motion and focus changes, then
 * checks the return codes, state reads and buffered events that come back. The input source is
 * shared by the whole process: free functions in platform::input feed whichever devices are open,
 * so the fixture resets it around a test. A device is created, given its cooperative level, data
 * format and properties, and acquired last. Open walks that path for the ordinary tests; the
 * others spell it out because they vary a step or expect it to be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/DirectInput.h"
#include "platform/input/SyntheticInput.h"

namespace {

using platform::input::AttachedDevice;
using platform::input::DeviceKind;

// A window handle for the cooperative level (the devices only keep it).
HWND TestWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234)); }

// Wraps one DWORD for SetProperty. DIPH_DEVICE addresses the device as a whole, which goes with
// dwObj staying 0 from the value initialisation. Callers keep the result in a named variable
// because SetProperty takes a pointer to its header.
DIPROPDWORD Property(DWORD value) {
  DIPROPDWORD p{};
  p.diph.dwSize = sizeof(DIPROPDWORD);
  p.diph.dwHeaderSize = sizeof(DIPROPHEADER);
  p.diph.dwHow = DIPH_DEVICE;
  p.dwData = value;
  return p;
}

// Holds one IDirectInput8A per test and one reference for each device listed in devices_. A test
// that creates a device itself must either push it there or release it, but not both.
class DirectInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the creation so that a focus change, device list or held key from an
    // earlier test cannot reach this one.
    platform::input::ResetSyntheticInput();
    void* object = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr), DI_OK);
    input_ = static_cast<IDirectInput8A*>(object);
  }
  void TearDown() override {
    // Devices go before the interface that made them, and the shared input state is reset last,
    // when nothing is open to receive it.
    for (IDirectInputDevice8A* d : devices_) d->Release();
    input_->Release();
    platform::input::ResetSyntheticInput();
  }

  // A device set up as the game sets it up, acquired.
  IDirectInputDevice8A* Open(const GUID& instance, const DIDATAFORMAT* format, DWORD bufferSize = 32) {
    IDirectInputDevice8A* device = nullptr;
    EXPECT_EQ(input_->CreateDevice(instance, &device, nullptr), DI_OK);
    if (!device) return nullptr;
    // Listed before the remaining calls are checked, so TearDown releases the device even when one
    // of those expectations fails.
    devices_.push_back(device);
    EXPECT_EQ(device->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    EXPECT_EQ(device->SetDataFormat(format), DI_OK);
    DIPROPDWORD size = Property(bufferSize);
    // The buffer size has to be set before Acquire: on an acquired device SetProperty answers
    // DIERR_ACQUIRED. A size of 0 leaves the device without buffered events.
    EXPECT_EQ(device->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_OK);
    return device;
  }

  // Takes up to `most` buffered events out of the device. The count goes in as the capacity of the
  // array and comes back as the number filled in, so the vector is cut to that length. The flags
  // are 0 rather than DIGDD_PEEK, which means that events returned here are gone from the buffer.
  static std::vector<DIDEVICEOBJECTDATA> Read(IDirectInputDevice8A* device, DWORD most, HRESULT* result) {
    std::vector<DIDEVICEOBJECTDATA> events(most);
    DWORD count = most;
    *result = device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), events.data(), &count, 0);
    events.resize(count);
    return events;
  }

  IDirectInput8A* input_ = nullptr;
  std::vector<IDirectInputDevice8A*> devices_;
};

// What Collect keeps of an instance. The name is copied into a string, so it does not depend on
// the structure handed to the callback staying alive.
struct Found {
  std::string name;
  DWORD type;
};

// Enumeration callback; `ref` must point to a std::vector<Found>. GET_DIDEVICE_TYPE keeps only the
// low byte of dwDevType, so the comparisons with DI8DEVTYPE_ values are not disturbed by a subtype
// in the next byte.
BOOL Collect(const DIDEVICEINSTANCEA* instance, void* ref) {
  EXPECT_EQ(instance->dwSize, sizeof(DIDEVICEINSTANCEA));
  static_cast<std::vector<Found>*>(ref)->push_back({instance->tszInstanceName, GET_DIDEVICE_TYPE(instance->dwDevType)});
  return DIENUM_CONTINUE;
}

TEST_F(DirectInputTest, CreationChecksVersionAndInterface) {
  // Starts as a non-null value so that the null check after the first call proves that a failed
  // creation clears the pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &object, nullptr), DIERR_OLDDIRECTINPUTVERSION);
  EXPECT_EQ(object, nullptr);
  // The version is compared in both directions: 0x0700 lies below DIRECTINPUT_VERSION and counts
  // as old, 0x0900 lies above it and counts as beta.
  EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8A, &object, nullptr), DIERR_BETADIRECTINPUTVERSION);
  EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInputDevice8A, &object, nullptr),
            DIERR_NOINTERFACE);
  EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, nullptr, nullptr), E_POINTER);
}

TEST_F(DirectInputTest, EnumeratesTheAttachedDevicesByClass) {
  // After the reset the attached devices are a keyboard and a mouse, in that order.
  std::vector<Found> all;
  EXPECT_EQ(input_->EnumDevices(DI8DEVCLASS_ALL, Collect, &all, DIEDFL_ATTACHEDONLY), DI_OK);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Keyboard");
  EXPECT_EQ(all[0].type, DI8DEVTYPE_KEYBOARD);
  EXPECT_EQ(all[1].name, "Mouse");
  EXPECT_EQ(all[1].type, DI8DEVTYPE_MOUSE);

  // Replaces the default list. The two keyboards, with other kinds between them, show that a class
  // filter picks out its own devices and keeps their order; the tablet must not turn up among the
  // game controllers.
  platform::input::SetAttachedDevices({{DeviceKind::kKeyboard, "First"},
                                       {DeviceKind::kJoystick, "Stick"},
                                       {DeviceKind::kOther, "Tablet"},
                                       {DeviceKind::kKeyboard, "Second"}});
  std::vector<Found> keyboards;
  input_->EnumDevices(DI8DEVCLASS_KEYBOARD, Collect, &keyboards, DIEDFL_ATTACHEDONLY);
  ASSERT_EQ(keyboards.size(), 2u);
  EXPECT_EQ(keyboards[1].name, "Second");
  std::vector<Found> sticks;
  input_->EnumDevices(DI8DEVCLASS_GAMECTRL, Collect, &sticks, DIEDFL_ATTACHEDONLY);
  ASSERT_EQ(sticks.size(), 1u);
  EXPECT_EQ(sticks[0].type, DI8DEVTYPE_JOYSTICK);
  // A missing callback is refused as a bad parameter instead of being treated as an enumeration
  // with nothing to do.
  EXPECT_EQ(input_->EnumDevices(DI8DEVCLASS_ALL, nullptr, nullptr, 0), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, EnumerationStopsWhenTheCallbackSaysSo) {
  // Two devices are attached by default, so a callback result that was ignored would leave 2 here.
  int calls = 0;
  input_->EnumDevices(
      DI8DEVCLASS_ALL,
      [](const DIDEVICEINSTANCEA*, void* ref) -> BOOL {
        ++*static_cast<int*>(ref);
        return DIENUM_STOP;
      },
      &calls, 0);
  EXPECT_EQ(calls, 1);
}

TEST_F(DirectInputTest, CreatesKeyboardsAndMiceOnly) {
  platform::input::SetAttachedDevices({{DeviceKind::kJoystick, "Stick"}, {DeviceKind::kKeyboard, "Keys"}});
  // The instances are copied whole because the GUIDs needed by CreateDevice are read after the
  // enumeration has ended.
  std::vector<DIDEVICEINSTANCEA> instances;
  input_->EnumDevices(
      DI8DEVCLASS_ALL,
      [](const DIDEVICEINSTANCEA* i, void* ref) -> BOOL {
        static_cast<std::vector<DIDEVICEINSTANCEA>*>(ref)->push_back(*i);
        return DIENUM_CONTINUE;
      },
      &instances, 0);
  ASSERT_EQ(instances.size(), 2u);
  // Non-null on purpose: the joystick can be enumerated but not created, and the failed call must
  // set the pointer to null.
  IDirectInputDevice8A* device = reinterpret_cast<IDirectInputDevice8A*>(1);
  EXPECT_EQ(input_->CreateDevice(instances[0].guidInstance, &device, nullptr), DIERR_DEVICENOTREG);
  EXPECT_EQ(device, nullptr);
  ASSERT_EQ(input_->CreateDevice(instances[1].guidInstance, &device, nullptr), DI_OK);
  device->Release();
  // A GUID that belongs to no attached device gets the same answer as the joystick, so callers
  // cannot tell the two cases apart by the code.
  EXPECT_EQ(input_->CreateDevice(GUID{1, 2, 3, {4}}, &device, nullptr), DIERR_DEVICENOTREG);
}

TEST_F(DirectInputTest, KeyStateAndBufferedPressAndRelease) {
  IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
  ASSERT_NE(keyboard, nullptr);
  // Three changes before any read: Space stays down, while L goes down and up again. The state and
  // the buffer report this differently, and reading one does not use up the other.
  platform::input::InjectKey(DIK_SPACE, true);
  platform::input::InjectKey(DIK_L, true);
  platform::input::InjectKey(DIK_L, false);

  uint8_t keys[256];
  ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
  EXPECT_EQ(keys[DIK_SPACE], 0x80);
  EXPECT_EQ(keys[DIK_L], 0x80) << "pressed since the last read";
  // The first read used up the kept press of L, so the second shows its real position. Space is
  // still held and reads 0x80 both times.
  ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
  EXPECT_EQ(keys[DIK_SPACE], 0x80);
  EXPECT_EQ(keys[DIK_L], 0x00);

  HRESULT result = E_FAIL;
  // Two state reads have happened by now, yet all three changes are still buffered, in the order
  // of injection. Bit 0x80 of dwData tells a press from a release, and the sequence numbers rise
  // across different keys.
  std::vector<DIDEVICEOBJECTDATA> events = Read(keyboard, 32, &result);
  EXPECT_EQ(result, DI_OK);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].dwOfs, DIK_SPACE);
  EXPECT_EQ(events[0].dwData & 0x80, 0x80u);
  EXPECT_EQ(events[1].dwOfs, DIK_L);
  EXPECT_EQ(events[1].dwData & 0x80, 0x80u);
  EXPECT_EQ(events[2].dwOfs, DIK_L);
  EXPECT_EQ(events[2].dwData & 0x80, 0u);
  EXPECT_LT(events[0].dwSequence, events[1].dwSequence);
  EXPECT_LT(events[1].dwSequence, events[2].dwSequence);
  // Taken once.
  EXPECT_TRUE(Read(keyboard, 32, &result).empty());
  // A keyboard has no mouse events.
  platform::input::InjectMouseButton(0, true);
  EXPECT_TRUE(Read(keyboard, 32, &result).empty());
}

// A press and its release between two reads of the state (one frame) are
// not lost: the first read shows the key or button down, the next one up.
// A press the focus took away is not kept.
TEST_F(DirectInputTest, AQuickPressIsSeenByOneReadAndItsReleaseByTheNext) {
  IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
  IDirectInputDevice8A* mouse = Open(GUID_SysMouse, &c_dfDIMouse2);
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(mouse, nullptr);
  // Each call performs a full state read and so uses up kept presses. The checks below therefore
  // depend on how often and in which order the two lambdas are called.
  const auto keyDown = [keyboard](uint8_t key) {
    uint8_t keys[256];
    EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
    return keys[key] == 0x80;
  };
  const auto buttonDown = [mouse](int32_t button) {
    DIMOUSESTATE2 state{};
    EXPECT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
    return state.rgbButtons[button] == 0x80;
  };
  platform::input::InjectKey(DIK_RETURN, true);
  platform::input::InjectKey(DIK_RETURN, false);
  platform::input::InjectMouseButton(0, true);
  platform::input::InjectMouseButton(0, false);
  // Both devices are read once before either is read again: the click must survive the keyboard's
  // read, and a single read of its own device must be enough to clear it.
  EXPECT_TRUE(keyDown(DIK_RETURN));
  EXPECT_TRUE(buttonDown(0));
  EXPECT_FALSE(keyDown(DIK_RETURN));
  EXPECT_FALSE(buttonDown(0));
  // Released and pressed again between two reads: down throughout.
  platform::input::InjectMouseButton(1, true);
  // This read uses up the first press, so the next one has to report down because of the second
  // press alone.
  EXPECT_TRUE(buttonDown(1));
  platform::input::InjectMouseButton(1, false);
  platform::input::InjectMouseButton(1, true);
  EXPECT_TRUE(buttonDown(1));
  platform::input::InjectMouseButton(1, false);
  EXPECT_FALSE(buttonDown(1));
  // Only a press is kept: the release of a key held over a read shows at once.
  platform::input::InjectKey(DIK_L, true);
  EXPECT_TRUE(keyDown(DIK_L));
  platform::input::InjectKey(DIK_L, false);
  EXPECT_FALSE(keyDown(DIK_L));
  // Losing the focus drops a press not yet read.
  platform::input::InjectKey(DIK_SPACE, true);
  platform::input::InjectKey(DIK_SPACE, false);
  platform::input::SetForeground(false);
  platform::input::SetForeground(true);
  // Losing the focus unacquired the keyboard. Without this call the state read inside keyDown
  // would fail instead of showing the key up.
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_FALSE(keyDown(DIK_SPACE));
}

TEST_F(DirectInputTest, OverflowKeepsTheFirstEventsAndSaysSoOnce) {
  IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
  // 20 presses and 20 releases make 40 events for a buffer of 32, so 8 find no room.
  for (int i = 0; i < 20; ++i) {
    platform::input::InjectKey(DIK_A, true);
    platform::input::InjectKey(DIK_A, false);
  }
  HRESULT result = E_FAIL;
  std::vector<DIDEVICEOBJECTDATA> events = Read(keyboard, 32, &result);
  EXPECT_EQ(result, DI_BUFFEROVERFLOW);
  ASSERT_EQ(events.size(), 32u);
  // Presses fall on even indexes and releases on odd ones, so the last kept event, index 31, is
  // the release of the sixteenth pair.
  EXPECT_EQ(events[31].dwData & 0x80, 0u);
  // The overflow was reported by the read before and is not repeated, so this one gives plain
  // DI_OK.
  Read(keyboard, 32, &result);
  EXPECT_EQ(result, DI_OK);
}

TEST_F(DirectInputTest, ReadsAtMostTheCountAskedForAndLeavesTheRest) {
  IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
  // Three presses read two at a time: the first read takes DIK_1 and DIK_2, the second asks for
  // two again and gets only DIK_3.
  for (uint8_t key : {DIK_1, DIK_2, DIK_3}) platform::input::InjectKey(key, true);
  HRESULT result = E_FAIL;
  std::vector<DIDEVICEOBJECTDATA> events = Read(keyboard, 2, &result);
  ASSERT_EQ(events.size(), 2u);
  events = Read(keyboard, 2, &result);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].dwOfs, DIK_3);
}

TEST_F(DirectInputTest, NothingIsBufferedWithoutABufferSize) {
  // With buffer size 0 the device still acquires and tracks its state; only GetDeviceData is
  // refused, and it sets the count to 0 so that a caller looping over the count sees no events.
  IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard, 0);
  platform::input::InjectKey(DIK_A, true);
  DIDEVICEOBJECTDATA event;
  DWORD count = 1;
  EXPECT_EQ(keyboard->GetDeviceData(sizeof(event), &event, &count, 0), DIERR_NOTBUFFERED);
  EXPECT_EQ(count, 0u);
  uint8_t keys[256];
  keyboard->GetDeviceState(sizeof(keys), keys);
  EXPECT_EQ(keys[DIK_A], 0x80);
}

TEST_F(DirectInputTest, LosingTheFocusUnacquiresAndEveryKeyReadsUp) {
  IDirectInputDevice8A* keyboard = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
  // W is held and its press is buffered when the focus goes. Neither the held state nor the
  // buffered event may come back after the device is acquired again.
  platform::input::InjectKey(DIK_W, true);
  platform::input::SetForeground(false);
  EXPECT_FALSE(platform::input::HasForeground());
  uint8_t keys[256];
  EXPECT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DIERR_NOTACQUIRED);
  // A foreground device cannot be taken back until the window has the focus, so a caller has to
  // keep retrying Acquire and accept this code meanwhile.
  EXPECT_EQ(keyboard->Acquire(), DIERR_OTHERAPPHASPRIO);
  platform::input::InjectKey(DIK_E, true);  // arrives nowhere
  HRESULT result = E_FAIL;
  Read(keyboard, 32, &result);
  EXPECT_EQ(result, DIERR_NOTACQUIRED);

  platform::input::SetForeground(true);
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  // Acquiring twice is harmless and gives DI_NOEFFECT, a success code that is not DI_OK; a caller
  // comparing with DI_OK alone would take it for a failure.
  EXPECT_EQ(keyboard->Acquire(), DI_NOEFFECT);
  ASSERT_EQ(keyboard->GetDeviceState(sizeof(keys), keys), DI_OK);
  // W was never released by an injection, yet it reads up: the state starts empty after the loss
  // of focus.
  for (uint8_t k : keys) EXPECT_EQ(k, 0);
  EXPECT_TRUE(Read(keyboard, 32, &result).empty());
}

TEST_F(DirectInputTest, BackgroundDevicesKeepTheirInputWithoutFocus) {
  IDirectInputDevice8A* keyboard = nullptr;
  ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  devices_.push_back(keyboard);
  // A background device may go without a window, while the same null window is refused together
  // with DISCL_FOREGROUND.
  EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
  EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  platform::input::SetForeground(false);
  // The focus is already gone at this point, so success here and the key below depend on
  // DISCL_BACKGROUND alone.
  EXPECT_EQ(keyboard->Acquire(), DI_OK);
  platform::input::InjectKey(DIK_Q, true);
  uint8_t keys[256];
  keyboard->GetDeviceState(sizeof(keys), keys);
  EXPECT_EQ(keys[DIK_Q], 0x80);
}

TEST_F(DirectInputTest, SetUpCallsAreCheckedAndRefusedWhileAcquired) {
  IDirectInputDevice8A* keyboard = nullptr;
  ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  devices_.push_back(keyboard);
  EXPECT_EQ(keyboard->Acquire(), DIERR_INVALIDPARAM);  // no data format yet
  // The level needs exactly one flag from each pair: this call names neither foreground nor
  // background, and the next names both nonexclusive and exclusive.
  EXPECT_EQ(keyboard->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE | DISCL_EXCLUSIVE | DISCL_FOREGROUND),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DIERR_INVALIDPARAM);
  // Well formed, unlike the calls above, so the answer is DIERR_UNSUPPORTED and not
  // DIERR_INVALIDPARAM.
  EXPECT_EQ(keyboard->SetCooperativeLevel(TestWindow(), DISCL_EXCLUSIVE | DISCL_FOREGROUND), DIERR_UNSUPPORTED);
  // The format must fit the kind of device: a keyboard refuses the mouse format, and the refusal
  // leaves it to the later SetDataFormat to make Acquire possible.
  EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIMouse2), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->SetDataFormat(nullptr), DIERR_INVALIDPARAM);
  DIPROPDWORD axis = Property(DIPROPAXISMODE_ABS);
  EXPECT_EQ(keyboard->SetProperty(DIPROP_AXISMODE, &axis.diph), DIERR_UNSUPPORTED);
  DIPROPDWORD bad = Property(32);
  // Any value other than DIPH_DEVICE would do; the buffer size belongs to the whole device, not to
  // one object on it.
  bad.diph.dwHow = 1;
  EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &bad.diph), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, nullptr), DIERR_INVALIDPARAM);
  ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  // From here the set-up calls that succeeded a moment ago must answer DIERR_ACQUIRED, until
  // Unacquire is called.
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  EXPECT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
  DIPROPDWORD size = Property(32);
  EXPECT_EQ(keyboard->SetProperty(DIPROP_BUFFERSIZE, &size.diph), DIERR_ACQUIRED);
  EXPECT_EQ(keyboard->Unacquire(), DI_OK);
  EXPECT_EQ(keyboard->Unacquire(), DI_NOEFFECT);
  uint8_t small[16];
  ASSERT_EQ(keyboard->Acquire(), DI_OK);
  // The size must fit the data format, which is 256 bytes for the keyboard; 16 is refused.
  EXPECT_EQ(keyboard->GetDeviceState(sizeof(small), small), DIERR_INVALIDPARAM);
  DWORD count = 1;
  DIDEVICEOBJECTDATA event;
  EXPECT_EQ(keyboard->GetDeviceData(24, &event, &count, 0), DIERR_INVALIDPARAM);
  EXPECT_EQ(keyboard->GetDeviceData(sizeof(event), &event, nullptr, 0), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, MouseButtonsMotionAndWheel) {
  IDirectInputDevice8A* mouse = nullptr;
  ASSERT_EQ(input_->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
  devices_.push_back(mouse);
  ASSERT_EQ(mouse->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
  ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
  DIPROPDWORD size = Property(32);
  mouse->SetProperty(DIPROP_BUFFERSIZE, &size.diph);
  ASSERT_EQ(mouse->Acquire(), DI_OK);

  // Five injections, of which the last is dropped, give five events: motion is split into one for
  // X and one for Y, so the order is button 1, X, Y, wheel, button 3.
  platform::input::InjectMouseButton(1, true);
  platform::input::InjectMouseMotion(5, -3);
  platform::input::InjectMouseWheel(-120);
  platform::input::InjectMouseButton(3, true);
  // rgbButtons has eight entries, 0 to 7, so 8 is the first number outside it.
  platform::input::InjectMouseButton(8, true);  // not a button

  DIMOUSESTATE2 state{};
  ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
  EXPECT_EQ(state.rgbButtons[0], 0);
  EXPECT_EQ(state.rgbButtons[1], 0x80);
  EXPECT_EQ(state.rgbButtons[3], 0x80);
  EXPECT_EQ(state.lX, 5);
  EXPECT_EQ(state.lY, -3);
  EXPECT_EQ(state.lZ, -120);
  // Relative axes (the default) report the movement since the last read.
  ASSERT_EQ(mouse->GetDeviceState(sizeof(state), &state), DI_OK);
  EXPECT_EQ(state.lX, 0);
  EXPECT_EQ(state.rgbButtons[1], 0x80);

  HRESULT result = E_FAIL;
  std::vector<DIDEVICEOBJECTDATA> events = Read(mouse, 32, &result);
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].dwOfs, DIMOFS_BUTTON1);
  EXPECT_EQ(events[0].dwData, 0x80u);
  EXPECT_EQ(events[1].dwOfs, DIMOFS_X);
  // dwData is unsigned while movement is signed, hence the cast back to LONG before comparing with
  // negative values.
  EXPECT_EQ(static_cast<LONG>(events[1].dwData), 5);
  EXPECT_EQ(events[2].dwOfs, DIMOFS_Y);
  EXPECT_EQ(static_cast<LONG>(events[2].dwData), -3);
  EXPECT_EQ(events[3].dwOfs, DIMOFS_Z);
  EXPECT_EQ(static_cast<LONG>(events[3].dwData), -120);
  EXPECT_EQ(events[4].dwOfs, DIMOFS_BUTTON3);
}

TEST_F(DirectInputTest, AbsoluteAxesAddUpEveryMovement) {
  IDirectInputDevice8A* mouse = nullptr;
  ASSERT_EQ(input_->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
  devices_.push_back(mouse);
  mouse->SetCooperativeLevel(TestWindow(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
  mouse->SetDataFormat(&c_dfDIMouse2);
  // The axis mode has to be chosen before Acquire, like the other properties.
  DIPROPDWORD axis = Property(DIPROPAXISMODE_ABS);
  ASSERT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &axis.diph), DI_OK);
  // 7 is neither of the two axis modes. The refused call must leave the absolute mode in force,
  // which the sums at the end confirm.
  DIPROPDWORD bad = Property(7);
  EXPECT_EQ(mouse->SetProperty(DIPROP_AXISMODE, &bad.diph), DIERR_INVALIDPARAM);
  ASSERT_EQ(mouse->Acquire(), DI_OK);
  platform::input::InjectMouseMotion(4, 0);
  DIMOUSESTATE2 state{};
  mouse->GetDeviceState(sizeof(state), &state);
  platform::input::InjectMouseMotion(6, 2);
  mouse->GetDeviceState(sizeof(state), &state);
  // 4 + 6 = 10 although a read came between the movements; relative axes would have given 6.
  EXPECT_EQ(state.lX, 10);
  EXPECT_EQ(state.lY, 2);
}

TEST_F(DirectInputTest, QueryInterfaceAndReferences) {
  // Not added to devices_, because the test gives up both references itself and TearDown would
  // release the device again.
  IDirectInputDevice8A* keyboard = nullptr;
  ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &keyboard, nullptr), DI_OK);
  void* same = nullptr;
  EXPECT_EQ(keyboard->QueryInterface(IID_IDirectInputDevice8A, &same), S_OK);
  EXPECT_EQ(same, keyboard);
  EXPECT_EQ(keyboard->QueryInterface(IID_IDirectInput8A, &same), E_NOINTERFACE);
  // CreateDevice gave one reference and the successful QueryInterface a second; the failed one
  // added none. The count therefore goes from 2 to 1 and then to 0.
  EXPECT_EQ(keyboard->Release(), 1u);
  EXPECT_EQ(keyboard->Release(), 0u);
}

}  // namespace
