#pragma once
// String: the one text type of the game. It holds 16-bit characters with
// value semantics and converts to and from 8-bit code page 1252 text whenever
// text crosses into a file, a stream or an 8-bit system call.
//
// It owns its text and two scratch copies that are rebuilt on request: the
// 8-bit copy (GetNarrow) and the 16-bit NUL-terminated copy (GetWide). Each
// request frees the copy the previous request of the same accessor returned,
// so callers use the pointer at once and drop it.
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win32/Resources.h"
#include "platform/win32/Types.h"

class String {
 public:
  String() = default;
  // 8-bit text in code page 1252, NUL-terminated; null gives the empty text.
  String(const char* text);  // NOLINT(google-explicit-constructor): the most used way to make a String
  // `length` bytes of 8-bit text in code page 1252 (inner NULs kept).
  String(const char* text, uint32_t length);
  // 16-bit text, NUL-terminated; null gives the empty text.
  String(const char16_t* text);  // NOLINT(google-explicit-constructor)
  // `length` 16-bit characters (inner NULs kept).
  String(const char16_t* text, uint32_t length);
  explicit String(std::u16string_view text);
  explicit String(std::u16string&& text) noexcept : text_(std::move(text)) {}
  // One character. The 8-bit one is widened as a signed byte, without code
  // page conversion (callers pass 7-bit characters only).
  explicit String(char c);
  explicit String(char16_t c);
  // Decimal text of a number; negative values get a leading '-'.
  explicit String(int32_t value);
  explicit String(uint32_t value);
  explicit String(long value);
  explicit String(long long value);
  explicit String(unsigned long value);
  // The text "%.*g" gives for `value` with `precision` significant digits.
  String(double value, int32_t precision);

  String(const String& other);
  String(String&& other) noexcept;
  // Copies the text; the receiver's scratch copies are left to be rebuilt.
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  ~String();

  uint32_t GetLength() const { return static_cast<uint32_t>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  // The character at `index`; 0 when the index is not below the length.
  char16_t operator[](uint32_t index) const { return index < text_.size() ? text_[index] : u'\0'; }
  std::u16string_view View() const { return text_; }

  // The whole text in code page 1252 (unmappable characters become '?'),
  // NUL-terminated. Valid until the next GetNarrow call or the destruction.
  const char* GetNarrow() const;
  // The whole text, NUL-terminated. Valid until the next GetWide call or the
  // destruction.
  const char16_t* GetWide() const;

  // Removes `count` characters from `index`; nothing happens unless the whole
  // range lies inside the text.
  void Erase(uint32_t index, uint32_t count);
  // `count` characters from `index`; empty unless the whole range lies inside
  // the text and count >= 1.
  String Substring(int32_t index, int32_t count) const;
  // Inserts `text` before character `index` (the length appends); nothing
  // happens when the index is past the end.
  void Insert(const String& text, uint32_t index);
  // Sets `position` to 0, then looks for `text`. Both searches report the
  // first occurrence; the case-insensitive one folds only A-Z and a-z. The
  // empty text is always found.
  bool Find(int32_t& position, const String& text, bool caseSensitive) const;

  // The number at the start of the text as "%d" scans it; 0 when none.
  int32_t ToInt() const;
  // The number at the start of the text as "%f" scans it (fixed and exponent
  // forms only); 0 when none.
  float ToFloat() const;
  // An upper-cased copy, made through the code page 1252 form.
  String ToUpper() const;
  // The part after the last '\' or '/'; the whole text when neither occurs.
  String FileName() const;
  // The part before the last '.' anywhere in the text; the whole text when
  // there is none.
  String WithoutExtension() const;

  friend String operator+(const String& left, const String& right);
  friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
  // Character by character by value; a prefix orders first.
  friend std::strong_ordering operator<=>(const String& a, const String& b) { return a.text_ <=> b.text_; }

 private:
  std::u16string text_;
  mutable std::unique_ptr<char[]> narrow_;
  mutable std::unique_ptr<char16_t[]> wide_;
};

// The build's language: 0 English, 1 French, 2 Russian. String-table ids of
// the other languages sit 126 and 252 above the English ones.
inline constexpr int32_t App_LanguageIndex = 0;

// The id of string-table text `id` in the given language's block.
uint32_t ShiftStringIdForLanguage(uint32_t id, int32_t languageIndex);

// String-table text `id` of the build's language, at most 1024 characters;
// empty when the table lacks it. A null module means the program itself.
String LoadResourceString(HINSTANCE module, uint32_t id);
String LoadResourceString(uint32_t id);

// Compares the first n characters of two 16-bit texts: 0 when all are equal,
// otherwise -1 or 1 by the first differing character taken as an unsigned
// 16-bit value. The comparison runs on past a terminator when n asks it to.
int32_t CompareWideN(const char16_t* a, const char16_t* b, int32_t n);
