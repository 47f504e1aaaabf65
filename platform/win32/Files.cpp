#include "platform/win32/Files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace platform {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Finds an entry of `dir` whose name equals `name` ignoring ASCII case.
bool FindEntryIgnoringCase(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      // Several entries may differ only by case; take the smallest name so the
      // choice does not depend on directory order.
      if (!ok || found > e->d_name) found = e->d_name;
      ok = true;
    }
  }
  ::closedir(d);
  return ok;
}

}  // namespace

std::string ResolveGamePath(std::string_view gamePath) {
  std::string path(gamePath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::string result;
  size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    pos = 1;
  }
  bool resolving = true;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string component = path.substr(pos, next - pos);
    pos = next + 1;
    if (component.empty()) continue;
    std::string candidate = result + component;
    if (resolving && component != "." && component != ".." && !Exists(candidate)) {
      std::string found;
      if (FindEntryIgnoringCase(result.empty() ? "." : result, component, found)) {
        candidate = result + found;
      } else {
        resolving = false;
      }
    }
    result = candidate;
    if (next < path.size()) result += '/';
  }
  return result;
}

FILE* OpenGameFile(const char* gamePath, const char* mode) {
  if (!gamePath || !mode) return nullptr;
  return std::fopen(ResolveGamePath(gamePath).c_str(), mode);
}

}  // namespace platform
