/*
 * Checks the game's string class, which holds 16-bit text and converts to and from code page 1252
 * for 8-bit callers, along with the resource strings and a bounded wide comparison. Most tests are
 * tables of edge cases: out-of-range positions, overflowing sums and malformed numbers must give a
 * defined result instead of failing. Editing calls change the string in place, while the narrow
 * and wide accessors hand out a copy rebuilt from the current text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/Cp1252.h"
#include "core/String.h"

namespace {

std::u16string U(const String& s) { return std::u16string(s.View()); }

TEST(String, DefaultAndNullAreEmptyWithATerminatedNarrowCopy) {
  String a;
  // The cast selects the 8-bit constructor; a null pointer has to act like an empty text.
  String b(static_cast<const char*>(nullptr));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(b.GetLength(), 0u);
  const char* narrow = b.GetNarrow();
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(narrow[0], '\0');
  EXPECT_EQ(a.GetWide()[0], u'\0');
}

TEST(String, EightBitTextIsCodePage1252) {
  EXPECT_EQ(U(String("\xE9")), u"\u00E9");
  EXPECT_EQ(U(String("\x80")), u"\u20AC");
  // Byte 0x81 has no character in code page 1252. It maps to the code point of the same value,
  // which lets such bytes survive a round trip.
  EXPECT_EQ(U(String("a\x81z")), u"a\u0081z");
}

TEST(String, AllBytesRoundTripThroughCodePage1252) {
  char all[256];
  // Bytes 1 to 255 fill positions 0 to 254, leaving the last position for the terminator. The
  // comparison over 256 bytes below therefore covers the terminator too.
  for (int i = 1; i < 256; ++i) all[i - 1] = static_cast<char>(i);
  all[255] = '\0';
  String s(all);
  ASSERT_EQ(s.GetLength(), 255u);
  EXPECT_EQ(std::memcmp(s.GetNarrow(), all, 256), 0);
  // Byte 0 too, through the counted constructor.
  char zero = 0;
  String z(&zero, 1);
  EXPECT_EQ(z.GetLength(), 1u);
  EXPECT_EQ(z[0], u'\0');
  for (int b = 0; b < 256; ++b) {
    uint8_t back = 0;
    EXPECT_TRUE(cp1252::FromUnicode(cp1252::ToUnicode(static_cast<uint8_t>(b)), back)) << b;
    EXPECT_EQ(back, b);
  }
}

TEST(String, CharactersOutsideTheCodePageNarrowToQuestionMarks) {
  String s(u"A\u0100\u4E2DZ");
  EXPECT_STREQ(s.GetNarrow(), "A??Z");
  // Narrowing affects just the copy; the string still holds its four original characters.
  EXPECT_EQ(s.GetLength(), 4u);
}

TEST(String, CopiesHaveValueSemantics) {
  String a("abcde");
  String b = a;
  b.Erase(1, 2);
  EXPECT_EQ(U(a), u"abcde");
  EXPECT_EQ(U(b), u"ade");
  String c;
  c = a;
  c.Insert(String("X"), 0);
  EXPECT_EQ(U(a), u"abcde");
  EXPECT_EQ(U(c), u"Xabcde");
}

TEST(String, AccessorsRebuildTheirCopyFromTheCurrentText) {
  String s("one");
  EXPECT_STREQ(s.GetNarrow(), "one");
  s = String("three");
  // The second call's pointer is the one to use; it holds the new text.
  EXPECT_STREQ(s.GetNarrow(), "three");
  EXPECT_EQ(std::u16string(s.GetWide()), u"three");
  s.Insert(String("!"), 5);
  EXPECT_EQ(std::u16string(s.GetWide()), u"three!");
}

TEST(String, CharacterAndNumberConstructors) {
  EXPECT_EQ(U(String('|')), u"|");
  EXPECT_EQ(U(String(u'\u00E9')), u"\u00E9");
  EXPECT_EQ(U(String(int32_t{-42})), u"-42");
  EXPECT_EQ(U(String(int32_t{0})), u"0");
  EXPECT_EQ(U(String(uint32_t{4294967295u})), u"4294967295");
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal
  // before the minus sign is applied.
  EXPECT_EQ(U(String(int64_t{-9223372036854775807LL - 1})), u"-9223372036854775808");
  EXPECT_EQ(U(String(2147483648LL)), u"2147483648");
  EXPECT_EQ(U(String(18446744073709551615UL)), u"18446744073709551615");
}

// The precision counts significant digits, not decimals: 123456 with 3 becomes 1.23e+05. Trailing
// zeros are dropped, so 100.0 prints as 100.
TEST(String, DoubleWithPrecision) {
  struct Case {
    double value;
    int32_t precision;
    const char16_t* text;
  } cases[] = {
      {1.5, 10, u"1.5"},          {-0.25, 10, u"-0.25"}, {100.0, 10, u"100"},
      {1e20, 10, u"1e+20"},       {0.1, 10, u"0.1"},     {1.0 / 3.0, 3, u"0.333"},
      {123456.0, 3, u"1.23e+05"}, {0.0, 10, u"0"},       {2.5e-7, 10, u"2.5e-07"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(String(c.value, c.precision)), c.text) << c.value;
  // A large precision yields the whole text, however long.
  EXPECT_EQ(String(0.1, 60).GetLength(), 57u);
}

TEST(String, Concatenation) {
  String a("abc");
  EXPECT_EQ(U(a + String("def")), u"abcdef");
  EXPECT_EQ(U(String() + a), u"abc");
  EXPECT_EQ(U("x" + a + "y"), u"xabcy");
}

TEST(String, ComparisonIsByCharacterValueWithPrefixesFirst) {
  EXPECT_EQ(String("scenario"), String("scenario"));
  EXPECT_NE(String("scenario"), String("Scenario"));
  EXPECT_LT(String("Scenario"), String("scenario"));
  EXPECT_LT(String("abc"), String("abcd"));
  EXPECT_LT(String(""), String("a"));
  EXPECT_LT(String("a"), String(u"\u20AC"));
}

// A range that does not fit yields empty text and is not shortened: index 2 with count 10 gives
// nothing, not "cde". The rows with INT32_MAX would overflow a signed index + count, so the bounds
// check must not form that sum.
TEST(String, SubstringTable) {
  String s("abcde");
  struct Case {
    int32_t index;
    int32_t count;
    const char16_t* result;
  } cases[] = {
      {2, 10, u""},        {0, 0, u""},         {0, 5, u"abcde"},    {1, 3, u"bcd"},
      {4, 1, u"e"},        {5, 1, u""},         {6, 1, u""},         {-2, 3, u""},
      {-1, 1, u""},        {0, -1, u""},        {2, INT32_MAX, u""}, {INT32_MAX, INT32_MAX, u""},
      {INT32_MIN, 5, u""}, {1, INT32_MIN, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U(s.Substring(c.index, c.count)), c.result) << c.index << "," << c.count;
  }
}

// A range reaching past the end leaves the text untouched. With index 1 and count 0xFFFFFFFF the
// 32-bit sum wraps to 0 and would pass a simple check against the length, yet nothing may be
// erased.
TEST(String, EraseTable) {
  struct Case {
    uint32_t index;
    uint32_t count;
    const char16_t* result;
  } cases[] = {
      {3, 5, u"abcde"},
      {1, 2, u"ade"},
      {0, 5, u""},
      {5, 0, u"abcde"},
      {4, 1, u"abcd"},
      {6, 0, u"abcde"},
      {1, 0xFFFFFFFFu, u"abcde"},
      {0xFFFFFFFFu, 2, u"abcde"},
      {0xFFFFFFFFu, 0xFFFFFFFFu, u"abcde"},
  };
  for (const Case& c : cases) {
    String s("abcde");
    s.Erase(c.index, c.count);
    EXPECT_EQ(U(s), c.result) << c.index << "," << c.count;
  }
}

// An index equal to the length appends; one beyond it is ignored.
TEST(String, InsertTable) {
  struct Case {
    const char* text;
    uint32_t index;
    const char16_t* result;
  } cases[] = {
      {"X", 5, u"abcdeX"},   {"X", 6, u"abcde"}, {"X", 0, u"Xabcde"},
      {"XY", 2, u"abXYcde"}, {"", 3, u"abcde"},  {"X", 0xFFFFFFFFu, u"abcde"},
  };
  for (const Case& c : cases) {
    String s("abcde");
    s.Insert(String(c.text), c.index);
    EXPECT_EQ(U(s), c.result) << c.text << "@" << c.index;
  }
}

TEST(String, Find) {
  int32_t at = -1;
  EXPECT_TRUE(String("abcb").Find(at, String("B"), false));
  EXPECT_EQ(at, 1);
  // Set back to -1 so that the 0 expected next proves that a failed search writes the position as
  // well. Callers must use the return value, since 0 is also a valid match.
  at = -1;
  EXPECT_FALSE(String("abcb").Find(at, String("B"), true));
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(String("abcb").Find(at, String("cb"), true));
  EXPECT_EQ(at, 2);
  EXPECT_TRUE(String("abcb").Find(at, String(""), true));
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(String("").Find(at, String(""), false));
  // A text longer than the string is never found, in either mode.
  EXPECT_FALSE(String("ab").Find(at, String("abc"), false));
  EXPECT_FALSE(String("ab").Find(at, String("abc"), true));
  EXPECT_FALSE(String("").Find(at, String("a"), false));
  // Only A-Z and a-z fold.
  EXPECT_FALSE(String("\xE9").Find(at, String("\xC9"), false));
  EXPECT_TRUE(String("Data\\BASE").Find(at, String("data\\base"), false));
}

// Reading stops at the first character that does not fit, so "0x10" is 0 and "3.9" is 3. Values
// out of range are clamped to the nearest limit and do not wrap.
TEST(String, ToInt) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {" 42abc", 42},
      {"abc", 0},
      {"-17", -17},
      {"+8", 8},
      {"\t\n 5", 5},
      {"- 5", 0},
      {"", 0},
      {"0x10", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"99999999999999999999", INT32_MAX},
      {"-99999999999999999999", INT32_MIN},
      {"3.9", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(String(c.text).ToInt(), c.value) << c.text;
}

// An incomplete exponent is left out, so "1e+" reads as 1. The words inf and nan read as 0, but a
// number too large for a float does become infinity, unlike in ParseTableFloat.
TEST(String, ToFloat) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {"2.5e1", 25.0f}, {"abc", 0.0f}, {" -1.5x", -1.5f}, {".5", 0.5f},   {"5.", 5.0f}, {"1e", 1.0f}, {"1e+", 1.0f},
      {"2E-1", 0.2f},   {"inf", 0.0f}, {"nan", 0.0f},     {"0x10", 0.0f}, {"-", 0.0f},  {".", 0.0f},  {"+3", 3.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(String(c.text).ToFloat(), c.value) << c.text;
  EXPECT_TRUE(std::isinf(String("1e99").ToFloat()));
  EXPECT_TRUE(std::isinf(String("-1e99").ToFloat()));
  EXPECT_EQ(String("1e-99").ToFloat(), 0.0f);
  EXPECT_EQ(String("0.0000000000000000000000000000000000000000000000000001").ToFloat(), 0.0f);
}

TEST(String, ToUpper) {
  // Upper case goes through code page 1252: byte 0xFF is a y with diaeresis, whose capital is
  // U+0178 and not a neighbouring code.
  EXPECT_EQ(U(String("Rifle 1 \xE9\xFF").ToUpper()), u"RIFLE 1 \u00C9\u0178");
  // Characters outside the code page are lost on the way.
  EXPECT_EQ(U(String(u"a\u4E2D").ToUpper()), u"A?");
}

TEST(String, FileName) {
  EXPECT_EQ(U(String("game\\battles/x.btl").FileName()), u"x.btl");
  EXPECT_EQ(U(String("dir\\").FileName()), u"");
  EXPECT_EQ(U(String("x.btl").FileName()), u"x.btl");
  EXPECT_EQ(U(String("").FileName()), u"");
}

TEST(String, WithoutExtension) {
  // A dot in a folder name counts too, so the separator and the name behind it are cut off with
  // it.
  EXPECT_EQ(U(String("a.b\\c").WithoutExtension()), u"a");
  EXPECT_EQ(U(String(".cfg").WithoutExtension()), u"");
  EXPECT_EQ(U(String("name").WithoutExtension()), u"name");
  EXPECT_EQ(U(String("maps\\x.wld").WithoutExtension()), u"maps\\x");
}

// Languages 1 and 2 move the id by 126 each: 59 + 126 = 185 and 59 + 252 = 311. Other language
// numbers leave the id unchanged.
TEST(String, LanguageShift) {
  EXPECT_EQ(ShiftStringIdForLanguage(59, 0), 59u);
  EXPECT_EQ(ShiftStringIdForLanguage(59, 1), 185u);
  EXPECT_EQ(ShiftStringIdForLanguage(59, 2), 311u);
  EXPECT_EQ(ShiftStringIdForLanguage(59, 3), 59u);
  EXPECT_EQ(ShiftStringIdForLanguage(59, -1), 59u);
}

TEST(String, LoadResourceString) {
  EXPECT_EQ(U(LoadResourceString(nullptr, 59)), u"Could not Initialize the 3D Environment.");
  EXPECT_EQ(U(LoadResourceString(18)), u"The selected scenario file is corrupt and cannot be used.");
  // An id without a text gives an empty string and no error, so callers cannot tell it from an
  // empty entry.
  EXPECT_TRUE(LoadResourceString(nullptr, 60999).IsEmpty());
}

// Screens load their texts into statics before main(); the table must be
// usable then.
const String kStaticText = LoadResourceString(nullptr, 57);

TEST(String, LoadResourceStringWorksDuringStaticInitialisation) {
  EXPECT_EQ(U(kStaticText), u"Waiting for remote player...");
}

}  // namespace

TEST(CompareWideN, FirstDifferenceDecidesAsUnsigned) {
  // The texts differ at the fourth character, so a limit of 3 never reaches the difference. A
  // limit of 0 compares nothing and reports equality.
  EXPECT_EQ(CompareWideN(u"abcX", u"abcY", 3), 0);
  EXPECT_EQ(CompareWideN(u"abcX", u"abcY", 4), -1);
  EXPECT_EQ(CompareWideN(u"b", u"a", 1), 1);
  const char16_t high[] = {0xE9, 0};
  EXPECT_EQ(CompareWideN(high, u"z", 1), 1);  // 0xE9 above 'z'
  EXPECT_EQ(CompareWideN(u"a", u"b", 0), 0);
}
