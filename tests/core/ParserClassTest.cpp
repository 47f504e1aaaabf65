/*
 * Checks the section-and-value text parser end to end: a test writes text to a temporary file,
 * parses it, then looks values up or walks the section lists. Lookups depend on order: SetKey must
 * select a section before GetValue can find anything in it. The fixture's parser keeps its
 * sections from one parse to the next, so tests either clear it between inputs or rely on the
 * accumulation. Diagnostics are captured and compared as exact text, including the temporary path
 * and the line feed a value may carry with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ParserClass.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using testing_support::TempDir;

// Parses text written to a temporary file and keeps the diagnostics.
class ParserClassTest : public ::testing::Test {
 protected:
  void SetUp() override {}

  std::string Write(const std::string& content, const std::string& name = "file.txt") {
    return dir.Write(name, content);
  }
  // Stores the full path before parsing because the expected diagnostics quote it, and it changes
  // with the temporary directory. The parser is not cleared here, so a second call adds its
  // sections to those already held.
  bool Parse(const std::string& content, const std::string& name = "file.txt") {
    path = Write(content, name);
    return parser.ParseFile(String(path.c_str()));
  }

  TempDir dir;
  ParserClass parser;
  std::string path;
  testing_support::CapturedLog capture_;
};

// Copies the characters into a string of its own, so the result stays valid when the argument is a
// temporary, as in Dump.
std::u16string TextOf(const String& s) { return std::u16string(s.View()); }

// Every value line form, each as the only line of a section "[S]".
struct ValueCase {
  // The line is a std::string and not a literal pointer so that it can be concatenated between the
  // section header and the line end.
  std::string line;
  const char* name;
  int32_t int_value;
  float float_value;
  std::u16string text;
  float x, y, z;
  // Holds only the part of the message behind the path, since the path is not known until the file
  // is written.
  const char* message;  // the diagnostic expected after the path, or null
};

// Rows to know before changing the parser: "COUNT 12" gives 2, not 12, because the character
// standing where the equals sign belongs is consumed. An unclosed quote takes the line feed into
// the text. Byte 0x80 becomes U+0080 here, whereas the 8-bit String constructor maps it to the
// euro sign. "2.5e2" is 2 as an integer but 250 as a float, since the integer read stops at the
// point. Missing vector components stay 0 and a fourth one is ignored.
TEST_F(ParserClassTest, ValueFormsTable) {
  const ValueCase cases[] = {
      {"COUNT = 12", "COUNT", 12, 12.0f, u"", 0, 0, 0, nullptr},
      {"SCALE=1.5", "SCALE", 1, 1.5f, u"", 0, 0, 0, nullptr},
      {"  INDENT\t= -4", "INDENT", -4, -4.0f, u"", 0, 0, 0, nullptr},
      {"N = abc", "N", 0, 0.0f, u"", 0, 0, 0, nullptr},
      {"N =", "N", 0, 0.0f, u"", 0, 0, 0, nullptr},
      {"N = 5 # five", "N", 5, 5.0f, u"", 0, 0, 0, nullptr},
      {"N = 2.5e2", "N", 2, 250.0f, u"", 0, 0, 0, nullptr},
      {"NAME = \"Hill 112\"", "NAME", 0, 0.0f, u"Hill 112", 0, 0, 0, nullptr},
      {"NAME = \"open", "NAME", 0, 0.0f, u"open\n", 0, 0, 0, nullptr},
      {"NAME = \"a # b\" 12", "NAME", 0, 0.0f, u"a # b", 0, 0, 0, nullptr},
      {"NAME = \"caf\xE9 \x80\"", "NAME", 0, 0.0f, u"caf\u00E9 \u0080", 0, 0, 0, nullptr},
      {"NAME = \"a\rb\"", "NAME", 0, 0.0f, u"a\rb", 0, 0, 0, nullptr},
      {"POS = <10 20.5 -3>", "POS", 0, 0.0f, u"", 10.0f, 20.5f, -3.0f, nullptr},
      {"POS = <10>", "POS", 0, 0.0f, u"", 10.0f, 0.0f, 0.0f, nullptr},
      {"POS = < 1\t2  3 4>", "POS", 0, 0.0f, u"", 1.0f, 2.0f, 3.0f, nullptr},
      {"POS = <", "POS", 0, 0.0f, u"", 0.0f, 0.0f, 0.0f, nullptr},
      {"COUNT 12", "COUNT", 2, 2.0f, u"", 0, 0, 0, ") - Value with no equals sign: COUNT.\n"},
      {"COUNT", "COUNT", 0, 0.0f, u"", 0, 0, 0, ") - Value with no equals sign: COUNT.\n"},
      {"COUNT   = 3", "COUNT", 3, 3.0f, u"", 0, 0, 0, nullptr},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.line);
    // Both resets are needed on each pass: captured messages and parsed sections would otherwise
    // carry over from the previous row and upset the counts below.
    capture_.Clear();
    parser.Clear();
    ASSERT_TRUE(Parse("[S]\n" + c.line + "\n"));
    ASSERT_TRUE(parser.SetKey("S"));
    EXPECT_EQ(parser.GetCurrentSection()->value_count, 1);
    const ParserClass::Value* v = parser.GetValue(c.name);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->int_value, c.int_value);
    // The flag follows the integer reading and not the text, so "abc" is false and -4 is true.
    EXPECT_EQ(v->bool_value, c.int_value != 0);
    EXPECT_FLOAT_EQ(v->float_value, c.float_value);
    EXPECT_EQ(TextOf(v->text), c.text);
    EXPECT_FLOAT_EQ(v->x, c.x);
    EXPECT_FLOAT_EQ(v->y, c.y);
    EXPECT_FLOAT_EQ(v->z, c.z);
    if (c.message) {
      ASSERT_EQ(capture_.writes().size(), 1u);
      EXPECT_EQ(capture_.writes()[0], "ParserClass::ParseFile (" + path + c.message);
    } else {
      // Malformed numbers, open quotes and incomplete vectors are accepted silently; among these
      // rows only a missing equals sign is reported.
      EXPECT_TRUE(capture_.writes().empty());
    }
  }
}

// A file without sections still counts as parsed. Success therefore does not imply a section list,
// and callers must expect a null head.
TEST_F(ParserClassTest, EmptyAndCommentOnlyFilesHaveNoSections) {
  for (const char* content : {"", "# only a comment\n\n   \n\t# another\n", "\n\n\n"}) {
    parser.Clear();
    EXPECT_TRUE(Parse(content));
    EXPECT_TRUE(parser.IsParsed());
    EXPECT_EQ(parser.GetSectionCount(), 0);
    EXPECT_EQ(parser.GetSections(), nullptr);
  }
  EXPECT_TRUE(capture_.writes().empty());
}

TEST_F(ParserClassTest, MissingFileFailsWithItsMessage) {
  // A successful parse comes first so that the failure has both a parsed flag to reset and a
  // section to preserve.
  ASSERT_TRUE(Parse("[A]\nX = 1\n"));
  const std::string missing = dir.path() + "/nothere.txt";
  EXPECT_FALSE(parser.ParseFile(String(missing.c_str())));
  // The flag describes the latest attempt, not whether sections are held: it is false here while
  // the section [A] remains.
  EXPECT_FALSE(parser.IsParsed());
  ASSERT_EQ(capture_.writes().size(), 1u);
  EXPECT_EQ(capture_.writes()[0], "ParserClass::ParseFile() - Could not open file " + missing + ".\n");
  // What was held before stays.
  EXPECT_EQ(parser.GetSectionCount(), 1);
  // A directory cannot be read as a file either.
  EXPECT_FALSE(parser.ParseFile(String(dir.path().c_str())));
}

TEST_F(ParserClassTest, NewestSectionAndValueWin) {
  ASSERT_TRUE(Parse("[A]\nK = 1\nK = 2\n[B]\nK = 3\n[A]\nL = 4\n"));
  // Three and not two: a repeated header opens a new section and is not merged into the earlier
  // one.
  EXPECT_EQ(parser.GetSectionCount(), 3);
  ASSERT_TRUE(parser.SetKey("A"));
  EXPECT_EQ(parser.GetValue("L")->int_value, 4);
  EXPECT_EQ(parser.GetValue("K"), nullptr);  // the later [A] has no K
  ASSERT_EQ(capture_.writes().size(), 1u);
  EXPECT_EQ(capture_.writes()[0], "ParserClass::GetValue() - Could not find value K.\n");

  parser.Clear();
  ASSERT_TRUE(Parse("[A]\nK = 1\nK = 2\n"));
  ASSERT_TRUE(parser.SetKey("A"));
  EXPECT_EQ(parser.GetValue("K")->int_value, 2);
  // A repeated key is stored as a second value, so the count is 2 although lookup by name yields
  // just the newer one.
  EXPECT_EQ(parser.GetCurrentSection()->value_count, 2);
}

// Keys and sections are found by their exact name (letter case counts); of
// a name given twice the newest counts, in a section of many thousand keys
// as in a small one, and across the files one parser reads.
TEST_F(ParserClassTest, TheNewestOfANameIsFoundInLargeSectionsAndAcrossFiles) {
  // The key added again at the end sits far from its first occurrence, and "key_7" differs from it
  // in letter case alone. Together they show that a fast lookup must still prefer the newest entry
  // and keep case apart.
  std::string text = "[BIG]\n";
  for (int i = 0; i < 40000; ++i) text += "KEY_" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  text += "KEY_7 = -7\nkey_7 = 77\n[SMALL]\nA = 1\n";
  ASSERT_TRUE(Parse(text));
  ASSERT_TRUE(parser.SetKey("BIG"));
  // 40000 generated keys plus the two extra lines, KEY_7 and key_7.
  EXPECT_EQ(parser.GetCurrentSection()->value_count, 40002);
  EXPECT_EQ(parser.GetValue("KEY_0")->int_value, 0);
  EXPECT_EQ(parser.GetValue("KEY_39999")->int_value, 39999);
  EXPECT_EQ(parser.GetValue("KEY_7")->int_value, -7);
  EXPECT_EQ(parser.GetValue("key_7")->int_value, 77);
  EXPECT_EQ(parser.GetValue("KEY_40000"), nullptr);
  EXPECT_EQ(parser.GetValue("A"), nullptr);  // in another section
  ASSERT_TRUE(parser.SetKey("SMALL"));
  EXPECT_EQ(parser.GetValue("KEY_0"), nullptr);

  // A second file's section of the same name hides the first one's.
  ASSERT_TRUE(Parse("[BIG]\nKEY_1 = 100\n[Small]\nA = 2\n", "second.txt"));
  ASSERT_TRUE(parser.SetKey("BIG"));
  EXPECT_EQ(parser.GetValue("KEY_1")->int_value, 100);
  // The newer [BIG] hides the older one completely: a key it lacks is not searched for in the
  // first file's section.
  EXPECT_EQ(parser.GetValue("KEY_0"), nullptr);
  ASSERT_TRUE(parser.SetKey("SMALL"));
  EXPECT_EQ(parser.GetValue("A")->int_value, 1);
  ASSERT_TRUE(parser.SetKey("Small"));
  EXPECT_EQ(parser.GetValue("A")->int_value, 2);
  // Four sections have been read, but the index has one entry per distinct name: BIG, SMALL and
  // Small. The second BIG took over the entry of the first, which is why its value count is 1 and
  // not 40002.
  EXPECT_EQ(parser.GetSectionIndex().size(), 3u);
  EXPECT_EQ(parser.GetSectionIndex().at(u"BIG")->value_count, 1);
  parser.Clear();
  // The index has to be emptied together with the sections, or a later SetKey could still find a
  // name whose section is gone.
  EXPECT_TRUE(parser.GetSectionIndex().empty());
  EXPECT_FALSE(parser.SetKey("BIG"));
}

// The open section is state of a single parse. If it survived into the next file, the stray Z = 3
// would be appended to [A] and its count would rise to 2.
TEST_F(ParserClassTest, ValueBeforeAnySectionIsDroppedInEachFile) {
  ASSERT_TRUE(Parse("X = 1\n[A]\nY = 2\n"));
  ASSERT_EQ(capture_.writes().size(), 1u);
  EXPECT_EQ(capture_.writes()[0], "ParserClass::ParseFile(" + path +
                                      ") - Value with no key:  1\n.\n");  // the value text starts after the "="
  // A second file adds to what is held, but starts with no section open.
  capture_.Clear();
  ASSERT_TRUE(Parse("Z = 3\n", "second.txt"));
  ASSERT_EQ(capture_.writes().size(), 1u);
  ASSERT_TRUE(parser.SetKey("A"));
  EXPECT_EQ(parser.GetCurrentSection()->value_count, 1);
  EXPECT_EQ(parser.GetValue("Y")->int_value, 2);
}

// Names and texts from the file stand in the messages with their control
// characters escaped; the line feed that ends a value's read stays.
TEST_F(ParserClassTest, FileTextInTheMessagesHasItsControlCharactersEscaped) {
  struct Case {
    std::string text;
    std::string message;  // after "ParserClass::ParseFile" and the path
  };
  // The first row reaches the message for a value without a section, the second the one for a
  // missing equals sign. The bell character counts as part of the name, and each control byte
  // appears as a backslash, an x and two hex digits.
  const Case cases[] = {
      {"X = a\x1b[2Jb\n[A]\n", ") - Value with no key:  a\\x1b[2Jb\n.\n"},
      {"[A]\nK\x07 1\n", ") - Value with no equals sign: K\\x07.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    capture_.Clear();
    parser.Clear();
    ASSERT_TRUE(Parse(c.text));
    ASSERT_EQ(capture_.writes().size(), 1u);
    // The two messages differ in front of the path, one having a blank before the parenthesis and
    // the other none. Comparing from behind the path lets one check serve both.
    EXPECT_EQ(capture_.writes()[0].substr(capture_.writes()[0].find(path) + path.size()), c.message);
  }
  capture_.Clear();
  EXPECT_FALSE(parser.SetKey(String("A\x1b")));
  EXPECT_EQ(parser.GetValue(String("B\x1b")), nullptr);
  // Comparing the whole list also proves the order and that nothing else was written.
  EXPECT_EQ(capture_.writes(), (std::vector<std::string>{"ParserClass::SetKey() - Could not find key A\\x1b.\n",
                                                         "ParserClass::GetValue() - No key set on value: B\\x1b.\n"}));
}

TEST_F(ParserClassTest, LookupMessages) {
  ASSERT_TRUE(Parse("[A]\nK = 1\n"));
  // A parse selects no section by itself, so even a key that exists is not found until SetKey
  // succeeds.
  EXPECT_EQ(parser.GetValue("K"), nullptr);
  EXPECT_FALSE(parser.SetKey("a"));  // names are case-sensitive
  EXPECT_EQ(parser.GetCurrentSection(), nullptr);
  EXPECT_EQ(parser.GetValue("K"), nullptr);
  EXPECT_EQ(capture_.writes(), (std::vector<std::string>{"ParserClass::GetValue() - No key set on value: K.\n",
                                                         "ParserClass::SetKey() - Could not find key a.\n",
                                                         "ParserClass::GetValue() - No key set on value: K.\n"}));
}

// Without a closing bracket the name runs to the end of the read and includes the line feed. With
// one, blanks inside the brackets belong to the name and text after it is ignored.
TEST_F(ParserClassTest, SectionWithoutClosingBracketKeepsTheLineEnd) {
  ASSERT_TRUE(Parse("[OPEN\nK = 1\n[ X ] trailing\n"));
  EXPECT_TRUE(parser.SetKey(String("OPEN\n")));
  // Must be read before the next SetKey, because K belongs to the unclosed section and lookups see
  // the current section only.
  EXPECT_EQ(parser.GetValue("K")->int_value, 1);
  EXPECT_TRUE(parser.SetKey(" X "));
}

TEST_F(ParserClassTest, LongLineIsReadAs998AndTheRest) {
  // 1500 characters: a quoted value cut by the read limit, and a second
  // entry in the remaining 502 characters.
  std::string first = "A = \"" + std::string(998 - 5, 'a');
  std::string rest = "B = 7" + std::string(502 - 5, ' ');
  ASSERT_EQ(first.size() + rest.size(), 1500u);
  ASSERT_TRUE(Parse("[S]\n" + first + rest + "\n"));
  ASSERT_TRUE(parser.SetKey("S"));
  // An open quote normally ends with the line feed, as in the value table. Here the read stops
  // before the line feed is reached, so the text has letters only.
  EXPECT_EQ(TextOf(parser.GetValue("A")->text), std::u16string(998 - 5, u'a'));  // no line end: cut
  EXPECT_EQ(parser.GetValue("B")->int_value, 7);
  EXPECT_EQ(parser.GetCurrentSection()->value_count, 2);
}

TEST_F(ParserClassTest, NameAtTheEndOfAFullReadDoesNotReachIntoTheNextRead) {
  // 993 blanks and the five letters of COUNT make 998, so the name ends exactly where the read
  // ends and the 7 falls into the next one.
  const std::string read = std::string(998 - 5, ' ') + "COUNT";
  ASSERT_TRUE(Parse("[S]\n" + read + "7\n"));
  ASSERT_TRUE(parser.SetKey("S"));
  // With nothing behind the name the value must be 0. A 7 here would mean that the parser had
  // looked past the end of its read.
  EXPECT_EQ(parser.GetValue("COUNT")->int_value, 0);
  // The remainder is a line of its own: a name "7" with no "=".
  ASSERT_NE(parser.GetValue("7"), nullptr);
  // One message for COUNT and one for the name "7", both lacking an equals sign.
  EXPECT_EQ(capture_.writes().size(), 2u);
}

TEST_F(ParserClassTest, NulByteEndsTheRead) {
  using namespace std::string_literals;
  // The s suffix makes a std::string that counts its characters, so the NUL and what follows reach
  // the file. As a plain literal the text would end at the NUL.
  ASSERT_TRUE(Parse("[S]\nK = \"ab\0cd\" 9\nL = 3\n"s));
  ASSERT_TRUE(parser.SetKey("S"));
  EXPECT_EQ(TextOf(parser.GetValue("K")->text), u"ab");
  // Just the rest of the damaged line is lost; reading resumes at the following line.
  EXPECT_EQ(parser.GetValue("L")->int_value, 3);
}

TEST_F(ParserClassTest, QuoteAtTheVeryEndGivesEmptyText) {
  ASSERT_TRUE(Parse("[S]\nK = \""));  // no line end after the mark
  ASSERT_TRUE(parser.SetKey("S"));
  EXPECT_EQ(TextOf(parser.GetValue("K")->text), u"");
}

// Everything a parse produced, as comparable text.
std::u16string Dump(const ParserClass& parser) {
  std::u16string out;
  for (const ParserClass::Section* s = parser.GetSections(); s; s = s->next) {
    out += u"[" + TextOf(s->name) + u"]";
    for (const ParserClass::Value* v = s->values; v; v = v->next) {
      // Nine significant digits are enough to tell any two different float values apart, so equal
      // text means equal numbers.
      out += TextOf(v->name) + u"=" + TextOf(v->text) + u"|" + TextOf(String(v->int_value)) + u"|" +
             TextOf(String(static_cast<double>(v->float_value), 9)) + u"|" +
             TextOf(String(static_cast<double>(v->x), 9)) + u"," + TextOf(String(static_cast<double>(v->y), 9)) + u"," +
             TextOf(String(static_cast<double>(v->z), 9)) + (v->bool_value ? u"T" : u"F") + u";";
    }
  }
  return out;
}

// The sample gathers the places where a carriage return could leak into the result: an open quote,
// a line without an equals sign, an unclosed section, an empty line and a line of 1200 characters
// that exceeds one read.
TEST_F(ParserClassTest, CrLfParsesLikeLf) {
  const std::string lf =
      "# settings\n[TREES]\nCOUNT = 12\nNAME = \"open\nQ = \"Hill 112\"\nPOS = <1 2 3>\nNOEQ 5\n[OPEN\nX=1\n\n" +
      std::string(1200, 'y') + "\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

  ASSERT_TRUE(Parse(lf, "lf.txt"));
  const std::u16string fromLf = Dump(parser);
  const size_t lfMessages = capture_.writes().size();
  // Needed because sections accumulate; otherwise the second dump would contain both files.
  parser.Clear();
  ASSERT_TRUE(Parse(crlf, "crlf.txt"));
  EXPECT_EQ(Dump(parser), fromLf);
  // The captured messages are not cleared between the parses, so twice the first count means that
  // the second file reported equally many.
  EXPECT_EQ(capture_.writes().size(), 2 * lfMessages);
  // The name ends in a line feed alone, so the carriage return before it was dropped.
  ASSERT_TRUE(parser.SetKey(String("OPEN\n")));
  ASSERT_TRUE(parser.SetKey("TREES"));
  EXPECT_EQ(TextOf(parser.GetValue("NAME")->text), u"open\n");
}

TEST_F(ParserClassTest, ClearForgetsEverything) {
  ASSERT_TRUE(Parse("[A]\nK = 1\n"));
  ASSERT_TRUE(parser.SetKey("A"));
  parser.Clear();
  EXPECT_FALSE(parser.IsParsed());
  EXPECT_EQ(parser.GetSectionCount(), 0);
  // The selection has to go along with the sections, since it pointed to one of them.
  EXPECT_EQ(parser.GetCurrentSection(), nullptr);
  EXPECT_FALSE(parser.SetKey("A"));
}

TEST_F(ParserClassTest, GamePathsResolveIgnoringCase) {
  Write("[A]\nK = 1\n", "Data/Base/Mini_Data.txt");
  // The path parsed below is relative, so the temporary directory must be the current one. The
  // file was written as Data/Base/Mini_Data.txt and is requested with backslashes and different
  // letter case.
  testing_support::ScopedCurrentDir cd(dir.path());
  ASSERT_TRUE(parser.ParseFile("data\\base\\MINI_DATA.TXT"));
  EXPECT_TRUE(parser.SetKey("A"));
}

}  // namespace
