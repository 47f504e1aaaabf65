#pragma once
// MessageBoxScreen: the program's one message box, a short text in a framed
// window with an OK button, a Cancel button or none, pushed over whatever
// is shown. It takes all input while it is open and calls the opener's
// function for the button clicked; a box without buttons is a notice the
// opener takes down (CloseIfOpen) once what it announces has happened. A
// request while a box is open is ignored.
#include <cstdint>

#include "core/String.h"
#include "interface/GameWindowClass.h"

class MessageBoxScreen : public GameWindowClass {
 public:
  static constexpr int32_t kStyleNone = 0;
  static constexpr int32_t kStyleOk = 1;
  static constexpr int32_t kStyleCancel = 2;
  // Controls.
  static constexpr int32_t kText = 0;
  static constexpr int32_t kOkButton = 1;
  static constexpr int32_t kCancelButton = 2;

  MessageBoxScreen();

  // Shows `text` with the buttons of `boxStyle`; the functions (either may
  // be null) run when their button is clicked. Does nothing while a box is
  // open.
  static void Show(const String& text, int32_t boxStyle, void (*ok)(), void (*cancel)());
  static bool IsOpen();
  // Takes an open box down: at once when the screen stack is not walking
  // its windows, so that a box shown right after it is not lost.
  static void CloseIfOpen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;
  void OnRemove() override;

  int32_t choice = -1;  // -1 open and unanswered, 1 OK, 2 Cancel
  float closeDelay = 1.0f;
  String messageText;
  int32_t boxStyle = kStyleNone;
  void (*onOk)() = nullptr;
  void (*onCancel)() = nullptr;
};

extern MessageBoxScreen TheMessageBoxScreen;
