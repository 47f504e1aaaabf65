#pragma once
// What the front-end screens ask of the program above them: the screen the
// intro hands over to, as the command line chose it at start-up. The
// program fills this hook set at start-up; the stand-in answers the main
// menu.
class GameWindowClass;

struct FrontEndHooks {
  // The screen pushed when the intro sequence is over.
  GameWindowClass* (*initialScreen)() = nullptr;
};

void SetFrontEndHooks(const FrontEndHooks& hooks);
const FrontEndHooks& GetFrontEndHooks();
// The screen the intro hands over to: the hook's answer, else the main menu.
GameWindowClass* InitialScreenAfterIntro();
