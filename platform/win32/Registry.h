#pragma once
// The one registry value the game reads: HKEY_LOCAL_MACHINE "SOFTWARE\TAVO",
// value "Install Path". It comes from the environment variable
// TAVO_INSTALL_PATH; when that is not set the value is missing. Every other
// key and value is missing too, and nothing can be written.
#include "platform/win32/Types.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_READ = 0x20019;
constexpr DWORD REG_SZ = 1;

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Copies the value with its terminating 0 into `data` when it fits
// (*dataSize in: the buffer's size; out: the bytes needed). ERROR_MORE_DATA
// when it does not fit, and `data` is left untouched.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegCloseKey(HKEY key);
