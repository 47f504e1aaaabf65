// Feeds arbitrary bytes to the cover map as its cache file, over a terrain
// cell grid and element values the input chooses. The first byte gives the
// grid's side (4-24 cells), the second the pattern of its ground (types
// 0-3 and heights); the next twelve the four element types' line values
// (feature height, obscuration bands, whether they block sight); the rest is
// the cache file. A cache the reader takes must be exactly the table, the
// row table and a trailer whose fingerprint is this grid's; its records are
// then read and the block table built. A cache it refuses leaves the table
// as it was. Either way two cells are cast, and the fast caster must find
// what the plain line walk finds, line for line, whatever the element
// values. Files go to /tmp/fuzz_covercache.<pid>, removed at exit.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battle/GameDatabase.h"
#include "behaviour/CoverCaster.h"
#include "behaviour/CoverMap.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/TerrainCellGrid.h"
#include "platform/win32/Debug.h"
#include "support/CoverReference.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

namespace {

constexpr size_t kHeaderBytes = 14;
volatile uint32_t g_sink = 0;

std::string& CachePath() {
  static std::string path;
  return path;
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDebugOutputSink([](const char*) {});
  CreateEmptyGameTables();
  GridFrame.SetBounds(1, 1, 24, 24, RwV3d{0.0f, 0.0f, 0.0f});
  const std::string dir = "/tmp/fuzz_covercache." + std::to_string(getpid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  CachePath() = dir + "/input.cov";
  std::atexit([] {
    unlink(CachePath().c_str());
    rmdir(CachePath().substr(0, CachePath().rfind('/')).c_str());
  });
}

// The ground of pattern p: types 0-3 and heights of up to 6 units.
void MakeGround(TerrainCellGrid& grid, int32_t side, uint8_t p) {
  grid.SetSize(side, side);
  for (int32_t x = 0; x < side; ++x) {
    for (int32_t z = 0; z < side; ++z) {
      const uint32_t h = static_cast<uint32_t>(x * 7 + z * 13 + p * 29);
      const float height = static_cast<float>((h >> 2) % 49) * 0.125f;
      grid.SetCellWord(x, z, ((h ^ (h >> 3)) & 3u) | PackCellHeight(height));
    }
  }
}

void SetElements(const uint8_t* values) {
  for (int32_t t = 0; t < 4; ++t) {
    int32_t* w = elements_data_base[t].words;
    w[kElementHeight] = static_cast<int8_t>(values[3 * t]) * 2;
    for (int32_t b = 0; b < 4; ++b) w[kElementObscuration + b] = static_cast<int8_t>(values[3 * t + 1]) * (8 + b);
    w[kElementFlags] = values[3 * t + 2] & kElementBlocksSight;
  }
}

// Cell (x, z)'s lines: the caster against the plain walk.
void CheckCast(const TerrainCellGrid& grid, const CoverCaster& caster, int32_t x, int32_t z) {
  const CoverCellCounts fast = caster.Cast(x, z);
  const CoverCellCounts plain = testing_support::ReferenceCast(grid, x, z);
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    if (fast.lines[d] != plain.lines[d] || fast.blocked[d] != plain.blocked[d] || fast.distance[d] != plain.distance[d])
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < kHeaderBytes) return 0;
  const int32_t side = 4 + data[0] % 21;
  // The element values first: the grid takes its sight tops from them.
  SetElements(data + 2);
  TerrainCellGrid grid;
  MakeGround(grid, side, data[1]);

  FILE* f = std::fopen(CachePath().c_str(), "wb");
  if (!f) std::abort();
  const size_t cacheBytes = size - kHeaderBytes;
  if (cacheBytes > 0 && std::fwrite(data + kHeaderBytes, 1, cacheBytes, f) != cacheBytes) std::abort();
  std::fclose(f);

  CoverMap map;
  if (!map.Allocate(&grid)) std::abort();
  map.cache_path = CachePath();
  const size_t expected = static_cast<size_t>(side) * side * kCoverRecordBytes + 4u * side + 12u;
  if (map.Load()) {
    if (cacheBytes != expected) std::abort();
    if (std::memcmp(TheCoverCells, data + kHeaderBytes, static_cast<size_t>(side) * side * kCoverRecordBytes) != 0)
      std::abort();
    for (int32_t cell = 0; cell < side * side; ++cell) {
      for (int32_t d = 0; d < kCoverOctants; ++d)
        g_sink = g_sink + map.BlockedShare(cell, d) + map.BlockDistance(cell, d);
    }
    map.BuildBlockTable();
    for (int32_t b = 0; b < (side / 4) * (side / 4); ++b) g_sink = g_sink + map.BlockByte(b, b % kCoverBlockBytes);
  } else {
    for (int32_t i = 0; i < side * side * kCoverRecordBytes; ++i) {
      if (TheCoverCells[i] != 0) std::abort();  // a refused cache leaves nothing behind
    }
  }
  const CoverCaster caster(grid);
  CheckCast(grid, caster, data[1] % side, (data[1] / 7) % side);
  CheckCast(grid, caster, side - 1, 0);
  map.Free();
  return 0;
}
