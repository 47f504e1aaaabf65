#pragma once
// The kernel file calls the game makes by name: whole-file reads through a
// handle (CreateFileA, GetFileSize, ReadFile, WriteFile, CloseHandle), the
// directory search (FindFirstFileA, FindNextFileA, FindClose) and the current
// directory. Names are game paths (see Files.h): "\" separators, any case.
//
// Differences from the system these stand in for:
// - Sharing modes are accepted and not enforced.
// - A search returns its names sorted by their upper-cased bytes (ties by the
//   names themselves), never "." or "..", and matches '*' and '?' ignoring
//   ASCII case; "*.*" matches every name. Short (8.3) names do not exist.
// - Only synchronous calls: an OVERLAPPED argument makes the call fail.
#include "platform/win32/Types.h"

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

// Creation dispositions.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// One entry of a directory search.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];
};

// Opens (or creates, by disposition) the file a game path names. Directories
// are refused. INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Low 32 bits of the size (high bits into *sizeHigh when given);
// INVALID_FILE_SIZE for a bad handle.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);

// Reads up to `count` bytes; TRUE with fewer (or 0) bytes at the end of the
// file, FALSE on an error or a bad handle. *bytesRead gets what was read.
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* overlapped);

// Writes all `count` bytes or fails; *bytesWritten gets what was written.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* bytesWritten, OVERLAPPED* overlapped);

// Closes a file handle; FALSE for anything that is not an open file handle.
BOOL CloseHandle(HANDLE object);

// Starts a search over a pattern such as "Data\Base\*.azz" and fills `data`
// with the first match; INVALID_HANDLE_VALUE when nothing matches.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// The next match; FALSE when there is none left.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// The current directory, as a game path or a host path.
BOOL SetCurrentDirectoryA(const char* path);
// Copies the current directory (a host path, "/" separators) into `buffer`
// and returns its length; when it does not fit, returns the size needed
// (terminating 0 included) and copies nothing. 0 on failure.
DWORD GetCurrentDirectoryA(DWORD bufferLength, char* buffer);
