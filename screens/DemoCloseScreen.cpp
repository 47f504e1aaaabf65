/*
 * Shows a full-screen picture and ends the program on request. HandleInput and HandleText pass
 * held buttons and keys to CloseWhen, which starts the fade once the locked time is over; Update
 * then counts quitDelay down and sets App_QuitFlag.
 */
#include "screens/DemoCloseScreen.h"

#include "core/AppWindow.h"
#include "screens/ScreenControls.h"

DemoCloseScreen TheDemoCloseScreen;

DemoCloseScreen::DemoCloseScreen() : GameWindowClass(false) { style = StyleModal; }

void DemoCloseScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  SetBitmap(0, "Logos\\Closing0.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  closing = 0;
  shownTime = 0.0f;
  quitDelay = 0.0f;
  StartFade(false, 0.4f);
  loaded = 1;
}

void DemoCloseScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  shownTime += seconds;
  if (!closing) return;
  quitDelay -= seconds;
  if (quitDelay <= 0.0f) App_QuitFlag = 1;
}

bool DemoCloseScreen::CloseWhen(bool held) {
  // The test of closing keeps a button that stays down from restarting the delay on each frame.
  if (closing || shownTime < kLockedSeconds || !held) return false;
  closing = 1;
  // Slightly longer than the 0.18 second fade, so the picture has time to go dark first.
  quitDelay = 0.2f;
  StartFade(true, 0.18f);
  return true;
}

bool DemoCloseScreen::HandleInput(float seconds) {
  const bool result = GameWindowClass::HandleInput(seconds);
  const bool held = front_end::MouseButtonHeld(0) || front_end::MouseButtonHeld(1) || front_end::MouseButtonHeld(2);
  return CloseWhen(held) || result;
}

bool DemoCloseScreen::HandleText(float seconds) {
  const bool result = GameWindowClass::HandleText(seconds);
  return CloseWhen(front_end::SkipKeyHeld()) || result;
}

void DemoCloseScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}

void DemoCloseScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
}
