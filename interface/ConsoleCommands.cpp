/*
 * Turns one line of console text into a call of a handler and holds the settings that some
 * handlers switch. ExecuteConsoleCommand takes the first word, looks it up in ConsoleCommands and
 * passes the rest of the line, or null, to the matching handler. The handler reads that text with
 * the small argument functions, then changes a setting here or goes through one of five hook sets,
 * which the setters at the end fill. Until its setter has run, a set holds null members, so each
 * handler tests the members it needs before it uses them. Replies go to the window through
 * ConsolePrintf.
 */
#include "interface/ConsoleCommands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/AppWindow.h"
#include "interface/Console.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/SoundPlayer.h"

int32_t ConsoleFpsShown = 0;
int32_t ConsoleLosTesting = 0;
uint8_t ConsoleShowPaths = 0;
int32_t ConsolePathDisplayMode = 0;

namespace {

ConsoleOptionHooks g_options;
ConsoleBattleFileHooks g_battleFiles;
ConsoleReplayHooks g_replays;
ConsoleNetworkHooks g_network;
ConsoleWorldSettingHooks g_worldSettings;

constexpr int32_t kDeploymentPhase = 3;
constexpr int32_t kBattlePhase = 4;
constexpr int32_t kFirstPositionalChannel = 1;
constexpr int32_t kLastPositionalChannel = 23;
// The longest file name a command takes.
constexpr size_t kMaxFileName = 63;

// ---- Arguments ----

// Exactly "on" (case-sensitive) is on; anything else, "off" included, is off.
bool IsOn(const char* arguments) { return arguments && std::strcmp(arguments, "on") == 0; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The first word of the arguments (leading blanks skipped); empty when none.
std::string FirstWord(const char* arguments) {
  if (!arguments) return std::string();
  const char* start = arguments;
  while (*start && IsBlank(*start)) ++start;
  const char* end = start;
  while (*end && !IsBlank(*end)) ++end;
  return std::string(start, end);
}

// Numbers are read as the scan formats "%d" and "%f" read them: leading
// blanks skipped, then as much of the text as makes a number ("3x" reads 3,
// "1.5" reads 1 as an integer). When nothing can be read the value keeps
// what it held - the command's starting value - and the command goes on with
// it. Integers beyond the int32 range read as its nearest end.
void ScanInt(const char* arguments, int32_t* value) {
  if (!arguments) return;
  char* end = nullptr;
  // strtoll gives 64 bits even where long has 32 and stops at its own ends on overflow, so the
  // clamp keeps the sign: "99999999999" becomes 2147483647. The end pointer, not the value, tells
  // "abc" from "0".
  const long long v = std::strtoll(arguments, &end, 10);
  if (end == arguments) return;
  *value = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

void ScanFloat(const char* arguments, float* value) {
  if (!arguments) return;
  char* end = nullptr;
  // strtof also takes "nan" and "inf". Callers accept a value only when both range comparisons
  // hold, which a NaN fails, so it lands in their else branch.
  const float v = std::strtof(arguments, &end);
  if (end != arguments) *value = v;
}

// A file name without folder, drive or parent ("..") parts: the command's
// own folder is the only place it can name.
bool ReadFileName(const char* arguments, std::string* name) {
  *name = FirstWord(arguments);
  // No message here: the callers test for an empty name first and answer it differently. save_scen
  // stays silent, the replay commands print their failure text.
  if (name->empty()) return false;
  bool bare = name->size() <= kMaxFileName && *name != "." && *name != "..";
  // Characters are taken as unsigned so that bytes from 128 up pass; as negative chars they would
  // fail c >= 32.
  for (unsigned char c : *name) bare = bare && c >= 32 && c != 127 && c != '\\' && c != '/' && c != ':';
  if (!bare) ConsolePrintf("Bad file name: <%.*s>\n", static_cast<int>(kMaxFileName), name->c_str());
  return bare;
}

void NotConnected(const char* command) { ConsolePrintf("Not connected: <%s>\n", command); }

bool OnBattleScreen() { return CurrentScreenId == kBattleScreenId; }

const char* OnOff(bool on) { return on ? "on" : "off"; }

// ---- Commands ----

void Help(const char*) {
  size_t longest = 0;
  for (const ConsoleCommand* c = ConsoleCommands; c->handler; ++c) longest = std::max(longest, std::strlen(c->name));
  // Rounds up to the next multiple of 4 above the longest name, so at least one blank follows each
  // name: closeconnection has 15 letters, and (15 + 4) / 4 * 4 gives 16.
  const int32_t width = static_cast<int32_t>((longest + 4) / 4 * 4);
  const int32_t columns = TheConsole ? TheConsole->GetColumns() : Console::kColumns;
  int32_t used = 0;
  for (const ConsoleCommand* c = ConsoleCommands; c->handler; ++c) {
    ConsolePrintf("%-*s", width, c->name);
    used += width;
    // Ends the row before another column could reach the window's last two cells. With 80 columns
    // and a width of 16, four names use 64, and 64 + 16 is not below 78, so a full row holds four.
    if (used + width >= columns - 2) {
      ConsolePrintf("\n");
      used = 0;
    }
  }
  ConsolePrintf("\n");
}

void Fps(const char* arguments) {
  if (!arguments) {
    ConsolePrintf("fps: %s\n", OnOff(ConsoleFpsShown));
    return;
  }
  ConsoleFpsShown = IsOn(arguments);
}

void GroupRing(const char* arguments) {
  if (!g_options.groupRing || !g_options.setGroupRing) return NotConnected("gring");
  if (!arguments) {
    ConsolePrintf("GroupRing: %s\n", g_options.groupRing() ? "On" : "OFF");
    return;
  }
  g_options.setGroupRing(IsOn(arguments));
}

void SaveScenario(const char* arguments) {
  if (FirstWord(arguments).empty()) return;
  std::string name;
  if (!ReadFileName(arguments, &name)) return;
  if (!g_battleFiles.saveScenario) return NotConnected("save_scen");
  g_battleFiles.saveScenario(name.c_str());
}

void LoadReplay(const char* arguments) {
  // The order of the tests decides the reply: off the battle screen nothing is printed, then comes
  // a null hook, then a missing name, then a bad one. SaveReplay keeps the same order.
  if (!OnBattleScreen()) return;
  if (!g_replays.loadReplay) return NotConnected("loadreplay");
  std::string file;
  if (FirstWord(arguments).empty()) {
    ConsolePrintf("Failed to load replay.\n");
    return;
  }
  if (!ReadFileName(arguments, &file)) return;
  ConsolePrintf(g_replays.loadReplay(file.c_str()) ? "Replay loaded.\n" : "Failed to load replay.\n");
}

void SaveReplay(const char* arguments) {
  if (!OnBattleScreen()) return;
  if (!g_replays.saveReplay) return NotConnected("savereplay");
  std::string file;
  if (FirstWord(arguments).empty()) {
    ConsolePrintf("Failed to save replay.\n");
    return;
  }
  if (!ReadFileName(arguments, &file)) return;
  ConsolePrintf(g_replays.saveReplay(file.c_str()) ? "Replay saved.\n" : "Failed to save replay.\n");
}

void RunReplay(const char*) {
  if (!OnBattleScreen()) return;
  if (!g_replays.copyReplayToQueue || !g_replays.resetReplayClock) return NotConnected("runreplay");
  // The deployment orders go first and their result is not looked at; the battle orders alone
  // decide the reply. The clock is reset only after those were copied, so a failed run does not
  // touch it.
  g_replays.copyReplayToQueue(kDeploymentPhase);
  if (g_replays.copyReplayToQueue(kBattlePhase)) {
    g_replays.resetReplayClock();
    ConsolePrintf("Replay running.\n");
  } else {
    ConsolePrintf("Failed to run replay.\n");
  }
}

void SoundTest(const char* arguments) {
  if (!OnBattleScreen() || !arguments) return;
  // -1 lies outside the accepted range, so "soundtest x" is refused instead of being taken for 0.
  // 0 is accepted and stops nothing.
  int32_t value = -1;
  ScanInt(arguments, &value);
  if (value < 0 || value > 1) {
    ConsolePrintf("arg needs to be 0 to 1\n");
    return;
  }
  if (value == 1 && TheSoundPlayer) {
    for (int32_t channel = kFirstPositionalChannel; channel <= kLastPositionalChannel; ++channel) {
      TheSoundPlayer->StopSound(channel);
    }
  }
}

// The number it may carry is not used.
void OpenTcpIp(const char*) {
  if (!g_network.isSessionActive || !g_network.startTransport) return NotConnected("opentcpip");
  // startTransport is not called over an active session; closeconnection has to end that one
  // first.
  if (g_network.isSessionActive()) {
    ConsolePrintf("A connection was already open. Try closeconnection.\n");
    return;
  }
  ConsolePrintf(g_network.startTransport() ? "TCPIP connection open.\n" : "Failed to open TCPIP connection.\n");
}

void CloseConnection(const char*) {
  if (!g_network.isSessionActive || !g_network.disconnect) return NotConnected("closeconnection");
  if (!g_network.isSessionActive()) {
    ConsolePrintf("There was no open connection.\n");
    return;
  }
  g_network.disconnect();
  ConsolePrintf("Connection closed.\n");
}

void CreateSession(const char*) {
  if (!g_network.isSessionActive || !g_network.hostSession) return NotConnected("createsession");
  if (!g_network.isSessionActive()) {
    ConsolePrintf("There is no open connection. Try opentcpip or openipx.\n");
    return;
  }
  ConsolePrintf(g_network.hostSession() ? "Session created.\n" : "Failed to create session.\n");
}

// The terrain skirt display object it would switch is made by nothing, so
// there is nothing to switch.
void Skirt(const char*) {}

void LosTest(const char* arguments) {
  if (!arguments) {
    ConsolePrintf("Line of sight testing is fps: %s\n", OnOff(ConsoleLosTesting));
    return;
  }
  ConsoleLosTesting = IsOn(arguments);
}

void GlobeActive(const char* arguments) {
  if (!g_worldSettings.weatherGlobeActive) return NotConnected("gactive");
  if (!arguments) {
    ConsolePrintf("WeatherGlobe: %s\n", OnOff(*g_worldSettings.weatherGlobeActive));
    return;
  }
  *g_worldSettings.weatherGlobeActive = IsOn(arguments);
}

void GlobeSize(const char* arguments) {
  if (!g_worldSettings.weatherGlobeScale) return NotConnected("gsize");
  if (!arguments) {
    ConsolePrintf("Globe Scale = %f \n", static_cast<double>(*g_worldSettings.weatherGlobeScale));
    return;
  }
  // Used when the argument holds no number: "gsize abc" sets 0.5, which is in range. A number out
  // of range, such as 60, leaves the scale as it was.
  float value = 0.5f;
  ScanFloat(arguments, &value);
  if (value >= 0.01f && value <= 50.0f) {
    *g_worldSettings.weatherGlobeScale = value;
    ConsolePrintf("Globe Scale = %f \n", static_cast<double>(value));
  } else {
    ConsolePrintf("Value entered not in 0.01 to 50.00 range\n");
  }
}

void FrameCount(const char* arguments) {
  if (!g_worldSettings.waterFrameCount) return NotConnected("fc");
  if (!arguments) {
    ConsolePrintf("FRAME_NUMBER = %d \n", *g_worldSettings.waterFrameCount);
    return;
  }
  // 0 is out of range, so "fc abc" ends like "fc 101": the count is set to 11 rather than kept.
  // FrameDivide works the same way with 1 as its replacement.
  int32_t value = 0;
  ScanInt(arguments, &value);
  if (value >= 1 && value <= 100) {
    *g_worldSettings.waterFrameCount = value;
  } else {
    *g_worldSettings.waterFrameCount = 11;
    ConsolePrintf("Number has to be between 1 and 100 \n");
  }
}

void FrameDivide(const char* arguments) {
  if (!g_worldSettings.waterFrameDivider) return NotConnected("dv");
  if (!arguments) {
    ConsolePrintf("FRAME_DIVIDE = %d \n", *g_worldSettings.waterFrameDivider);
    return;
  }
  int32_t value = 0;
  ScanInt(arguments, &value);
  if (value >= 1 && value <= 12) {
    *g_worldSettings.waterFrameDivider = value;
  } else {
    *g_worldSettings.waterFrameDivider = 1;
    ConsolePrintf("Number has to be between 1 and 12 \n");
  }
}

void ShowPaths(const char* arguments) {
  if (!arguments) {
    ConsolePrintf("ShowPaht  %s\n", OnOff(ConsoleShowPaths));
    return;
  }
  ConsoleShowPaths = IsOn(arguments);
}

void GrassClip(const char* arguments) {
  if (!g_worldSettings.grassClipDistanceSq) return NotConnected("gclip");
  if (!arguments) {
    // The setting holds the square of the distance: "gclip 20" stores 400 and "gclip 150" stores
    // 22500, and the root turns it back for the report.
    ConsolePrintf("Grass being cliped at %f  meters\n",
                  std::sqrt(static_cast<double>(*g_worldSettings.grassClipDistanceSq)));
    return;
  }
  // 1 is below the smallest accepted distance, so text without a number is refused and the setting
  // kept.
  float value = 1.0f;
  ScanFloat(arguments, &value);
  if (value >= 20.0f && value <= 150.0f) {
    *g_worldSettings.grassClipDistanceSq = value * value;
  } else {
    ConsolePrintf("Value entered not in 20.00 to 150.00 range\n");
  }
}

void WhichPaths(const char* arguments) {
  if (arguments) {
    // An argument that reads as no number keeps the mode as it is.
    int32_t value = ConsolePathDisplayMode;
    ScanInt(arguments, &value);
    if (value > 2 || value < 0) {
      ConsolePrintf("Value entered has to be a 0 , 1 , 2\n");
      return;
    }
    ConsolePathDisplayMode = value;
  }
  // Reached with and without an argument: a bare "wts" reports the mode, an accepted number
  // confirms the new one. The default case serves mode 2.
  switch (ConsolePathDisplayMode) {
    case 0:
      ConsolePrintf("Selected unit path will be showen \n");
      break;
    case 1:
      ConsolePrintf("Selected group paths will be showen \n");
      break;
    default:
      ConsolePrintf("Every path will be showen \n");
      break;
  }
}

void Quit(const char*) { App_QuitFlag = 1; }

}  // namespace

// The null handler in the last row ends the loops in Help and ExecuteConsoleCommand, so a new
// command goes above it. Help prints in this order, and of two rows with one name the first would
// run.
const ConsoleCommand ConsoleCommands[] = {
    {"help", Help},
    {"fps", Fps},
    {"gring", GroupRing},
    {"save_scen", SaveScenario},
    {"loadreplay", LoadReplay},
    {"savereplay", SaveReplay},
    {"runreplay", RunReplay},
    {"soundtest", SoundTest},
    {"opentcpip", OpenTcpIp},
    {"closeconnection", CloseConnection},
    {"createsession", CreateSession},
    {"skirt", Skirt},
    {"lostest", LosTest},
    {"gactive", GlobeActive},
    {"gsize", GlobeSize},
    {"fc", FrameCount},
    {"dv", FrameDivide},
    {"dsp", ShowPaths},
    {"gclip", GrassClip},
    {"wts", WhichPaths},
    {"quit", Quit},
    {"", nullptr},
};

void ExecuteConsoleCommand(const char* line) {
  if (!line) return;
  // A copy is split, so that the caller's line runs the same next time.
  const std::string text(line);
  // Only the space character separates the command word; a tab would become part of it. A line
  // that is empty or all spaces ends without a message.
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return;
  const size_t end = text.find(' ', start);
  const std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::string rest;
  const char* arguments = nullptr;
  // A single space with nothing after it counts as no argument, so "fps " reports the setting just
  // as "fps" does. Only that one space is removed; further blanks reach the handler.
  if (end != std::string::npos && end + 1 < text.size()) {
    rest = text.substr(end + 1);
    // Points into rest, which ends with this function, so a handler must copy whatever it wants to
    // keep.
    arguments = rest.c_str();
  }
  for (const ConsoleCommand* command = ConsoleCommands; command->handler; ++command) {
    if (word == command->name) {
      command->handler(arguments);
      return;
    }
  }
  ConsolePrintf("Unknown: <%s>\n", word.c_str());
}

// Each setter replaces its whole set, so a member left null in a later call disconnects its
// commands again. The pointers in the world settings are followed when a command runs and must
// stay valid for as long as they are set.
void SetConsoleOptionHooks(const ConsoleOptionHooks& hooks) { g_options = hooks; }
void SetConsoleBattleFileHooks(const ConsoleBattleFileHooks& hooks) { g_battleFiles = hooks; }
void SetConsoleReplayHooks(const ConsoleReplayHooks& hooks) { g_replays = hooks; }
void SetConsoleNetworkHooks(const ConsoleNetworkHooks& hooks) { g_network = hooks; }
void SetConsoleWorldSettingHooks(const ConsoleWorldSettingHooks& hooks) { g_worldSettings = hooks; }
