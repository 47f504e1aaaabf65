/*
 * Answers registry reads for a single key, with the environment behind its one value. Opening
 * gives a handle that querying and closing recognise by address; a caller can query first with a
 * null `data` to learn the size.
 */
#include "platform/win32/Registry.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace {

// The handle of the one key that exists.
HKEY InstallKey() {
  // Only the address is used, never the int.
  static int key;
  return reinterpret_cast<HKEY>(&key);
}

bool IsInstallKey(const char* subKey) {
  return subKey && (::strcasecmp(subKey, "SOFTWARE\\TAVO") == 0 || ::strcasecmp(subKey, "SOFTWARE/TAVO") == 0);
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (key != HKEY_LOCAL_MACHINE || !IsInstallKey(subKey)) return ERROR_FILE_NOT_FOUND;
  *result = InstallKey();
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (key != InstallKey()) return ERROR_INVALID_HANDLE;
  if (!valueName || ::strcasecmp(valueName, "Install Path") != 0) return ERROR_FILE_NOT_FOUND;
  const char* value = std::getenv("TAVO_INSTALL_PATH");
  if (!value) return ERROR_FILE_NOT_FOUND;
  size_t needed = std::strlen(value) + 1;
  if (needed > 0xFFFFFFFFu) return ERROR_MORE_DATA;
  if (type) *type = REG_SZ;
  if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // The capacity is read before the needed size replaces it: for "/opt" needed is 5, so a buffer
  // of 4 gets ERROR_MORE_DATA and *dataSize becomes 5.
  DWORD capacity = *dataSize;
  *dataSize = static_cast<DWORD>(needed);
  if (!data) return ERROR_SUCCESS;
  if (capacity < needed) return ERROR_MORE_DATA;
  std::memcpy(data, value, needed);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) { return key == InstallKey() ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }
