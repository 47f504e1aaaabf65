#pragma once
// The files of the tree a source file reaches through its #include lines,
// and the hash their keys are made of, for the records that say what was
// checked as the files stood (the record of files that compile on their
// own, tools/selfcontained; the record of the kept cover caches checked
// against a cast, tests/tools/CoverSeedKey.h). Nothing is compiled: every
// #include line counts, whatever preprocessor conditions stand round it, so
// a record may go stale more often than it must, never less.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/IncludeLine.h"

namespace tools {

// 64-bit FNV-1a. Two inputs of one length that differ in a single byte
// always hash apart: each step is a bijection of the state.
struct Fnv1a {
  uint64_t value = 14695981039346656037ull;
  void Add(std::string_view bytes) {
    for (unsigned char c : bytes) {
      value ^= c;
      value *= 1099511628211ull;
    }
    // A separator, so that "ab" + "c" and "a" + "bc" differ.
    value ^= 0xFF;
    value *= 1099511628211ull;
  }
};

inline std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

inline bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The tree's files reached from one file through its #include lines. A
// header generated into the build folder counts as the tree's, where a
// build folder is given.
class IncludeGraph {
 public:
  explicit IncludeGraph(std::filesystem::path source, std::filesystem::path build = {})
      : source_(std::move(source)), build_(std::move(build)) {}

  // The file and every header of the tree it reaches, by their paths; an
  // include is looked for beside the file that names it (when quoted), then
  // in `folders` in turn, as the compiler looks.
  std::set<std::filesystem::path> Closure(const std::filesystem::path& file,
                                          const std::vector<std::filesystem::path>& folders) {
    std::set<std::filesystem::path> reached;
    std::vector<std::filesystem::path> pending{file};
    while (!pending.empty()) {
      const std::filesystem::path next = pending.back();
      pending.pop_back();
      if (!reached.insert(next).second) continue;
      for (const Include& include : Includes(next)) {
        const std::filesystem::path found = Resolve(next, include, folders);
        if (!found.empty()) pending.push_back(found);
      }
    }
    return reached;
  }

  const std::string& Text(const std::filesystem::path& path) {
    auto it = texts_.find(path);
    if (it == texts_.end()) it = texts_.emplace(path, ReadText(path)).first;
    return it->second;
  }

  // The path as a key holds it, the same in every clone: from the tree's
  // root, or "<build>/" and the path from the build folder's.
  std::string Shown(const std::filesystem::path& path) const {
    const std::string text = path.string();
    if (Under(text, build_)) return "<build>/" + text.substr(build_.string().size() + 1);
    if (Under(text, source_)) return text.substr(source_.string().size() + 1);
    return text;
  }

 private:
  struct Include {
    std::string target;
    bool quoted = false;
  };

  static bool Under(const std::string& text, const std::filesystem::path& root) {
    return !root.empty() && StartsWith(text, root.string() + "/");
  }

  const std::vector<Include>& Includes(const std::filesystem::path& path) {
    auto it = includes_.find(path);
    if (it != includes_.end()) return it->second;
    std::vector<Include> found;
    std::istringstream lines(Text(path));
    std::string line;
    Include include;
    while (std::getline(lines, line)) {
      if (IncludeOf(line, &include.target, &include.quoted)) found.push_back(include);
    }
    return includes_.emplace(path, std::move(found)).first->second;
  }

  // A header of the tree or the build as the compiler would find it; empty
  // for one outside them (the system's, the libraries'), which a key stands
  // for otherwise (the compiler's name, or not at all).
  std::filesystem::path Resolve(const std::filesystem::path& from, const Include& include,
                                const std::vector<std::filesystem::path>& folders) const {
    std::vector<std::filesystem::path> candidates;
    if (include.quoted) candidates.push_back(from.parent_path() / include.target);
    for (const std::filesystem::path& folder : folders) candidates.push_back(folder / include.target);
    for (const std::filesystem::path& candidate : candidates) {
      const std::filesystem::path normal = candidate.lexically_normal();
      const std::string text = normal.string();
      std::error_code error;
      if ((Under(text, source_) || Under(text, build_)) && std::filesystem::is_regular_file(normal, error)) {
        return normal;
      }
    }
    return std::filesystem::path();
  }

  std::filesystem::path source_;
  std::filesystem::path build_;
  std::map<std::filesystem::path, std::string> texts_;
  std::map<std::filesystem::path, std::vector<Include>> includes_;
};

}  // namespace tools
