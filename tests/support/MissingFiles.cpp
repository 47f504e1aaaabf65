#include "support/MissingFiles.h"

#include <regex>
#include <sstream>

namespace testing_support {

bool SaysAFileIsMissing(const std::string& line) {
  // A failure to have something ...
  static const std::regex failure(
      "((cannot|can't|could ?not|couldn't|unable to|fail(ed|s)? to) (open|play|locate|find|load|read))|"
      "(not found)|(no such file)|(does not exist)",
      std::regex::icase);
  // ... that is a file: a name with an extension, or the line says so. The
  // system's own "No such file or directory" says it of devices too.
  static const std::regex file("(\\.[a-z][a-z0-9]{1,3}\\b)|\\b(file|image|picture|anim|animation|video|music)\\b",
                               std::regex::icase);
  static const std::regex systemWords("no such file or directory", std::regex::icase);
  return std::regex_search(line, failure) && std::regex_search(std::regex_replace(line, systemWords, ""), file);
}

std::string MissingFileLines(const std::string& output) {
  std::istringstream lines(output);
  std::string line, found;
  while (std::getline(lines, line)) {
    if (SaysAFileIsMissing(line)) found += line + "\n";
  }
  return found;
}

}  // namespace testing_support
