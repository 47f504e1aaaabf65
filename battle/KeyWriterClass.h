#pragma once
// KeyWriterClass: the line writer of sectioned text files (battle files of
// the scenario editor): sections, integer, quoted text and vector keys,
// comments and blank lines. Each line goes out as code page 1252 text ended
// by LF and is flushed at once. Writing without an open file writes nothing
// and answers false.
#include <cstdint>
#include <cstdio>

#include "core/String.h"

class KeyWriterClass {
 public:
  KeyWriterClass() = default;
  KeyWriterClass(const KeyWriterClass&) = delete;
  KeyWriterClass& operator=(const KeyWriterClass&) = delete;
  // Closes the file.
  ~KeyWriterClass();

  // Opens `path` for writing; false when it cannot be created.
  bool Open();
  // Closes the file. True.
  bool Close();
  // "[" name "]".
  bool WriteSection(const String& name);
  // key " = " value.
  bool WriteInt(const String& key, int32_t value);
  // key " = \"" text "\"". A double quote inside the text would end the value
  // on reading, so it is written as a single quote.
  bool WriteString(const String& key, const String& text);
  // key " = <" x " " y " " z ">", each number with 10 significant digits.
  bool WriteVector(const String& key, float x, float y, float z);
  // "# " text.
  bool WriteComment(const String& text);
  bool WriteBlankLine();

  // The file to write, set by its user.
  String path;

 private:
  bool WriteLine(const String& text);

  FILE* file_ = nullptr;
};
