#pragma once
// The synthetic input source: key presses, mouse buttons, motion and wheel
// fed to the DirectInput devices as if they came from the player, with no
// display at all. Tests call the functions below; a run of the real program
// reads an input script named by the environment variable
// TAVO_INPUT_SCRIPT (read once, when the first DirectInput object is made).
//
// Script: one event per line, "#" lines and blank lines skipped:
//   <frame> key <DIK code> down|up     a key (code 0..255, decimal or 0x..)
//                                      (Backspace, Tab, Enter and Escape also
//                                      type their character, as a keyboard does)
//   <frame> button <0..7> down|up      a mouse button
//   <frame> motion <dx> <dy>           relative mouse motion
//   <frame> wheel <delta>              wheel movement (120 a notch)
//   <frame> cursor <x> <y>             the cursor, in the main window's client
//                                      coordinates (SetCursorPos)
//   <frame> text <characters>          typed text (UTF-8, the rest of the
//                                      line): WM_CHAR messages to the main window
//   <frame> focus on|off               the application gains or loses the focus
//   <frame> wait <text>                holds the rest of the script until a
//                                      diagnostic containing <text> (the rest
//                                      of the line) is written at or after
//                                      that frame; the lines after it count
//                                      their frames from the frame it was
//                                      seen, up to the next wait
// Frame n is the n-th frame that reads the keyboard's buffer (1 the first);
// an event of frame n reaches the devices before the first device read of
// that frame. A line that does not parse is dropped with a diagnostic.
//
// Like the display's events, synthetic ones reach only acquired devices;
// buttons 0..2 and the wheel also reach the main window's messages, as a
// mouse's do.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::input {

void InjectKey(uint8_t dikCode, bool down);
// Button 0 left, 1 right, 2 middle, 3 fourth ... 7; others are ignored.
void InjectMouseButton(int32_t button, bool down);
void InjectMouseMotion(int32_t dx, int32_t dy);
void InjectMouseWheel(int32_t delta);
// The application gains (true) or loses the focus; it has it at start.
// Losing it unacquires every foreground device.
void SetForeground(bool foreground);
bool HasForeground();

// The devices EnumDevices reports, in order. At start (and after
// ResetSyntheticInput): one keyboard "Keyboard" and one mouse "Mouse".
enum class DeviceKind { kKeyboard, kMouse, kJoystick, kOther };
struct AttachedDevice {
  DeviceKind kind = DeviceKind::kKeyboard;
  std::string name;
};
void SetAttachedDevices(const std::vector<AttachedDevice>& devices);

// Reads a script (format above) to be played from the next frame count on:
// frame numbers count from the frames read so far. False when the file
// cannot be read; bad lines are dropped, the rest kept.
bool LoadInputScript(const std::string& path);
// The script's events not yet delivered.
int32_t PendingScriptEvents();
// While held, the script delivers nothing and the frames read do not count
// for it: the script goes on after a hold as if the held frames had not been.
// A test hook that moves the mouse for a few frames holds it meanwhile.
void HoldScript(bool held);

// Back to the start: the focus, the attached devices, no script, the frame
// count 0. Live devices stay but lose what they buffered.
void ResetSyntheticInput();

}  // namespace platform::input
