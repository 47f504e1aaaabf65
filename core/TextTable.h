#pragma once
// The tab-separated text tables of the game database (units, weapons,
// vehicles, groups, terrain elements and animation records): reading lines,
// splitting them into fields and reading numbers and texts out of the fields.
//
// A table file is outside input. Everything here is bounded: a line never
// runs past its buffer and a row never holds more than kTableMaxFields fields
// of at most kTableMaxFieldLength characters. A row past these limits is
// still kept, since rows are positional (the first weapon rows are shared
// entries): its further fields are ignored and a longer field is cut.
#include <cstdint>
#include <cstdio>
#include <string>

// Buffer of one line: at most kTableLineSize - 1 characters are read at once;
// the rest of a longer line is read as the next line.
inline constexpr int32_t kTableLineSize = 10000;
inline constexpr int32_t kTableMaxFields = 160;
inline constexpr int32_t kTableFieldSize = 500;
inline constexpr int32_t kTableMaxFieldLength = kTableFieldSize - 1;

// The fields of one row. Slots past `count` read as empty, so a short row
// never inherits the values of the row before it.
struct TableFields {
  char text[kTableMaxFields][kTableFieldSize];
  int32_t count = 0;
  // Set by the split when the line held more fields, or a longer field, than
  // a row may hold; the fields kept are then cut to the limits.
  bool too_many_fields = false;
  bool field_too_long = false;

  // Field `column`; the empty text when the row has no such field.
  const char* Text(int32_t column) const { return column >= 0 && column < count ? text[column] : ""; }
  int32_t Int(int32_t column) const;
  float Float(int32_t column) const;
};

// Reads one line, its line end included, into `buffer` (at most size - 1
// characters, NUL-terminated). Returns its length; 0 only at the end of the
// file, where the buffer is emptied.
int32_t ReadTableLine(char* buffer, int32_t size, FILE* file);

// Splits `length` characters of `line` at tabs, carriage returns, line feeds
// (and NULs): runs of separators count as one and leading ones are skipped.
// Fields past kTableMaxFields are ignored and a field is cut to
// kTableMaxFieldLength characters. Returns the number of fields (0 for none).
int32_t SplitTableFields(const char* line, int32_t length, TableFields& fields);

// A decimal integer read as the run-time library's atoi reads it (leading
// white space, an optional sign, digits up to the first other character; 0
// when the text does not start that way), saturated to the 32-bit range.
int32_t ParseTableInt(const char* text);
// A decimal floating-point number read in the same manner (digits, an
// optional fraction and exponent); independent of the locale. 0 when the
// text holds no number or a value that is not finite.
float ParseTableFloat(const char* text);

// Copies `text` into `dest`: at most maxChars characters, then a terminating
// 0 when terminate is true or the text is shorter. dest must hold maxChars + 1
// bytes when terminate is true, else maxChars bytes.
void CopyTableText(char* dest, const char* text, int32_t maxChars, bool terminate = true);

// Reader of one table file, line by line, with the line numbers its
// diagnostics name. Owns the open file and the field slots of the row just
// read.
class TableFileReader {
 public:
  // `caller` names the loader in diagnostics ("LoadUnitDatabase").
  explicit TableFileReader(const char* caller);
  ~TableFileReader();
  TableFileReader(const TableFileReader&) = delete;
  TableFileReader& operator=(const TableFileReader&) = delete;

  // Opens a game path through OpenFileRetry (which shows its own box when
  // the file cannot be opened).
  bool Open(const std::string& path);

  // Reads `headerLines` lines; the first field of line `versionLine` (1-based)
  // is the version, which must be 0. Otherwise `versionMessage` (a format with
  // one %s, the path) is shown in the error box; reading goes on either
  // way. False when the file ended within the header.
  bool ReadHeader(int32_t headerLines, int32_t versionLine, const char* versionMessage);

  // The next row holding at least one field; false at the end of the file.
  // A row past the field limits is kept, cut to them, with a diagnostic.
  bool NextRow();

  const TableFields& Fields() const { return *fields_; }
  int32_t LineNumber() const { return line_number_; }
  const std::string& Path() const { return path_; }

  // Writes "<caller>() - <path> line <n>: <what>\n" to the debugger output.
  void Diagnostic(const char* what) const;

 private:
  bool ReadLine();

  const char* caller_;
  std::string path_;
  FILE* file_ = nullptr;
  int32_t line_number_ = 0;
  int32_t line_length_ = 0;
  char* line_;           // kTableLineSize bytes
  TableFields* fields_;  // kept off the stack: 80,000 bytes
};

// Formats `format` (one %s) with `path`, bounded by the message buffer's
// size, and shows it in the error box captioned "TAVO Application Error".
void ShowTableError(const char* format, const std::string& path);

// "data\base\" followed by the file name.
std::string DatabasePath(const char* fileName);
