// The plan of the check that every source file compiles on its own
// (scripts/check-self-contained.sh):
//
//   selfcontained <compile_commands.json> <source root> <build root>
//                 <record> <out dir> <compiler> [--all] [launcher]
//
// The builds compile in batches, which hide a file that uses what only an
// earlier file of its batch includes; the check parses each file alone. That
// costs about as much as compiling the whole game, so a record kept with the
// sources says which files passed as they stand: each file's key is a hash of
// its path, its compile command (less the output, the precompiled header and
// the folders the tree and the build stand in), the compiler, and the text of
// the file and of every header of the tree it reaches through its #include
// lines (all of them, whatever preprocessor conditions stand round them). A
// file whose key is in the record parses alone as surely as when it passed;
// any other is parsed again (all of them with --all).
//
// Writes <out dir>/build.ninja, a parse edge for each file to parse (none
// when all are in the record: ninja then has nothing to do), and
// <out dir>/record.txt, the record of every file as it stands now, for the
// script to keep once every parse has passed. Lines "<key> <path>", sorted by
// path (a file compiled by two targets has a line for each). Exit code 0, or 2 on a bad command line or an unreadable
// input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/IncludeGraph.h"

namespace fs = std::filesystem;

using tools::Hex;
using tools::IncludeGraph;
using tools::ReadText;
using tools::StartsWith;

namespace {

struct Entry {
  std::string directory;
  std::string command;
  std::string file;
};

// A value of compile_commands.json as CMake writes it, one key a line:
// "key": "value", with \\ and \" escaped.
std::string Value(const std::string& line) {
  const size_t colon = line.find("\": \"");
  if (colon == std::string::npos) return std::string();
  std::string raw = line.substr(colon + 4);
  while (!raw.empty() && (raw.back() == ',' || raw.back() == ' ' || raw.back() == '\r')) raw.pop_back();
  if (!raw.empty() && raw.back() == '"') raw.pop_back();
  std::string value;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
    value += raw[i];
  }
  return value;
}

std::string Key(const std::string& line) {
  const size_t open = line.find('"');
  const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

std::vector<Entry> ReadEntries(const std::string& path) {
  std::vector<Entry> entries;
  std::ifstream in(path);
  std::string line;
  Entry entry;
  while (std::getline(in, line)) {
    const std::string key = Key(line);
    if (key == "directory") entry.directory = Value(line);
    if (key == "command") entry.command = Value(line);
    if (key == "file") {
      entry.file = Value(line);
      entries.push_back(entry);
    }
  }
  return entries;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

void ReplaceAll(std::string* text, const std::string& what, const std::string& with) {
  for (size_t at = text->find(what); at != std::string::npos; at = text->find(what, at + with.size())) {
    text->replace(at, what.size(), with);
  }
}

// `text` with every mention of the folder `root` (a whole path: followed by
// "/", a quote or the end) put as `with`.
std::string Unrooted(std::string text, const std::string& root, const std::string& with) {
  for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) {
    const size_t end = at + root.size();
    if (end == text.size() || text[end] == '/' || text[end] == '"' || text[end] == '\\') {
      text.replace(at, root.size(), with);
      at += with.size();
    } else {
      at = end;
    }
  }
  return text;
}

// The command that parses the file alone: no output, no precompiled header
// (the -include of it, or clang's -Xclang pairs), no warnings about one.
std::vector<std::string> ParseWords(const std::string& command) {
  const std::vector<std::string> words = Words(command);
  std::vector<std::string> kept;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool pch = w.find("cmake_pch") != std::string::npos;
    if (w == "-o" || (w == "-include" && i + 1 < words.size() && words[i + 1].find("cmake_pch") != std::string::npos)) {
      ++i;
      continue;
    }
    if (w == "-Xclang" && i + 1 < words.size() && (words[i + 1] == "-include-pch" || words[i + 1] == "-include") &&
        i + 3 < words.size() && words[i + 3].find("cmake_pch") != std::string::npos) {
      i += 3;
      continue;
    }
    if (w == "-Winvalid-pch" || pch) continue;
    kept.push_back(w);
  }
  return kept;
}

// The folders named by -I, in order.
std::vector<fs::path> IncludeFolders(const std::vector<std::string>& words) {
  std::vector<fs::path> folders;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "-I" && i + 1 < words.size())
      folders.emplace_back(words[++i]);
    else if (StartsWith(words[i], "-I"))
      folders.emplace_back(words[i].substr(2));
  }
  return folders;
}

// The record's lines, "<key> <path>". A file compiled in two targets has a
// line for each command.
std::set<std::string> ReadRecord(const std::string& path) {
  std::set<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.insert(line);
  return lines;
}

// Ninja reads "$" itself.
std::string NinjaEscaped(std::string text) {
  ReplaceAll(&text, "$", "$$");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool all = std::find(args.begin(), args.end(), "--all") != args.end();
  args.erase(std::remove(args.begin(), args.end(), "--all"), args.end());
  if (args.size() < 6 || args.size() > 7) {
    std::fprintf(stderr,
                 "usage: selfcontained <compile_commands.json> <source root> <build root> <record> <out dir> "
                 "<compiler> [--all] [launcher]\n");
    return 2;
  }
  const fs::path source = fs::absolute(args[1]).lexically_normal();
  const fs::path build = fs::absolute(args[2]).lexically_normal();
  const fs::path out = args[4];
  const std::string compiler = args[5];
  const std::string launcher = args.size() > 6 ? args[6] : std::string();
  const std::vector<Entry> entries = ReadEntries(args[0]);
  if (entries.empty()) {
    std::fprintf(stderr, "selfcontained: no compile commands in %s\n", args[0].c_str());
    return 2;
  }
  const std::set<std::string> record = ReadRecord(args[3]);
  std::error_code error;
  fs::create_directories(out, error);

  IncludeGraph graph(source, build);
  std::set<std::pair<std::string, std::string>> lines;  // path, key
  std::ostringstream ninja;
  ninja << "rule parse\n"
           "  command = cd $dir && $cmd\n"
           "  description = Parsing $in alone\n"
           "  depfile = $out.d\n"
           "  deps = gcc\n\n";
  int32_t edges = 0;
  for (const Entry& entry : entries) {
    const fs::path file = fs::path(entry.file).lexically_normal();
    // Generated sources (under the build folder) are not the tree's.
    if (StartsWith(file.string(), build.string() + "/")) continue;
    const std::vector<std::string> words = ParseWords(entry.command);
    // The key is the same from any clone: the folders of the tree and the
    // build stand in it by name. (The build folder may lie in the tree.)
    std::vector<std::string> rootless;
    for (const std::string& w : words)
      rootless.push_back(Unrooted(Unrooted(w, build.string(), "<build>"), source.string(), "<source>"));
    const std::string shown = graph.Shown(file);
    tools::Fnv1a hash;
    hash.Add(shown);
    hash.Add(Joined(rootless));
    hash.Add(compiler);
    for (const fs::path& reached : graph.Closure(file, IncludeFolders(words))) {
      hash.Add(graph.Shown(reached));
      hash.Add(graph.Text(reached));
    }
    const std::string key = Hex(hash.value);
    lines.emplace(shown, key);
    if (!all && record.count(key + " " + shown) != 0) continue;

    // The object's name gives the parse's stamp.
    const std::vector<std::string> full = Words(entry.command);
    std::string object = shown;
    for (size_t i = 0; i + 1 < full.size(); ++i) {
      if (full[i] == "-o") object = full[i + 1];
    }
    std::string stamp = (out / object).string();
    if (stamp.size() > 2 && stamp.compare(stamp.size() - 2, 2, ".o") == 0) stamp.replace(stamp.size() - 2, 2, ".ok");
    // The folders a definition names (the demo and test data) matter not to
    // a parse, and would make each clone's parses differ for ccache.
    std::vector<std::string> parse;
    for (std::string w : words) {
      if (StartsWith(w, "-D")) {
        ReplaceAll(&w, build.string() + "/", "");
        ReplaceAll(&w, source.string() + "/", "");
      }
      parse.push_back(w);
    }
    std::string command = Joined(parse);
    if (!launcher.empty()) command = launcher + " " + command;
    ninja << "build " << NinjaEscaped(stamp) << ": parse " << NinjaEscaped(file.string()) << "\n"
          << "  dir = " << NinjaEscaped(entry.directory) << "\n"
          << "  cmd = " << NinjaEscaped(command) << " -w -fsyntax-only -MD -MT " << NinjaEscaped(stamp) << " -MF "
          << NinjaEscaped(stamp) << ".d && touch " << NinjaEscaped(stamp) << "\n";
    ++edges;
  }
  if (edges == 0) ninja << "build nothing: phony\ndefault nothing\n";

  // An unchanged plan keeps ninja's record of what passed.
  const fs::path plan = out / "build.ninja";
  if (ReadText(plan) != ninja.str()) std::ofstream(plan, std::ios::binary) << ninja.str();
  std::ofstream listing(out / "record.txt", std::ios::binary);
  for (const auto& [file, key] : lines) listing << key << " " << file << "\n";
  std::printf("%d of %zu files to parse\n", edges, lines.size());
  return listing ? 0 : 2;
}
