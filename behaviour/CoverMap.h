#pragma once
// CoverMap: for every terrain cell, in each of eight compass octants, how
// much of the surrounding ground a man standing there cannot see (and so
// cannot be seen from) and how far away the blocking lies; and a coarser
// block table of 4 x 4 cells for the computer opponent's map analysis.
// Soldiers looking for cover read it (a cell's BlockDistance toward an
// octant is its cover, its BlockedShare its exposure).
//
// Building it casts a line from every cell to every other cell that is not
// next to it, so it is done once per world and cached beside the world file
// as "<world>.cov"; a battle loads the cache and rebuilds (and writes) it
// when it is missing, damaged or made for other ground.
//
// The cache file, little-endian, no header: the W x H cover records (16
// bytes each, in cell order), the W row-table ints (r x W), then a 12-byte
// trailer: "TCOV" and a 64-bit fingerprint of everything the build reads
// (the grid's size, every cell's terrain type and ground height, and the
// element values of the line walk). A file of any other length, a row table
// that is not r x W, or another fingerprint is rebuilt, never used.
//
// The battle's one cover map is TheCoverMap; its tables are reached through
// TheCoverCells and TheCoverBlocks.
#include <cstdint>
#include <string>
#include <vector>

class TerrainCellGrid;

inline constexpr int32_t kCoverRecordBytes = 16;
inline constexpr int32_t kCoverBlockBytes = 24;
inline constexpr int32_t kCoverOctants = 8;
// The obscuration every step of a cover line adds while the table is built.
inline constexpr int32_t kCoverBuildWeather = 10;
// Eye height of a cover line's ends above the ground, in eighths (1.5 units).
inline constexpr int32_t kCoverEyeEighths = 12;
// Bytes of a block record.
inline constexpr int32_t kCoverBlockProtection = 18;  // mean element word 10 of its cells
inline constexpr int32_t kCoverBlockCover = 19;       // mean element word 14

// The octant 0-7 of a heading in radians: 0 up to 0.39269903 and from
// 5.8904862 on, then one more for each further 0.78539816.
int32_t HeadingOctant(float heading);
// The cells differ by more than 1 on either axis.
bool IsNotAdjacent(int32_t x1, int32_t z1, int32_t x2, int32_t z2);

// What one cell's lines found, per octant: lines cast, lines blocked and the
// sum of the distances (in cells) at which the blocked lines stopped.
struct CoverCellCounts {
  int32_t lines[kCoverOctants] = {};
  int32_t blocked[kCoverOctants] = {};
  double distance[kCoverOctants] = {};
};

class CoverMap {
 public:
  CoverMap();
  ~CoverMap();
  CoverMap(const CoverMap&) = delete;
  CoverMap& operator=(const CoverMap&) = delete;

  // The cover table (W x H records) and the block table ((W/4) x (H/4)),
  // zeroed, for the terrain cell grid (TheTerrainCellGrid, or the one
  // given); the cache path from the loaded world's name. False when there is
  // no grid or a table could not be made.
  bool Allocate();
  bool Allocate(const TerrainCellGrid* grid);
  // The tables freed; TheCoverCells and TheCoverBlocks null.
  void Free();

  // Once per battle after Allocate: the cache when it is sound, else a build
  // row by row (the console shows its progress) and a new cache; then the
  // block table. True.
  bool LoadOrBuild();
  // Reads the cache at cache_path; false (the table left as it was) unless
  // the file is exactly the table, row table and trailer of this grid.
  bool Load();
  // Writes the cover records, the row table and the trailer; false when the
  // file cannot be written (nothing then stays of it).
  bool Save() const;

  // The whole cover table: every row in turn, each row's cells in turn.
  // `workers` above 1 builds rows on that many threads; the result is the
  // same. `onRow` (may be null) is called on the calling thread after each
  // row with the row just finished.
  void BuildTable(int32_t workers, void (*onRow)(int32_t row, int32_t rows, void* data), void* data);
  // One cell: `rowStart` is the index of its row's first cell (row x W),
  // `column` its column.
  void BuildCell(int32_t rowStart, int32_t column);
  // What the lines from cell (x, z) find, without storing it.
  CoverCellCounts CastCell(int32_t x, int32_t z) const;
  void BuildBlockTable();
  void BuildBlock(int32_t block);
  // A cell's record from what its lines found: per octant with lines,
  // 255 x blocked / lines and the mean blocked distance (at most 255);
  // octants without lines keep their bytes.
  static void StoreCounts(const CoverCellCounts& counts, uint8_t* record);

  // Byte 2d of a cell's record: 255 x blocked / cast lines toward octant d.
  // An octant outside 0-7 gives the cell index back; a cell outside the
  // table 0.
  int32_t BlockedShare(int32_t cell, int32_t octant) const;
  // Byte 2d + 1: the mean distance (cells) of the blocked lines, at most 255.
  int32_t BlockDistance(int32_t cell, int32_t octant) const;
  // A block record's byte; 0 outside.
  int32_t BlockByte(int32_t block, int32_t byte) const;

  // The fingerprint of the ground the table is (or would be) built from.
  uint64_t Fingerprint() const;

  int32_t width = 0;   // W
  int32_t height = 0;  // H
  // "<world>.cov" of the loaded world.
  std::string cache_path;

 private:
  const TerrainCellGrid* grid_ = nullptr;
  std::vector<uint8_t> cells_;   // W x H records and two spare
  std::vector<uint8_t> blocks_;  // (W/4) x (H/4) records and two spare
  std::vector<int32_t> rows_;    // the row table, W entries and two spare
};

// The battle's cover map; null outside a battle.
extern CoverMap* TheCoverMap;
// Its cover and block tables; null while there are none.
extern uint8_t* TheCoverCells;
extern uint8_t* TheCoverBlocks;
