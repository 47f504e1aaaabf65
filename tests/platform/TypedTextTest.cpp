#include <gtest/gtest.h>

#include "platform/win32/TypedText.h"

namespace {

TEST(Utf8ToCp1252, KeepsWhatCodePage1252HasAndDropsTheRest) {
  struct Case {
    const char* utf8;
    std::string cp1252;
  };
  const Case cases[] = {
      {"Hello 1", "Hello 1"},
      {"\xC3\xA9\xC3\x9F\xC3\xBF\xC2\xA0", "\xE9\xDF\xFF\xA0"},          // é ß ÿ no-break space
      {"\xE2\x82\xAC\xC5\x92\xE2\x80\x9C\xC5\xB8", "\x80\x8C\x93\x9F"},  // € Œ “ Ÿ
      {"a\xE2\x98\x83"
       "b\xF0\x9F\x98\x80"
       "c\xD0\x96",
       "abc"},                   // snowman, emoji, Cyrillic
      {"\xC2\x81\xC2\x9D", ""},  // C1 controls
      {"x\xC3"
       "y\xE2\x82"
       "z\x80\xFF",
       "xyz"},                       // malformed sequences
      {"\xC0\xAF\xED\xA0\x80", ""},  // overlong, surrogate
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
