#include "platform/win32/Files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

// A listing taken this close (in seconds) after the directory's last change
// may have missed a file created within the same timestamp tick, so it is not
// trusted for a miss until it has been read again.
constexpr int64_t kRacyListingSeconds = 2;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

void AppendUpper(std::string& out, std::string_view s) {
  for (char c : s) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

struct DirIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t mtimeSec = 0;
  int64_t mtimeNsec = 0;
  bool exists = false;

  bool operator==(const DirIdentity&) const = default;
};

DirIdentity StatDir(const std::string& dir) {
  DirIdentity id;
  struct stat st;
  if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.mtimeSec = st.st_mtim.tv_sec;
    id.mtimeNsec = st.st_mtim.tv_nsec;
    id.exists = true;
  }
  return id;
}

// One directory of the cache: its names keyed by their upper-cased spelling,
// each with the cached sub-directory behind it (made when first walked into).
class DirNode {
 public:
  struct Entry {
    std::vector<std::string> spellings;              // sorted
    std::vector<std::unique_ptr<DirNode>> children;  // parallel to spellings
  };

  // The child for `name` in any case: the exact spelling when it exists,
  // else the smallest; reads the directory at `hostDir()` when it was never
  // read, or when a miss may be stale. Null when there is no such entry.
  template <typename HostDir>
  DirNode* Find(std::string_view name, const HostDir& hostDir, std::string& upperScratch,
                const std::string** spelling) {
    if (!loaded_) Load(hostDir());
    upperScratch.clear();
    AppendUpper(upperScratch, name);
    Entry* entry = Lookup(upperScratch);
    if (!entry) {
      std::string dir = hostDir();
      if (!MayBeStale(dir)) return nullptr;
      Load(dir);
      entry = Lookup(upperScratch);
      if (!entry) return nullptr;
    }
    size_t index = 0;
    if (entry->spellings.size() > 1) {
      for (size_t i = 0; i < entry->spellings.size(); ++i) {
        if (entry->spellings[i] == name) index = i;
      }
    }
    *spelling = &entry->spellings[index];
    if (!entry->children[index]) entry->children[index] = std::make_unique<DirNode>();
    return entry->children[index].get();
  }

  // The cached child spelled exactly `name`, or null (no reading).
  DirNode* CachedChild(std::string_view name, std::string& upperScratch) {
    upperScratch.clear();
    AppendUpper(upperScratch, name);
    Entry* entry = Lookup(upperScratch);
    if (!entry) return nullptr;
    for (size_t i = 0; i < entry->spellings.size(); ++i) {
      if (entry->spellings[i] == name) return entry->children[i].get();
    }
    return nullptr;
  }

  // Makes the next lookup read the directory again.
  void Invalidate() { loaded_ = false; }

 private:
  Entry* Lookup(const std::string& upper) {
    auto it = entries_.find(std::string_view(upper));
    return it == entries_.end() ? nullptr : &it->second;
  }

  // Reads the directory, keeping the cached sub-directories of the names that
  // are still there.
  void Load(const std::string& dir) {
    auto old = std::move(entries_);
    entries_.clear();
    loaded_ = true;
    identity_ = StatDir(dir);
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    racy_ = identity_.exists && now.tv_sec - identity_.mtimeSec < kRacyListingSeconds;
    if (!identity_.exists) return;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::string upper;
    while (dirent* e = ::readdir(d)) {
      std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      upper.clear();
      AppendUpper(upper, name);
      entries_[upper].spellings.emplace_back(name);
    }
    ::closedir(d);
    for (auto& [key, entry] : entries_) {
      std::sort(entry.spellings.begin(), entry.spellings.end());
      entry.children.resize(entry.spellings.size());
      auto previous = old.find(key);
      if (previous == old.end()) continue;
      for (size_t i = 0; i < entry.spellings.size(); ++i) {
        const Entry& p = previous->second;
        for (size_t j = 0; j < p.spellings.size(); ++j) {
          if (p.spellings[j] == entry.spellings[i]) entry.children[i] = std::move(previous->second.children[j]);
        }
      }
    }
  }

  // Whether a miss may be stale: the directory changed since it was read, or
  // the read was too close to its last change to be sure.
  bool MayBeStale(const std::string& dir) const { return racy_ || !(StatDir(dir) == identity_); }

  std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
  DirIdentity identity_;
  bool loaded_ = false;
  bool racy_ = false;
};

// Directory trees keyed by the absolute directory that relative game paths
// start from (the current directory at the time), and "/" for absolute ones.
class PathCache {
 public:
  DirNode* Root(std::string_view base) {
    auto it = roots_.find(base);
    if (it != roots_.end()) return it->second.get();
    // A program that changes directory very often must not grow the cache
    // without end.
    if (roots_.size() >= kMaxRoots) roots_.clear();
    return roots_.emplace(std::string(base), std::make_unique<DirNode>()).first->second.get();
  }
  DirNode* FindRoot(std::string_view base) {
    auto it = roots_.find(base);
    return it == roots_.end() ? nullptr : it->second.get();
  }
  void Clear() { roots_.clear(); }

  std::mutex mutex;
  std::string upper;  // scratch, guarded by `mutex`

 private:
  static constexpr size_t kMaxRoots = 64;
  std::unordered_map<std::string, std::unique_ptr<DirNode>, StringHash, std::equal_to<>> roots_;
};

PathCache& Cache() {
  static PathCache* cache = new PathCache;  // never destroyed: used by static destructors too
  return *cache;
}

// Writes the current directory into `buffer`; false when it is unknown.
bool CurrentDirectory(char (&buffer)[4096]) { return ::getcwd(buffer, sizeof buffer) != nullptr; }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string ResolveGamePath(std::string_view gamePath) {
  gamePath = gamePath.substr(0, gamePath.find('\0'));
  std::string result;
  result.reserve(gamePath.size() + 8);
  size_t pos = 0;
  char cwd[4096];
  std::string_view base;
  if (!gamePath.empty() && IsSeparator(gamePath[0])) {
    result = "/";
    base = "/";
    pos = 1;
  } else if (CurrentDirectory(cwd)) {
    base = cwd;
  } else {
    base = ".";
  }
  PathCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // With the current directory unknown, nothing is cached (a tree of its own
  // that is dropped at the end).
  DirNode uncached;
  DirNode* node = base == "." ? &uncached : cache.Root(base);
  bool absolute = base == "/";
  size_t resolvedLength = result.size();  // the part of `result` that `node` stands for
  auto hostDir = [&]() {
    if (absolute) return resolvedLength <= 1 ? std::string("/") : result.substr(0, resolvedLength);
    std::string dir(base);
    if (resolvedLength > 0) {
      dir += '/';
      dir.append(result, 0, resolvedLength);
    }
    return dir;
  };
  while (pos <= gamePath.size()) {
    size_t next = pos;
    while (next < gamePath.size() && !IsSeparator(gamePath[next])) ++next;
    std::string_view component = gamePath.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty()) continue;
    std::string_view chosen = component;
    if (node && component != ".") {
      const std::string* spelling = nullptr;
      node = component == ".." ? nullptr : node->Find(component, hostDir, cache.upper, &spelling);
      if (node) chosen = *spelling;
    }
    result += chosen;
    if (node) resolvedLength = result.size();
    if (next < gamePath.size()) result += '/';
  }
  return result;
}

FILE* OpenGameFile(const char* gamePath, const char* mode) {
  if (!gamePath || !mode) return nullptr;
  std::string path = ResolveGamePath(gamePath);
  FILE* f = std::fopen(path.c_str(), mode);
  if (f && (std::strchr(mode, 'w') || std::strchr(mode, 'a'))) InvalidatePathCacheFor(path);
  return f;
}

const char* WhyUnsafeGamePath(std::string_view name) {
  if (name.empty()) return "is empty";
  // A leading separator makes the path absolute, a letter and ':' name a
  // drive; a ".." below the top folder climbs out.
  bool leaves = IsSeparator(name[0]) || (name.size() >= 2 && name[1] == ':' &&
                                         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')));
  bool control = false;
  bool up = false;
  bool colon = false;
  int64_t depth = 0;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      const std::string_view folder = name.substr(start, i - start);
      if (folder == "..") {
        up = true;
        if (--depth < 0) leaves = true;
      } else if (!folder.empty() && folder != ".") {
        ++depth;
      }
      start = i + 1;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) control = true;
    if (c == ':') colon = true;
  }
  if (leaves) return "leaves the install directory";
  if (control) return "holds a control character";
  if (up) return "goes up a folder with \"..\"";
  if (colon) return "holds a ':'";
  return nullptr;
}

bool IsSafeRelativeGamePath(std::string_view name) { return WhyUnsafeGamePath(name) == nullptr; }

void ClearPathCache() {
  PathCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  cache.Clear();
}

void InvalidatePathCacheFor(std::string_view hostPath) {
  char cwd[4096];
  std::string_view base;
  size_t pos = 0;
  if (!hostPath.empty() && hostPath[0] == '/') {
    base = "/";
    pos = 1;
  } else if (CurrentDirectory(cwd)) {
    base = cwd;
  } else {
    return;
  }
  size_t slash = hostPath.find_last_of('/');
  std::string_view parent =
      slash == std::string_view::npos || slash < pos ? std::string_view() : hostPath.substr(pos, slash - pos);
  PathCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  DirNode* node = cache.FindRoot(base);
  size_t at = 0;
  while (node && at <= parent.size()) {
    size_t next = parent.find('/', at);
    if (next == std::string_view::npos) next = parent.size();
    std::string_view component = parent.substr(at, next - at);
    at = next + 1;
    if (component.empty() || component == ".") continue;
    node = component == ".." ? nullptr : node->CachedChild(component, cache.upper);
  }
  if (node) node->Invalidate();
}

}  // namespace platform
