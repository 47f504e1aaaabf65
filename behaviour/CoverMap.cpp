/*
 * Builds, caches and serves two byte tables: for terrain cells, the share and distance of blocked
 * sight lines in eight octants, and a coarser average over blocks of 4 x 4 cells. Allocate must
 * come first, since it sets the grid pointer and the sizes the other methods work from.
 * LoadOrBuild then fills the cell records, either from the cache file or from CoverCaster's line
 * counts through StoreCounts, and derives the blocks from them afterwards. A cache is accepted on
 * a fingerprint taken from the live grid and element table.
 */
#include "behaviour/CoverMap.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "behaviour/CoverBuildHooks.h"
#include "behaviour/CoverCaster.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppBattleState.h"
#include "core/Fnv.h"
#include "interface/Console.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "world/ElementTable.h"

CoverMap* TheCoverMap = nullptr;
// These two own nothing: Allocate aims them at the vectors of the map it fills, and Free resets
// them if they still point there.
uint8_t* TheCoverCells = nullptr;
uint8_t* TheCoverBlocks = nullptr;

namespace {

// The spare records keep the vectors non-empty even when a grid side is under 4 cells and the
// block count is 0, so TheCoverBlocks still gets a real address.
constexpr int32_t kSpareRecords = 2;
constexpr int32_t kBlockSide = 4;  // a block is 4 x 4 cells
constexpr int32_t kBlockCells = kBlockSide * kBlockSide;
// Upper bounds of octants 0-6 (octant 0 also from kOctantWrap on).
constexpr float kOctantTop[7] = {0.39269903f, 1.1780972f, 1.9634954f, 2.7488937f, 3.5342917f, 4.31969f, 5.105088f};
constexpr float kOctantWrap = 5.8904862f;
// The cache file's trailer: its tag, then the 64-bit fingerprint.
constexpr char kTrailerTag[4] = {'T', 'C', 'O', 'V'};
constexpr int32_t kTrailerBytes = 12;
// Element words the block table averages.
constexpr int32_t kBlockElementWords[2] = {10, 14};

// Shifting the bytes out one by one makes the file the same on any byte order: 0x12345678 is
// stored as 78 56 34 12.
void PutLittle32(uint8_t* at, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bytes are widened to unsigned before the shift, because a top byte of 128 or more moved up
// by 24 would not fit a signed int.
uint32_t GetLittle32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

}  // namespace

// Both values truncate: 3 of 10 lines blocked gives 765 / 10 = 76, and all blocked gives 255. The
// distance sum is divided by the lines cast, not by the blocked ones, so clear lines pull it down:
// 4 blocked of 10 with a sum of 80 cells stores 8.
void CoverMap::StoreCounts(const CoverCellCounts& counts, uint8_t* record) {
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    // An octant with no cells to look at, as at the grid's edge, would divide by zero below.
    if (counts.lines[d] <= 0) continue;
    record[2 * d] = static_cast<uint8_t>(255 * counts.blocked[d] / counts.lines[d]);
    // A mean beyond 255 cells (grids of 256 cells and more) stays 255.
    const int64_t mean = static_cast<int64_t>(counts.distance[d]) / counts.lines[d];
    record[2 * d + 1] = static_cast<uint8_t>(std::min<int64_t>(mean, 255));
  }
}

// The bounds are inclusive and tested in rising order, so the first that fits wins: 1.0 passes the
// bound of octant 0 and stops at octant 1. What lies above the last bound but below the wrap is
// octant 7.
int32_t HeadingOctant(float heading) {
  if (heading >= kOctantWrap) return 0;
  for (int32_t octant = 0; octant < 7; ++octant) {
    if (heading <= kOctantTop[octant]) return octant;
  }
  return 7;
}

// Identical cells also give false, so a cell is never paired with itself.
bool IsNotAdjacent(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
  return std::abs(x1 - x2) > 1 || std::abs(z1 - z2) > 1;
}

CoverMap::CoverMap() = default;

CoverMap::~CoverMap() { Free(); }

bool CoverMap::Allocate() { return Allocate(TheTerrainCellGrid); }

// The old tables go first, so a failed call leaves an empty map rather than a stale one. The grid
// is only pointed to, and it must outlive every later build, load or save of this map.
bool CoverMap::Allocate(const TerrainCellGrid* grid) {
  Free();
  if (!grid || grid->width <= 0 || grid->height <= 0) return false;
  grid_ = grid;
  width = grid->width;
  height = grid->height;
  const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const std::size_t blocks =
      static_cast<std::size_t>(width / kBlockSide) * static_cast<std::size_t>(height / kBlockSide);
  cells_.assign((cells + kSpareRecords) * kCoverRecordBytes, 0);
  blocks_.assign((blocks + kSpareRecords) * kCoverBlockBytes, 0);
  rows_.assign(static_cast<std::size_t>(width) + kSpareRecords, 0);
  cache_path = std::string(App_WorldName.GetNarrow()) + ".cov";
  TheCoverCells = cells_.data();
  TheCoverBlocks = blocks_.data();
  return true;
}

void CoverMap::Free() {
  // This must be read before the vectors are replaced, as the comparison needs the old address. It
  // also keeps one map's end from clearing pointers that another map has since taken over.
  const bool published = TheCoverCells && TheCoverCells == cells_.data();
  cells_ = std::vector<uint8_t>();
  blocks_ = std::vector<uint8_t>();
  rows_.clear();
  grid_ = nullptr;
  width = height = 0;
  if (published) {
    TheCoverCells = nullptr;
    TheCoverBlocks = nullptr;
  }
}

// The octant is tested before the cell, so a bad octant returns the cell index even when that
// index is itself outside the table.
int32_t CoverMap::BlockedShare(int32_t cell, int32_t octant) const {
  if (octant < 0 || octant >= kCoverOctants) return cell;
  if (cell < 0 || cell >= width * height) return 0;
  return cells_[static_cast<std::size_t>(cell) * kCoverRecordBytes + 2 * static_cast<std::size_t>(octant)];
}

int32_t CoverMap::BlockDistance(int32_t cell, int32_t octant) const {
  if (octant < 0 || octant >= kCoverOctants) return cell;
  if (cell < 0 || cell >= width * height) return 0;
  return cells_[static_cast<std::size_t>(cell) * kCoverRecordBytes + 2 * static_cast<std::size_t>(octant) + 1];
}

int32_t CoverMap::BlockByte(int32_t block, int32_t byte) const {
  const int32_t count = (width / kBlockSide) * (height / kBlockSide);
  if (block < 0 || block >= count || byte < 0 || byte >= kCoverBlockBytes) return 0;
  return blocks_[static_cast<std::size_t>(block) * kCoverBlockBytes + static_cast<std::size_t>(byte)];
}

// The caster's per offset tables are made anew for this one call, which is why BuildTable shares a
// single caster over its rows instead of coming through here.
CoverCellCounts CoverMap::CastCell(int32_t x, int32_t z) const {
  if (!grid_) return CoverCellCounts{};
  return CoverCaster(*grid_).Cast(x, z);
}

void CoverMap::BuildCell(int32_t rowStart, int32_t column) {
  if (!grid_ || width <= 0 || column < 0 || column >= height) return;
  // Any cell index within the row would do, since the division drops the column: with a width of
  // 100, 300 and 342 both give row 3.
  const int32_t x = rowStart / width;
  if (x < 0 || x >= height) return;
  StoreCounts(CoverCaster(*grid_).Cast(x, column),
              &cells_[static_cast<std::size_t>(x * width + column) * kCoverRecordBytes]);
}

// Fills the cell records only; the block table is averaged from them and has to be built
// afterwards.
void CoverMap::BuildTable(int32_t workers, void (*onRow)(int32_t row, int32_t rows, void* data), void* data) {
  if (!grid_ || width <= 0) return;
  const CoverCaster caster(*grid_);
  const int32_t rows = height;
  const auto buildRow = [&](int32_t r) {
    std::vector<CoverCellCounts> counts(static_cast<std::size_t>(height));
    caster.CastRow(r, counts.data());
    for (int32_t c = 0; c < height; ++c)
      StoreCounts(counts[static_cast<std::size_t>(c)],
                  &cells_[static_cast<std::size_t>(r * width + c) * kCoverRecordBytes]);
    rows_[static_cast<std::size_t>(r)] = r * width;
  };
  if (workers <= 1) {
    for (int32_t r = 0; r < rows; ++r) {
      buildRow(r);
      if (onRow) onRow(r, rows, data);
    }
    return;
  }
  // Rows are handed out in order; the calling thread reports them in order
  // as they are done.
  std::atomic<int32_t> next{0};
  // One flag per row, because rows may finish out of order while the reports must not. The lock
  // guards these flags; a row's records are written before its flag is set, so a reported row is
  // complete.
  std::vector<uint8_t> done(static_cast<std::size_t>(rows), 0);
  std::mutex lock;
  std::condition_variable finished;
  std::vector<std::thread> threads;
  for (int32_t t = 0; t < workers; ++t) {
    threads.emplace_back([&] {
      // The atomic counter gives each row to exactly one thread. A thread leaves once its number
      // reaches the row count.
      for (int32_t r = next++; r < rows; r = next++) {
        buildRow(r);
        const std::lock_guard<std::mutex> guard(lock);
        done[static_cast<std::size_t>(r)] = 1;
        finished.notify_one();
      }
    });
  }
  for (int32_t r = 0; r < rows; ++r) {
    {
      std::unique_lock<std::mutex> guard(lock);
      // The flag is tested before sleeping, so a row finished ahead of this wait is not missed.
      // The guard ends with the inner block, so onRow runs without holding up the workers.
      finished.wait(guard, [&] { return done[static_cast<std::size_t>(r)] != 0; });
    }
    if (onRow) onRow(r, rows, data);
  }
  for (std::thread& t : threads) t.join();
}

void CoverMap::BuildBlock(int32_t block) {
  const int32_t perRow = width / kBlockSide;
  // Cells left over when a side is not a multiple of 4 belong to no block. With 25 blocks to a
  // row, block 27 is row 1, column 2, and starts at cell (4, 8).
  if (perRow <= 0 || block < 0 || block >= perRow * (height / kBlockSide)) return;
  // The block's 4 x 4 cells around its centre cell (row + 2, column + 2).
  const int32_t x0 = block / perRow * kBlockSide;
  const int32_t z0 = block % perRow * kBlockSide;
  int32_t share[kCoverOctants] = {};
  int32_t distance[kCoverOctants] = {};
  int64_t elementSum[2] = {0, 0};
  for (int32_t x = x0; x < x0 + kBlockSide; ++x) {
    for (int32_t z = z0; z < z0 + kBlockSide; ++z) {
      const int32_t cell = x * width + z;
      for (int32_t d = 0; d < kCoverOctants; ++d) {
        // An even octant is centred on itself, an odd one on the octant two before it: 1 on 7, 3
        // on 1, 5 on 3, 7 on 5.
        const int32_t centre = (d % 2 == 0) ? d : (d + kCoverOctants - 2) % kCoverOctants;
        const int32_t left = (centre + kCoverOctants - 1) % kCoverOctants;
        const int32_t right = (centre + 1) % kCoverOctants;
        // The centre weighs 3 and its two neighbours 1 each, and 20 / 100 divides by those 5
        // parts: 200, 100 and 50 give 750 * 20 / 100 = 150. The result cannot pass 255, so the
        // mean over 16 cells fits its byte.
        share[d] += (3 * BlockedShare(cell, centre) + BlockedShare(cell, left) + BlockedShare(cell, right)) * 20 / 100;
        distance[d] +=
            (3 * BlockDistance(cell, centre) + BlockDistance(cell, left) + BlockDistance(cell, right)) * 20 / 100;
      }
      // Without the element table both sums stay 0, and so do the two bytes made from them.
      if (elements_data_base && grid_) {
        const int32_t type = CellTerrainType(grid_->CellWordAt(cell));
        for (int32_t i = 0; i < 2; ++i) elementSum[i] += elements_data_base[type].words[kBlockElementWords[i]];
      }
    }
  }
  uint8_t* record = &blocks_[static_cast<std::size_t>(block) * kCoverBlockBytes];
  // Bytes that get no value below, 16, 17 and 20 to 23, are left at zero.
  std::memset(record, 0, kCoverBlockBytes);
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    record[d] = static_cast<uint8_t>(share[d] / kBlockCells);
    record[kCoverOctants + d] = static_cast<uint8_t>(distance[d] / kBlockCells);
  }
  // Element values from the data are kept to a byte.
  record[kCoverBlockProtection] = static_cast<uint8_t>(std::clamp<int64_t>(elementSum[0] / kBlockCells, 0, 255));
  record[kCoverBlockCover] = static_cast<uint8_t>(std::clamp<int64_t>(elementSum[1] / kBlockCells, 0, 255));
}

void CoverMap::BuildBlockTable() {
  const int32_t perRow = width / kBlockSide;
  const int32_t blockRows = height / kBlockSide;
  for (int32_t row = 0; row < blockRows; ++row) {
    for (int32_t column = 0; column < perRow; ++column) BuildBlock(row * perRow + column);
    char line[48];
    std::snprintf(line, sizeof line, "in tile  on line  %d\n", row);
    OutputDebugStringA(line);
  }
}

// Hashes the inputs of the line casting, so that a change in any of them makes an old cache fail
// in Load. The element averages of BuildBlock need no place here, because LoadOrBuild makes the
// block table anew even after a cache hit.
uint64_t CoverMap::Fingerprint() const {
  Fnv1a fnv;
  for (char c : kTrailerTag) fnv.Add(static_cast<uint8_t>(c));
  fnv.Add(static_cast<uint32_t>(width));
  fnv.Add(static_cast<uint32_t>(height));
  fnv.Add(kCoverBuildWeather);
  fnv.Add(kCoverEyeEighths);
  if (grid_) {
    const uint32_t* words = grid_->Words();
    // The mask clears the low bits that are not terrain type and keeps the rest, so a change in
    // those cleared bits does not cost a rebuild.
    for (int32_t i = 0; i < grid_->CellCount(); ++i) fnv.Add(words[i] & ~(kCellLowBitsMask & ~kCellTerrainTypeMask));
  }
  // The mask itself is the highest type number, hence the inclusive bound. A missing element table
  // still feeds one zero per type.
  for (int32_t t = 0; t <= static_cast<int32_t>(kCellTerrainTypeMask); ++t) {
    if (!elements_data_base) {
      fnv.Add(0);
      continue;
    }
    const int32_t* w = elements_data_base[t].words;
    fnv.Add(static_cast<uint32_t>(w[kElementHeight]));
    for (int32_t b = 0; b < 4; ++b) fnv.Add(static_cast<uint32_t>(w[kElementObscuration + b]));
    fnv.Add(static_cast<uint32_t>(w[kElementFlags] & kElementBlocksSight));
  }
  return fnv.Value();
}

bool CoverMap::Save() const {
  if (width <= 0 || cache_path.empty()) return false;
  const std::size_t recordBytes = static_cast<std::size_t>(width) * height * kCoverRecordBytes;
  // For a 128 x 128 grid this is 262144 record bytes, 512 of row table and 12 of trailer, 262668
  // in all.
  std::vector<uint8_t> bytes(recordBytes + static_cast<std::size_t>(width) * 4 + kTrailerBytes);
  std::memcpy(bytes.data(), cells_.data(), recordBytes);
  for (int32_t r = 0; r < width; ++r) PutLittle32(&bytes[recordBytes + static_cast<std::size_t>(r) * 4], r * width);
  uint8_t* trailer = &bytes[bytes.size() - kTrailerBytes];
  std::memcpy(trailer, kTrailerTag, 4);
  const uint64_t print = Fingerprint();
  PutLittle32(trailer + 4, static_cast<uint32_t>(print));
  PutLittle32(trailer + 8, static_cast<uint32_t>(print >> 32));
  FILE* file = platform::OpenGameFile(cache_path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a full disk can show up here after
  // fwrite has reported success.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  // Half a cache would only be refused later: none at all.
  std::remove(platform::ResolveGamePath(cache_path).c_str());
  return false;
}

// Everything is read into a separate buffer and checked there; the live table is touched only
// after the last test has passed. Allocate must have sized it for the same grid.
bool CoverMap::Load() {
  if (width <= 0 || cache_path.empty()) return false;
  FILE* file = platform::OpenGameFile(cache_path.c_str(), "rb");
  if (!file) return false;
  const std::size_t recordBytes = static_cast<std::size_t>(width) * height * kCoverRecordBytes;
  std::vector<uint8_t> bytes(recordBytes + static_cast<std::size_t>(width) * 4 + kTrailerBytes);
  // The extra read must hit the end of the file, which refuses a file that is too long as well as
  // one that is short.
  const bool whole = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fgetc(file) == EOF;
  std::fclose(file);
  if (!whole) return false;
  for (int32_t r = 0; r < width; ++r) {
    if (GetLittle32(&bytes[recordBytes + static_cast<std::size_t>(r) * 4]) != static_cast<uint32_t>(r * width))
      return false;
  }
  const uint8_t* trailer = &bytes[bytes.size() - kTrailerBytes];
  const uint64_t print =
      static_cast<uint64_t>(GetLittle32(trailer + 4)) | static_cast<uint64_t>(GetLittle32(trailer + 8)) << 32;
  if (std::memcmp(trailer, kTrailerTag, 4) != 0 || print != Fingerprint()) return false;
  std::memcpy(cells_.data(), bytes.data(), recordBytes);
  for (int32_t r = 0; r < width; ++r) rows_[static_cast<std::size_t>(r)] = r * width;
  return true;
}

namespace {

// After each row of an in-game build: the debugger and console lines, and
// a frame so that the console shows.
void ReportRow(int32_t row, int32_t rows, void* data) {
  const auto* map = static_cast<const CoverMap*>(data);
  const int32_t rowStart = row * map->width;
  char line[48];
  std::snprintf(line, sizeof line, "on line %d", rowStart);
  OutputDebugStringA(line);
  // The row is counted from 0, so after row 32 of 128 the line shows 25, and the last row stays
  // just under 100.
  ConsolePrintf("Percent done = % f  \n",
                100.0 * static_cast<double>(rowStart) / (static_cast<double>(map->width) * rows));
  GetCoverBuildHooks().renderFrame();
}

}  // namespace

// A cache hit still needs the block table, which the file does not hold.
bool CoverMap::LoadOrBuild() {
  if (Load()) {
    BuildBlockTable();
    return true;
  }
  const int32_t consoleWas = ConsoleVisible;
  ConsoleVisible = 1;
  // The core count may be reported as 0 when unknown, and the build then runs on the calling
  // thread alone.
  const unsigned cores = std::thread::hardware_concurrency();
  BuildTable(cores > 1 ? static_cast<int32_t>(cores) : 1, ReportRow, this);
  BuildBlockTable();
  // The result is not needed: without a cache file the tables in memory are still good, and the
  // next load simply builds again.
  Save();
  ConsoleVisible = consoleWas;
  return true;
}
