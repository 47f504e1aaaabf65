/*
 * Checks the text window itself, then the global console around it, then the frame rate sampling.
 * The first tests build a Console directly and feed it printed characters to see how it wraps,
 * scrolls, erases and completes words. The ConsoleWindow tests go through CreateConsole and the
 * free functions, with a null backend that records the draw calls so that rendering can be counted
 * and measured. The console's switches are globals that this fixture does not reset, so a test
 * that turns one on turns it off again before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/NullBackend.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"

namespace {

// Printed text, not typed input: it goes straight to the window and runs no command. The cast
// keeps bytes above 127 from turning negative where char is signed.
void Write(Console& console, const std::string& text) {
  for (char c : text) console.WriteChar(static_cast<uint8_t>(c));
}

// The order matters, since completion takes the first match: "s" gives save_scen although
// savereplay and skirt fit too. The null pointer ends the list.
const char* const kNames[] = {"help", "fps", "save_scen", "loadreplay", "savereplay", "skirt", nullptr};

TEST(Console, StartsEmptyWithTheCursorOnTheLastRow) {
  Console console(80, 16);
  EXPECT_EQ(console.GetCursorColumn(), 0);
  // Text enters at the bottom and older rows move up.
  EXPECT_EQ(console.GetCursorRow(), 15);
  for (int row = 0; row < 16; ++row) EXPECT_EQ(console.GetRowText(row), "");
}

TEST(Console, LongTextWrapsAtTheLastColumn) {
  Console console(80, 16);
  Write(console, std::string(80, 'x') + "abcde");
  EXPECT_EQ(console.GetRowText(14), std::string(80, 'x'));
  EXPECT_EQ(console.GetRowText(15), "abcde");
  EXPECT_EQ(console.GetCursorColumn(), 5);
  EXPECT_EQ(console.GetCursorRow(), 15);
}

TEST(Console, MoreThanSixteenRowsScrollAndTheCursorStaysOnTheLastRow) {
  Console console(80, 16);
  // Each "\n" scrolls by one, so after 20 lines "line19" stands on row 14 and "line5" on row 0;
  // the first five are gone.
  for (int i = 0; i < 20; ++i) Write(console, "line" + std::to_string(i) + "\n");
  EXPECT_EQ(console.GetCursorRow(), 15);
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetRowText(0), "line5");
  EXPECT_EQ(console.GetRowText(14), "line19");
  EXPECT_EQ(console.GetRowText(15), "");
  // "\r" starts a new row just like "\n"; it does not return to the start of the same row.
  Write(console, "a\rb");
  EXPECT_EQ(console.GetRowText(14), "a");
  EXPECT_EQ(console.GetRowText(15), "b");
}

TEST(Console, BackspaceBlanksTheCellBehindTheCursor) {
  Console console(80, 16);
  Write(console, "abc\b");
  EXPECT_EQ(console.GetCursorColumn(), 2);
  // The erased cell holds a blank, not nothing, so the row text keeps it. The four further
  // backspaces stop at column 0 after two steps.
  EXPECT_EQ(console.GetRowText(15), "ab ");
  Write(console, "\b\b\b\b");
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetRowText(15), "   ");
}

TEST(Console, TabMovesToTheNextStopOfEightWithoutCompletion) {
  Console console(80, 16);
  Write(console, "abc\t");
  EXPECT_EQ(console.GetCursorColumn(), 8);
  Write(console, "\t");
  EXPECT_EQ(console.GetCursorColumn(), 16);
  // 16 + 59 is 75, and the next stop would be 80, past the last column. The cursor goes back to
  // column 0 of the same row without scrolling, which is why the "a" typed first is still there at
  // the end. The byte 0x7F neither moves the cursor nor erases.
  Write(console, std::string(59, 'y'));  // to column 75
  Write(console, "\t");
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetCursorRow(), 15);
  Write(console, "\x7F");
  EXPECT_EQ(console.GetCursorColumn(), 0);
  EXPECT_EQ(console.GetCell(0, 15), 'a');
}

// Completion looks at the text between the last space and the cursor. In the "\tfp\t" case the
// first tab moves to column 8 and "fp" ends at 10; the row text is empty because it stops at the
// first empty cell, here column 0.
TEST(Console, TabCompletesTheWordFromTheFirstMatchingName) {
  struct Case {
    const char* typed;
    const char* row;
    int column;
  } cases[] = {
      {"loadr\t", "loadreplay", 10},      // the name's rest
      {"s\t", "save_scen", 9},            // the first name in table order
      {"sk\t", "skirt", 5},               //
      {"x loadr\t", "x loadreplay", 12},  // the word after the last space
      {"zz\t", "zz", 2},                  // no name matches
      {"abc \t", "abc ", 4},              // no word
      {"\tfp\t", "", 10},                 // a gap before the word: no word
      {"help\t", "help", 4},              // already whole
  };
  for (const Case& c : cases) {
    Console console(80, 16);
    console.SetCompletionList(kNames);
    Write(console, c.typed);
    EXPECT_EQ(console.GetRowText(15), c.row) << c.typed;
    EXPECT_EQ(console.GetCursorColumn(), c.column) << c.typed;
  }
}

TEST(Console, CompletionCutsTheRowAtTheCursor) {
  Console console(80, 16);
  console.SetCompletionList(kNames);
  // The three backspaces leave blanks in columns 3 to 5. Completing "fps" adds no letters but
  // removes those blanks, so the row reads "fps" without trailing spaces.
  Write(console, "fpsxyz\b\b\b\t");
  EXPECT_EQ(console.GetRowText(15), "fps");
}

TEST(Console, ACompletionThatWouldLeaveTheRowIsNotTaken) {
  Console console(80, 16);
  console.SetCompletionList(kNames);
  // The word starts at column 71, and its ten letters would end at 81 in a row of 80, so the tab
  // changes nothing. With 68 letters in front it ends at 79, which leaves one cell; the "!" fills
  // it and the row moves up.
  Write(console, std::string(70, 'y') + " loadr\t");
  EXPECT_EQ(console.GetCursorColumn(), 76);
  EXPECT_EQ(console.GetRowText(15), std::string(70, 'y') + " loadr");
  Console fits(80, 16);
  fits.SetCompletionList(kNames);
  Write(fits, std::string(68, 'y') + " loadr\t");  // ends at column 79
  EXPECT_EQ(fits.GetCursorColumn(), 79);
  Write(fits, "!");
  EXPECT_EQ(fits.GetRowText(14), std::string(68, 'y') + " loadreplay!");
}

class ConsoleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    backend_ = kit::UseNullBackend();
    ASSERT_EQ(CreateConsole(), 1);
  }
  void TearDown() override {
    DestroyConsole();
    ConsoleVisible = 0;
    ConsoleTyping = 0;
    platform::ResetTestClock();
    platform::SetDebugOutputSink({});
  }
  // Counts the 2D draws recorded since the last Clear, so a test clears the backend before the
  // frame it wants to measure.
  int Draws() const {
    int n = 0;
    for (const kit::NullBackendCall& call : backend_->calls) n += call.kind == kit::NullBackendCall::Kind::kIm2D;
    return n;
  }
  kit::NullBackend* backend_ = nullptr;
};

TEST_F(ConsoleWindow, CreationPrintsTheKitVersionAndFillsTheCompletionList) {
  EXPECT_EQ(TheConsole->GetRowText(14), "Rendering kit V3.10 started.");
  // The tab works in printed text too, and takes save_scen over savereplay because it comes first
  // in the table.
  ConsolePrintf("save\t");
  EXPECT_EQ(TheConsole->GetRowText(15), "save_scen");
  EXPECT_EQ(CreateConsole(), 1);  // a second call keeps the one window
}

TEST_F(ConsoleWindow, PrintfIsCutAt127Characters) {
  ConsolePrintf("%s", std::string(300, 'z').c_str());
  int cells = 0;
  // Counts over the whole window because 127 characters spread over two rows.
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 80; ++column) cells += TheConsole->GetCell(column, row) == 'z';
  }
  EXPECT_EQ(cells, 127);
  // A null format is accepted; the test only needs the call to return.
  ConsolePrintf(nullptr);
}

TEST_F(ConsoleWindow, DrawsNonEmptyCellsOnTheirGridAndABlinkingCursor) {
  ConsolePrintf("\n\tab");  // the version two rows up, "ab" at column 8 of the last row
  backend_->Clear();
  RenderConsole();
  EXPECT_EQ(Draws(), 0);  // not visible
  ConsoleVisible = 1;
  RenderConsole();
  std::vector<const kit::NullBackendCall*> draws;
  for (const kit::NullBackendCall& call : backend_->calls) {
    if (call.kind == kit::NullBackendCall::Kind::kIm2D) draws.push_back(&call);
  }
  ASSERT_EQ(draws.size(), 2u);  // no cursor in the first frames
  // A cell is 8 wide and 14 high, and each corner is moved by half a pixel: row 13 starts at 181.5
  // and column 8 at 63.5. The empty cells before "ab" are not drawn, and each character takes four
  // vertices.
  EXPECT_FLOAT_EQ(draws[0]->vertices2d[0].x, 0 * 8 - 0.5f);
  EXPECT_FLOAT_EQ(draws[0]->vertices2d[0].y, 13 * 14 - 0.5f);
  EXPECT_FLOAT_EQ(draws[1]->vertices2d[0].x, 8 * 8 - 0.5f);
  EXPECT_FLOAT_EQ(draws[1]->vertices2d[0].y, 15 * 14 - 0.5f);
  EXPECT_EQ(draws[1]->vertices2d.size(), 8u);  // two characters

  // Hidden for five frames, shown for six.
  std::string blink;
  // Starts at 2 because the frame drawn above was the first. Together with it the four leading
  // dots make the five hidden frames, and a third draw call means that the cursor is shown.
  for (int frame = 2; frame <= 24; ++frame) {
    backend_->Clear();
    RenderConsole();
    blink += Draws() == 3 ? '#' : '.';
  }
  EXPECT_EQ(blink, "....######.....######..");
}

TEST_F(ConsoleWindow, TypedLinesAreEchoedEditedCompletedAndRunOnEnter) {
  ToggleConsole();
  EXPECT_TRUE(ConsoleHasKeyboard());
  ConsolePrintf("> ");  // printed text before the line is not part of it
  // Marks column 2 as the start of the line, so the two leading backspaces cannot eat into "> ".
  // What remains is "fpx", a backspace over the "x", then "s on".
  TheConsole->BeginInput();
  // Backspace stops where the line began; control bytes are ignored.
  ConsoleTypeText(String("\b\bfpx\x01\x1b\bs on"));
  EXPECT_EQ(TheConsole->GetRowText(15), "> fps on");
  ConsoleTypeText(String("\r"));
  EXPECT_EQ(ConsoleFpsShown, 1);
  EXPECT_EQ(TheConsole->GetRowText(14), "> fps on");

  // Tab completes from the command names; the completed word runs.
  ConsoleTypeText(String("lost\t on\n"));
  EXPECT_EQ(TheConsole->GetRowText(14), "lostest on");
  EXPECT_EQ(ConsoleLosTesting, 1);

  // A line never wraps: the characters past the row's last cell are dropped.
  ConsoleTypeText(String(std::string(200, 'w').c_str()));
  EXPECT_EQ(TheConsole->GetRowText(15), std::string(79, 'w'));
  ConsoleTypeText(String("\r"));
  EXPECT_EQ(TheConsole->GetRowText(12), std::string(79, 'w'));
  EXPECT_EQ(TheConsole->GetRowText(13) + TheConsole->GetRowText(14), "Unknown: <" + std::string(79, 'w') + ">");

  ExecuteConsoleCommand("fps off");
  ExecuteConsoleCommand("lostest off");
  ToggleConsole();
  EXPECT_FALSE(ConsoleHasKeyboard());
  EXPECT_EQ(ConsoleVisible, 0);
}

TEST_F(ConsoleWindow, DestroyedConsoleIgnoresPrintingAndDrawsNothing) {
  ConsoleVisible = 1;
  RenderConsole();
  ASSERT_GT(Draws(), 0);  // a shown console draws
  // Drops the draws of the shown console, so that the zero below speaks for the destroyed one
  // alone.
  backend_->Clear();
  DestroyConsole();
  EXPECT_EQ(TheConsole, nullptr);
  ConsolePrintf("nothing %d\n", 1);
  RenderConsole();
  EXPECT_EQ(Draws(), 0);
  // Commands still run; what they print goes nowhere.
  ExecuteConsoleCommand("help");
  ExecuteConsoleCommand("fps on");
  EXPECT_EQ(ConsoleFpsShown, 1);
  ExecuteConsoleCommand("fps off");
  // Nothing printed meanwhile reaches a console made afterwards.
  ASSERT_EQ(CreateConsole(), 1);
  EXPECT_EQ(TheConsole->GetRowText(14), "Rendering kit V3.10 started.");
  EXPECT_EQ(TheConsole->GetRowText(13), "");
}

// The clock reads the local variable now, so adding to it lets time pass. The first sample only
// sets the starting point; 40 ms later the rate is 1000 / 40 = 25, and after another 10 ms it is
// 100.
TEST(SampleFps, FramesPerSecondFromTheTimeBetweenSamples) {
  uint64_t now = 1000000;  // microseconds
  platform::SetTestClock([&now] { return now; });
  SampleFps();
  now += 40000;
  SampleFps();
  EXPECT_FLOAT_EQ(SampledFps, 25.0f);
  SampleFps();  // the same millisecond: no division by zero, the value stays
  EXPECT_FLOAT_EQ(SampledFps, 25.0f);
  now += 10000;
  SampleFps();
  EXPECT_FLOAT_EQ(SampledFps, 100.0f);
  // The test clock refers to a local variable and must not outlive this function.
  platform::ResetTestClock();
}

}  // namespace
