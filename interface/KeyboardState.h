#pragma once
// KeyboardState: this frame's keyboard records, one per DirectInput key code,
// and the characters typed since the last frame began. DirectInputClass fills
// the records from the keyboard's buffered events, the window procedure adds
// the typed characters (WM_CHAR), and InputClass starts a new frame after
// every reader has seen them. Whether a key is held is read from
// DirectInputClass's key state; a record answers whether it went down this
// frame.
//
// Every key code and character comes from outside: codes outside 0..255 are
// ignored, and the typed text keeps at most kMaxTypedChars characters a frame.
#include <cstdint>

#include "core/String.h"
#include "platform/win32/Types.h"

// The record of one key or mouse button.
struct InputButton {
  bool down = false;     // from a press until the next release
  bool pressed = false;  // pressed this frame
};

// True when a key press or a typed character arrived this frame. The screen
// stack clears it after dispatching the input; each new frame clears it too.
extern uint8_t KeyEventFlag;

class KeyboardState {
 public:
  static constexpr int32_t kKeyCount = 256;
  // More than anyone types between two frames; the rest of a flood is dropped.
  static constexpr uint32_t kMaxTypedChars = 256;

  void Press(int32_t key);
  void Release(int32_t key);
  bool WasPressed(int32_t key) const;
  // Appends one character (its 16-bit value; the window procedure converts
  // its code page 1252 byte first).
  void AddTypedChar(WCHAR character);
  const String& GetTypedText() const { return typedText_; }
  // The typed text was taken (by the console): nobody else sees it.
  void ClearTypedText() { typedText_ = String(); }
  bool HasKeyEvent() const { return KeyEventFlag != 0; }
  // Clears every pressed-this-frame flag, the typed text and KeyEventFlag.
  void NewFrame();

  // The record of a key; a record that is always up for codes outside 0..255.
  const InputButton& GetKey(int32_t key) const;

 private:
  InputButton keys_[kKeyCount];
  String typedText_;
};
