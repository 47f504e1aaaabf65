/*
 * Builds the animation table and the index from ids to records. The table must be created before
 * files are read, as LoadAnimationRecords refuses without it, and the index must be preset before
 * loading, because each row read points its id at its own record and a later preset would wipe
 * that. Ground speeds are also copied aside during loading, for RestoreLoadedGroundSpeeds to put
 * back.
 */
#include "battle/AnimationDatabase.h"

#include <bit>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/TextTable.h"
#include "platform/win32/FileApi.h"

anim_record* anim_data_base = nullptr;
int32_t AnimIdIndex[kAnimRecordCount] = {};

namespace {

constexpr int32_t kBlockSize = 500;
constexpr int32_t kBlockCount = 25;
// Blocks from this one on start 8,000 ids further up.
constexpr int32_t kFirstHighBlock = 16;
constexpr int32_t kHighBlockOffset = 8000;
// Fall-back record base of each block of 500 ids.
constexpr int32_t kFallbackBase[kBlockCount] = {0,   500, 500, 1500, 0,   500, 500, 500, 4000, 500, 0, 500, 500,
                                                500, 500, 500, 500,  500, 500, 500, 0,   0,    0,   0, 0};
// Ids in this range count their follow-up within a vehicle's 30 animations.
constexpr int32_t kVehicleAnimFirst = 8001;
constexpr int32_t kVehicleAnimLast = 16000;
constexpr int32_t kVehicleAnimCount = 30;
constexpr int32_t kAnimationColumns = 10;

// The ground speed of every record as the files gave it, and the table
// they were read into.
std::vector<int32_t> g_loadedGroundSpeeds;
const anim_record* g_loadedTable = nullptr;

bool StartsWithLetter(const char* field) { return std::isalpha(static_cast<unsigned char>(field[0])) != 0; }

int32_t FollowUp(int32_t id, int32_t v) {
  // -1 must pass through untouched: for a vehicle id the formula below would turn it into -21.
  if (v == -1) return -1;
  // For a vehicle id, 8045 becomes 15 and 8030 becomes 0.
  if (id >= kVehicleAnimFirst && id <= kVehicleAnimLast) return (v - kHighBlockOffset) % kVehicleAnimCount;
  // For other ids, 1234 becomes 234, while a multiple of 500 such as 1500 gives 0 and is moved up
  // to 1.
  int32_t r = v % kBlockSize;
  return r == 0 ? 1 : r;
}

}  // namespace

// The words are integers, so the float is kept as its bit pattern: 1.5 is stored as 0x3FC00000.
// Converting the integer instead of casting its bits would give a wrong speed.
float AnimGroundSpeed(const anim_record& record) { return std::bit_cast<float>(record.words[kAnimGroundSpeed]); }

const anim_record* AnimRecordAt(int32_t record) {
  if (!anim_data_base || record < 0 || record >= kAnimRecordCount) return nullptr;
  return &anim_data_base[record];
}

void CreateAnimationTable() {
  FreeAnimationTable();
  anim_data_base = new anim_record[kAnimRecordCount]();
  g_loadedGroundSpeeds.assign(kAnimRecordCount, 0);
  g_loadedTable = anim_data_base;
}

void FreeAnimationTable() {
  delete[] anim_data_base;
  anim_data_base = nullptr;
  g_loadedGroundSpeeds.clear();
  g_loadedTable = nullptr;
}

void InitAnimationIdIndex() {
  // Ids that no block presets (8,000-15,999 and 20,500 on) map to record 0,
  // also when a previous load had set them.
  std::memset(AnimIdIndex, 0, sizeof(AnimIdIndex));
  for (int32_t b = 0; b < kBlockCount; ++b) {
    int32_t start = kBlockSize * b + (b >= kFirstHighBlock ? kHighBlockOffset : 0);
    // The first id of a block shares the record of the second. In block 2 (base 500), ids 1000 and
    // 1001 both map to 501 and id 1007 to 507; block 16 starts at id 16000.
    AnimIdIndex[start] = kFallbackBase[b] + 1;
    for (int32_t j = 1; j < kBlockSize; ++j) AnimIdIndex[start + j] = kFallbackBase[b] + j;
  }
}

void LoadAnimationFiles() {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Data\\base\\*.azz", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    LoadAnimationRecords(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

bool LoadAnimationRecords(const char* fileName) {
  if (!anim_data_base) return false;
  TableFileReader reader("LoadAnimationRecords");
  if (!reader.Open(DatabasePath(fileName))) return false;
  while (reader.NextRow()) {
    const TableFields& f = reader.Fields();
    if (StartsWithLetter(f.Text(0))) continue;  // a heading line
    int32_t n = f.Int(0);
    if (n < 0 || n >= kAnimRecordCount) {
      reader.Diagnostic("line skipped: animation id outside 0-24999");
      continue;
    }
    if (f.count < kAnimationColumns) reader.Diagnostic("short line: the missing columns read as 0");
    int32_t* w = anim_data_base[n].words;
    w[kAnimId] = n;
    AnimIdIndex[n] = n;
    w[kAnimFireFrame] = f.Int(1);
    w[kAnimFireSpan] = f.Int(2);
    w[kAnimGroundSpeed] = std::bit_cast<int32_t>(f.Float(3));
    if (anim_data_base == g_loadedTable) g_loadedGroundSpeeds[static_cast<size_t>(n)] = w[kAnimGroundSpeed];
    // From here the file's column order differs from the word order (column 4 goes to word 5,
    // column 6 to word 4), so the columns cannot be copied straight across.
    w[kAnimLoop] = f.Int(4);
    w[kAnimFollowUp] = FollowUp(n, f.Int(5));
    w[kAnimFrameCount] = f.Int(6);
    w[kAnimModelValue] = f.Int(7);
    w[kAnimForward] = f.Int(8);
    w[kAnimChained] = f.Int(9);
  }
  return true;
}

void RestoreLoadedGroundSpeeds() {
  // A table put in place of the created one may have no saved speeds behind it, so the pointers
  // must match before the copy is read.
  if (!anim_data_base || anim_data_base != g_loadedTable) return;
  for (int32_t i = 0; i < kAnimRecordCount; ++i) {
    anim_data_base[i].words[kAnimGroundSpeed] = g_loadedGroundSpeeds[static_cast<size_t>(i)];
  }
}
