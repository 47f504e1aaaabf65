#pragma once
// The program's entry and the two functions that build and tear down
// everything that lives for the whole run. GameInit creates, in one fixed
// order, the window, the rendering kit with its main camera and start-up
// world, the input objects, the environment, the screen stack, the utility
// layer, the network session, the tree settings, the game database and the
// audio; GameShutdown releases them in the order the game needs. Both run on
// the game's thread (main starts it and waits for it) with nothing else
// running. Each step's name goes to the step log as it runs.
#include <cstdint>
#include <vector>

#include "platform/win32/Types.h"

// Keeps the instance, runs GameInit; on failure shows "Error in
// initialization!" and returns 0 (nothing is shut down then); otherwise runs
// the message loop, then GameShutdown, and returns the loop's result.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine, int showCommand);
// 1 on success, 0 on failure.
int GameInit();
// Always true.
bool GameShutdown();

// The names of GameInit's and GameShutdown's steps, in the order they run.
std::vector<const char*> GameInitStepNames();
std::vector<const char*> GameShutdownStepNames();

// Moves the mouse cursor to a point of the main window's client area (the
// coordinates are truncated).
void SetCursorClientPos(const float* position);
