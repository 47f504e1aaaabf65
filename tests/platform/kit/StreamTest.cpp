/*
 * Checks stream reading, writing, skipping, limits and closing over memory blocks and files. Bytes
 * made by a write stream are compared with a fixed layout and then fed to a read stream, so both
 * directions are held to the same format. Failures show as null or a short count, with the reason
 * fetched separately as an error code. The file tests work inside a temporary current directory.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/kit/Stream.h"
#include "platform/kit/StreamError.h"
#include "support/TempDir.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::LastErrorCode;
using kittest::OpenRead;
using kittest::WriteToMemory;

TEST(KitStream, NumbersAreLittleEndianWhateverTheHost) {
  std::vector<uint8_t> bytes = WriteToMemory([](RwStream* s) {
    int32_t i = -2;
    float f = 1.5f;
    uint16_t h = 0x1234;
    return RwStreamWriteInt32(s, &i, 4) && RwStreamWriteReal(s, &f, 4) && RwStreamWriteInt16(s, &h, 2);
  });
  // -2 is FE FF FF FF, 1.5f is 0x3FC00000 and 0x1234 is two bytes; the low byte comes first in all
  // three.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x34, 0x12}));

  RwStream* s = OpenRead(bytes);
  ASSERT_NE(s, nullptr);
  int32_t i = 0;
  float f = 0;
  uint16_t h = 0;
  EXPECT_TRUE(RwStreamReadInt32(s, &i, 4));
  EXPECT_TRUE(RwStreamReadReal(s, &f, 4));
  EXPECT_TRUE(RwStreamReadInt16(s, &h, 2));
  EXPECT_EQ(i, -2);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(h, 0x1234);
  EXPECT_EQ(RwStreamTell(s), 10u);
  EXPECT_EQ(RwStreamRemaining(s), 0u);
  RwStreamClose(s, nullptr);
}

TEST(KitStream, ShortReadsAndSkipsFailWithTheReadError) {
  std::vector<uint8_t> bytes = {1, 2, 3};
  RwStream* s = OpenRead(bytes);
  uint8_t buffer[8] = {};
  // The result is dropped: the code compared below should come from the short read, not from an
  // earlier failure.
  LastErrorCode();
  // A short read still hands over what there was, 3 of 8 bytes, and uses it up, so the skip of a
  // single byte fails next.
  EXPECT_EQ(RwStreamRead(s, buffer, 8), 3u);
  EXPECT_EQ(LastErrorCode(), E_RW_READ);
  EXPECT_EQ(RwStreamSkip(s, 1), nullptr);
  int32_t value;
  EXPECT_FALSE(RwStreamReadInt32Value(s, &value));
  RwStreamClose(s, nullptr);
}

TEST(KitStream, ALimitBoundsEverythingReadInsideIt) {
  std::vector<uint8_t> bytes = Bytes().I32(7).I32(8).I32(9).data;
  RwStream* s = OpenRead(bytes);
  // The limit counts from the current position: 8 bytes cover the first two of the three words.
  ASSERT_TRUE(RwStreamPushLimit(s, 8));
  EXPECT_FALSE(RwStreamPushLimit(s, 9));  // cannot widen the enclosing bound
  int32_t v[3] = {};
  EXPECT_EQ(RwStreamReadInt32(s, v, 12), nullptr);  // the third word is beyond the limit
  EXPECT_EQ(RwStreamSkip(s, 1), nullptr);
  RwStreamPopLimit(s);
  // 12 - 8 = 4: the failed read used up the bytes inside the limit, and popping it uncovers the
  // third word.
  EXPECT_EQ(RwStreamRemaining(s), 4u);
  EXPECT_TRUE(RwStreamReadInt32Value(s, &v[2]));
  EXPECT_EQ(v[2], 9);
  RwStreamClose(s, nullptr);
}

TEST(KitStream, FilesAreOpenedByGamePathInAnyCase) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.path());
  // Creates the directory as "Models"; the paths below spell it differently and use backslashes,
  // so opening has to resolve both.
  dir.Write("Models/keep.txt", "");
  RwStream* w = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, "models\\Flag.anm");
  ASSERT_NE(w, nullptr);
  int32_t value = 0x01020304;
  EXPECT_TRUE(RwStreamWriteInt32(w, &value, 4));
  // The write stream is closed before the file is opened again, so that its four bytes are there
  // to be read.
  EXPECT_TRUE(RwStreamClose(w, nullptr));

  RwStream* r = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "MODELS\\FLAG.ANM");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RwStreamRemaining(r), 4u);
  int32_t back = 0;
  EXPECT_TRUE(RwStreamReadInt32Value(r, &back));
  EXPECT_EQ(back, value);
  EXPECT_TRUE(RwStreamSkip(r, 0));
  EXPECT_EQ(RwStreamSkip(r, 1), nullptr);
  RwStreamClose(r, nullptr);
}

TEST(KitStream, OpeningWhatIsNotThereGivesNullAndADiagnostic) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.path());
  kittest::CapturedDiagnostics diagnostics;
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, "models\\missing.dff"), nullptr);
  EXPECT_EQ(LastErrorCode(), E_RW_BADOPEN);
  EXPECT_NE(diagnostics.text().find("missing.dff"), std::string::npos);
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, nullptr), nullptr);
  EXPECT_EQ(RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, nullptr), nullptr);
  // An already open C file is refused as a source, even a valid one.
  EXPECT_EQ(RwStreamOpen(rwSTREAMFILE, rwSTREAMREAD, stdin), nullptr);
}

TEST(KitStream, AMemoryWriteStreamHandsItsBlockOver) {
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, nullptr);
  std::vector<uint8_t> big(1000, 0xAB);
  EXPECT_TRUE(RwStreamWrite(s, big.data(), 1000));
  // 1000 + 24 = 1024 bytes: the block has to keep the first write when the second extends it.
  EXPECT_TRUE(RwStreamWrite(s, big.data(), 24));
  RwMemory memory{nullptr, 0};
  EXPECT_TRUE(RwStreamClose(s, &memory));
  ASSERT_NE(memory.start, nullptr);
  EXPECT_EQ(memory.length, 1024u);
  EXPECT_EQ(memory.start[1023], 0xAB);
  // Closing passed the block to the caller, who releases it with std::free.
  std::free(memory.start);
  // Writing to a read stream, reading from a write stream: refused.
  std::vector<uint8_t> bytes = {1};
  RwStream* r = OpenRead(bytes);
  EXPECT_EQ(RwStreamWrite(r, bytes.data(), 1), nullptr);
  RwStreamClose(r, nullptr);
}

}  // namespace
