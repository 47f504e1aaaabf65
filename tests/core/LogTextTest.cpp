// Text from outside, made safe for one line of the debug log.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/LogText.h"
#include "core/String.h"

namespace {

TEST(LogText, ControlCharactersAreWrittenOutAndTheRestStays) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view text;
    const char* logged;
  } cases[] = {
      {"plain text, 1-2 \"quoted\"", "plain text, 1-2 \"quoted\""},
      {"game\\battles\\a.btl", "game\\battles\\a.btl"},
      {"two\nlines\r\n", "two\\nlines\\r\\n"},
      {"a\tb", "a\\tb"},
      {"\x1b[2J\x1b[31mred", "\\x1b[2J\\x1b[31mred"},
      {"nul\0inside"sv, "nul\\x00inside"},
      {"del\x7f", "del\\x7f"},
      // The C1 range drives a terminal of an 8-bit code page.
      {"\x80\x9b\x9f", "\\x80\\x9b\\x9f"},
      {"caf\xe9 \xa0\xff", "caf\xe9 \xa0\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogText(c.text), c.logged) << c.logged;
}

TEST(LogText, ALongTextIsCutAtItsLimit) {
  EXPECT_EQ(LogText(std::string(300, 'a')), std::string(kLogTextLimit, 'a') + "...");
  EXPECT_EQ(LogText("abcdef", 3), "abc...");
  EXPECT_EQ(LogText("abc", 3), "abc");
  // The limit counts the text's characters, not what they are written as.
  EXPECT_EQ(LogText("\n\n\n\n", 2), "\\n\\n...");
}

TEST(LogText, AStringIsLoggedInItsCodePage) {
  const char16_t wide[] = {u'M', 0x00FC, u'l', 0x001B, u'[', 0x20AC, 0};
  // The euro sign is 0x80 in the code page: a C1 byte, written out.
  EXPECT_EQ(LogText(String(wide)), "M\xfcl\\x1b[\\x80");
}

}  // namespace
