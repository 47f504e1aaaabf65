/*
 * Runs two pop-up windows that take one answer each and then leave the screen stack. In both, Load
 * builds the gadgets once, an input handler stores the answer in choice and sets closeDelay to 0,
 * and Update removes the window from TheScreenStack. While choice is -1, Update leaves the window
 * standing; ResetForShow restores that value so the same global object can be shown again. The
 * briefing also waits for the session to leave its pause, while the surrender window closes
 * without waiting for the session.
 */
#include "battleui/BattlePopUps.h"

#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGameScreen.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "interface/Audio.h"
#include "interface/Button.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"

InGameBriefingScreen TheInGameBriefingScreen;
SurrenderPopUpScreen TheSurrenderPopUpScreen;

namespace {

constexpr const char* kButtonImage = "Gizmos\\Editor_But_2.bmp";
constexpr const char* kPopUpClickSound = "ClickD.wav";

// Makes a new button on each call, which the callers hand straight to SetGadget. SetRect and
// SetBounds get the same four edges, so a changed rectangle has to reach both.
TQ_UI::Button* MakeButton(const RECT& rect) {
  auto* button = new TQ_UI::Button;
  button->SetImage(0, kButtonImage, 0);
  button->SetRect(rect);
  button->SetBounds(rect.left, rect.top, rect.right, rect.bottom);
  button->SetClickSound(kPopUpClickSound);
  button->fixedImage = 1;
  button->SetImageIndex(0);
  return button;
}

}  // namespace

// ---- The in-battle briefing ----

InGameBriefingScreen::InGameBriefingScreen() : GameWindowClass(true) { style = StyleStopsInput | StyleShowsCursor; }

void InGameBriefingScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  choice = -1;
  closeDelay = 1;
  SetBitmap(0, "Common\\Briefing_InGame_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{251, 259, 773, 509});

  auto* text = new TQ_UI::TextEdit;
  text->SetFont(battleui::BattleFont());
  text->SetFontScale(0.5f);
  text->SetTextColour(0, 0, 0, 255);
  text->SetRect(274, 283, 749, 464);
  // Without a players manager the briefing asked for is that of side 0.
  const int32_t side = ThePlayerManager ? ThePlayerManager->LocalSide() : 0;
  String briefing;
  // When the hook returns false, a fixed line takes the briefing's place. A side other than 0 or 1
  // gets neither text.
  if (!GetBattleScreenOptionHooks().briefingText(side, &briefing)) {
    text->SetText(String("Scenario not loaded."), false);
  } else if (side == 0 || side == 1) {
    text->SetText(briefing, false);
  }
  text->Disable();
  SetGadget(0, text);
  SetGadget(1, MakeButton(RECT{685, 477, 703, 496}));
  // In the battle the briefing starts black, until the start-of-battle fade.
  overlayAlpha = CurrentScreenId == kBattleScreenId ? 1.0f : 0.0f;
  loaded = 1;
}

void InGameBriefingScreen::ResetForShow() {
  GameWindowClass::ResetForShow();
  choice = -1;
  closeDelay = 1;
  // HandleInput disables this button once it is clicked, and Load does not rebuild a loaded
  // window, so without this call the next showing could not be closed.
  if (TQ_UI::Gadget* close = GetGadget(1)) close->Enable();
}

bool InGameBriefingScreen::HandleInput(float seconds) {
  if (IsFading()) return false;
  // Once the answer is in, input is swallowed unprocessed until Update removes the window, so a
  // second click cannot send a second unpause.
  if (choice != -1) return true;
  GameWindowClass::HandleInput(seconds);
  TQ_UI::Gadget* close = GetGadget(1);
  if (close && close->clicked) {
    choice = 1;
    closeDelay = 0;
    // This only asks the session to run on; Update holds the window until the session's paused
    // flag has cleared.
    if (Net_Session) Net_Session->SendUnpauseGame();
    close->Disable();
  }
  return true;
}

void InGameBriefingScreen::Update(float seconds) {
  // Read before the base Update runs, so the test below uses the value the frame began with.
  const bool first = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  if (choice == -1) return;
  // The delay counts whole seconds: once it is 0 it stays 0.
  if (!first && closeDelay > 0) closeDelay -= static_cast<int32_t>(seconds);
  // With no session nothing counts as paused, and an answered briefing can leave at once.
  const bool paused = Net_Session && Net_Session->paused;
  if (closeDelay <= 0 && choice == 1 && !paused && TheScreenStack) TheScreenStack->Remove(this);
}

void InGameBriefingScreen::Show() {
  // The window is a single global object, so a second push would put the same object on the stack
  // twice.
  if (battleui::IsShown(TheInGameBriefingScreen)) return;
  if (OrdersMenu::IsShown()) OrdersMenu::Close();
  if (TheOrderEntryController) TheOrderEntryController->ClearMode();
  if (TheScreenStack) TheScreenStack->Push(&TheInGameBriefingScreen);
}

void InGameBriefingScreen::StartBattleFade() { StartFade(false, 0.4f); }

// ---- The surrender pop-up ----

SurrenderPopUpScreen::SurrenderPopUpScreen() : GameWindowClass(false) { style = StyleStopsInput | StyleShowsCursor; }

void SurrenderPopUpScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  choice = -1;
  closeDelay = 1.0f;
  SetBitmap(0, "Common\\Surrender_Box_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{412, 284, 612, 384});
  SetGadget(0, MakeButton(RECT{446, 353, 464, 372}));
  SetGadget(1, MakeButton(RECT{558, 353, 576, 372}));
  loaded = 1;
}

void SurrenderPopUpScreen::ResetForShow() {
  GameWindowClass::ResetForShow();
  choice = -1;
  closeDelay = 1.0f;
}

bool SurrenderPopUpScreen::HandleInput(float seconds) {
  // Keeps a second click from queueing a second surrender while the window is still up.
  if (choice != -1) return true;
  GameWindowClass::HandleInput(seconds);
  const TQ_UI::Gadget* cancel = GetGadget(0);
  const TQ_UI::Gadget* surrender = GetGadget(1);
  // Cancel is tested first and wins if both buttons report a click in the same frame.
  if (cancel && cancel->clicked) {
    choice = 0;
    closeDelay = 0.0f;
  } else if (surrender && surrender->clicked) {
    choice = 1;
    closeDelay = 0.0f;
    // Only a battle can be given up.
    if (battleui::IsShown(TheInGameScreen) && Net_Session) {
      // The event names the giving-up side by player slot, 1 on a network client and 0 otherwise,
      // together with the session's current phase and due turn.
      Net_Session->Enqueue(new TQ_Net::EventSurrender(Net_Session->phase, Net_Session->dueTurn, battleui::LocalSlot()));
    }
  }
  return true;
}

bool SurrenderPopUpScreen::HandleText(float seconds) {
  if (choice != -1) return true;
  GameWindowClass::HandleText(seconds);
  // Esc gives the same answer as the cancel button. Returning true keeps the key from the windows
  // below.
  if (battleui::KeyPressed(battleui::kKeyEsc)) {
    choice = 0;
    closeDelay = 0.0f;
    return true;
  }
  return false;
}

void SurrenderPopUpScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  if (choice == -1) return;
  // An answer has already set the delay to 0, so a frame of 0.02 seconds makes it -0.02 and the
  // window goes in this Update.
  closeDelay -= seconds;
  if (closeDelay <= 0.0f && TheScreenStack) TheScreenStack->Remove(this);
}
