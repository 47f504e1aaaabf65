#pragma once
// The game system's log ("GSDebug.txt"): the warnings of the scenario
// loaders. It opens no file; each line goes to the debugger output, so a
// battle file that fails to load says why.
#include "core/String.h"

class GameSystemLogC {
 public:
  explicit GameSystemLogC(const char* name) : name_(name) {}
  const String& GetName() const { return name_; }
  // Writes the line to the debugger output.
  void Write(const String& line) const;

 private:
  String name_;
};

// The one log.
const GameSystemLogC& GameSystemLog();
