#include "platform/win32/Files.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

TEST(ResolveGamePath, MatchesEveryComponentIgnoringCaseAndBackslashes) {
  TempDir dir;
  dir.Write("Data/Base/Mini_data.txt", "x");
  ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(platform::ResolveGamePath("data\\base\\MINI_DATA.TXT"), "Data/Base/Mini_data.txt");
  EXPECT_EQ(platform::ResolveGamePath("Data\\Base\\Mini_data.txt"), "Data/Base/Mini_data.txt");
  // A missing tail is kept as written so that new files can be created.
  EXPECT_EQ(platform::ResolveGamePath("DATA\\New\\File.txt"), "Data/New/File.txt");
  FILE* f = platform::OpenGameFile("DATA\\BASE\\mini_data.TXT", "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
}

}  // namespace
