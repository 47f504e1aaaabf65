/*
 * Checks the file helpers that retry opening and writing, measure a file and strip paths. The
 * fixture catches message boxes through a hook and diagnostics through a captured log, and a test
 * can swap the open and write calls for fakes that count attempts or write short. The tests then
 * compare what the caller gets back with what the user or the log was told. The fakes are set for
 * the whole program, so TearDown must put the real calls back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/FileHelpers.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

std::u16string Text(const String& s) { return std::u16string(s.View()); }

// Records every message box and diagnostic; counts the open attempts.
class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook holds `this`, so TearDown has to remove it before the fixture is destroyed.
    platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
      boxes.push_back(box);
      return IDOK;
    });
    // These are statics and outlive a test, so they are cleared here; `boxes` is a plain member
    // and starts empty with each new fixture.
    opens = 0;
    written.clear();
    writeLimits.clear();
  }
  void TearDown() override {
    file_helpers_testing::ResetFileCalls();
    platform::SetMessageBoxHook(nullptr);
  }

  std::vector<platform::MessageBoxRecord> boxes;
  testing_support::CapturedLog capture_;

  // Static because the fakes are handed over as plain function pointers and have no fixture object
  // to reach.
  static inline int opens = 0;
  // The fake writer takes at most writeLimits[i] bytes at its i-th call (all
  // when there are no more limits) and appends them to `written`.
  static inline std::string written;
  static inline std::vector<size_t> writeLimits;
  static FILE* CountingOpen(const char* path, const char* mode) {
    ++opens;
    return platform::OpenGameFile(path, mode);
  }
  // Like fwrite it reports whole elements: 3 bytes taken with size 4 report 0, but with size 1
  // they report 3. A caller can therefore go on at the right byte only if it writes in elements of
  // one byte.
  static size_t ShortWrite(const void* data, size_t size, size_t count, FILE*) {
    size_t bytes = size * count;
    if (!writeLimits.empty()) {
      bytes = std::min(bytes, writeLimits.front());
      writeLimits.erase(writeLimits.begin());
    }
    written.append(static_cast<const char*>(data), bytes);
    return bytes / size;
  }
};

TEST_F(FileHelpersTest, OpenMissingFileTriesThreeTimesAndShowsOneBox) {
  file_helpers_testing::SetFileCalls({&CountingOpen, &std::fwrite});
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(OpenFileRetry("data\\base\\missing.txt", "rb"), nullptr);
  EXPECT_EQ(opens, 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Unable to open data\\base\\missing.txt");
  EXPECT_EQ(boxes[0].caption, "TAVO Application Error");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
}

TEST_F(FileHelpersTest, OpenExistingFileOnceWithoutBox) {
  file_helpers_testing::SetFileCalls({&CountingOpen, &std::fwrite});
  TempDir dir;
  dir.Write("Data/Base/Units.txt", "abc");
  ScopedCurrentDir cd(dir.path());
  // The path differs from the written one in case and in its slashes, and must still be found at
  // the first attempt.
  FILE* file = OpenFileRetry("data\\base\\UNITS.TXT", "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(boxes.empty());
  std::fclose(file);
}

TEST_F(FileHelpersTest, OverlongPathIsCutInTheBox) {
  const std::string path(5000, 'p');
  EXPECT_EQ(OpenFileRetry(path.c_str(), "rb"), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  // rfind from position 0 is a test for the beginning of the text. The box must keep the start of
  // the message while being shorter than the path alone.
  EXPECT_EQ(boxes[0].text.rfind("Unable to open ppp", 0), 0u);
  EXPECT_LT(boxes[0].text.size(), path.size());
}

TEST_F(FileHelpersTest, ShortWritesContinueWithTheMissingBytes) {
  file_helpers_testing::SetFileCalls({&CountingOpen, &ShortWrite});
  const char data[] = "ABCDEFGH";
  FILE* const anyFile = stdout;  // the fake writer never touches it
  // The calls take 3, 3 and, with no limit left, the last 2 bytes. Two short writes are thus made
  // good without a diagnostic.
  writeLimits = {3, 3};
  EXPECT_EQ(WriteFileRetry(data, 4, 2, anyFile, "out.bin"), 2u);
  EXPECT_EQ(written, "ABCDEFGH");  // no byte twice
  EXPECT_TRUE(capture_.writes().empty());

  // Three short attempts: the caller sees the elements that made it.
  written.clear();
  // 3 + 2 + 0 bytes make 5, which is one whole element of 4 bytes. The fifth byte is in the file
  // but is not counted in the result.
  writeLimits = {3, 2, 0};
  EXPECT_EQ(WriteFileRetry(data, 4, 2, anyFile, "out.bin"), 1u);
  EXPECT_EQ(written, "ABCDE");
  ASSERT_EQ(capture_.writes().size(), 1u);
  EXPECT_EQ(capture_.writes()[0], "Unable to write to out.bin\n");
  EXPECT_TRUE(boxes.empty());  // a short write is not shown to the user
}

TEST_F(FileHelpersTest, WriteThenMeasure) {
  TempDir dir;
  const std::string path = dir.path() + "/block.bin";
  // Opened for reading as well, since the test reads back through the same handle after writing.
  FILE* file = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  const int32_t values[3] = {1, 2, 3};
  EXPECT_EQ(WriteFileRetry(values, sizeof(int32_t), 3, file, "block.bin"), 3u);
  // Three values of 4 bytes. The call also moves the file position, which C requires between a
  // write and a read on one stream.
  EXPECT_EQ(GetFileLength(file), 12);
  int32_t first = 0;
  ASSERT_EQ(std::fread(&first, sizeof(first), 1, file), 1u);  // rewound to the start
  EXPECT_EQ(first, 1);
  std::fclose(file);
  // A null file is accepted by both helpers and counts as nothing written and no length.
  EXPECT_EQ(WriteFileRetry(values, 4, 3, nullptr, "none"), 0u);
  EXPECT_EQ(GetFileLength(nullptr), 0);
}

TEST_F(FileHelpersTest, EmptyFileLengthAndRead) {
  TempDir dir;
  const std::string path = dir.Write("empty.txt", "");
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetFileLength(file), 0);
  EXPECT_EQ(std::fgetc(file), EOF);
  std::fclose(file);
}

// The directory ends at the last slash of either kind, and the extension begins at the last dot,
// even one in a folder name. A name without the mark comes through whole.
TEST(PathHelpers, StripTable) {
  struct Case {
    const char* in;
    const char16_t* directoryStripped;
    const char16_t* extensionStripped;
  };
  const Case cases[] = {
      {"a\\b/c.txt", u"c.txt", u"a\\b/c"},
      {"a/b\\c.txt", u"c.txt", u"a/b\\c"},
      {"plain", u"plain", u"plain"},
      {"dir\\", u"", u"dir\\"},
      {".txt", u".txt", u""},
      {"maps\\x.y\\file", u"file", u"maps\\x"},  // the last dot anywhere, as WithoutExtension
      {"maps\\x.y\\file.wld", u"file.wld", u"maps\\x.y\\file"},
      {"archive.tar.gz", u"archive.tar.gz", u"archive.tar"},
      {"dir\\.hidden", u".hidden", u"dir\\"},
      {"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    const String in(c.in);
    // Filled beforehand so that an empty result, as for "dir\\" without its directory, shows that
    // the old text was replaced.
    String out("previous");
    StripDirectory(in, out);
    EXPECT_EQ(Text(out), c.directoryStripped);
    StripExtension(in, out);
    EXPECT_EQ(Text(out), c.extensionStripped);
    // In place.
    String same(c.in);
    // Input and output are the same object here, so the helper must not clear its output before it
    // has read the input.
    StripDirectory(same, same);
    EXPECT_EQ(Text(same), c.directoryStripped);
    same = String(c.in);
    StripExtension(same, same);
    EXPECT_EQ(Text(same), c.extensionStripped);
  }
}

}  // namespace
