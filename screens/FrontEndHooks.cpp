/*
 * Stores the front-end hooks and picks the first screen after the intro: the hook's choice, or the
 * main menu if there is none.
 */
#include "screens/FrontEndHooks.h"

#include "screens/MainMenuScreen.h"

namespace {

FrontEndHooks g_hooks;

}  // namespace

void SetFrontEndHooks(const FrontEndHooks& hooks) { g_hooks = hooks; }

const FrontEndHooks& GetFrontEndHooks() { return g_hooks; }

GameWindowClass* InitialScreenAfterIntro() {
  GameWindowClass* screen = g_hooks.initialScreen ? g_hooks.initialScreen() : nullptr;
  return screen ? screen : &TheMainMenuScreen;
}
