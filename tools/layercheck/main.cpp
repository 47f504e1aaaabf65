// The layering check, run as a test:
//
//   layercheck <root> <layer>[=<folder>,<folder>...] ...
//
// The layers are given bottom to top; a layer without "=" is the folder of
// its own name. Reads every #include of the source folders of each layer and
// of their tests under tests/<folder>/, and reports
// - an #include "<folder>/..." of a folder whose layer stands above the
//   including file's layer;
// - an #include <...> of SDL, OpenGL, EGL, libav, FreeType, libpng or zlib
//   outside the platform layer;
// - an #include "platform/kit/gl/..." in game code outside tests: the
//   rendering kit's back end is the platform's own business.
// Each fault is one line "<file>:<line>: <what>" on stdout. The exit code is
// 0 when there is none, 1 when there are faults, 2 on a bad command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/IncludeLine.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
  std::string name;
  std::string layer;
  size_t rank = 0;
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::vector<fs::path> SourceFiles(const fs::path& base) {
  std::vector<fs::path> files;
  if (!fs::is_directory(base)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Headers of the libraries only the platform layer may see.
bool PlatformOnly(const std::string& header) {
  for (const char* prefix :
       {"SDL", "GL/", "EGL/", "libav", "libsw", "ft2build.h", "freetype", "png.h", "pngconf.h", "zlib.h"}) {
    if (StartsWith(header, prefix)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: layercheck <root> <layer>[=<folder>,...] ...\n");
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<Folder> folders;
  std::map<std::string, Folder> byName;
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    const std::string layer = argument.substr(0, equals);
    const std::vector<std::string> names =
        equals == std::string::npos ? std::vector<std::string>{layer} : Split(argument.substr(equals + 1), ',');
    for (const std::string& name : names) {
      const Folder folder{name, layer, static_cast<size_t>(i - 2)};
      folders.push_back(folder);
      byName[name] = folder;
    }
  }

  int faults = 0;
  for (const Folder& folder : folders) {
    for (const char* prefix : {"", "tests/"}) {
      const bool tests = *prefix != '\0';
      for (const fs::path& file : SourceFiles(root / (std::string(prefix) + folder.name))) {
        const std::string shown = fs::relative(file, root).generic_string();
        std::ifstream in(file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
          std::string path;
          bool quoted = false;
          if (!tools::IncludeOf(line, &path, &quoted)) continue;
          const size_t slash = path.find('/');
          if (quoted && slash != std::string::npos) {
            const std::string target = path.substr(0, slash);
            const auto it = byName.find(target);
            if (it != byName.end() && it->second.rank > folder.rank) {
              std::printf("%s:%d: %s includes %s, of the higher layer %s\n", shown.c_str(), number,
                          folder.layer.c_str(), path.c_str(), it->second.layer.c_str());
              ++faults;
            }
            if (!tests && folder.layer != "platform" && StartsWith(path, "platform/kit/gl/")) {
              std::printf("%s:%d: %s includes %s, the rendering kit's back end\n", shown.c_str(), number,
                          folder.layer.c_str(), path.c_str());
              ++faults;
            }
          } else if (!quoted && folder.layer != "platform" && PlatformOnly(path)) {
            std::printf("%s:%d: %s includes <%s>, which only platform may\n", shown.c_str(), number,
                        folder.layer.c_str(), path.c_str());
            ++faults;
          }
        }
      }
    }
  }
  if (faults > 0) {
    std::printf("%d include(s) against the layer order\n", faults);
    return 1;
  }
  std::printf("Every include follows the layer order.\n");
  return 0;
}
