/*
 * Keeps a grid of character cells as a scrolling text console and turns typed bytes into command
 * lines. Printed text and typed keys both pass through WriteChar and share one cursor; TypeChar
 * adds the limits that hold a typed line on one row. CreateConsole must come first, since text
 * printed or typed without a console is dropped.
 */
#include "interface/Console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "interface/ConsoleCommands.h"
#include "platform/kit/Engine.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"

Console* TheConsole = nullptr;
int32_t ConsoleVisible = 0;
int32_t ConsoleTyping = 0;
float SampledFps = 0.0f;

namespace {

constexpr int32_t kTabStop = 8;
constexpr size_t kPrintfSize = 128;

// The completion list that BuildCommandNameList makes: the names in one
// block, and the null-terminated pointers into it.
std::vector<char> nameBlock;
std::vector<const char*> nameList;

DWORD previousSampleMs = 0;

}  // namespace

// Sizes below 1 become 1, so the grid has at least one cell. The cursor starts on the bottom row,
// and older text moves up from there.
Console::Console(int32_t columns, int32_t rows)
    : columns_(columns > 0 ? columns : 1),
      rows_(rows > 0 ? rows : 1),
      grid_(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0) {
  cursorRow_ = rows_ - 1;
}

Console::~Console() {
  if (charset_) RtCharsetDestroy(charset_);
}

// On failure charset_ stays null: the console still stores text and takes commands, and Render
// draws nothing.
bool Console::CreateCharset() {
  if (charset_) return true;
  const RwRGBA white{255, 255, 255, 255};
  const RwRGBA transparent{0, 0, 0, 0};
  charset_ = RtCharsetCreate(&white, &transparent);
  if (!charset_) OutputDebugStringA("CreateConsole: no character set, the console is not drawn\n");
  return charset_ != nullptr;
}

uint8_t Console::GetCell(int32_t column, int32_t row) const {
  if (column < 0 || column >= columns_ || row < 0 || row >= rows_) return 0;
  return grid_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)];
}

std::string Console::GetRowText(int32_t row) const {
  std::string text;
  for (int32_t column = 0; column < columns_ && GetCell(column, row) != 0; ++column) {
    text += static_cast<char>(GetCell(column, row));
  }
  return text;
}

// The cursor moves up with the text, so it stays on the same line. With a single row nothing is
// moved and the row is just cleared.
void Console::Scroll() {
  std::memmove(grid_.data(), grid_.data() + columns_, static_cast<size_t>(rows_ - 1) * static_cast<size_t>(columns_));
  std::memset(grid_.data() + static_cast<size_t>(rows_ - 1) * static_cast<size_t>(columns_), 0,
              static_cast<size_t>(columns_));
  --cursorRow_;
}

// A new row also starts a new input line at column 0, whether typing or printing ended the old
// one.
void Console::NextRow() {
  cursorColumn_ = 0;
  inputStart_ = 0;
  ++cursorRow_;
  while (cursorRow_ >= rows_) Scroll();
}

void Console::WriteChar(uint8_t character) {
  switch (character) {
    case 8:
      if (cursorColumn_ > 0) --cursorColumn_;
      // At column 0 the cursor stays and the first cell is blanked. A space, unlike 0, does not
      // end the row for GetRowText.
      Cell(cursorColumn_, cursorRow_) = ' ';
      return;
    case 9:
      if (cursorColumn_ > 0 && completion_) {
        Complete();
      } else {
        // Moves to the next multiple of 8: column 3 goes to 8, and column 8 to 16. A stop beyond
        // the right edge returns to column 0 of the same row.
        cursorColumn_ = (cursorColumn_ / kTabStop + 1) * kTabStop;
        if (cursorColumn_ >= columns_) cursorColumn_ = 0;
      }
      return;
    case 10:
    case 13:
      Cell(cursorColumn_, cursorRow_) = 0;
      NextRow();
      return;
    case 127:
      return;
    default:
      Cell(cursorColumn_, cursorRow_) = character;
      // Wraps as soon as the last column is filled, so the cursor is inside the grid for the next
      // character.
      if (++cursorColumn_ >= columns_) NextRow();
      return;
  }
}

bool Console::TypeChar(uint8_t character, std::string* line) {
  // Output printed since the line began may have moved the cursor before it.
  if (inputStart_ > cursorColumn_) inputStart_ = cursorColumn_;
  switch (character) {
    case 10:
    case 13:
      if (line) {
        line->clear();
        // Cells that a tab jumped over may hold 0; they are read as spaces so that the line is not
        // cut short.
        for (int32_t column = inputStart_; column < cursorColumn_; ++column) {
          const uint8_t cell = GetCell(column, cursorRow_);
          *line += static_cast<char>(cell ? cell : ' ');
        }
      }
      // Must follow the copy above: the newline moves the cursor, resets inputStart_ and may
      // scroll the row away.
      WriteChar('\n');
      return true;
    case 8:
      if (cursorColumn_ > inputStart_) WriteChar(8);
      return false;
    case 9: {
      // Completion or a tab stop, as long as the line stays on its row.
      const int32_t column = cursorColumn_;
      WriteChar(9);
      if (cursorColumn_ < inputStart_ || cursorColumn_ >= columns_ - 1) cursorColumn_ = column;
      return false;
    }
    default:
      if (character < 32 || character == 127) return false;
      // The last column stays free, because filling it would wrap and split the typed line over
      // two rows.
      if (cursorColumn_ < columns_ - 1) WriteChar(character);
      return false;
  }
}

// The row is cut at the cursor; the word before it (after the row's last
// space, or the whole row when it has no space and ends at the cursor) is
// replaced by the first name that begins with it. A name that would not
// leave the cursor inside the row is not taken.
void Console::Complete() {
  Cell(cursorColumn_, cursorRow_) = 0;
  const std::string row = GetRowText(cursorRow_);
  size_t wordStart = 0;
  const size_t space = row.rfind(' ');
  if (space != std::string::npos) {
    wordStart = space + 1;
  } else if (static_cast<int32_t>(row.size()) != cursorColumn_) {
    return;
  }
  const std::string word = row.substr(wordStart);
  if (word.empty()) return;
  for (const char* const* name = completion_; *name; ++name) {
    if (std::strncmp(*name, word.c_str(), word.size()) != 0) continue;
    const size_t length = std::strlen(*name);
    // The cursor needs a cell after the name: in 20 columns, a word at 15 can become 4 letters
    // long, but not 5.
    if (wordStart + length >= static_cast<size_t>(columns_)) return;
    for (size_t i = 0; i < length; ++i) {
      Cell(static_cast<int32_t>(wordStart + i), cursorRow_) = static_cast<uint8_t>((*name)[i]);
    }
    cursorColumn_ = static_cast<int32_t>(wordStart + length);
    Cell(cursorColumn_, cursorRow_) = 0;
    return;
  }
}

void Console::Render() {
  if (charset_) {
    std::string run;
    for (int32_t row = 0; row < rows_; ++row) {
      // Goes one step past the last column, where the cell counts as 0, so that a run reaching the
      // right edge is printed too.
      for (int32_t column = 0; column <= columns_; ++column) {
        const uint8_t cell = column < columns_ ? GetCell(column, row) : 0;
        if (cell != 0) {
          run += static_cast<char>(cell);
          continue;
        }
        if (!run.empty()) {
          const int32_t first = column - static_cast<int32_t>(run.size());
          RtCharsetPrint(charset_, run.c_str(), first * kCellWidth, row * kCellHeight);
          run.clear();
        }
      }
    }
  }
  // Blinking counts calls, not time. With a period of 30 the cursor is hidden for counts 1 to 15
  // and shown for 16 to 31, then the count restarts.
  ++blinkCounter_;
  if (blinkCounter_ > blinkPeriod_ / 2 && charset_) {
    RtCharsetPrint(charset_, "_", cursorColumn_ * kCellWidth, cursorRow_ * kCellHeight);
  }
  if (blinkCounter_ > blinkPeriod_) blinkCounter_ = 0;
}

int32_t CreateConsole() {
  if (TheConsole) return 1;
  TheConsole = new Console(Console::kColumns, Console::kRows);
  TheConsole->CreateCharset();
  const RwInt32 version = RwEngineGetVersion();
  // Takes the version apart by hexadecimal digits: 0x310 prints as V3.10. TheConsole must be set
  // by now, or the line would be dropped.
  ConsolePrintf("Rendering kit V%d.%d%d started.\n", (version / 256) % 256, (version / 16) % 16, version % 16);
  BuildCommandNameList();
  return 1;
}

void BuildCommandNameList() {
  nameBlock.clear();
  nameList.clear();
  for (const ConsoleCommand* command = ConsoleCommands; command->handler; ++command) {
    nameBlock.insert(nameBlock.end(), command->name, command->name + std::strlen(command->name) + 1);
  }
  // Pointers are taken in a second pass, because nameBlock may move its memory while it grows.
  size_t offset = 0;
  for (const ConsoleCommand* command = ConsoleCommands; command->handler; ++command) {
    nameList.push_back(nameBlock.data() + offset);
    offset += std::strlen(command->name) + 1;
  }
  nameList.push_back(nullptr);
  if (TheConsole) TheConsole->SetCompletionList(nameList.data());
}

void DestroyConsole() {
  // The console goes first, as it holds a pointer into nameList.
  delete TheConsole;
  TheConsole = nullptr;
  nameList.clear();
  nameBlock.clear();
}

void RenderConsole() {
  if (ConsoleVisible && TheConsole) TheConsole->Render();
}

void ToggleConsole() {
  // Hides the console only when it is both shown and typed into; one that is shown without typing
  // gets the keyboard instead.
  if (ConsoleTyping && ConsoleVisible) {
    ConsoleTyping = 0;
    ConsoleVisible = 0;
    return;
  }
  ConsoleTyping = 1;
  ConsoleVisible = 1;
  if (TheConsole) TheConsole->BeginInput();
}

bool ConsoleHasKeyboard() { return ConsoleTyping && ConsoleVisible && TheConsole; }

void ConsoleTypeText(const String& typed) {
  if (!TheConsole || typed.IsEmpty()) return;
  const std::string bytes = typed.GetNarrow();
  std::string line;
  for (const char c : bytes) {
    // The command may print, and "quit" ends the loop after this frame;
    // the rest of the typed text still goes to the window.
    if (TheConsole && TheConsole->TypeChar(static_cast<uint8_t>(c), &line)) ExecuteConsoleCommand(line.c_str());
  }
}

void ConsolePrintf(const char* format, ...) {
  if (!format || !TheConsole) return;
  char text[kPrintfSize];
  va_list arguments;
  va_start(arguments, format);
  // Text beyond 127 characters is cut off.
  const int written = std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  if (written < 0) return;
  for (const char* c = text; *c; ++c) TheConsole->WriteChar(static_cast<uint8_t>(*c));
}

void SampleFps() {
  timeBeginPeriod(1);
  const DWORD now = timeGetTime();
  timeEndPeriod(1);
  // Unsigned subtraction stays right when the millisecond clock wraps to 0. A gap of 16 ms gives
  // 62.5; a gap of 0 keeps the last rate.
  const DWORD elapsed = now - previousSampleMs;
  if (elapsed != 0) SampledFps = 1000.0f / static_cast<float>(elapsed);
  previousSampleMs = now;
}
