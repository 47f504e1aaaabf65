/*
 * Stores text as UTF-16 and converts it to and from code page 1252, numbers and resource strings.
 * Narrow text goes through the code page table, one byte to one character, while formatted numbers
 * are ASCII and are simply widened. GetNarrow and GetWide build a new 0-terminated copy on each
 * call and keep it in the object, so a returned pointer lasts until the same getter runs again or
 * the string is destroyed. The number parsers read from the front and answer 0 when no digits are
 * found.
 */
#include "core/String.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Cp1252.h"

namespace {

// The unsigned cast keeps bytes above 0x7F from being sign-extended: 0xE9 must become 0x00E9, not
// 0xFFE9.
std::u16string Widen(const char* ascii, size_t length) {
  std::u16string out(length, u'\0');
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<unsigned char>(ascii[i]);
  return out;
}

template <typename T>
std::u16string Decimal(T value) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
  // out of room; it writes no terminator, hence the length taken from result.ptr.
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return Widen(buffer, static_cast<size_t>(result.ptr - buffer));
}

bool IsScanSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t FoldAsciiCase(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c; }

// Upper case of a code page 1252 byte: a-z and the accented small letters.
uint8_t UpperCp1252(uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 0x20);
  // 0xF7 is the division sign; taking 0x20 off would turn it into the multiplication sign 0xD7.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<uint8_t>(b - 0x20);
  switch (b) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
    default:
      return b;
  }
}

// For a decimal number text ("-12.5e3" form) that is out of the float range:
// whether its magnitude is above 1 (rather than below).
bool IsBeyondOne(const std::string& number) {
  size_t e = number.find('e');
  std::string mantissa = number.substr(0, e);
  int64_t exponent = 0;
  if (e != std::string::npos) {
    size_t j = e + 1;
    bool negative = false;
    if (j < number.size() && (number[j] == '+' || number[j] == '-')) negative = number[j++] == '-';
    for (; j < number.size(); ++j) exponent = std::min<int64_t>(exponent * 10 + (number[j] - '0'), 1000000000);
    if (negative) exponent = -exponent;
  }
  size_t point = mantissa.find('.');
  int64_t integerDigits = 0;
  int64_t index = 0;
  int64_t firstNonZero = -1;
  for (char c : mantissa) {
    if (c == '.' || c == '-') continue;
    if (firstNonZero < 0 && c != '0') firstNonZero = index;
    ++index;
  }
  for (size_t k = 0; k < (point == std::string::npos ? mantissa.size() : point); ++k) {
    if (mantissa[k] != '-') ++integerDigits;
  }
  if (firstNonZero < 0) return false;
  // The sum places the decimal point relative to the first non-zero digit. For 1e400 it is 1 - 0 +
  // 400, so above one; for 0.001e-50 it is 1 - 3 - 50 = -52, so below.
  return integerDigits - firstNonZero + exponent > 0;
}

}  // namespace

String::String(const char* text) {
  if (!text) return;
  size_t n = std::strlen(text);
  text_.resize(n);
  for (size_t i = 0; i < n; ++i) text_[i] = cp1252::ToUnicode(static_cast<uint8_t>(text[i]));
}

String::String(const char* text, uint32_t length) {
  if (!text) return;
  text_.resize(length);
  for (uint32_t i = 0; i < length; ++i) text_[i] = cp1252::ToUnicode(static_cast<uint8_t>(text[i]));
}

String::String(const char16_t* text) {
  if (text) text_ = text;
}

String::String(const char16_t* text, uint32_t length) {
  if (text) text_.assign(text, length);
}

String::String(std::u16string_view text) : text_(text) {}

String::String(char c) : text_(1, static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)))) {}

String::String(char16_t c) : text_(1, c) {}

String::String(int32_t value) : text_(Decimal(value)) {}
String::String(uint32_t value) : text_(Decimal(value)) {}
String::String(long value) : text_(Decimal(value)) {}
String::String(long long value) : text_(Decimal(value)) {}
String::String(unsigned long value) : text_(Decimal(value)) {}

String::String(double value, int32_t precision) {
  char small[64];
  int n = std::snprintf(small, sizeof(small), "%.*g", precision, value);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof(small)) {
    text_ = Widen(small, static_cast<size_t>(n));
    return;
  }
  // A large precision: the whole formatted text, however long.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%.*g", precision, value);
  text_ = Widen(big.data(), static_cast<size_t>(n));
}

// Only the text is copied: pointers from GetNarrow and GetWide belong to the source object's own
// buffers.
String::String(const String& other) : text_(other.text_) {}

String::String(String&& other) noexcept : text_(std::move(other.text_)) {}

String& String::operator=(const String& other) {
  if (this != &other) text_ = other.text_;
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) text_ = std::move(other.text_);
  return *this;
}

String::~String() = default;

const char* String::GetNarrow() const {
  auto copy = std::make_unique<char[]>(text_.size() + 1);
  for (size_t i = 0; i < text_.size(); ++i) {
    uint8_t b;
    cp1252::FromUnicode(text_[i], b);
    copy[i] = static_cast<char>(b);
  }
  copy[text_.size()] = '\0';
  narrow_ = std::move(copy);
  return narrow_.get();
}

const char16_t* String::GetWide() const {
  auto copy = std::make_unique<char16_t[]>(text_.size() + 1);
  std::memcpy(copy.get(), text_.data(), text_.size() * sizeof(char16_t));
  copy[text_.size()] = u'\0';
  wide_ = std::move(copy);
  return wide_.get();
}

void String::Erase(uint32_t index, uint32_t count) {
  // index + count is never formed: a sum that wraps must not pass the test.
  uint32_t length = GetLength();
  // Testing index first keeps length - index from wrapping. With length 5, index 4 and count
  // 0xFFFFFFFF the sum would wrap to 3, whereas the test against 1 refuses it and nothing is
  // erased.
  if (index > length || count > length - index) return;
  text_.erase(index, count);
}

// A range not wholly inside the text gives an empty string instead of a shortened one: from
// "abcd", index 2 with count 2 gives "cd", and with count 3 nothing.
String String::Substring(int32_t index, int32_t count) const {
  uint32_t length = GetLength();
  if (index < 0 || count < 1) return String();
  if (static_cast<uint32_t>(index) > length || static_cast<uint32_t>(count) > length - static_cast<uint32_t>(index)) {
    return String();
  }
  return String(std::u16string_view(text_).substr(static_cast<size_t>(index), static_cast<size_t>(count)));
}

void String::Insert(const String& text, uint32_t index) {
  if (index > GetLength()) return;
  text_.insert(index, text.text_);
}

bool String::Find(int32_t& position, const String& text, bool caseSensitive) const {
  // A failed search also leaves 0 here, so only the return value tells it from a match at the
  // start.
  position = 0;
  if (text.text_.empty()) return true;
  if (text.text_.size() > text_.size()) return false;
  if (caseSensitive) {
    size_t at = text_.find(text.text_);
    if (at == std::u16string::npos) return false;
    position = static_cast<int32_t>(at);
    return true;
  }
  size_t last = text_.size() - text.text_.size();
  for (size_t start = 0; start <= last; ++start) {
    size_t k = 0;
    while (k < text.text_.size() && FoldAsciiCase(text_[start + k]) == FoldAsciiCase(text.text_[k])) ++k;
    if (k == text.text_.size()) {
      position = static_cast<int32_t>(start);
      return true;
    }
  }
  return false;
}

// Leading blanks and one sign are skipped and reading stops at the first non-digit: " -12ab" gives
// -12, while "ab" gives 0, which the caller cannot tell from a written 0.
int32_t String::ToInt() const {
  size_t i = 0;
  while (i < text_.size() && IsScanSpace(text_[i])) ++i;
  bool negative = false;
  if (i < text_.size() && (text_[i] == u'+' || text_[i] == u'-')) negative = text_[i++] == u'-';
  if (i >= text_.size() || !IsDigit(text_[i])) return 0;
  // Accumulate in 64 bits and saturate, so a long digit run cannot overflow.
  int64_t value = 0;
  for (; i < text_.size() && IsDigit(text_[i]); ++i) {
    value = value * 10 + (text_[i] - u'0');
    // The cap is one above INT32_MAX so that a negative number can reach INT32_MIN: -3000000000
    // gives -2147483648, and 3000000000 is lowered to 2147483647 after the sign is applied.
    if (value > int64_t{INT32_MAX} + 1) value = int64_t{INT32_MAX} + 1;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

float String::ToFloat() const {
  size_t i = 0;
  while (i < text_.size() && IsScanSpace(text_[i])) ++i;
  std::string number;
  if (i < text_.size() && (text_[i] == u'+' || text_[i] == u'-')) {
    if (text_[i] == u'-') number += '-';
    ++i;
  }
  size_t digits = 0;
  for (; i < text_.size() && IsDigit(text_[i]); ++i, ++digits) number += static_cast<char>(text_[i]);
  if (i < text_.size() && text_[i] == u'.') {
    number += '.';
    for (++i; i < text_.size() && IsDigit(text_[i]); ++i, ++digits) number += static_cast<char>(text_[i]);
  }
  // Digits on both sides of the point are counted, so "5." and ".5" are numbers but "-." is not.
  if (digits == 0) return 0.0f;
  // An exponent counts only when at least one digit follows its sign.
  if (i < text_.size() && (text_[i] == u'e' || text_[i] == u'E')) {
    size_t j = i + 1;
    // Collected apart so that "12e+" still reads as 12. The e is written in lower case because
    // IsBeyondOne looks for that alone.
    std::string exponent = "e";
    if (j < text_.size() && (text_[j] == u'+' || text_[j] == u'-')) exponent += static_cast<char>(text_[j++]);
    if (j < text_.size() && IsDigit(text_[j])) {
      for (; j < text_.size() && IsDigit(text_[j]); ++j) exponent += static_cast<char>(text_[j]);
      number += exponent;
    }
  }
  float value = 0.0f;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Past the float range: too large gives infinity, too small zero, as the
    // scanning conversion does.
    float magnitude = IsBeyondOne(number) ? HUGE_VALF : 0.0f;
    return number[0] == '-' ? -magnitude : magnitude;
  }
  return value;
}

String String::ToUpper() const {
  // This replaces the stored narrow copy, so a pointer from an earlier GetNarrow on this string is
  // no longer valid afterwards.
  const char* narrow = GetNarrow();
  // The length is given because GetNarrow writes one byte per character, zeros included; the
  // pointer alone would end the text at the first zero.
  std::string upper(narrow, text_.size());
  for (char& c : upper) c = static_cast<char>(UpperCp1252(static_cast<uint8_t>(c)));
  String result;
  result.text_.resize(upper.size());
  for (size_t i = 0; i < upper.size(); ++i) result.text_[i] = cp1252::ToUnicode(static_cast<uint8_t>(upper[i]));
  return result;
}

String String::FileName() const {
  size_t at = text_.find_last_of(u"\\/");
  if (at == std::u16string::npos) return *this;
  return String(std::u16string_view(text_).substr(at + 1));
}

String String::WithoutExtension() const {
  size_t at = text_.rfind(u'.');
  if (at == std::u16string::npos) return *this;
  return String(std::u16string_view(text_).substr(0, at));
}

String operator+(const String& left, const String& right) {
  String result;
  result.text_.reserve(left.text_.size() + right.text_.size());
  result.text_ = left.text_;
  result.text_ += right.text_;
  return result;
}

// The same text lies 126 ids further on for each language: id 10 becomes 136 for index 1 and 262
// for index 2.
uint32_t ShiftStringIdForLanguage(uint32_t id, int32_t languageIndex) {
  switch (languageIndex) {
    case 1:
      return id + 126;
    case 2:
      return id + 252;
    default:
      return id;
  }
}

String LoadResourceString(HINSTANCE module, uint32_t id) {
  constexpr int kBufferChars = 1025;
  char16_t buffer[kBufferChars];
  int n = LoadStringW(module, ShiftStringIdForLanguage(id, App_LanguageIndex), buffer, kBufferChars);
  // LoadStringW returns the number of characters copied, without the terminator, and 0 when the id
  // has no string; text beyond 1024 characters is cut.
  if (n <= 0) return String();
  return String(buffer, static_cast<uint32_t>(n));
}

String LoadResourceString(uint32_t id) { return LoadResourceString(nullptr, id); }

// Compares n units by code and does not stop at a zero, so both arrays must hold n; a count of 0
// or less compares equal.
int32_t CompareWideN(const char16_t* a, const char16_t* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint16_t ca = static_cast<uint16_t>(a[i]);
    const uint16_t cb = static_cast<uint16_t>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}
