#include "app/CommandLine.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"

namespace {

// Copies `text` into `out`, cut to the buffer, always terminated.
template <size_t N>
void CopyCut(char (&out)[N], std::string_view text) {
  const size_t n = std::min(text.size(), N - 1);
  std::copy_n(text.data(), n, out);
  out[n] = '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The arguments of a line written as the system writes it: the program's
// path is skipped, up to its closing quote when it starts with one, else up
// to the first blank or tab, and so are the blanks after it.
std::string_view CommandLineArguments(std::string_view line) {
  size_t at = 0;
  if (!line.empty() && line[0] == '"') {
    const size_t close = line.find('"', 1);
    at = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (at < line.size() && !IsBlank(line[at])) ++at;
  }
  while (at < line.size() && IsBlank(line[at])) ++at;
  return line.substr(at);
}

}  // namespace

std::string WriteCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv && argv[i] ? argv[i] : "";
    if (i > 0) {
      line += ' ';
      line += argument;
      continue;
    }
    std::string path;
    for (const char c : argument) {
      if (c != '"') path += c;
    }
    const bool quoted = path.find_first_of(" \t") != std::string::npos;
    if (quoted) line += '"';
    line += path;
    if (quoted) line += '"';
  }
  return line;
}

CommandLineChoice ReadCommandLine(const char* line) {
  CommandLineChoice choice;
  // Only the arguments choose: a folder of the program's path may hold either
  // word (a user called "ghost"). The text is cut as the name and address are
  // taken; the caller's line stays.
  std::string text(CommandLineArguments(line ? line : ""));
  if (text.find("host") != std::string::npos) {
    choice.screen = InitialScreen::kHostLobby;
  } else if (text.find("client") != std::string::npos) {
    choice.screen = InitialScreen::kJoinScreen;
  } else {
    return choice;
  }

  const size_t nameDash = text.rfind('-');
  if (nameDash != std::string::npos) {
    CopyCut(choice.name, std::string_view(text).substr(nameDash + 1));
    // The line ends before the character in front of the '-' (the blank that
    // separates the arguments); a '-' at the very start leaves nothing.
    text.resize(nameDash == 0 ? 0 : nameDash - 1);
  }

  if (choice.screen == InitialScreen::kHostLobby) {
    CopyCut(choice.address, kCommandLineHostAddress);
    choice.hasAddress = true;
    return choice;
  }
  // Without a name there is no address either: the address is the part
  // before the name.
  const size_t addressDash = nameDash == std::string::npos ? std::string::npos : text.rfind('-');
  if (addressDash != std::string::npos) {
    CopyCut(choice.address, std::string_view(text).substr(addressDash + 1));
    choice.hasAddress = choice.address[0] != '\0';
  }
  return choice;
}

CommandLineChoice ParseCommandLine() {
  CommandLineChoice choice = ReadCommandLine(App_CommandLine.c_str());
  App_InitialScreen = choice.screen;
  if (choice.screen == InitialScreen::kHostLobby) {
    MPHostScreen::SetCommandLineHost(choice.name, choice.address);
  } else if (choice.screen == InitialScreen::kJoinScreen && choice.hasAddress) {
    MPJoinScreen::SetCommandLineJoin(choice.name, choice.address);
  }
  return choice;
}
