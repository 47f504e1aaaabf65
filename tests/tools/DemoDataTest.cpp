#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"
#include "tools/demodata/DemoData.h"

namespace {

TEST(DemoData, WritesTheFolderLayout) {
  testing_support::TempDir dir;
  ASSERT_TRUE(demodata::WriteInstall(dir.path()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Data/Base"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/Data/Music"));
}

}  // namespace
