/*
 * Builds each section, key or comment as one String and hands it to WriteLine, the one method that
 * writes to the file. The user sets `path` and then calls Open before the first write.
 */
#include "battle/KeyWriterClass.h"

#include <cstring>
#include <string>

#include "platform/win32/Files.h"

namespace {
constexpr int32_t kVectorDigits = 10;
}  // namespace

KeyWriterClass::~KeyWriterClass() { Close(); }

bool KeyWriterClass::Open() {
  // Closing first means that a second Open does not leak the earlier handle.
  Close();
  file_ = platform::OpenGameFile(path.GetNarrow(), "wb");
  return file_ != nullptr;
}

bool KeyWriterClass::Close() {
  if (file_) std::fclose(file_);
  // The null makes a repeated Close harmless, including the one in the destructor, and makes later
  // writes answer false.
  file_ = nullptr;
  return true;
}

bool KeyWriterClass::WriteLine(const String& text) {
  if (!file_) return false;
  const char* narrow = text.GetNarrow();
  std::fwrite(narrow, 1, std::strlen(narrow), file_);
  std::fputc('\n', file_);
  return std::fflush(file_) == 0;
}

bool KeyWriterClass::WriteSection(const String& name) { return WriteLine(String("[") + name + String("]")); }

bool KeyWriterClass::WriteInt(const String& key, int32_t value) {
  return WriteLine(key + String(" = ") + String(value));
}

bool KeyWriterClass::WriteString(const String& key, const String& text) {
  // The quotes are replaced in a copy, so the caller's text stays as it was.
  std::string value = text.GetNarrow();
  for (char& c : value) {
    if (c == '"') c = '\'';
  }
  return WriteLine(key + String(" = \"") + String(value.c_str()) + String("\""));
}

bool KeyWriterClass::WriteVector(const String& key, float x, float y, float z) {
  return WriteLine(key + String(" = <") + String(static_cast<double>(x), kVectorDigits) + String(" ") +
                   String(static_cast<double>(y), kVectorDigits) + String(" ") +
                   String(static_cast<double>(z), kVectorDigits) + String(">"));
}

bool KeyWriterClass::WriteComment(const String& text) { return WriteLine(String("# ") + text); }

bool KeyWriterClass::WriteBlankLine() { return WriteLine(String("")); }
