/*
 * Checks the reading of tab-separated table files in layers: one bounded line read, the split into
 * fields, number and text conversion, and the reader that joins them. Splitting works on an
 * explicit length, so a NUL byte can act as a separator. The reader must be opened and its header
 * consumed before rows are fetched. Oversized input is cut and reported, while a wrong version
 * shows a message box and reading goes on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/TextTable.h"
#include "support/TableFileTest.h"

namespace {

// A temporary file holding `content`, rewound.
struct MemoryFile {
  // Writing leaves the position at the end, so the rewind is needed before the first read can see
  // the content.
  explicit MemoryFile(const std::string& content) : file(std::tmpfile()) {
    std::fwrite(content.data(), 1, content.size(), file);
    std::rewind(file);
  }
  ~MemoryFile() { std::fclose(file); }
  FILE* file;
};

TEST(ReadTableLineTest, KeepsTheLineEndAndEmptiesTheBufferAtTheEnd) {
  MemoryFile f("ab\tc\r\nlast");
  char buffer[kTableLineSize];
  // The count includes the tab, the carriage return and the line feed: 2 + 1 + 1 + 2 = 6. A return
  // of 0 thus means the end of the file, since even an empty line counts its line feed.
  EXPECT_EQ(ReadTableLine(buffer, kTableLineSize, f.file), 6);
  EXPECT_STREQ(buffer, "ab\tc\r\n");
  EXPECT_EQ(ReadTableLine(buffer, kTableLineSize, f.file), 4);
  EXPECT_STREQ(buffer, "last");
  EXPECT_EQ(ReadTableLine(buffer, kTableLineSize, f.file), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(ReadTableLineTest, ALineOf12000CharactersIsReadAsTwo) {
  MemoryFile f(std::string(12000, 'x') + "\n");
  auto buffer = std::make_unique<char[]>(kTableLineSize);
  // One byte of the buffer is kept for the terminator, so the first read takes 9999 characters.
  // The other 2001 letters and the line feed make 2002.
  EXPECT_EQ(ReadTableLine(buffer.get(), kTableLineSize, f.file), 9999);
  EXPECT_EQ(ReadTableLine(buffer.get(), kTableLineSize, f.file), 2002);
  EXPECT_EQ(ReadTableLine(buffer.get(), kTableLineSize, f.file), 0);
}

TEST(ReadTableLineTest, NullFileReadsNothing) {
  // Filled beforehand to show that the buffer is emptied even when there is no file to read.
  char buffer[8] = "junk";
  EXPECT_EQ(ReadTableLine(buffer, sizeof(buffer), nullptr), 0);
  EXPECT_STREQ(buffer, "");
}

struct SplitCase {
  std::string line;
  std::vector<std::string> fields;
};

TEST(SplitTableFieldsTest, SeparatorsTable) {
  const SplitCase cases[] = {
      {"a\tb", {"a", "b"}},
      {"a\t\tb", {"a", "b"}},  // an empty field cannot be written
      {"\t\r\ta\r\n", {"a"}},  // leading separators are skipped
      {"", {}},
      {"\r\n", {}},
      {"two words\t3", {"two words", "3"}},  // blanks belong to the field
      {std::string("x\0y", 3), {"x", "y"}},  // a NUL byte separates too
  };
  // One object serves all rows, so each split must reset the count and both flags and must not let
  // the text of a longer earlier row show through.
  auto fields = std::make_unique<TableFields>();
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(SplitTableFields(c.line.data(), static_cast<int32_t>(c.line.size()), *fields),
              static_cast<int32_t>(c.fields.size()));
    for (size_t i = 0; i < c.fields.size(); ++i)
      EXPECT_STREQ(fields->Text(static_cast<int32_t>(i)), c.fields[i].c_str());
    EXPECT_STREQ(fields->Text(static_cast<int32_t>(c.fields.size())), "");  // past the row: empty
    EXPECT_FALSE(fields->too_many_fields);
    EXPECT_FALSE(fields->field_too_long);
  }
}

TEST(SplitTableFieldsTest, FurtherFieldsAreIgnoredAndLongFieldsCut) {
  auto fields = std::make_unique<TableFields>();
  // One field more than the limit, numbered from 0, so field 159 is the last one kept.
  std::string many = testing_support::Tabbed(testing_support::Numbered(161, 0));
  EXPECT_EQ(SplitTableFields(many.data(), static_cast<int32_t>(many.size()), *fields), 160);
  EXPECT_TRUE(fields->too_many_fields);
  EXPECT_EQ(fields->Int(159), 159);

  std::string longField = "a\t" + std::string(600, 'z') + "\tb";
  EXPECT_EQ(SplitTableFields(longField.data(), static_cast<int32_t>(longField.size()), *fields), 3);
  EXPECT_TRUE(fields->field_too_long);
  EXPECT_EQ(std::string(fields->Text(1)).size(), 499u);
  EXPECT_STREQ(fields->Text(2), "b");

  // Exactly 499 characters is still within the limit. The same object had both flags set by the
  // splits above, so this also proves that they are cleared.
  std::string exact = std::string(499, 'q');
  SplitTableFields(exact.data(), static_cast<int32_t>(exact.size()), *fields);
  EXPECT_FALSE(fields->too_many_fields);
  EXPECT_FALSE(fields->field_too_long);
  EXPECT_EQ(std::string(fields->Text(0)), exact);
}

TEST(ParseTableIntTest, ReadsAsAtoiDoesWithinTheRange) {
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12},
      {"  -7x", -7},
      {"+5", 5},
      {"abc", 0},
      {"", 0},
      {"3.9", 3},
      {"\t4", 4},
      {"- 4", 0},
      {"2147483647", INT32_MAX},
      {"99999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-99999999999999999999", INT32_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseTableInt(text), value) << text;
}

// The result is always expected to be finite: "1e50" does not fit a float and reads as 0, not as
// infinity.
TEST(ParseTableFloatTest, ReadsPlainDecimalsOnly) {
  const std::pair<const char*, float> cases[] = {
      {"1.5", 1.5f}, {"-2.25e1", -22.5f}, {".5", 0.5f},  {"7", 7.0f},    {"  3.0x", 3.0f}, {"+0.25", 0.25f},
      {"abc", 0.0f}, {"inf", 0.0f},       {"nan", 0.0f}, {"1e50", 0.0f}, {"-", 0.0f},      {"", 0.0f},
  };
  for (const auto& [text, value] : cases) {
    float v = ParseTableFloat(text);
    EXPECT_TRUE(std::isfinite(v)) << text;
    EXPECT_FLOAT_EQ(v, value) << text;
  }
}

TEST(CopyTableTextTest, CutsAndTerminates) {
  char out[8];
  std::memset(out, 'x', sizeof(out));
  CopyTableText(out, "abcdefghij", 5);
  EXPECT_STREQ(out, "abcde");
  std::memset(out, 'x', sizeof(out));
  CopyTableText(out, "abcdefghij", 5, false);  // full: no terminator
  // The sixth byte still holds the x it was filled with, so a full copy without terminator writes
  // exactly five bytes. Such a field must not be read as a terminated string.
  EXPECT_EQ(std::string(out, 6), "abcdex");
  CopyTableText(out, "ab", 5, false);  // shorter: terminated
  EXPECT_STREQ(out, "ab");
}

using TableFileReaderTest = testing_support::TableFileTest;

TEST_F(TableFileReaderTest, WrongVersionShowsTheBoxAndReadingGoesOn) {
  WriteBase("t.txt", "title\n1\theadings\nheadings\nrow\t1\n");
  TableFileReader reader("Test");
  ASSERT_TRUE(reader.Open(DatabasePath("t.txt")));
  // Three header lines are consumed and the version is taken from the second. It is 1 here, which
  // brings up the box, and the fourth line is then the first row.
  reader.ReadHeader(3, 2, "Wrong version of Test_data_base %s");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Wrong version of Test_data_base data\\base\\t.txt");
  EXPECT_EQ(boxes[0].caption, "TAVO Application Error");
  ASSERT_TRUE(reader.NextRow());
  EXPECT_STREQ(reader.Fields().Text(0), "row");
  EXPECT_FALSE(reader.NextRow());
}

// The version counts as right when its first field reads as 0, so "0abc" and even "x" pass. A line
// without a field, or no line at all, is treated as a wrong version.
TEST_F(TableFileReaderTest, HeaderCasesTable) {
  struct Case {
    const char* content;
    bool box;
  };
  const Case cases[] = {
      {"title\n0\nh\n", false}, {"title\n0abc\tx\nh\n", false}, {"title\n\t 0\nh\n", false},
      {"title\n-1\nh\n", true}, {"title\n\n\nh\n", true},       {"", true},
      {"title\nx\nh\n", false},  // a version field that is no number reads as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // The fixture collects boxes across the loop, so each row needs an empty list for its count.
    boxes.clear();
    WriteBase("h.txt", c.content);
    TableFileReader reader("Test");
    ASSERT_TRUE(reader.Open(DatabasePath("h.txt")));
    reader.ReadHeader(3, 2, "Wrong version %s");
    EXPECT_EQ(boxes.size(), c.box ? 1u : 0u);
  }
}

TEST_F(TableFileReaderTest, RowsPastTheLimitsAreKeptCutWithADiagnostic) {
  std::string text = "title\n0\nh\n";
  text += testing_support::Tabbed(testing_support::Numbered(170, 0));  // line 4: too many fields
  text += "\n\r\n";                                                    // lines 5-6: no field
  text += "a\t" + std::string(500, 'y') + "\tc\n";                     // line 7: over-long field
  text += "good\t1\n";                                                 // line 8
  WriteBase("m.txt", text);
  TableFileReader reader("LoadTest");
  ASSERT_TRUE(reader.Open(DatabasePath("m.txt")));
  reader.ReadHeader(3, 2, "Wrong version %s");

  ASSERT_TRUE(reader.NextRow());
  EXPECT_EQ(reader.LineNumber(), 4);
  EXPECT_EQ(reader.Fields().count, 160);
  EXPECT_EQ(reader.Fields().Int(0), 0);
  EXPECT_EQ(reader.Fields().Int(159), 159);
  EXPECT_STREQ(reader.Fields().Text(160), "");  // field 160 on is ignored

  // The two lines without a field are skipped as rows but still counted as lines, so the number
  // goes from 4 to 7 and diagnostics match the file.
  ASSERT_TRUE(reader.NextRow());
  EXPECT_EQ(reader.LineNumber(), 7);
  ASSERT_EQ(reader.Fields().count, 3);
  EXPECT_EQ(std::string(reader.Fields().Text(1)), std::string(499, 'y'));
  EXPECT_STREQ(reader.Fields().Text(2), "c");

  ASSERT_TRUE(reader.NextRow());
  EXPECT_STREQ(reader.Fields().Text(0), "good");
  EXPECT_EQ(reader.LineNumber(), 8);
  EXPECT_FALSE(reader.NextRow());
  EXPECT_TRUE(Logged("LoadTest() - data\\base\\m.txt line 4: more than 160 fields: the further fields are ignored"));
  EXPECT_TRUE(Logged("line 7: a field of more than 499 characters is cut to 499"));
}

TEST_F(TableFileReaderTest, MissingFileShowsOneBox) {
  TableFileReader reader("Test");
  EXPECT_FALSE(reader.Open(DatabasePath("absent.txt")));
  EXPECT_EQ(BoxesWith("Unable to open data\\base\\absent.txt"), 1);
  // Fetching a row after a failed open is allowed and simply reports that there is none.
  EXPECT_FALSE(reader.NextRow());
}

}  // namespace
