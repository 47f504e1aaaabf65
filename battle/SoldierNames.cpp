/*
 * Draws a random soldier name from a nationality's text file. PickSoldierName writes the fallback
 * name first, reads the count from the file's first line, rolls a line number and reads forward to
 * that line. SoldierNameUse is shared by all lists, one bit per list in each byte, and gives a
 * name already drawn one reroll. ResetNameUse clears the bits of every list at once.
 */
#include "battle/SoldierNames.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/FileHelpers.h"
#include "core/TextTable.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"

uint8_t SoldierNameUse[kSoldierNameUseSize] = {};

namespace {

constexpr int32_t kGermanList = 4;
constexpr const char* kUnknownName = "Unknown";

void NameDiagnostic(const std::string& path, const char* what) {
  char text[400];
  std::snprintf(text, sizeof(text), "PickSoldierName() - %s: %s\n", path.c_str(), what);
  OutputDebugStringA(text);
}

}  // namespace

void ResetNameUse() { std::memset(SoldierNameUse, 0, sizeof(SoldierNameUse)); }

const char* NameListFile(int32_t list) {
  switch (list) {
    case 0:
      return "usnames.txt";
    case 1:
      return "brnames.txt";
    case 2:
      return "cdnames.txt";
    case 3:
      return "frnames.txt";
    default:
      return "genames.txt";
  }
}

void PickSoldierName(int32_t list, char out[kSoldierNameSize]) {
  // Written before anything can fail, so each early return leaves a terminated name in the buffer.
  CopyTableText(out, kUnknownName, kSoldierNameSize - 1);
  const std::string path = DatabasePath(NameListFile(list));
  FILE* file = OpenFileRetry(path.c_str(), "r");
  if (!file) return;
  // Every other list shares the German file, and so its use bit.
  const int32_t bit = (list >= 0 && list < kNameListCount) ? list : kGermanList;
  auto line = std::make_unique<char[]>(kTableLineSize);
  auto fields = std::make_unique<TableFields>();

  int32_t length = ReadTableLine(line.get(), kTableLineSize, file);
  SplitTableFields(line.get(), length, *fields);
  const int32_t n = fields->Int(0);
  if (n <= 0) {
    NameDiagnostic(path, "the name count is not above 0");
    std::fclose(file);
    return;
  }
  // The count line is already consumed, so name k is the k-th line still to come: with n = 40, a
  // random 83 gives 83 % 40 + 1 = 4, the fourth name.
  uint32_t k = RpRandom() % static_cast<uint32_t>(n) + 1;
  // The second draw is not tested, so a name can still repeat, and a list whose names are all used
  // cannot loop forever.
  if (k < kSoldierNameUseSize && (SoldierNameUse[k] >> bit & 1)) k = RpRandom() % static_cast<uint32_t>(n) + 1;
  // Only names 1-999 are remembered: the redrawn number is tested itself.
  if (k < kSoldierNameUseSize) SoldierNameUse[k] |= static_cast<uint8_t>(1u << bit);

  length = 0;
  for (uint32_t i = 0; i < k; ++i) {
    length = ReadTableLine(line.get(), kTableLineSize, file);
    if (length == 0) break;
  }
  if (SplitTableFields(line.get(), length, *fields) > 0) {
    CopyTableText(out, fields->text[0], kSoldierNameSize - 1);
  } else {
    NameDiagnostic(path, length == 0 ? "fewer names than its count" : "a blank line in place of a name");
  }
  std::fclose(file);
}
