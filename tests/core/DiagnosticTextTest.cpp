// Outside text in a diagnostic line: control characters become escapes,
// everything else stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/DiagnosticText.h"
#include "core/String.h"

namespace {

TEST(DiagnosticText, ControlCharactersAreEscapedAndTheRestKept) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string shown;
  };
  const Case cases[] = {
      {"a path", u"game\\battles\\Hill 108.btl", "game\\battles\\Hill 108.btl"},
      {"line ends and a tab", u"a\nb\r\tc", "a\\nb\\r\\tc"},
      {"a terminal's escape", u"\x1b[31mred", "\\x1b[31mred"},
      {"NUL and DEL", std::u16string(u"x\0y\x7f", 4), "x\\x00y\\x7f"},
      {"a C1 control", u"\x85", "\\x85"},
      {"code page 1252 letters", u"l\u2019\u00e9\u20ac", "l\x92\xe9\x80"},
      {"the empty text", u"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiagnosticText(String(std::u16string_view(c.text))), c.shown) << c.what;
  }
  // 8-bit text reads as code page 1252: its undefined bytes are controls.
  EXPECT_EQ(DiagnosticText(std::string_view("a\x1b\x81\x80z")), "a\\x1b\\x81\x80z");
}

}  // namespace
