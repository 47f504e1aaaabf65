// Stand-in until the front-end screens are built (see the header).
#include "screens/FrontEndStandIns.h"

#include <string>

#include "core/UtilityLayer.h"
#include "interface/Button.h"
#include "interface/Font2.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "platform/win32/Debug.h"

// Runs the small pop-ups and the empty main menu as three shared screen objects, and sends
// message-box text to the debugger. The save pop-up is the one with a flow: Load builds its
// gadgets, HandleInput turns a click into choice and saveName, and the next Update with a choice
// takes the screen off the stack.
SavePopupScreen TheSavePopupScreen;
BriefingTextScreen TheBriefingTextScreen;
MainMenuScreen TheMainMenuScreen;

MessageBoxScreen::MessageBoxScreen() : GameWindowClass(false) {}

void MessageBoxScreen::Show(const String& text, int32_t, void (*)(), void (*)()) {
  OutputDebugStringA((std::string("MessageBoxScreen: ") + text.GetNarrow() + "\n").c_str());
}

bool MessageBoxScreen::IsOpen() { return false; }

SavePopupScreen::SavePopupScreen() : GameWindowClass(false) { style = StyleStopsInput | StyleShowsCursor; }

// Setting choice back to -1 reopens the pop-up for input; an answer left from the previous showing
// would make HandleInput ignore clicks and Update close it at once.
void SavePopupScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  loaded = 1;
  choice = -1;
  closeDelay = 1.0f;
  auto* cancel = new TQ_UI::Button();
  cancel->SetBounds(401, 412, 419, 431);
  SetGadget(0, cancel);
  auto* confirm = new TQ_UI::Button();
  confirm->SetBounds(572, 412, 590, 431);
  SetGadget(1, confirm);
  auto* field = new TQ_UI::TextEdit();
  field->SetRect(369, 370, 652, 387);
  field->SetFont(static_cast<TQ_Util::Font2*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontLarge)));
  field->SetFontScale(0.6f);
  field->SetTextColour(0, 0, 0, 255);
  field->SetMaxLength(19);
  field->SetAllowedChars(String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 "));
  field->SetText(saveName, true);
  SetGadget(2, field);
  SetFocus(field);
}

// The callback lasts for one showing, so a caller has to set onConfirm again before the next.
void SavePopupScreen::Unload() {
  GameWindowClass::Unload();
  onConfirm = nullptr;
}

// Gadget 0 cancels, 1 confirms and 2 holds the name. Confirming with an empty name does nothing.
// choice and saveName are written before onConfirm runs, so the callback can read both.
bool SavePopupScreen::HandleInput(float seconds) {
  if (choice >= 0) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  auto* field = static_cast<TQ_UI::TextEdit*>(GetGadget(2));
  if (GetGadget(0) && GetGadget(0)->clicked) {
    choice = 0;
    closeDelay = 0.0f;
  } else if (GetGadget(1) && GetGadget(1)->clicked && field && field->GetText().GetLength() > 0) {
    choice = 1;
    closeDelay = 0.0f;
    saveName = field->GetText();
    if (onConfirm) onConfirm();
  }
  return result;
}

void SavePopupScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  if (choice >= 0 && TheScreenStack) TheScreenStack->Remove(this);
}

BriefingTextScreen::BriefingTextScreen() : GameWindowClass(false) { style = StyleStopsInput | StyleShowsCursor; }

void BriefingTextScreen::Load() {
  GameWindowClass::Load();
  loaded = 1;
}

// Closes on its first update, provided there is a screen stack.
void BriefingTextScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  if (TheScreenStack) TheScreenStack->Remove(this);
}

MainMenuScreen::MainMenuScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

void MainMenuScreen::Load() {
  GameWindowClass::Load();
  loaded = 1;
}
