#include "tools/CoverSeedKey.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

#include "behaviour/TerrainCellGrid.h"
#include "tools/IncludeGraph.h"
#include "world/ElementTable.h"

namespace cover_seed_key {

namespace {

namespace fs = std::filesystem;

// Where the caster's code starts: the cover build's casting and its lanes
// walked side by side (every other file of it is reached from these).
constexpr const char* kCasterSources[] = {"behaviour/CoverCaster.cpp", "behaviour/LaneWalk.cpp"};
// The comparison of the kept caches with a cast: a change to how it
// compares is checked by running it.
constexpr const char* kComparison = "tests/tools/CoverCacheSeedTest.cpp";

// `source` as the include graph takes it: absolute, with no trailing "/".
fs::path Root(const fs::path& source) {
  fs::path root = fs::absolute(source).lexically_normal();
  if (!root.has_filename() && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
  return root;
}

template <typename T>
std::string_view BytesOf(const T* values, size_t count) {
  return std::string_view(reinterpret_cast<const char*>(values), count * sizeof(T));
}

}  // namespace

std::vector<std::string> CasterFiles(const fs::path& source) {
  const fs::path root = Root(source);
  tools::IncludeGraph graph(root);
  std::set<fs::path> reached;
  for (const char* file : kCasterSources) {
    const std::set<fs::path> closure = graph.Closure(root / file, {root});
    reached.insert(closure.begin(), closure.end());
  }
  std::set<std::string> files;
  for (const fs::path& path : reached) {
    files.insert(graph.Shown(path));
    // What a header declares is mostly defined beside it: the source file
    // of the same name counts, though what it includes does not.
    if (path.extension() == ".h") {
      fs::path paired = path;
      paired.replace_extension(".cpp");
      std::error_code error;
      if (fs::is_regular_file(paired, error)) files.insert(graph.Shown(paired));
    }
  }
  files.insert(kComparison);
  return std::vector<std::string>(files.begin(), files.end());
}

std::string CodeDigest(const fs::path& source) {
  const fs::path root = Root(source);
  tools::Fnv1a hash;
  for (const std::string& file : CasterFiles(root)) {
    hash.Add(file);
    hash.Add(tools::ReadText(root / file));
  }
  return tools::Hex(hash.value);
}

std::string Key(const std::vector<uint8_t>& seed, const TerrainCellGrid& grid, const element_record* elements,
                const std::string& code) {
  tools::Fnv1a hash;
  hash.Add(BytesOf(seed.data(), seed.size()));
  const int32_t size[2] = {grid.width, grid.height};
  hash.Add(BytesOf(size, 2));
  const auto cells = static_cast<size_t>(std::max(grid.CellCount(), 0));
  hash.Add(BytesOf(grid.Words(), cells));
  hash.Add(BytesOf(grid.SightTops(), cells));
  // The caster reads the records of the types the cells name, whichever
  // they are: the whole table counts.
  if (elements != nullptr) {
    hash.Add(BytesOf(elements, static_cast<size_t>(kElementTableCapacity)));
  } else {
    hash.Add("no element table");
  }
  hash.Add(code);
  return tools::Hex(hash.value);
}

std::set<std::string> ReadRecord(const fs::path& path) {
  std::set<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    lines.insert(line);
  }
  return lines;
}

}  // namespace cover_seed_key
