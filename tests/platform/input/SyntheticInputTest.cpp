/*
 * Runs input scripts through real device reads and window messages, one simulated frame at a time.
 * LoadInputScript queues the events, RunFrame reads mouse and keyboard in the order that moves the
 * script on, and the tests then look at the returned Frame, the messages sent to the window
 * procedure, or the captured log. A script line starts with its frame number, counted from the
 * load or, after a wait, from the frame in which the awaited text was seen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/input/DirectInput.h"
#include "platform/input/SyntheticInput.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

// Globals because the window procedure is a plain function with no way to reach the fixture; SetUp
// empties both before a test.
std::vector<std::string> g_typed;
std::vector<MSG> g_mouseMessages;

// Records typed characters and the middle button and wheel messages, and passes everything on to
// DefWindowProcA.
LRESULT TypingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) g_typed.push_back(std::string(1, static_cast<char>(wParam)));
  if (message == WM_MBUTTONDOWN || message == WM_MBUTTONUP || message == WM_MOUSEWHEEL) {
    g_mouseMessages.push_back(MSG{window, message, wParam, lParam, 0, POINT{0, 0}});
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// One frame of the game's reads: the mouse first, then the keyboard's state
// and buffer (which ends the frame).
struct Frame {
  // Zeroed, so that a frame in which the device could not be acquired is read as no key down and
  // no movement.
  DIMOUSESTATE2 mouse{};
  uint8_t keys[256]{};
  std::vector<DIDEVICEOBJECTDATA> keyEvents;
  std::vector<DIDEVICEOBJECTDATA> mouseEvents;
};

class InputScript : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::input::ResetSyntheticInput();
    platform::SetWindowVideoEnabled(false);
    WNDCLASSA wc{};
    wc.lpfnWndProc = TypingWindowProc;
    wc.lpszClassName = "InputScriptTest";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The position (100, 50) matters: scripts give the cursor relative to this window, and the
    // expected screen coordinates are offset by it.
    window_ =
        CreateWindowExA(0, "InputScriptTest", "t", WS_POPUP, 100, 50, 1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Discards what is queued once the window exists, so that the tests see only messages caused
    // by their scripts.
    platform::ResetMessageQueue();
    g_typed.clear();
    g_mouseMessages.clear();
    void* object = nullptr;
    ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &object, nullptr), DI_OK);
    input_ = static_cast<IDirectInput8A*>(object);
    // Opened after the window because the foreground level needs its handle.
    keyboard_ = Open(GUID_SysKeyboard, &c_dfDIKeyboard);
    mouse_ = Open(GUID_SysMouse, &c_dfDIMouse2);
  }
  void TearDown() override {
    keyboard_->Release();
    mouse_->Release();
    input_->Release();
    DestroyWindow(window_);
    UnregisterClassA("InputScriptTest", nullptr);
    platform::ResetMessageQueue();
    platform::SetWindowVideoEnabled(true);
    platform::input::ResetSyntheticInput();
  }

  // Prepares a device but leaves it unacquired; RunFrame acquires it, so the first frame of a test
  // starts with devices not yet acquired. The caller owns the returned reference.
  IDirectInputDevice8A* Open(const GUID& instance, const DIDATAFORMAT* format) {
    IDirectInputDevice8A* device = nullptr;
    EXPECT_EQ(input_->CreateDevice(instance, &device, nullptr), DI_OK);
    device->SetCooperativeLevel(window_, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    device->SetDataFormat(format);
    DIPROPDWORD size{};
    size.diph.dwSize = sizeof(DIPROPDWORD);
    size.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    // dwHow stays 0 from the initialisation, which is the value of DIPH_DEVICE.
    size.dwData = 32;
    device->SetProperty(DIPROP_BUFFERSIZE, &size.diph);
    return device;
  }

  Frame RunFrame() {
    Frame f;
    // Acquire is called every frame and its result ignored: it has no effect on an acquired device
    // and takes one back after the focus returns.
    mouse_->Acquire();
    mouse_->GetDeviceState(sizeof(f.mouse), &f.mouse);
    f.mouseEvents.resize(32);
    // The count is both capacity and result, so it has to be set to 32 again before the keyboard's
    // read further down.
    DWORD count = 32;
    mouse_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), f.mouseEvents.data(), &count, 0);
    f.mouseEvents.resize(count);
    keyboard_->Acquire();
    keyboard_->GetDeviceState(sizeof(f.keys), f.keys);
    f.keyEvents.resize(32);
    count = 32;
    // This read comes last because it closes the frame. Moving it before the mouse's reads would
    // shift mouse events against the frame numbers in the scripts.
    keyboard_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), f.keyEvents.data(), &count, 0);
    f.keyEvents.resize(count);
    return f;
  }

  std::string WriteScript(const std::string& text) {
    const std::string path = dir_.path() + "/input.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed out. A second call overwrites the same file.
    std::ofstream(path) << text;
    return path;
  }

  testing_support::TempDir dir_;
  HWND window_ = nullptr;
  IDirectInput8A* input_ = nullptr;
  IDirectInputDevice8A* keyboard_ = nullptr;
  IDirectInputDevice8A* mouse_ = nullptr;
  // Collects the log output, in which the script loader reports bad lines and the waits report
  // their progress.
  testing_support::CapturedLog capture_;
};

TEST_F(InputScript, EventsArriveInTheirFrames) {
  ASSERT_TRUE(
      platform::input::LoadInputScript(WriteScript("# a press, a click and a release\n"
                                                   "2 key 57 down\n"
                                                   "\n"
                                                   "1 cursor 10 20\n"
                                                   "2 button 0 down\n"
                                                   "3 key 0x39 up\n"
                                                   "3 button 0 up\n"
                                                   "3 motion 4 -2\n"
                                                   "4 wheel 120\n")));
  // Seven of the nine lines are events; the comment and the blank line do not count. The cursor
  // line stands after a line for frame 2 but still belongs to frame 1.
  EXPECT_EQ(platform::input::PendingScriptEvents(), 7);

  Frame first = RunFrame();
  EXPECT_TRUE(first.keyEvents.empty());
  POINT cursor{};
  GetCursorPos(&cursor);
  // The script's 10 and 20 are added to the window's corner: 100 + 10 = 110 and 50 + 20 = 70.
  EXPECT_EQ(cursor.x, 110);
  EXPECT_EQ(cursor.y, 70);

  Frame second = RunFrame();
  ASSERT_EQ(second.keyEvents.size(), 1u);
  // Key numbers may be decimal or hexadecimal: 57 and 0x39 both name the space bar, so the later
  // line releases the key pressed here.
  EXPECT_EQ(second.keyEvents[0].dwOfs, DIK_SPACE);
  EXPECT_EQ(second.keys[DIK_SPACE], 0x80);
  ASSERT_EQ(second.mouseEvents.size(), 1u);
  EXPECT_EQ(second.mouse.rgbButtons[0], 0x80);

  Frame third = RunFrame();
  EXPECT_EQ(third.keys[DIK_SPACE], 0);
  EXPECT_EQ(third.mouse.rgbButtons[0], 0);
  EXPECT_EQ(third.mouse.lX, 4);
  EXPECT_EQ(third.mouse.lY, -2);
  // The button's release, then one event each for X and Y.
  ASSERT_EQ(third.mouseEvents.size(), 3u);

  Frame fourth = RunFrame();
  EXPECT_EQ(fourth.mouse.lZ, 120);
  EXPECT_EQ(platform::input::PendingScriptEvents(), 0);
}

// What the window procedure was sent since the last call.
std::vector<MSG> DispatchMouseMessages() {
  // Emptied first, so the result holds only what this call dispatches. The null window in
  // PeekMessageA takes messages for any window of the thread.
  g_mouseMessages.clear();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return g_mouseMessages;
}

TEST_F(InputScript, MiddleButtonAndWheelReachTheWindowAsAMouseSendsThem) {
  ASSERT_TRUE(platform::input::LoadInputScript(WriteScript("1 cursor 300 200\n"
                                                           "1 wheel -240\n"
                                                           "2 button 2 down\n"
                                                           "3 wheel 120\n"
                                                           "4 button 2 up\n"
                                                           "4 button 0 down\n")));
  // The messages are only queued while the frame runs, so each frame is followed by a dispatch
  // before its messages are compared.
  RunFrame();
  std::vector<MSG> sent = DispatchMouseMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, WM_MOUSEWHEEL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(sent[0].wParam), -240);
  // The button goes down in frame 2, so the wheel message of frame 1 must not carry MK_MBUTTON,
  // whereas the one in frame 3, between press and release, must.
  EXPECT_EQ(GET_KEYSTATE_WPARAM(sent[0].wParam) & MK_MBUTTON, 0);
  // At the cursor, in screen coordinates as the wheel message has them.
  EXPECT_EQ(static_cast<int16_t>(LOWORD(sent[0].lParam)), 400);
  // 200 from the script plus the window's 50. The words are cast to a signed type because screen
  // coordinates can be negative.
  EXPECT_EQ(static_cast<int16_t>(HIWORD(sent[0].lParam)), 250);

  Frame second = RunFrame();
  EXPECT_EQ(second.mouse.rgbButtons[2], 0x80);
  sent = DispatchMouseMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, WM_MBUTTONDOWN);

  RunFrame();
  sent = DispatchMouseMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(sent[0].wParam), 120);
  EXPECT_NE(GET_KEYSTATE_WPARAM(sent[0].wParam) & MK_MBUTTON, 0);

  // The left button sends no message of its own; the cursor stays.
  RunFrame();
  sent = DispatchMouseMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].message, WM_MBUTTONUP);
  POINT cursor{};
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 400);
  EXPECT_EQ(cursor.y, 250);
}

TEST_F(InputScript, TextAndFocus) {
  // Text runs to the end of its line, blanks included, and arrives as one WM_CHAR per character.
  // Key 30 is DIK_A.
  ASSERT_TRUE(platform::input::LoadInputScript(WriteScript("1 text fps on\n2 focus off\n3 key 30 down\n4 focus on\n")));
  RunFrame();
  MSG msg;
  std::string typed;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  for (const std::string& c : g_typed) typed += c;
  EXPECT_EQ(typed, "fps on");
  RunFrame();
  EXPECT_FALSE(platform::input::HasForeground());
  Frame third = RunFrame();  // the key comes while the devices cannot be acquired
  EXPECT_EQ(third.keys[DIK_A], 0);
  Frame fourth = RunFrame();
  EXPECT_TRUE(platform::input::HasForeground());
  // The press came while the focus was away and is not delivered late, even though its release was
  // never scripted.
  EXPECT_EQ(fourth.keys[DIK_A], 0);
}

TEST_F(InputScript, BadLinesAreDroppedWithADiagnostic) {
  // Eleven faulty lines and a correct one. Among the faults are a key above 255, frame 0 where
  // counting starts at 1, an unknown word, surplus text and missing arguments; a bad line does not
  // stop the rest from loading.
  ASSERT_TRUE(
      platform::input::LoadInputScript(WriteScript("1 key 256 down\n"
                                                   "0 key 1 down\n"
                                                   "x key 1 down\n"
                                                   "1 key 1 sideways\n"
                                                   "1 button 9 down\n"
                                                   "1 jump 3\n"
                                                   "1 key 1 down extra\n"
                                                   "1 wheel\n"
                                                   "1 text\n"
                                                   "1 focus maybe\n"
                                                   "1 cursor 5\n"
                                                   "1 key 1 down\n")));
  EXPECT_EQ(platform::input::PendingScriptEvents(), 1);
  for (int line = 1; line <= 11; ++line) {
    EXPECT_NE(capture_.text().find("line " + std::to_string(line) + ":"), std::string::npos) << line << "\n"
                                                                                             << capture_.text();
  }
  EXPECT_EQ(capture_.text().find("line 12:"), std::string::npos);
}

TEST_F(InputScript, AMissingFileIsRefused) {
  // The load itself fails here, unlike a file with bad lines, which still loads.
  EXPECT_FALSE(platform::input::LoadInputScript(dir_.path() + "/none.txt"));
  EXPECT_NE(capture_.text().find("cannot be read"), std::string::npos);
}

TEST_F(InputScript, FramesCountFromTheLoad) {
  // Two frames pass before the load, so frame 1 of the script is the third one run. They also
  // leave the keyboard acquired, which lets a key in the script's first frame arrive.
  RunFrame();
  RunFrame();
  ASSERT_TRUE(platform::input::LoadInputScript(WriteScript("1 key 2 down\n")));
  Frame next = RunFrame();
  EXPECT_EQ(next.keys[DIK_1], 0x80);
}

TEST_F(InputScript, AWaitHoldsTheRestUntilItsTextIsWrittenFromItsFrameOn) {
  // "ready" written before frame 4 does not count; written in frame 5 it
  // releases the key two frames later. (The first frame's events come before
  // the keyboard is acquired.)
  ASSERT_TRUE(platform::input::LoadInputScript(WriteScript("2 key 2 down\n"
                                                           "4 wait ready\n"
                                                           "2 key 3 down\n"
                                                           "1 wait go on\n"
                                                           "1 key 4 down\n")));
  // Waits count as pending events too: three keys and two waits.
  EXPECT_EQ(platform::input::PendingScriptEvents(), 5);
  RunFrame();
  EXPECT_EQ(RunFrame().keys[DIK_1], 0x80);
  OutputDebugStringA("ready too early\n");  // frame 3
  for (int frame = 3; frame <= 4; ++frame) EXPECT_EQ(RunFrame().keys[DIK_2], 0) << frame;
  OutputDebugStringA("now ready\n");  // frame 5
  // Frame 5 sees the text, and "2 key 3 down" counts from there: 5 + 2 = 7, so frames 5 and 6
  // still read the key up. The text need only contain the awaited word, as "now ready" does.
  EXPECT_EQ(RunFrame().keys[DIK_2], 0);
  EXPECT_EQ(RunFrame().keys[DIK_2], 0);
  EXPECT_EQ(RunFrame().keys[DIK_2], 0x80);  // frame 7
  EXPECT_NE(capture_.text().find("Input script: saw \"ready\" at frame 5"), std::string::npos) << capture_.text();
  // The next wait arms at once and is not satisfied by its own announcement.
  EXPECT_NE(capture_.text().find("Input script: waiting for \"go on\""), std::string::npos);
  // Frames 8 to 10 pass without the text, and the key behind the second wait stays up however long
  // that lasts.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(RunFrame().keys[DIK_3], 0);
  OutputDebugStringA("go on\n");
  // Frame 11 sees "go on"; the key follows one frame later, in frame 12.
  RunFrame();
  EXPECT_EQ(RunFrame().keys[DIK_3], 0x80);
  EXPECT_EQ(platform::input::PendingScriptEvents(), 0);
}

TEST_F(InputScript, AWaitWithNothingToWaitForIsDropped) {
  ASSERT_TRUE(platform::input::LoadInputScript(WriteScript("1 wait\n2 key 2 down\n")));
  EXPECT_NE(capture_.text().find("line 1: nothing to wait for"), std::string::npos) << capture_.text();
  RunFrame();
  // With the wait dropped, the next line keeps counting from the load and presses its key in frame
  // 2 instead of being held back.
  EXPECT_EQ(RunFrame().keys[DIK_1], 0x80);
}

}  // namespace
