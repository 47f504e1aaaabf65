/*
 * Puts up the program's single message box and reports the player's answer through a callback.
 * Show fills the shared TheMessageBoxScreen and pushes it, and Load builds the frame and buttons
 * from the stored style. A click sets choice and runs the callback, after which Update asks for
 * the close. Since there is one shared object, its text, style and callbacks must be set before
 * the push.
 */
#include "screens/MessageBoxScreen.h"

#include "interface/Audio.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "screens/ScreenControls.h"

MessageBoxScreen TheMessageBoxScreen;

namespace {

constexpr RECT kBoxRect{387, 309, 637, 459};
constexpr RECT kTextRect{406, 329, 618, 414};
constexpr RECT kButtonRect{503, 428, 521, 447};
// The message box spells its button picture with a small b; the file is
// found whatever the case.
constexpr const char* kBoxButton = "Gizmos\\Editor_but_2.bmp";

}  // namespace

MessageBoxScreen::MessageBoxScreen() : GameWindowClass(false) { style = StyleStopsInput | StyleShowsCursor; }

void MessageBoxScreen::Show(const String& text, int32_t newStyle, void (*ok)(), void (*cancel)()) {
  // The test comes before the fields are written, so a refused request leaves the open box's text
  // and callbacks untouched.
  if (IsOpen() || !TheScreenStack) return;
  TheMessageBoxScreen.messageText = text;
  TheMessageBoxScreen.boxStyle = newStyle;
  TheMessageBoxScreen.onOk = ok;
  TheMessageBoxScreen.onCancel = cancel;
  TheScreenStack->Push(&TheMessageBoxScreen);
}

bool MessageBoxScreen::IsOpen() { return TheMessageBoxScreen.onStack != 0; }

void MessageBoxScreen::CloseIfOpen() {
  if (!IsOpen()) return;
  // Outside the stack's walks a request would only take effect at the box's
  // next update, and a Show in between (the network handlers take a notice
  // down and show the next box at once) would be dropped with its callback.
  if (TheScreenStack && !TheScreenStack->IsBusy()) {
    TheScreenStack->Remove(&TheMessageBoxScreen);
    return;
  }
  TheMessageBoxScreen.RequestClose();
}

void MessageBoxScreen::Load() {
  if (loaded) return;
  // A box without buttons has nothing to click, so it drops the cursor style. The flag is set
  // again for the next box with a button, because the same object serves both.
  const bool hasButton = (boxStyle & (kStyleOk | kStyleCancel)) != 0;
  if (hasButton) {
    style |= StyleShowsCursor;
  } else {
    style &= ~StyleShowsCursor;
  }
  GameWindowClass::Load();
  choice = -1;
  closeDelay = 1.0f;
  // With both flags set OK wins: 1 | 2 = 3 becomes 1, and the Cancel button is hidden below.
  if ((boxStyle & kStyleOk) && (boxStyle & kStyleCancel)) boxStyle = kStyleOk;

  const char* frame = (boxStyle & kStyleOk)       ? "Common\\OK_Window_TAVO.bmp"
                      : (boxStyle & kStyleCancel) ? "Common\\Cancel_Window_TAVO.bmp"
                                                  : "Common\\Plain_Window_TAVO.bmp";
  SetBitmap(0, frame, 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(kBoxRect);

  front_end::TextFieldLook look;
  look.scale = 0.5f;
  look.enabled = false;
  SetGadget(kText, front_end::MakeTextField(kTextRect, messageText, look));
  // Both buttons are made at the same place, so the one the style does not ask for must be
  // disabled as well as hidden.
  TQ_UI::Button* ok = front_end::MakeButton(kButtonRect, {1}, kBoxButton);
  TQ_UI::Button* cancel = front_end::MakeButton(kButtonRect, {1}, kBoxButton);
  if (!(boxStyle & kStyleOk)) {
    ok->Disable();
    ok->Hide();
  }
  if (!(boxStyle & kStyleCancel)) {
    cancel->Disable();
    cancel->Hide();
  }
  SetGadget(kOkButton, ok);
  SetGadget(kCancelButton, cancel);
  loaded = 1;
}

bool MessageBoxScreen::HandleInput(float seconds) {
  if (choice != -1 || closeRequested) return false;
  GameWindowClass::HandleInput(seconds);
  if (front_end::Clicked(*this, kOkButton)) {
    // The answer is recorded before the callback runs. The box is still on the stack at that
    // point, so a Show made directly from the callback is ignored unless the box is taken down
    // first.
    choice = 1;
    closeDelay = 0.0f;
    if (onOk) onOk();
  } else if (front_end::Clicked(*this, kCancelButton)) {
    choice = 2;
    closeDelay = 0.0f;
    if (onCancel) onCancel();
  }
  return true;
}

void MessageBoxScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  if (choice == -1) return;
  closeDelay -= seconds;
  // A click sets closeDelay to 0, so the close is requested at the first update after it.
  if (closeDelay <= 0.0f && (choice == 1 || choice == 2)) RequestClose();
}

void MessageBoxScreen::OnRemove() {
  GameWindowClass::OnRemove();
  // A box that was shown without a cursor clears the cursor's hidden flag as it goes.
  if (!(style & StyleShowsCursor) && TheMouseCursor) TheMouseCursor->hidden = 0;
}

void MessageBoxScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
  // The callbacks are dropped even when nothing was loaded, so none is left over from an earlier
  // box.
  onOk = nullptr;
  onCancel = nullptr;
}
