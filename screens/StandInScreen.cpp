/*
 * Shows a black page, logs the screen's name and, on its first update on the stack, replaces the
 * whole stack with the main menu. The name is kept as a pointer, so it must be non-null and
 * outlive the screen.
 */
#include "screens/StandInScreen.h"

#include <string>

#include "interface/InterfaceControllerClass.h"
#include "platform/win32/Debug.h"
#include "screens/MainMenuScreen.h"
#include "screens/ScreenControls.h"

StandInScreen::StandInScreen(const char* screenName) : GameWindowClass(false), name(screenName) {
  style = StyleModal | StyleShowsCursor;
}

void StandInScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  SetBitmap(0, front_end::kBlackPicture, 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  OutputDebugStringA((std::string("The ") + name + " is not built yet: back to the main menu.\n").c_str());
  loaded = 1;
}

void StandInScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  // Off the stack, PopAll would remove other screens.
  if (!TheScreenStack || !onStack) return;
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheMainMenuScreen);
}
