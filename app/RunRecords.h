#pragma once
// Records of a run for the end-to-end checks, each switched on by its own
// environment variable (read by main): the battle's state hash after every
// simulation step, and a picture of every screen the run comes to.
#include <string>

// Test hook: when not empty, every simulation step of a battle's deployment
// and fight appends "<step> <hash>" to this file: the session's battle turn
// (from 1 in each battle, the same step on both machines of a linked game;
// the turns of a pause, which do not step, are left out) and
// app::BattleStateHash() in 16 hex digits (TAVO_STATE_HASHES).
extern std::string App_StateHashPath;
// Test hook: when not empty, each screen that comes to the top is written
// once per run, after it has settled, as "<dir>/<nn>-<screen>.png"
// (TAVO_SCREEN_SHOTS), with the mouse moved off every control for the shot
// (ScreenShots.cpp). Beside it, "<dir>/controls/<nn>-<screen>.png" holds the
// same frame drawn without the controls of the windows that take the input,
// and "<dir>/controls/<nn>-<screen>.txt" lists those controls.
extern std::string App_ScreenShotDir;
// Test hook: when not empty, the OpenGL back end keeps a copy of every frame
// it presents, and at the start and at the end of each load and unload of
// the battle world the frame the window shows then (the last presented, not
// the one being drawn) is written as "<dir>/<nn>-<moment>.png"
// (TAVO_WINDOW_SHOTS): what the player looks at while the program is busy.
extern std::string App_WindowShotDir;

// After a simulation step of the battle: its hash, when recorded.
void RecordBattleStep();
// Once per loop step, after the step's update and before the frame is drawn:
// the file the frame is to be written to for a screen shot, or empty. It
// moves the mouse off the controls (holding the input script meanwhile) a
// few steps before a shot, and back after it.
std::string ScreenShotPathForThisFrame();
// Copies of the presented frames from now on, when window shots are taken
// (after the kit has opened).
void StartWindowShots();
// Writes what the window shows now, when window shots are taken: "<dir>/<nn>-
// <moment>.png", nn counting the shots of the run from 00.
void WriteWindowShot(const char* moment);
// Forgets the screens shot and puts a moved mouse back (tests that start the
// game again in one process).
void ResetScreenShots();
