#pragma once
// The target of a source line's #include, for the tools that follow a
// file's includes without compiling it (the layering check, the record of
// files that compile on their own).
#include <string>

namespace tools {

// The text between the quotes or the angle brackets of an #include line, and
// whether it was quoted. False for any other line.
inline bool IncludeOf(const std::string& line, std::string* target, bool* quoted) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
  size_t i = 0;
  while (i < line.size() && isSpace(line[i])) ++i;
  if (i >= line.size() || line[i] != '#') return false;
  ++i;
  while (i < line.size() && isSpace(line[i])) ++i;
  if (line.compare(i, 7, "include") != 0) return false;
  i += 7;
  while (i < line.size() && isSpace(line[i])) ++i;
  if (i >= line.size() || (line[i] != '"' && line[i] != '<')) return false;
  const char close = line[i] == '"' ? '"' : '>';
  const size_t end = line.find(close, i + 1);
  if (end == std::string::npos) return false;
  *quoted = close == '"';
  *target = line.substr(i + 1, end - i - 1);
  return true;
}

}  // namespace tools
