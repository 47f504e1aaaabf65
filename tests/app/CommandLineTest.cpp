/*
 * Pins down how the program's command line chooses the first screen, the player's name and the
 * address to use. A table of lines goes through ReadCommandLine one case at a time, and a null
 * line is tried apart from it. WriteCommandLine is checked by a round trip: its text must match,
 * and reading it back must give the expected screen. ParseCommandLine is checked through the
 * globals it works on, App_CommandLine going in and App_InitialScreen coming out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

struct Case {
  const char* label;
  // An owned string, because the over-long name case joins its line at run time; the expected
  // texts are plain literals.
  std::string line;
  InitialScreen screen;
  const char* name;
  const char* address;
  // True for a host even without a dash, since it gets the loopback address; false for a client
  // whose only dashed part is taken as the name.
  bool hasAddress;
};

class ReadCommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(ReadCommandLineCases, ChoosesScreenNameAndAddress) {
  const Case& c = GetParam();
  const CommandLineChoice choice = ReadCommandLine(c.line.c_str());
  EXPECT_EQ(choice.screen, c.screen);
  EXPECT_STREQ(choice.name, c.name);
  EXPECT_STREQ(choice.address, c.address);
  EXPECT_EQ(choice.hasAddress, c.hasAddress);
}

// Longer than the name expected back, so that the cut is exercised.
const std::string kLongName(60, 'N');

// The text after the last dash is the name, so "-Bob-Smith" gives "Smith"; a client's address
// comes from the dashed part before it. The words are found inside longer ones too: "-hostname"
// picks the host lobby and is also the name. An address of 21 characters is cut to 15.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadCommandLineCases,
    ::testing::Values(
        Case{"client", "C:\\Games\\TAVO\\tavo.exe client -192.168.0.5 -Bob", InitialScreen::kJoinScreen, "Bob",
             "192.168.0.5", true},
        Case{"host", "C:\\Games\\TAVO\\tavo.exe host -Alice", InitialScreen::kHostLobby, "Alice", "127.0.0.1", true},
        Case{"host ignores a second dash", "tavo host -10.0.0.1 -Alice", InitialScreen::kHostLobby, "Alice",
             "127.0.0.1", true},
        Case{"neither word", "tavo -10.0.0.1 -Bob", InitialScreen::kMainMenu, "", "", false},
        Case{"empty line", "", InitialScreen::kMainMenu, "", "", false},
        Case{"case-sensitive", "tavo Client -10.0.0.1 -Bob", InitialScreen::kMainMenu, "", "", false},
        // The program's path chooses nothing, whatever its folders are called.
        Case{"host in the program path", "/home/host/tavo -Bob", InitialScreen::kMainMenu, "", "", false},
        Case{"ghost runs it", "/home/ghost/games/tavo", InitialScreen::kMainMenu, "", "", false},
        Case{"ghost runs the client", "/home/ghost/games/tavo client -10.0.0.2 -Bob", InitialScreen::kJoinScreen, "Bob",
             "10.0.0.2", true},
        Case{"client in the program path", "/srv/client/tavo host -Ann", InitialScreen::kHostLobby, "Ann", "127.0.0.1",
             true},
        Case{"quoted path with a blank", "\"C:\\Users\\ghost\\My Games\\tavo.exe\" client -10.0.0.2 -Bob",
             InitialScreen::kJoinScreen, "Bob", "10.0.0.2", true},
        Case{"quoted path alone", "\"/home/ghost/my games/tavo\"", InitialScreen::kMainMenu, "", "", false},
        Case{"a dash in the program path", "/opt/tavo-1.2/tavo client", InitialScreen::kJoinScreen, "", "", false},
        Case{"host wins over client", "tavo client host -Bob", InitialScreen::kHostLobby, "Bob", "127.0.0.1", true},
        Case{"last dash names the player", "tavo-1.2 host -Bob-Smith", InitialScreen::kHostLobby, "Smith", "127.0.0.1",
             true},
        Case{"over-long name is cut", "tavo host -" + kLongName, InitialScreen::kHostLobby,
             "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "127.0.0.1", true},
        Case{"over-long address is cut", "tavo client -1234567890.1234567890 -Bob", InitialScreen::kJoinScreen, "Bob",
             "1234567890.1234", true},
        Case{"client without an address", "tavo client -Bob", InitialScreen::kJoinScreen, "Bob", "", false},
        Case{"client without a dash", "tavo client", InitialScreen::kJoinScreen, "", "", false},
        Case{"host without a dash", "tavo host", InitialScreen::kHostLobby, "", "127.0.0.1", true},
        Case{"dash first in the arguments", "tavo  -hostname", InitialScreen::kHostLobby, "hostname", "127.0.0.1",
             true}),
    [](const ::testing::TestParamInfo<Case>& info) {
      // GoogleTest accepts only letters, digits and underscores here and needs each name to be
      // unique, so labels must still differ once "empty line" has become "empty_line".
      std::string name = info.param.label;
      for (char& ch : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ReadCommandLine, NullLineIsTheMainMenu) {
  const CommandLineChoice choice = ReadCommandLine(nullptr);
  EXPECT_EQ(choice.screen, InitialScreen::kMainMenu);
  // EXPECT_STREQ tells null from empty, so the name must be a real, empty string.
  EXPECT_STREQ(choice.name, "");
}

// The line main hands on: the program's path (in quotes when it holds a
// blank), then the arguments; read back, only the arguments choose.
TEST(WriteCommandLine, WritesThePathSoThatItsReadingCanTellItFromTheArguments) {
  struct LineCase {
    std::vector<const char*> argv;
    const char* line;
    InitialScreen screen;
  };
  // Quotes inside a path are dropped: kept, the first would end the quoted path early and leave
  // "host" among the arguments. A tab calls for quoting as a blank does, and no arguments at all
  // give an empty line.
  const LineCase cases[] = {
      {{"/home/ghost/tavo", "client", "-10.0.0.2", "-Bob"},
       "/home/ghost/tavo client -10.0.0.2 -Bob",
       InitialScreen::kJoinScreen},
      {{"/home/ghost/tavo"}, "/home/ghost/tavo", InitialScreen::kMainMenu},
      {{"/home/my host/tavo"}, "\"/home/my host/tavo\"", InitialScreen::kMainMenu},
      {{"/home/my host/tavo", "client"}, "\"/home/my host/tavo\" client", InitialScreen::kJoinScreen},
      {{"/tmp/a\"b host\"/tavo", "-Bob"}, "\"/tmp/ab host/tavo\" -Bob", InitialScreen::kMainMenu},
      {{"/tmp/client\ttabs/tavo"}, "\"/tmp/client\ttabs/tavo\"", InitialScreen::kMainMenu},
      {{}, "", InitialScreen::kMainMenu},
  };
  for (const LineCase& c : cases) {
    const std::string line = WriteCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(ReadCommandLine(line.c_str()).screen, c.screen) << line;
  }
}

TEST(ParseCommandLine, SetsTheInitialScreenFromTheProgramsLine) {
  App_CommandLine = "tavo client -10.1.1.1 -Bob";
  const CommandLineChoice choice = ParseCommandLine();
  EXPECT_EQ(App_InitialScreen, InitialScreen::kJoinScreen);
  EXPECT_STREQ(choice.address, "10.1.1.1");
  // The second parse shows that the join screen chosen before doesn't linger when the new line
  // names no screen.
  App_CommandLine = "tavo";
  ParseCommandLine();
  EXPECT_EQ(App_InitialScreen, InitialScreen::kMainMenu);
}

}  // namespace
