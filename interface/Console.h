#pragma once
// Console: the developer console's text window, drawn over the top-left
// corner of the frame. It owns a grid of 80 x 16 character cells (0 an empty
// cell) with a cursor, the raster character set it draws them with (white on
// transparent, 8 x 14 pixels a cell) and a borrowed completion list of
// command names for the tab character. Text reaches it only through
// ConsolePrintf; it is drawn while ConsoleVisible is set. The one instance
// is TheConsole, made by CreateConsole and destroyed by DestroyConsole.
//
// Writing a byte: 8 backs the cursor up and blanks the cell; 9 completes the
// word before the cursor from the completion list, or (at column 0, or with
// no list) moves to the next tab stop of 8; 10 and 13 end the row and start
// the next; 127 is ignored; any other byte is stored and the cursor moves on,
// wrapping at the last column. Moving below the last row scrolls the window.
//
// Typed entry: F2 shows and hides the window (ToggleConsole); while it is
// shown that way it has the keyboard and the characters the player types go
// to TypeChar instead of the screens: they are echoed on the cursor row,
// backspace erases back to where the line began, Tab completes a command
// name, and Enter runs the line with ExecuteConsoleCommand. A typed line
// stays on one row (it never wraps), so it is read back from the grid as it
// is shown, completions included.
#include <cstdint>
#include <string>
#include <vector>

#include "core/String.h"
#include "platform/kit/Charset.h"

class Console {
 public:
  static constexpr int32_t kColumns = 80;
  static constexpr int32_t kRows = 16;
  static constexpr int32_t kBlinkPeriod = 10;  // frames: the cursor hides for 5, shows for 6
  static constexpr int32_t kCellWidth = 8;     // pixels
  static constexpr int32_t kCellHeight = 14;

  // An empty window with the cursor at column 0 of the last row; no
  // character set (nothing is drawn) until CreateCharset.
  Console(int32_t columns, int32_t rows);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // White characters on a transparent background; false (with a diagnostic)
  // when the kit cannot make the character set.
  bool CreateCharset();

  void WriteChar(uint8_t character);
  // Starts a typed line at the cursor.
  void BeginInput() { inputStart_ = cursorColumn_; }
  // One typed byte (see above). True, with the line's text in `line`, when
  // it was Enter; control bytes other than 8, 9, 10 and 13 are ignored.
  bool TypeChar(uint8_t character, std::string* line);
  // A null-terminated array of names, in the order completion tries them;
  // borrowed, null for none.
  void SetCompletionList(const char* const* names) { completion_ = names; }

  // Draws every non-empty cell at (column x 8, row x 14) pixels and the
  // blinking "_" at the cursor.
  void Render();

  int32_t GetColumns() const { return columns_; }
  int32_t GetRows() const { return rows_; }
  int32_t GetCursorColumn() const { return cursorColumn_; }
  int32_t GetCursorRow() const { return cursorRow_; }
  // A cell's byte (0 empty); 0 outside the grid.
  uint8_t GetCell(int32_t column, int32_t row) const;
  // The row's text up to its first empty cell.
  std::string GetRowText(int32_t row) const;
  int32_t GetBlinkCounter() const { return blinkCounter_; }

 private:
  uint8_t& Cell(int32_t column, int32_t row) {
    return grid_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
  }
  void NextRow();
  void Scroll();
  void Complete();

  int32_t blinkCounter_ = 0;
  int32_t blinkPeriod_ = kBlinkPeriod;
  int32_t cursorColumn_ = 0;
  int32_t cursorRow_ = 0;
  int32_t inputStart_ = 0;  // the typed line's first column on the cursor row
  int32_t columns_;
  int32_t rows_;
  RtCharset* charset_ = nullptr;
  std::vector<uint8_t> grid_;
  const char* const* completion_ = nullptr;
};

extern Console* TheConsole;
// Drawn while not 0; the cover-cache build sets it for its duration.
extern int32_t ConsoleVisible;
// ToggleConsole's state: the window was shown with F2 and has the keyboard
// while it is visible. Screens leave the keys alone while ConsoleHasKeyboard.
extern int32_t ConsoleTyping;
// Frames per second measured by SampleFps (0 until two samples were taken).
extern float SampledFps;

// Makes the 80 x 16 window with its character set, prints the kit's version
// ("Rendering kit V%d.%d%d started.\n") and fills the completion list; 1, or 0
// when the window cannot be made. A window whose character set the kit
// cannot make keeps its text and draws nothing.
int32_t CreateConsole();
// Copies every command name of ConsoleCommands into one block and gives the
// window the null-terminated list of them.
void BuildCommandNameList();
// Destroys the window, its character set and the name list.
void DestroyConsole();
// Draws the window while ConsoleVisible is set.
void RenderConsole();
// printf-style formatting into 128 bytes (longer text is cut after 127
// characters), each character then written to the window. Nothing without
// a window.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// F2: shows the window for typing, or hides it.
void ToggleConsole();
bool ConsoleHasKeyboard();
// This frame's typed characters (code page 1252), each through TypeChar;
// every finished line runs. Nothing without a window.
void ConsoleTypeText(const String& typed);
// Frames per second from the time between this call and the previous one
// (the millisecond timer); two calls in the same millisecond keep the last value.
void SampleFps();
