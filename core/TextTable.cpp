/*
 * Reads the rows of a tab-separated text file and turns their fields into bounded texts and
 * numbers. A caller opens the reader, takes the header, then calls NextRow until it gives false.
 * ReadLine supplies both steps and counts the lines, so diagnostics number them from the top of
 * the file. One line buffer and one set of field slots serve the whole file: a text pointer taken
 * from Fields() shows other content after the next row, so copy what must last.
 */
#include "core/TextTable.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/ErrorBox.h"
#include "core/FileHelpers.h"
#include "platform/win32/Debug.h"

namespace {

// NUL is included so that a stored field never holds one ahead of its own terminator.
bool IsSeparator(char c) { return c == '\t' || c == '\r' || c == '\n' || c == '\0'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t TableFields::Int(int32_t column) const { return ParseTableInt(Text(column)); }
float TableFields::Float(int32_t column) const { return ParseTableFloat(Text(column)); }

int32_t ReadTableLine(char* buffer, int32_t size, FILE* file) {
  if (size <= 0) return 0;
  int32_t length = 0;
  if (file) {
    // One byte stays reserved for the terminator.
    while (length < size - 1) {
      // The file belongs to one reader on one thread: no stream locking.
      int c = getc_unlocked(file);
      if (c == EOF) break;
      buffer[length++] = static_cast<char>(c);
      // The line feed is stored before the loop stops, so a blank line has length 1 and stays
      // distinct from the end of the file, which gives 0.
      if (c == '\n') break;
    }
  }
  buffer[length] = '\0';
  return length;
}

// Empty columns take no slot: "12\t\tabc\n" gives two fields, "12" at 0 and "abc" at 1.
int32_t SplitTableFields(const char* line, int32_t length, TableFields& fields) {
  fields.count = 0;
  fields.too_many_fields = false;
  fields.field_too_long = false;
  int32_t i = 0;
  while (i < length) {
    while (i < length && IsSeparator(line[i])) ++i;
    if (i >= length) break;
    int32_t start = i;
    while (i < length && !IsSeparator(line[i])) ++i;
    int32_t fieldLength = i - start;
    // Tested only once a further field has been found, so exactly 160 fields followed by a line
    // end do not set the flag.
    if (fields.count >= kTableMaxFields) {
      fields.too_many_fields = true;
      break;
    }
    // `i` already stands behind the whole field, so the tail cut off here is not taken for another
    // field.
    if (fieldLength > kTableMaxFieldLength) {
      fields.field_too_long = true;
      fieldLength = kTableMaxFieldLength;
    }
    char* slot = fields.text[fields.count++];
    std::memcpy(slot, line + start, static_cast<size_t>(fieldLength));
    slot[fieldLength] = '\0';
  }
  return fields.count;
}

int32_t ParseTableInt(const char* text) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t value = 0;
  while (IsAsciiDigit(*p)) {
    value = value * 10 + (*p++ - '0');
    // The cap is 2147483648, one above INT32_MAX, so that "-2147483648" keeps its exact value;
    // without a minus the check below lowers it to 2147483647. Capping at each digit also keeps
    // the 64-bit product from overflowing.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;  // saturate, keep reading digits
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<int32_t>(value);
}

float ParseTableFloat(const char* text) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  // from_chars accepts no leading '+', so the sign is taken off here and applied at the end.
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // Only the plain decimal forms count: digits, a fraction, an exponent.
  // from_chars would also take "inf" and "nan", which must not reach the
  // simulation's float-to-int conversions.
  if (!IsAsciiDigit(*p) && !(*p == '.' && IsAsciiDigit(p[1]))) return 0.0f;
  float value = 0.0f;
  const char* end = p + std::strlen(p);
  // Parsing stops at the first character that does not fit: "1.5abc" gives 1.5.
  auto result = std::from_chars(p, end, value, std::chars_format::general);
  // A number too large for a float, such as "1e99", becomes 0 and not infinity.
  if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) return 0.0f;
  if (result.ec != std::errc()) return 0.0f;
  return negative ? -value : value;
}

void CopyTableText(char* dest, const char* text, int32_t maxChars, bool terminate) {
  int32_t n = 0;
  while (n < maxChars && text[n] != '\0') {
    dest[n] = text[n];
    ++n;
  }
  // With maxChars 4, "abcdef" copies "abcd" and writes dest[4] only when terminate is true; "ab"
  // always gets its 0 at dest[2].
  if (n < maxChars || terminate) dest[n] = '\0';
}

std::string DatabasePath(const char* fileName) { return std::string("data\\base\\") + fileName; }

void ShowTableError(const char* format, const std::string& path) {
  ShowErrorBox(FormatAppMessage(format, path.c_str()));
}

TableFileReader::TableFileReader(const char* caller)
    : caller_(caller), line_(new char[kTableLineSize]), fields_(new TableFields) {
  line_[0] = '\0';
}

TableFileReader::~TableFileReader() {
  if (file_) std::fclose(file_);
  delete[] line_;
  delete fields_;
}

bool TableFileReader::Open(const std::string& path) {
  path_ = path;
  // After a failed open file_ stays null, and line reads then act as at the end of a file.
  file_ = OpenFileRetry(path.c_str(), "r");
  return file_ != nullptr;
}

bool TableFileReader::ReadLine() {
  line_length_ = ReadTableLine(line_, kTableLineSize, file_);
  if (line_length_ == 0) return false;
  ++line_number_;
  return true;
}

bool TableFileReader::ReadHeader(int32_t headerLines, int32_t versionLine, const char* versionMessage) {
  bool versionSeen = false;
  for (int32_t n = 1; n <= headerLines; ++n) {
    if (!ReadLine()) break;
    if (n == versionLine) {
      versionSeen = true;
      SplitTableFields(line_, line_length_, *fields_);
      // A version line without any field has no version 0 either.
      if (fields_->count == 0 || fields_->Int(0) != 0) ShowTableError(versionMessage, path_);
    }
  }
  // Reached without a version when the file ends before versionLine or when versionLine lies
  // outside 1..headerLines.
  if (!versionSeen) ShowTableError(versionMessage, path_);
  // The count runs from the start of the file, so the header must be read before any row.
  return line_number_ == headerLines;
}

bool TableFileReader::NextRow() {
  while (ReadLine()) {
    // Blank lines are passed over but still counted by ReadLine.
    if (SplitTableFields(line_, line_length_, *fields_) == 0) continue;
    if (fields_->too_many_fields) Diagnostic("more than 160 fields: the further fields are ignored");
    if (fields_->field_too_long) Diagnostic("a field of more than 499 characters is cut to 499");
    return true;
  }
  return false;
}

void TableFileReader::Diagnostic(const char* what) const {
  char text[512];
  std::snprintf(text, sizeof(text), "%s() - %s line %d: %s\n", caller_, path_.c_str(), line_number_, what);
  OutputDebugStringA(text);
}
