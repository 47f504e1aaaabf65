/*
 * Checks that the registry calls answer for one value, the install path, and take it from the
 * TAVO_INSTALL_PATH environment variable. Each test first fixes the variable with a scoped guard,
 * then opens the key and queries the value, through ReadInstallPath or directly where it wants the
 * failure codes. The guard puts the old state back at the end, so the tests depend neither on the
 * caller's environment nor on each other.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/Registry.h"

namespace {

// Sets (or, with null, removes) TAVO_INSTALL_PATH for the lifetime of the
// object.
class ScopedInstallPath {
 public:
  explicit ScopedInstallPath(const char* value) {
    const char* old = std::getenv("TAVO_INSTALL_PATH");
    had_ = old != nullptr;
    // Copied, because setenv or unsetenv may invalidate the pointer that getenv returned.
    if (had_) old_ = old;
    if (value) {
      ::setenv("TAVO_INSTALL_PATH", value, 1);
    } else {
      ::unsetenv("TAVO_INSTALL_PATH");
    }
  }
  ~ScopedInstallPath() {
    if (had_) {
      ::setenv("TAVO_INSTALL_PATH", old_.c_str(), 1);
    } else {
      ::unsetenv("TAVO_INSTALL_PATH");
    }
  }

 private:
  std::string old_;
  bool had_;
};

// Start-up's reading of the install path: the text, or empty when missing.
std::string ReadInstallPath(LONG* status) {
  HKEY key = nullptr;
  *status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TAVO", 0, KEY_QUERY_VALUE, &key);
  if (*status != ERROR_SUCCESS) return "";
  char buffer[260] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  *status = RegQueryValueExA(key, "Install Path", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  // Closed before the query's status is looked at, so the key is released when the value is
  // missing too.
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  if (*status != ERROR_SUCCESS) return "";
  EXPECT_EQ(type, REG_SZ);
  // The size counts the terminating null: "/opt/tavo/demo" has 14 characters and gives 15.
  EXPECT_EQ(size, std::strlen(buffer) + 1);
  return buffer;
}

TEST(Registry, InstallPathComesFromTheEnvironment) {
  ScopedInstallPath path("/opt/tavo/demo");
  LONG status;
  EXPECT_EQ(ReadInstallPath(&status), "/opt/tavo/demo");
  EXPECT_EQ(status, ERROR_SUCCESS);
}

TEST(Registry, WithoutTheVariableTheValueIsMissing) {
  ScopedInstallPath path(nullptr);
  LONG status;
  EXPECT_EQ(ReadInstallPath(&status), "");
  EXPECT_EQ(status, ERROR_FILE_NOT_FOUND);
}

TEST(Registry, OtherKeysValuesAndSmallBuffersFail) {
  ScopedInstallPath path("/a/rather/long/install/path");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  // Key names match in any case.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\tavo", 0, KEY_READ, &key), ERROR_SUCCESS);
  char small[8] = "keep";
  DWORD size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Install Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  // A buffer that is too small stays untouched, and the size becomes what is needed: 27 characters
  // and the null, 28.
  EXPECT_EQ(size, std::strlen("/a/rather/long/install/path") + 1);
  EXPECT_STREQ(small, "keep");
  EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(nullptr, "Install Path", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

}  // namespace
