#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "core/String.h"

// ParserClass: reader of the game's sectioned text files ("[SECTION]" lines
// followed by "name = value" lines). It reads a whole file into memory and
// owns the sections and values it made; callers pick a section with SetKey
// and read the members of the Value that GetValue returns, by the form they
// expect (number, quoted text or vector).
//
// Files are outside input: every malformed line is either stored or dropped
// with a message on the debugger output, and nothing is read past the text.
class ParserClass {
 public:
  // One "name = value" line. Members the value's form does not set keep
  // their initial values.
  struct Value {
    String name;
    bool bool_value = false;             // int_value != 0 (number form)
    int32_t int_value = 0;               // number form
    float float_value = 0.0f;            // number form
    String text;                         // quoted form: the characters between the marks
    float x = 0.0f, y = 0.0f, z = 0.0f;  // vector form
    Value* next = nullptr;               // the next older value
  };

  // Names to what they name, the newest of each name. The keys view the
  // names of the values or sections themselves, which stay where they are
  // until Clear.
  template <class T>
  using Index = std::unordered_map<std::u16string_view, T*>;

  struct Section {
    String name;
    Value* values = nullptr;  // newest first
    Section* next = nullptr;  // the next older section
    int32_t value_count = 0;
    // The newest value of each name: a file of many thousand keys is read
    // key by key without searching the section for each.
    Index<Value> index;
  };

  // A read takes at most this many characters; a longer line goes on as if
  // its remainder were a new line.
  static constexpr int32_t kMaxReadLength = 998;

  ParserClass() = default;
  ~ParserClass();
  ParserClass(const ParserClass&) = delete;
  ParserClass& operator=(const ParserClass&) = delete;

  // Reads the file (a game path) and adds its sections and values to those
  // already held. False only when the file cannot be opened.
  bool ParseFile(const String& path);
  bool IsParsed() const { return parsed_; }

  // Makes the newest section of exactly this name current; false (and no
  // current section) when there is none.
  bool SetKey(const String& sectionName);
  // The newest value of exactly this name in the current section, or null.
  const Value* GetValue(const String& valueName) const;

  // Frees every section and value; nothing is current or parsed afterwards.
  void Clear();

  const Section* GetSections() const { return sections_; }
  int32_t GetSectionCount() const { return section_count_; }
  const Section* GetCurrentSection() const { return current_; }
  // The newest section of each name.
  const Index<Section>& GetSectionIndex() const { return section_index_; }

 private:
  void ParseText(unsigned char* text, size_t length, const String& path);
  void ParseLine(const unsigned char* line, size_t length, Section*& open, const String& path);

  Section* sections_ = nullptr;  // newest first
  int32_t section_count_ = 0;
  Index<Section> section_index_;
  Section* current_ = nullptr;
  bool parsed_ = false;
};
