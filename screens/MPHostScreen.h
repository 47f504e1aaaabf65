#pragma once
// The host lobby screen.
class MPHostScreen {
 public:
  // Remembers the player name and address given on the command line; the
  // host lobby then creates the session by itself.
  static void SetCommandLineHost(const char* name, const char* address);
  // Marks the joined player ready again, so that the host lobby allows its
  // Next again (the host back from the scenario selection).
  static void SetClientReady();
};
