#pragma once
// The developer console's commands: the table of named commands that switch
// display and test settings, handle replays and open the network link, and
// ExecuteConsoleCommand, which runs one command line. Lines come from the
// battle set-up's console lines (a data file), so every line is outside
// input: a word that names no command prints "Unknown: <word>", a number
// that does not read as one prints "Not a number: <word>", a file name that
// is not a bare name prints "Bad file name: <name>", and none of them
// changes anything.
//
// The settings that only the console switches live here. Settings and
// services of subsystems that are not built yet are reached through
// ConsoleHooks; while one is missing, its command prints
// "Not connected: <command>" and changes nothing.
#include <cstdint>
#include <functional>

struct ConsoleCommand {
  const char* name;
  // Gets the rest of the line after the command word's blank, or null when
  // nothing follows it.
  void (*handler)(const char* arguments);
};

// In table order, ended by a row without handler: help, fps, gring,
// save_scen, loadreplay, savereplay, runreplay, soundtest, opentcpip,
// closeconnection, createsession, skirt, lostest, gactive, gsize, fc, dv,
// dsp, gclip, wts, quit.
extern const ConsoleCommand ConsoleCommands[];

// Runs one line: the first word (leading blanks skipped, ended by a blank)
// names the command, compared case-sensitively. The line itself is not
// changed, so a stored line runs the same every time.
void ExecuteConsoleCommand(const char* line);

// The settings the console owns (0 at start).
extern int32_t ConsoleFpsShown;         // "fps": the frame-rate line is drawn
extern int32_t ConsoleLosTesting;       // "lostest": line-of-sight testing
extern uint8_t ConsoleShowPaths;        // "dsp": paths are shown
extern int32_t ConsolePathDisplayMode;  // "wts": 0 selected unit, 1 selected groups, 2 every path

// NOT YET CONNECTED: what the commands call in other subsystems. Each member
// stands for the one call or setting named beside it.
struct ConsoleHooks {
  std::function<bool()> groupRing;  // the option GroupRing (AI_Options)
  std::function<void(bool on)> setGroupRing;
  // scenario_file::save_scn(name): the custom-battle state file under
  // "game\save\custombattles\". Given a bare file name only.
  std::function<void(const char* name)> saveScenario;
  // TQ_Net::Replay::Load / Save (file): the session's replay list. Given a
  // bare file name only.
  std::function<bool(const char* file)> loadReplay;
  std::function<bool(const char* file)> saveReplay;
  // TQ_Net::Replay::CopyToQueue(the session's event queue of phase 3 or 4).
  std::function<bool(int32_t phase)> copyReplayToQueue;
  // The session's turn counter and clocks back to their start ("runreplay").
  std::function<void()> resetReplayClock;
  std::function<bool()> isSessionActive;  // dp_is_session_active
  std::function<bool()> startTransport;   // dp_startup(the session's connection record)
  std::function<void()> disconnect;       // TQ_Net::Session::Disconnect
  std::function<bool()> hostSession;      // TQ_Net::Session::Host
  // Settings owned by the battlefield world.
  uint8_t* weatherGlobeActive = nullptr;
  float* weatherGlobeScale = nullptr;
  float* grassClipDistanceSq = nullptr;
  int32_t* waterFrameCount = nullptr;
  int32_t* waterFrameDivider = nullptr;
  // App_QuitFlag: "quit" sets it, which ends the main loop.
  int32_t* quitFlag = nullptr;
};

void SetConsoleHooks(ConsoleHooks hooks);
