#pragma once
// The command line's say in which screen follows the intro videos: "host"
// anywhere in the arguments (case-sensitive; never in the program's path)
// opens the host lobby, else "client" the join screen, else the main menu.
// The player name is the text after the arguments' last '-'; for "client" the
// host address is the text after the '-' before it. The line is outside
// input: both texts are cut to their buffers.
#include <cstdint>
#include <string>

#include "app/AppGlobals.h"

// Buffer sizes, terminating 0 included.
inline constexpr int32_t kCommandLineNameSize = 32;
inline constexpr int32_t kCommandLineAddressSize = 16;

// The host lobby's own address.
inline constexpr const char* kCommandLineHostAddress = "127.0.0.1";

struct CommandLineChoice {
  InitialScreen screen = InitialScreen::kMainMenu;
  char name[kCommandLineNameSize] = {};        // empty when the line has no '-'
  char address[kCommandLineAddressSize] = {};  // the host's (client) or our own (host)
  // Client mode found a host address to join; without one the set-up
  // screen follows the intro, where the player types it.
  bool hasAddress = false;
};

// The command line as the system writes it from the program's path
// (argument 0) and its arguments, joined by blanks: a path that holds a blank
// or a tab is written in double quotes, so that the line's reading can tell
// it from the arguments (a quote in the path, which the system's paths never
// hold, is left out).
std::string WriteCommandLine(int argc, const char* const* argv);

// Reads the 8-bit command line (null: empty), written as WriteCommandLine
// writes it: the program's path (skipped up to its closing quote, or else up
// to its first blank or tab), then the arguments, which alone are read.
// Works on its own copy.
CommandLineChoice ReadCommandLine(const char* line);

// Start-up's step: reads App_CommandLine, sets App_InitialScreen and hands
// the name and address to the lobby screens. Returns the choice.
CommandLineChoice ParseCommandLine();
