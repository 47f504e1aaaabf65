/*
 * Wraps one C file handle with checked reads and seeks. The constructor measures the length once,
 * and Remaining and Skip compare the current position with it. If opening fails, file_ stays null
 * and reads, seeks and skips return false.
 */
#include "world/WorldFileStream.h"

#include <bit>
#include <cstring>
#include <string>

#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

// Numbers are read as they lie in memory: the file's byte order.
static_assert(std::endian::native == std::endian::little, "world files are little-endian");

// Copies the bytes because record offsets such as 105 are not aligned for a float. The caller must
// make sure that four bytes are there.
float FloatAt(const uint8_t* bytes, int32_t offset) {
  float value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

int32_t Int32At(const uint8_t* bytes, int32_t offset) {
  int32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

WorldFileStream::WorldFileStream(const char* path, const char* mode) {
  if (!path || !mode) return;
  const size_t length = std::strlen(path);
  if (length >= kPathSize) {
    OutputDebugStringA(
        ("WorldFileStream - Refused a path of " + std::to_string(length) + " characters (299 at most).\n").c_str());
    return;
  }
  std::memcpy(path_, path, length + 1);
  file_ = platform::OpenGameFile(path_, mode);
  if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
    const long end = std::ftell(file_);
    // An empty file, or a length outside int32_t, counts as 0, so Remaining gives 0 and Skip
    // refuses any positive distance.
    length_ = end > 0 && end <= INT32_MAX ? static_cast<int32_t>(end) : 0;
    std::fseek(file_, 0, SEEK_SET);
  }
}

WorldFileStream::~WorldFileStream() { Close(); }

bool WorldFileStream::Read(void* buffer, size_t n) {
  if (!file_) return false;
  // Needed because fread returns 0 for a size of 0, which would look like a failure.
  if (n == 0) return true;
  // Asks for one item of n bytes, so a partial read counts as failure.
  return std::fread(buffer, n, 1, file_) == 1;
}

bool WorldFileStream::Seek(int32_t offset, int32_t origin) {
  if (!file_) return false;
  return std::fseek(file_, offset, origin) == 0;
}

int32_t WorldFileStream::Tell() const {
  if (!file_) return 0;
  const long position = std::ftell(file_);
  return position >= 0 && position <= INT32_MAX ? static_cast<int32_t>(position) : 0;
}

void WorldFileStream::Close() {
  if (file_) std::fclose(file_);
  // Makes a second Close harmless, such as the destructor's after an explicit one.
  file_ = nullptr;
}

int32_t WorldFileStream::Remaining() const {
  const int32_t position = Tell();
  return position < length_ ? length_ - position : 0;
}

bool WorldFileStream::ReadInt32(int32_t* value) { return Read(value, sizeof *value); }

bool WorldFileStream::ReadFloat(float* value) { return Read(value, sizeof *value); }

bool WorldFileStream::ReadFloats(float* values, size_t count) { return Read(values, count * sizeof(float)); }

bool WorldFileStream::Skip(int32_t n) {
  // Checked first because fseek can move past the end without failing. With 10 bytes left, 10
  // succeeds and 11 is refused with the position unchanged.
  if (!file_ || n < 0 || n > Remaining()) return false;
  return Seek(n, SEEK_CUR);
}
