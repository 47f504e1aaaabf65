#pragma once
// The tab-separated rows of the game database's text tables, as the demo
// database writes them.
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace demodata {

inline constexpr const char* kTableEol = "\r\n";  // the tables are Windows text files

// One tab-separated row. A table field can never be empty (the loaders
// collapse runs of tabs), so every value is written, 0 included.
class Row {
 public:
  Row& Text(const std::string& text) {
    fields_.push_back(text.empty() ? std::string("-") : text);
    return *this;
  }
  Row& Int(int64_t value) {
    fields_.push_back(std::to_string(value));
    return *this;
  }
  Row& Ints(std::initializer_list<int64_t> values) {
    for (int64_t v : values) Int(v);
    return *this;
  }
  template <size_t N>
  Row& Ints(const std::array<int32_t, N>& values) {
    for (int32_t v : values) Int(v);
    return *this;
  }
  Row& Float(float value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    fields_.push_back(text);
    return *this;
  }
  std::string Line() const {
    std::string line;
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i) line += '\t';
      line += fields_[i];
    }
    return line + kTableEol;
  }

 private:
  std::vector<std::string> fields_;
};

// Title line, version line (0) and heading line of the four table files.
inline std::string TableHeader(const std::string& title, std::initializer_list<const char*> headings) {
  std::string text = title + kTableEol + "0\tversion" + kTableEol;
  bool first = true;
  for (const char* h : headings) {
    if (!first) text += '\t';
    text += h;
    first = false;
  }
  return text + kTableEol;
}

}  // namespace demodata
