/*
 * Runs the main menu from its fade-in to the hand-over to the next screen. HandleInput turns a
 * click into choice, the index of the clicked button, and starts the fade-out. Update then counts
 * switchDelay down, and ScreenOfChoice translates the index into the screen that takes this one's
 * place on the stack. While choice is -1 the countdown stands still, so the menu waits as long as
 * the player likes.
 */
#include "screens/MainMenuScreen.h"

#include "interface/Audio.h"
#include "interface/InterfaceControllerClass.h"
#include "screens/BasicTrainingScreen.h"
#include "screens/DemoCloseScreen.h"
#include "screens/EditorScreen.h"
#include "screens/GameScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/ScreenControls.h"

MainMenuScreen TheMainMenuScreen;

namespace {

struct MenuButton {
  const char* picture;
  RECT rect;
};

// The order must follow the k...Button constants: the index here is also the gadget number and the
// value of choice.
constexpr MenuButton kButtons[MainMenuScreen::kButtonCount] = {
    {"Gizmos\\Green_Button.bmp", {201, 666, 290, 704}}, {"Gizmos\\Blue_Button.bmp", {332, 666, 421, 704}},
    {"Gizmos\\Grey_Button.bmp", {465, 666, 554, 704}},  {"Gizmos\\Yellow_Button.bmp", {599, 666, 688, 704}},
    {"Gizmos\\Red_Button.bmp", {733, 666, 822, 704}},   {"Gizmos\\Training_Button.bmp", {67, 666, 156, 704}},
};

// Null comes back only for a number that is no button. Update passes the result straight to Push,
// so a new button needs its case here too.
GameWindowClass* ScreenOfChoice(int32_t choice) {
  switch (choice) {
    case MainMenuScreen::kScenarioButton:
      return &TheGameScreen;
    case MainMenuScreen::kMultiplayerButton:
      return &TheMultiplayerScreen;
    case MainMenuScreen::kEditorButton:
      return &TheEditorScreen;
    case MainMenuScreen::kOptionsButton:
      return &TheOptionsScreen;
    case MainMenuScreen::kExitButton:
      return &TheDemoCloseScreen;
    case MainMenuScreen::kTrainingButton:
      return &TheBasicTrainingScreen;
    default:
      return nullptr;
  }
}

}  // namespace

MainMenuScreen::MainMenuScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

void MainMenuScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  front_end::KeepMenuMusic();
  switchDelay = 1.0f;
  choice = -1;
  SetBitmap(0, "MainMenu/Main_Screen_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  for (int32_t i = 0; i < kButtonCount; ++i) {
    // Only the hover and pressed pictures: a button shows while the mouse
    // is on it.
    SetGadget(i, front_end::MakeButton(kButtons[i].rect, {1, 2}, kButtons[i].picture, 0, front_end::kHoverSound));
  }
  StartFade(false, 0.4f);
  loaded = 1;
}

bool MainMenuScreen::HandleInput(float seconds) {
  // Once a button is chosen, further input is refused, so a second click can neither change the
  // choice nor restart the fade.
  if (IsFading() || choice != -1) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  for (int32_t i = 0; i < kButtonCount; ++i) {
    if (!front_end::Clicked(*this, i)) continue;
    choice = i;
    // Slightly longer than the 0.4 second fade, so the fade can finish before the screens change.
    switchDelay = 0.45f;
    StartFade(true, 0.4f);
  }
  return result;
}

void MainMenuScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  if (choice == -1) return;
  switchDelay -= seconds;
  if (switchDelay > 0.0f || !TheScreenStack) return;
  // The target is looked up before this screen leaves the stack.
  GameWindowClass* next = ScreenOfChoice(choice);
  TheScreenStack->Remove(this);
  TheScreenStack->Push(next);
}

void MainMenuScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}

void MainMenuScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
}
