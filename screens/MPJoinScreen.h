#pragma once
// The client lobby screen.
class MPJoinScreen {
 public:
  // Remembers the player name and the host address given on the command
  // line; the join screen then joins by itself.
  static void SetCommandLineJoin(const char* name, const char* address);
};
