/*
 * Sends each line to the debugger with a newline added, through one log made on first use.
 */
#include "gamesystem/GameSystemLog.h"

#include <string>

#include "platform/win32/Debug.h"

void GameSystemLogC::Write(const String& line) const {
  OutputDebugStringA((std::string(line.GetNarrow()) + "\n").c_str());
}

const GameSystemLogC& GameSystemLog() {
  static const GameSystemLogC log("GSDebug.txt");
  return log;
}
