#pragma once
// File and path helpers shared by the data-file loaders and writers: opening
// with retries and one message box, writing a block with retries, measuring
// an open file, and cutting the directory or extension off a file name.
// Paths are game paths (see platform/win32/Files.h): "\" separators, relative
// to the install directory, any letter case.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/String.h"

// Opens `path` with the fopen `mode`, trying up to three times. After the
// third failure shows "Unable to open <path>" in the error box and returns null.
FILE* OpenFileRetry(const char* path, const char* mode);

// Writes elementCount elements of elementSize bytes, trying up to three times;
// a short write is continued with the bytes still missing, never repeated.
// Returns the number of whole elements in the file, so a result below
// elementCount tells the caller the block is incomplete.
size_t WriteFileRetry(const void* data, size_t elementSize, size_t elementCount, FILE* file, const char* fileName);

// The length of the open file in bytes; the file is left at its start.
// 0 when the file is null or cannot be measured.
int32_t GetFileLength(FILE* file);

// Whether a name taken from a file (a battle, operation, campaign or saved
// game) or from the other player may name a file of the game: a relative
// path that stays inside the install directory (platform
// IsSafeRelativeGamePath: no leading "\" or "/", no drive, no "..", no control
// character), and no NUL character, which would cut the 8-bit name that is
// opened short. Every such name is checked with this before anything is
// opened under it.
bool IsInstallFileName(const String& name);
// Why IsInstallFileName refuses the name (platform WhyUnsafeGamePath: "leaves
// the install directory", "holds a control character" ...), for the line
// that refuses it; null when the name may be used.
const char* WhyNotInstallFileName(const String& name);

// out = in without everything up to and including its last '\' or '/'.
// in and out may be the same String.
void StripDirectory(const String& in, String& out);
// out = in cut before the last '.' of its file name (the part after the last
// '\' or '/'); unchanged when the file name has no '.'. in and out may be the
// same String.
void StripExtension(const String& in, String& out);

namespace file_helpers_testing {
// The run-time calls the helpers make, so that tests can count open attempts
// or simulate a short write. Reset restores fopen (of game paths) and fwrite.
struct FileCalls {
  FILE* (*open)(const char* path, const char* mode);
  size_t (*write)(const void* data, size_t size, size_t count, FILE* file);
};
void SetFileCalls(const FileCalls& calls);
void ResetFileCalls();
}  // namespace file_helpers_testing
