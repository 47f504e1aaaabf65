/*
 * Runs two small modal choices that share one life cycle. Load builds the controls and sets choice
 * to -1, input handling records a choice and zeroes the close delay, and the next Update takes the
 * pop-up off the screen stack. The name pop-up also stores the typed name and calls the opener's
 * function at the moment of confirming, before it closes. The choice is reset on loading, not on
 * closing, so it can still be read after the pop-up has gone.
 */
#include "screens/SavePopupScreen.h"

#include "interface/Audio.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/KeyboardState.h"
#include "screens/ScreenControls.h"

SavePopupScreen TheSavePopupScreen;
EscapePopUpScreen TheEscapePopUpScreen;

namespace {

constexpr uint32_t kPopUpStyle = GameWindowClass::StyleStopsInput | GameWindowClass::StyleShowsCursor;

}  // namespace

// The delay is a reference to the pop-up's own member, so the countdown carries over from one
// frame to the next.
void UpdatePopUp(GameWindowClass& popUp, int32_t choice, float& closeDelay, float seconds) {
  // The qualified call skips virtual dispatch; a plain Update would land in the override that
  // called this function and recurse without end.
  popUp.GameWindowClass::Update(seconds);
  update_music();
  if (choice == -1) return;
  closeDelay -= seconds;
  if (closeDelay <= 0.0f && (choice == 0 || choice == 1) && TheScreenStack) TheScreenStack->Remove(&popUp);
}

// ---- SavePopupScreen ----

SavePopupScreen::SavePopupScreen() : GameWindowClass(false) { style = kPopUpStyle; }

// Leaves saveName and onConfirm as they are, because the opener sets them before the push.
void SavePopupScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  choice = -1;
  closeDelay = 1.0f;
  SetBitmap(0, "Common\\Savegame_Window_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{337, 319, 688, 449});
  SetGadget(kCancelButton, front_end::MakeButton(RECT{401, 412, 419, 431}, {1}, front_end::kSmallButton));
  TQ_UI::Button* confirm = front_end::MakeButton(RECT{572, 412, 590, 431}, {1}, front_end::kSmallButton);
  // Starts disabled; HandleInput enables it once the field holds text, which a name already in
  // saveName achieves on the first pass.
  confirm->Disable();
  SetGadget(kConfirmButton, confirm);
  front_end::TextFieldLook look;
  look.scale = 0.6f;
  look.maxLength = kMaxNameLength;
  look.allowed = kNameCharacters;
  TQ_UI::TextEdit* name = front_end::MakeTextField(RECT{369, 370, 652, 387}, saveName, look);
  SetGadget(kNameField, name);
  SetFocus(name);
  loaded = 1;
}

bool SavePopupScreen::HandleInput(float seconds) {
  // Once a choice is made further clicks are ignored, so onConfirm cannot run a second time while
  // the pop-up waits to be removed.
  if (choice != -1) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  auto* field = front_end::Control<TQ_UI::TextEdit>(*this, kNameField);
  if (front_end::Clicked(*this, kCancelButton)) {
    choice = 0;
    closeDelay = 0.0f;
  } else if (front_end::Clicked(*this, kConfirmButton)) {
    choice = 1;
    closeDelay = 0.0f;
    // The name must be stored before the callback, which reads it from saveName.
    if (field) saveName = field->GetText();
    if (onConfirm) onConfirm();
  }
  // An empty name cannot be confirmed.
  if (TQ_UI::Gadget* confirm = GetGadget(kConfirmButton); confirm && field) {
    const bool empty = field->GetText().IsEmpty();
    if (confirm->enabled && empty) confirm->Disable();
    if (!confirm->enabled && !empty) confirm->Enable();
  }
  return result;
}

void SavePopupScreen::Update(float seconds) { UpdatePopUp(*this, choice, closeDelay, seconds); }

// The callback is dropped even if nothing was loaded, so an opener has to set it again for each
// use.
void SavePopupScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
  onConfirm = nullptr;
}

// ---- EscapePopUpScreen ----

EscapePopUpScreen::EscapePopUpScreen() : GameWindowClass(false) { style = kPopUpStyle; }

void EscapePopUpScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  choice = -1;
  closeDelay = 1.0f;
  SetBitmap(0, "Common\\Esc_Menu_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{412, 284, 612, 384});
  SetGadget(0, front_end::MakeButton(RECT{458, 337, 476, 356}, {1}, front_end::kSmallButton));
  SetGadget(1, front_end::MakeButton(RECT{542, 337, 560, 356}, {1}, front_end::kSmallButton));
  loaded = 1;
}

bool EscapePopUpScreen::HandleInput(float seconds) {
  if (choice != -1) return true;
  GameWindowClass::HandleInput(seconds);
  // The control indices double as the values of choice: button 0 gives 0 and button 1 gives 1.
  for (int32_t button = 0; button < 2; ++button) {
    if (front_end::Clicked(*this, button)) {
      choice = button;
      closeDelay = 0.0f;
    }
  }
  return true;
}

bool EscapePopUpScreen::HandleText(float seconds) {
  if (choice != -1) return true;
  GameWindowClass::HandleText(seconds);
  const KeyboardState* keyboard = TheInput ? TheInput->GetKeyboardState() : nullptr;
  // Escape does the same as button 0. Without an input object or keyboard state, only the buttons
  // can close the pop-up.
  if (keyboard && keyboard->WasPressed(front_end::kKeyEscape)) {
    choice = 0;
    closeDelay = 0.0f;
  }
  return true;
}

void EscapePopUpScreen::Update(float seconds) { UpdatePopUp(*this, choice, closeDelay, seconds); }
