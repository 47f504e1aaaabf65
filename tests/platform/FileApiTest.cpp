/*
 * Runs the Windows file calls, from CreateFileA and ReadFile to the FindFirstFileA searches,
 * against real files on the host. Each test fills a TempDir, makes it the current directory
 * through ScopedCurrentDir and then works with relative paths, so the files are found only after
 * that change. OpenForReading hands back an open handle, while Search runs a whole search and
 * closes it itself. Names are often asked for in another case than they have on disk, and results
 * must show the spelling on disk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/FileApi.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

HANDLE OpenForReading(const char* name) {
  return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// FindFirstFileA already fills in the first match, hence the loop that tests at its end. A search
// that cannot start gives an empty list, the same as no match.
std::vector<std::string> Search(const char* pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern, &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(data.cFileName);
  } while (FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST(FileApi, WritesAndReadsBackThroughHandlesWithAnyCaseAndBackslashes) {
  TempDir dir;
  dir.Write("Data/Base/keep.txt", "");
  ScopedCurrentDir cd(dir.path());
  // The count of 24 takes in the literal's closing NUL (3 bytes, 20 characters and the NUL), so a
  // zero byte has to survive the round trip as well.
  const std::string content("\x12\x34\x12 and some more bytes", 24);

  HANDLE out =
      CreateFileA("DATA\\base\\Out.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(out, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(out, content.data(), static_cast<DWORD>(content.size()), &written, nullptr));
  EXPECT_EQ(written, content.size());
  EXPECT_TRUE(CloseHandle(out));

  // The file was created inside the existing folder, under the name as given.
  HANDLE in = OpenForReading("data\\BASE\\out.BIN");
  ASSERT_NE(in, INVALID_HANDLE_VALUE);
  // Starts at 99 so that the zero checked below must have been written by the call.
  DWORD high = 99;
  EXPECT_EQ(GetFileSize(in, &high), content.size());
  EXPECT_EQ(high, 0u);
  // Asks for ten bytes more than the file holds: 34 wanted, 24 delivered, and the short read still
  // succeeds.
  std::string back(content.size() + 10, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(in, back.data(), static_cast<DWORD>(back.size()), &read, nullptr));
  EXPECT_EQ(read, content.size());
  EXPECT_EQ(back.substr(0, read), content);
  // At the end of the file a read succeeds with no bytes.
  EXPECT_TRUE(ReadFile(in, back.data(), 4, &read, nullptr));
  EXPECT_EQ(read, 0u);
  EXPECT_TRUE(CloseHandle(in));
  EXPECT_EQ(Search("Data\\Base\\out.bin"), std::vector<std::string>{"Out.bin"});
}

TEST(FileApi, MissingFilesDirectoriesAndStaleHandlesFail) {
  TempDir dir;
  dir.Write("Data/Base/a.txt", "abc");
  ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(OpenForReading("Data\\Base\\missing.txt"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading("Nowhere\\a.txt"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading("Data\\Base"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading(""), INVALID_HANDLE_VALUE);
  EXPECT_EQ(OpenForReading(nullptr), INVALID_HANDLE_VALUE);
  // CREATE_NEW refuses a file that is already there.
  EXPECT_EQ(CreateFileA("Data\\Base\\a.txt", GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);

  HANDLE h = OpenForReading("Data\\Base\\A.TXT");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  // A closed or foreign handle is refused, never followed.
  char buffer[4];
  // Starts at 7 to show that a refused read still sets the count to zero.
  DWORD read = 7;
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(h, buffer, 4, &read, nullptr));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  // The address of a local array stands for a handle that no call ever gave out.
  EXPECT_FALSE(CloseHandle(buffer));
}

TEST(FileApi, SearchMatchesWildcardsIgnoringCaseAndReturnsSortedNames) {
  TempDir dir;
  for (const char* name : {"walk.azz", "Zulu.AZZ", "alpha.azz", "Beta.azz", "beta.txt", "x.azzx", "b_.azz"}) {
    // Each file holds its own name, so walk.azz is 8 bytes long; the size check at the end relies
    // on it.
    dir.Write(std::string("Data/Base/") + name, name);
  }
  // The folder's own name matches *.azz and is listed, but inner.azz is not: a search does not go
  // down into folders.
  dir.Write("Data/Base/sub.azz/inner.azz", "");
  ScopedCurrentDir cd(dir.path());

  // Sorted by the upper-cased bytes: '_' (0x5F) comes after the letters.
  EXPECT_EQ(Search("data\\base\\*.azz"),
            (std::vector<std::string>{"alpha.azz", "Beta.azz", "b_.azz", "sub.azz", "walk.azz", "Zulu.AZZ"}));
  EXPECT_EQ(Search("Data\\Base\\?eta.*"), (std::vector<std::string>{"Beta.azz", "beta.txt"}));
  // Seven files and the one folder; there are no entries for "." and "..".
  EXPECT_EQ(Search("Data\\Base\\*.*").size(), 8u);
  // The pattern has to cover the whole name, which is also why *.azz leaves out x.azzx.
  EXPECT_EQ(Search("Data\\Base\\*z*x"), std::vector<std::string>{"x.azzx"});
  EXPECT_TRUE(Search("Data\\Base\\*.wav").empty());
  EXPECT_TRUE(Search("Data\\Missing\\*.azz").empty());
  EXPECT_TRUE(Search("Data\\Base\\").empty());

  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA("Data\\Base\\S*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "sub.azz");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));

  h = FindFirstFileA("Data\\Base\\walk.AZZ", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(data.nFileSizeLow, 8u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(FindClose(h));
}

TEST(FileApi, CurrentDirectoryFollowsGamePaths) {
  TempDir dir;
  dir.Write("Install/Data/x.txt", "x");
  ScopedCurrentDir cd(dir.path());
  ASSERT_TRUE(SetCurrentDirectoryA("INSTALL"));
  char small[4];
  // Four bytes are too few, so the result is the size needed with the closing NUL. The second call
  // has room and returns the length without it, one less.
  DWORD needed = GetCurrentDirectoryA(sizeof small, small);
  std::string buffer(needed, '\0');
  DWORD length = GetCurrentDirectoryA(needed, buffer.data());
  EXPECT_EQ(length + 1, needed);
  EXPECT_EQ(buffer.c_str(), dir.path() + "/Install");
  EXPECT_NE(OpenForReading("data\\X.TXT"), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(SetCurrentDirectoryA("NoSuchFolder"));
}

}  // namespace
