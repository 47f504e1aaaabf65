// Case-insensitive resolution of game paths ("data\base\MINI_DATA.TXT" onto
// "Data/Base/Mini_data.txt"), in nanoseconds per lookup: with the directory
// listings cached (every lookup after the first) and, for comparison, with
// the cache emptied before each lookup.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/win32/Files.h"

namespace {

// An install directory shaped like the game's: a few hundred files spread
// over the data, texture and map folders.
class InstallDir {
 public:
  InstallDir() {
    char templ[] = "/tmp/bench-paths-XXXXXX";
    if (!::mkdtemp(templ)) return;
    root_ = templ;
    for (const char* folder : {"Data/Base", "Data/Effects", "textures/Models", "textures/Sky", "Maps"}) {
      std::filesystem::create_directories(root_ + "/" + folder);
      for (int i = 0; i < 80; ++i) Touch(root_ + "/" + folder + "/File_" + std::to_string(i) + ".txt");
    }
    Touch(root_ + "/Data/Base/Mini_data.txt");
    Touch(root_ + "/textures/Models/Tiger_Tank.png");
  }
  ~InstallDir() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  const std::string& root() const { return root_; }

 private:
  static void Touch(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) std::fclose(f);
  }
  std::string root_;
};

void Resolve(benchmark::State& state, std::string gamePath, bool clearEachTime, bool absolute = false) {
  InstallDir install;
  if (install.root().empty() || ::chdir(install.root().c_str()) != 0) {
    state.SkipWithError("no install directory");
    return;
  }
  if (absolute) gamePath = install.root() + "\\" + gamePath;
  platform::ClearPathCache();
  std::string expected = platform::ResolveGamePath(gamePath);
  for (auto _ : state) {
    if (clearEachTime) platform::ClearPathCache();
    std::string path = platform::ResolveGamePath(gamePath);
    benchmark::DoNotOptimize(path);
  }
  if (platform::ResolveGamePath(gamePath) != expected) state.SkipWithError("lookups disagree");
  (void)::chdir("/");
  platform::ClearPathCache();
}

void BM_ResolveCached(benchmark::State& state) { Resolve(state, "data\\base\\MINI_DATA.TXT", false); }
void BM_ResolveCachedDeep(benchmark::State& state) { Resolve(state, "TEXTURES\\models\\tiger_tank.PNG", false); }
void BM_ResolveExactSpelling(benchmark::State& state) { Resolve(state, "Data\\Base\\Mini_data.txt", false); }
void BM_ResolveCacheEmptied(benchmark::State& state) { Resolve(state, "data\\base\\MINI_DATA.TXT", true); }
// An absolute path needs no reading of the current directory: what remains
// is the cache's own work.
void BM_ResolveCachedAbsolute(benchmark::State& state) { Resolve(state, "data\\base\\MINI_DATA.TXT", false, true); }

BENCHMARK(BM_ResolveCached);
BENCHMARK(BM_ResolveCachedDeep);
BENCHMARK(BM_ResolveExactSpelling);
BENCHMARK(BM_ResolveCacheEmptied);
BENCHMARK(BM_ResolveCachedAbsolute);

}  // namespace
