#pragma once
// A binary file stream over a world file (or any file the world readers
// open again by name, such as the land textures' own stream). Numbers in the
// file are little-endian. Every read says whether it got all its bytes; the
// file's length is measured once at open, so readers can test counts and
// offsets against it before they allocate or seek.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// A number at `offset` of a block of bytes read from a world file.
float FloatAt(const uint8_t* bytes, int32_t offset);
int32_t Int32At(const uint8_t* bytes, int32_t offset);

class WorldFileStream {
 public:
  // Room for a path of 299 characters.
  static constexpr size_t kPathSize = 300;

  // Opens the game path with the fopen mode ("rb" for reading). A path of
  // 300 characters or more is refused (with a diagnostic): IsOpen is null.
  WorldFileStream(const char* path, const char* mode);
  ~WorldFileStream();
  WorldFileStream(const WorldFileStream&) = delete;
  WorldFileStream& operator=(const WorldFileStream&) = delete;

  // The file, null when the open failed.
  FILE* IsOpen() const { return file_; }
  // True when all n bytes were read.
  bool Read(void* buffer, size_t n);
  // origin SEEK_SET or SEEK_CUR; false when the file refuses.
  bool Seek(int32_t offset, int32_t origin);
  int32_t Tell() const;
  void Close();
  const char* GetFileName() const { return path_; }

  // The file's length in bytes at open (0 when not open), and what lies
  // after the current position.
  int32_t Length() const { return length_; }
  int32_t Remaining() const;

  bool ReadInt32(int32_t* value);
  bool ReadFloat(float* value);
  bool ReadFloats(float* values, size_t count);
  // Moves n bytes on; false (not moved) for n < 0 or past the end.
  bool Skip(int32_t n);

 private:
  char path_[kPathSize] = {};
  FILE* file_ = nullptr;
  int32_t length_ = 0;
};
