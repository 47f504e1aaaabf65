/*
 * Checks that a known text loads with its length, an unknown number gives nothing, and a small
 * buffer cuts.
 */
#include <gtest/gtest.h>

#include "platform/win32/Resources.h"

namespace {

TEST(LoadStringW, CopiesKnownTextsAndCutsToTheBuffer) {
  WCHAR buf[64];
  int n = LoadStringW(nullptr, 59, buf, 64);
  EXPECT_EQ(std::u16string(buf, n), u"Could not Initialize the 3D Environment.");
  EXPECT_EQ(LoadStringW(nullptr, 58000, buf, 64), 0);
  EXPECT_EQ(buf[0], 0);
  // Room for six: five characters and the null.
  EXPECT_EQ(LoadStringW(nullptr, 59, buf, 6), 5);
  EXPECT_EQ(std::u16string(buf), u"Could");
}

}  // namespace
