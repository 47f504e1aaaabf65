#include "core/ParserClass.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/LogText.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {

// The white space the text reader skips: blank, tab, line feed, vertical tab,
// form feed and carriage return.
bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

size_t SkipBlanks(const unsigned char* text, size_t length, size_t i) {
  while (i < length && IsBlank(text[i])) ++i;
  return i;
}

// Each byte is the character of the same code (0-255), not code page 1252.
String FromBytes(const unsigned char* text, size_t length) {
  // Parsing makes very many short texts: those are widened on the stack.
  char16_t local[128];
  std::u16string heap;
  char16_t* wide = local;
  if (length > std::size(local)) {
    heap.resize(length);
    wide = heap.data();
  }
  for (size_t i = 0; i < length; ++i) wide[i] = text[i];
  return String(wide, static_cast<uint32_t>(length));
}

void Debug(const String& message) { OutputDebugStringA(message.GetNarrow()); }

// A name or text from the file in a diagnostic, its control characters
// escaped; a value keeps the line feed that ends its read, as the
// diagnostic has always shown it.
String Shown(const String& text) { return String(LogText(text).c_str()); }
String ShownValue(const String& text) {
  if (text.IsEmpty() || text[text.GetLength() - 1] != u'\n') return Shown(text);
  return Shown(text.Substring(0, text.GetLength() - 1)) + String("\n");
}

// Reads the whole file; false on a read error (a directory, a device error).
bool ReadAll(FILE* file, std::vector<unsigned char>& out) {
  // Sized from the file first, so the text is read in place. The size is only
  // a hint (a directory or device can claim anything): it is capped, and the
  // buffer grows while the reads go on.
  constexpr long kMaxPresize = 16 << 20;
  size_t capacity = 64 * 1024;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size >= 0 && size < kMaxPresize) capacity = static_cast<size_t>(size) + 1;
  }
  std::rewind(file);
  out.resize(capacity);
  size_t used = 0;
  while (true) {
    if (used == out.size()) out.resize(out.size() * 2);
    const size_t got = std::fread(out.data() + used, 1, out.size() - used, file);
    if (got == 0) break;
    used += got;
  }
  out.resize(used);
  return !std::ferror(file);
}

}  // namespace

ParserClass::~ParserClass() { Clear(); }

void ParserClass::Clear() {
  section_index_.clear();
  // Iterative, so a file of very many lines cannot exhaust the stack.
  while (sections_) {
    Section* section = sections_;
    sections_ = section->next;
    while (section->values) {
      Value* value = section->values;
      section->values = value->next;
      delete value;
    }
    delete section;
  }
  section_count_ = 0;
  current_ = nullptr;
  parsed_ = false;
}

bool ParserClass::ParseFile(const String& path) {
  FILE* file = platform::OpenGameFile(path.GetNarrow(), "rb");
  std::vector<unsigned char> text;
  const bool read = file && ReadAll(file, text);
  if (file) std::fclose(file);
  if (!read) {
    Debug(String("ParserClass::ParseFile() - Could not open file ") + Shown(path) + String(".\n"));
    parsed_ = false;
    return false;
  }
  ParseText(text.data(), text.size(), path);
  parsed_ = true;
  return true;
}

void ParserClass::ParseText(unsigned char* text, size_t length, const String& path) {
  // Text mode: a CR LF pair reads as one line feed, so files saved with
  // either line end parse alike.
  const void* firstCr = std::memchr(text, '\r', length);
  size_t kept = firstCr ? static_cast<const unsigned char*>(firstCr) - text : length;
  for (size_t i = kept; i < length; ++i) {
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') continue;
    text[kept++] = text[i];
  }
  length = kept;

  Section* open = nullptr;  // no section is open at the start of each file
  size_t pos = 0;
  while (pos < length) {
    // One read: up to and including the next line feed, at most 998 characters.
    const size_t limit = std::min<size_t>(length - pos, kMaxReadLength);
    const void* newline = std::memchr(text + pos, '\n', limit);
    const size_t taken = newline ? static_cast<const unsigned char*>(newline) - (text + pos) + 1 : limit;
    // The read is handled as 0-terminated text: a NUL byte ends it.
    const void* nul = std::memchr(text + pos, '\0', taken);
    const size_t used = nul ? static_cast<const unsigned char*>(nul) - (text + pos) : taken;
    ParseLine(text + pos, used, open, path);
    pos += taken;
  }
}

void ParserClass::ParseLine(const unsigned char* line, size_t length, Section*& open, const String& path) {
  size_t i = SkipBlanks(line, length, 0);
  if (i == length || line[i] == '#') return;

  if (line[i] == '[') {
    // Without a closing bracket the name runs to the end of the read, line end included.
    const size_t start = i + 1;
    size_t end = start;
    while (end < length && line[end] != ']') ++end;
    auto* section = new Section;
    section->name = FromBytes(line + start, end - start);
    section->next = sections_;
    sections_ = section;
    ++section_count_;
    section_index_.insert_or_assign(section->name.View(), section);
    open = section;
    return;
  }

  const size_t nameStart = i;
  while (i < length && !IsBlank(line[i]) && line[i] != '=') ++i;
  String name = FromBytes(line + nameStart, i - nameStart);
  if (i < length && line[i] == '=') {
    ++i;
  } else {
    i = SkipBlanks(line, length, i);
    if (i < length && line[i] == '=') {
      ++i;
    } else {
      Debug(String("ParserClass::ParseFile (") + Shown(path) + String(") - Value with no equals sign: ") + Shown(name) +
            String(".\n"));
      // The character found takes the place of the "="; at the end of the
      // line there is none to skip and the value is empty.
      if (i < length) ++i;
    }
  }
  const unsigned char* valueText = line + i;
  const size_t valueLength = length - i;

  if (!open) {
    Debug(String("ParserClass::ParseFile(") + Shown(path) + String(") - Value with no key: ") +
          ShownValue(FromBytes(valueText, valueLength)) + String(".\n"));
    return;
  }

  auto* value = new Value;
  value->name = std::move(name);
  size_t v = SkipBlanks(valueText, valueLength, 0);
  if (v < valueLength && valueText[v] == '"') {
    // Up to the closing mark, or to the end of the value text without one.
    const size_t start = v + 1;
    size_t end = start;
    while (end < valueLength && valueText[end] != '"') ++end;
    value->text = FromBytes(valueText + start, end - start);
  } else if (v < valueLength && valueText[v] == '<') {
    // Three blank-separated tokens; a missing one reads as 0.
    float* components[3] = {&value->x, &value->y, &value->z};
    ++v;
    for (float* component : components) {
      v = SkipBlanks(valueText, valueLength, v);
      if (v == valueLength) break;
      const size_t start = v;
      while (v < valueLength && !IsBlank(valueText[v])) ++v;
      *component = FromBytes(valueText + start, v - start).ToFloat();
    }
  } else {
    // A number never holds a blank, so the text after the first one (a
    // comment, the line end) cannot change it: it is left out of the copy.
    size_t end = v;
    while (end < valueLength && !IsBlank(valueText[end])) ++end;
    const String number = FromBytes(valueText + v, end - v);
    value->int_value = number.ToInt();
    value->bool_value = value->int_value != 0;
    value->float_value = number.ToFloat();
  }
  value->next = open->values;
  open->values = value;
  ++open->value_count;
  open->index.insert_or_assign(value->name.View(), value);
}

bool ParserClass::SetKey(const String& sectionName) {
  const auto found = section_index_.find(sectionName.View());
  if (found != section_index_.end()) {
    current_ = found->second;
    return true;
  }
  current_ = nullptr;
  Debug(String("ParserClass::SetKey() - Could not find key ") + Shown(sectionName) + String(".\n"));
  return false;
}

const ParserClass::Value* ParserClass::GetValue(const String& valueName) const {
  if (!current_) {
    Debug(String("ParserClass::GetValue() - No key set on value: ") + Shown(valueName) + String(".\n"));
    return nullptr;
  }
  const auto found = current_->index.find(valueName.View());
  if (found != current_->index.end()) return found->second;
  Debug(String("ParserClass::GetValue() - Could not find value ") + Shown(valueName) + String(".\n"));
  return nullptr;
}
