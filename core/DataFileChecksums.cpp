/*
 * Computes the checksum bytes of the database files, compares them with another set and does the
 * same sum for a single file. Compute and FileXorChecksum both go through XorOfFile, whose result
 * tells a file that cannot be opened from one that breaks off while being read; only the second is
 * logged. Matches reads whatever Bytes holds, so a successful Compute must come first.
 */
#include "core/DataFileChecksums.h"

#include <cstdio>
#include <string>

#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"

namespace {

enum class XorResult { kOk, kCannotOpen, kReadFailed };

// Reads the whole file in blocks and folds its bytes together. A file that
// ends before its reported size counts as a read failure.
XorResult XorOfFile(const char* path, uint8_t& checksum) {
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return XorResult::kCannotOpen;
  DWORD sizeHigh = 0;
  DWORD size = GetFileSize(file, &sizeHigh);
  XorResult result = XorResult::kOk;
  // The byte count below is 32 bits wide, so a file of 4 GB or more is refused instead of being
  // summed in part.
  if (size == INVALID_FILE_SIZE || sizeHigh != 0) result = XorResult::kReadFailed;
  uint8_t value = 0;
  DWORD remaining = result == XorResult::kOk ? size : 0;
  uint8_t block[64 * 1024];
  while (remaining > 0) {
    DWORD want = remaining < sizeof(block) ? remaining : static_cast<DWORD>(sizeof(block));
    DWORD got = 0;
    if (!ReadFile(file, block, want, &got, nullptr) || got == 0) {
      result = XorResult::kReadFailed;
      break;
    }
    // Bytes 0x12, 0x34, 0x12 give 0x34: equal bytes cancel in pairs and order does not matter. An
    // empty file never gets here and gives 0.
    for (DWORD i = 0; i < got; ++i) value ^= block[i];
    remaining -= got;
  }
  CloseHandle(file);
  // Written only after a full read, so a failed file leaves the caller's byte as it was.
  if (result == XorResult::kOk) checksum = value;
  return result;
}

}  // namespace

bool DataFileChecksums::Compute() {
  bool result = true;
  for (int32_t index = 0; index < kDataFileCount; ++index) {
    char path[260];
    int n = std::snprintf(path, sizeof(path), "%s%s", DataBaseDir.GetNarrow(), DataFileNames[index].GetNarrow());
    // snprintf returns the length it needed, so a result of 260 or more means the path was cut; it
    // is then treated as unopenable, since the shortened path could name another file.
    XorResult read =
        n > 0 && static_cast<size_t>(n) < sizeof(path) ? XorOfFile(path, Bytes[index]) : XorResult::kCannotOpen;
    if (read != XorResult::kOk) {
      if (read == XorResult::kReadFailed) {
        OutputDebugStringA((std::string("DataFileChecksums: cannot read all of ") + path + "\n").c_str());
      }
      MissingFileName = DataFileNames[index];
      result = false;
      break;
    }
  }
  // After a failure the files before the missing one already have new bytes, so Bytes may mix two
  // passes; the cleared flag marks that.
  Computed = result;
  return result;
}

bool DataFileChecksums::Matches(std::span<const uint8_t, kDataFileCount> bytes) {
  for (int32_t i = 0; i < kDataFileCount; ++i) {
    if (bytes[static_cast<size_t>(i)] != Bytes[i]) return false;
  }
  return true;
}

String MakeMissingDataFileMessage() {
  return String("Error! Unable to open or locate file: ") + DataFileChecksums::MissingFileName;
}

uint8_t FileXorChecksum(const String& path) {
  uint8_t checksum = 0;
  XorResult read = XorOfFile(path.GetNarrow(), checksum);
  if (read == XorResult::kReadFailed) {
    OutputDebugStringA((std::string("FileXorChecksum: cannot read all of ") + path.GetNarrow() + "\n").c_str());
    return 0;
  }
  return read == XorResult::kOk ? checksum : 0;
}
