#pragma once
// The developer console's commands: the table of named commands that switch
// display and test settings, handle replays and open the network link, and
// ExecuteConsoleCommand, which runs one command line. Lines come from the
// battle set-up's console lines (a data file), so every line is outside
// input: a word that names no command prints "Unknown: <word>" and a file
// name that is not a bare name prints "Bad file name: <name>", and neither
// changes anything. Numbers read as the scan formats "%d" and "%f" read them
// ("3x" is 3); an argument that holds no number leaves the command its
// starting value, which the battles' default console lines rely on.
//
// The settings that only the console switches live here; "quit" sets
// App_QuitFlag, which ends the main loop. Settings and services of the
// folders above are reached through the hook sets below.
#include <cstdint>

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

// What the commands call in the folders above the interface, one small hook
// set per need, each with its own setter; the program (app/) fills them at
// start-up from what exists. A member left null means its owner is missing:
// its command prints "Not connected: <command>" and changes nothing.

// The options object (AI_Options).
struct ConsoleOptionHooks {
  bool (*groupRing)() = nullptr;  // the option GroupRing
  void (*setGroupRing)(bool on) = nullptr;
};
void SetConsoleOptionHooks(const ConsoleOptionHooks& hooks);

// The battle's files.
struct ConsoleBattleFileHooks {
  // scenario_file::save_scn(name): the custom-battle state file under
  // "game\save\custombattles\". Given a bare file name only.
  void (*saveScenario)(const char* name) = nullptr;
};
void SetConsoleBattleFileHooks(const ConsoleBattleFileHooks& hooks);

// The session's replay list.
struct ConsoleReplayHooks {
  // TQ_Net::Replay::Load / Save (file). Given a bare file name only.
  bool (*loadReplay)(const char* file) = nullptr;
  bool (*saveReplay)(const char* file) = nullptr;
  // TQ_Net::Replay::CopyToQueue(the session's event queue of phase 3 or 4,
  // the orders of that phase).
  bool (*copyReplayToQueue)(int32_t phase) = nullptr;
  // The session's turn counter and clocks back to their start ("runreplay").
  void (*resetReplayClock)() = nullptr;
};
void SetConsoleReplayHooks(const ConsoleReplayHooks& hooks);

// The network link.
struct ConsoleNetworkHooks {
  bool (*isSessionActive)() = nullptr;  // dp_is_session_active
  bool (*startTransport)() = nullptr;   // dp_startup(the session's connection record)
  void (*disconnect)() = nullptr;       // TQ_Net::Session::Disconnect
  bool (*hostSession)() = nullptr;      // TQ_Net::Session::Host
};
void SetConsoleNetworkHooks(const ConsoleNetworkHooks& hooks);

// Settings owned by the battlefield world.
struct ConsoleWorldSettingHooks {
  bool* weatherGlobeActive = nullptr;
  float* weatherGlobeScale = nullptr;
  float* grassClipDistanceSq = nullptr;
  int32_t* waterFrameCount = nullptr;
  int32_t* waterFrameDivider = nullptr;
};
void SetConsoleWorldSettingHooks(const ConsoleWorldSettingHooks& hooks);
