/*
 * Tests chunk headers and the search for a chunk in a stream: how version stamps are packed, which
 * versions are accepted and how damaged input is reported. Most input is built byte by byte and
 * read back from memory. A search leaves the stream at the start of the found chunk's body, so a
 * test must read or leave that body before it goes on to the next chunk.
 */
#include <gtest/gtest.h>

#include "platform/kit/Chunk.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::LastErrorCode;
using kittest::OpenRead;
using kittest::WriteToMemory;

TEST(KitChunk, PackedStampsRoundTrip) {
  struct Case {
    uint32_t version, build, stamp;
  };
  // Worked through for 0x30A3F: taking off 0x30000 leaves 0xA3F. 0xA00 shifted left by 14 gives
  // 0x02800000, the low part 0x3F shifted by 16 gives 0x003F0000, and build 0xFFFF fills the low
  // half, making 0x02BFFFFF.
  const Case cases[] = {
      {0x31001, 0, 0x04010000},  // what our writers stamp
      {0x30400, 0, 0x01000000},
      {0x30100, 0x5, 0x00400005},
      {0x30A3F, 0xFFFF, 0x02BFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(RwChunkPackStamp(c.version, c.build), c.stamp);
    // The build starts at 1 so that the cases expecting 0 show that it was really written.
    uint32_t version = 0, build = 1;
    RwChunkUnpackStamp(c.stamp, &version, &build);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(build, c.build);
  }
}

TEST(KitChunk, OldStampsArePlainVersionNumbers) {
  uint32_t version = 0, build = 7;
  // An old stamp holds the version without its low 8 bits: 0x310 becomes 0x31000, with build 0.
  // 0xFFFF, the largest 16-bit value, is still read this way.
  RwChunkUnpackStamp(0x310, &version, &build);
  EXPECT_EQ(version, 0x31000u);
  EXPECT_EQ(build, 0u);
  RwChunkUnpackStamp(0xFFFF, &version, &build);
  EXPECT_EQ(version, 0xFFFF00u);
  EXPECT_EQ(RwChunkOldStamp(0x30100), 0x301u);
}

TEST(KitChunk, HeadersRoundTripInBothStampForms) {
  // Three headers of 12 bytes back to back, with no bodies behind the sizes 40 and 4. Reading a
  // header neither skips the body nor checks that it is there.
  std::vector<uint8_t> bytes = WriteToMemory([](RwStream* s) {
    return RwStreamWriteChunkHeader(s, rwID_CLUMP, 40) &&
           RwStreamWriteVersionedChunkHeader(s, rwID_STRUCT, 4, 0x30400, 0x1234) &&
           RwStreamWriteChunkHeaderStamp(s, rwID_EXTENSION, 0, RwChunkOldStamp(0x30200));
  });
  ASSERT_EQ(bytes.size(), 36u);
  // type, size, stamp of the first header
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<uint8_t>{0x10, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0x01, 0x04}));
  RwStream* s = OpenRead(bytes);
  RwChunkHeaderInfo info;
  ASSERT_TRUE(RwStreamReadChunkHeaderInfo(s, &info));
  EXPECT_EQ(info.type, rwID_CLUMP);
  EXPECT_EQ(info.length, 40u);
  EXPECT_EQ(info.version, kRwLibraryVersion);
  // A clump is made of further chunks, whereas the struct below holds plain data.
  EXPECT_TRUE(info.isComplex);
  ASSERT_TRUE(RwStreamReadChunkHeaderInfo(s, &info));
  EXPECT_EQ(info.version, 0x30400u);
  EXPECT_EQ(info.buildNum, 0x1234u);
  EXPECT_FALSE(info.isComplex);
  ASSERT_TRUE(RwStreamReadChunkHeaderInfo(s, &info));
  EXPECT_EQ(info.version, 0x30200u);
  EXPECT_EQ(info.buildNum, 0u);
  EXPECT_FALSE(RwStreamReadChunkHeaderInfo(s, &info));
  RwStreamClose(s, nullptr);
}

TEST(KitChunk, FindChunkSkipsOtherChunksBySize) {
  Bytes file;
  file.Chunk(0x2, Bytes().Text("abc"), 0x20000);  // skipped chunks' versions do not matter
  file.Chunk(0x77, Bytes().I32(1).I32(2));
  file.Chunk(rwID_HANIMANIMATION, Bytes().I32(42));
  file.Chunk(rwID_CLUMP, Bytes());
  RwStream* s = OpenRead(file.data);
  uint32_t length = 0, version = 0;
  ASSERT_TRUE(RwStreamFindChunk(s, rwID_HANIMANIMATION, &length, &version));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(version, kRwLibraryVersion);
  int32_t body = 0;
  // Reading the 4-byte body brings the stream to the clump's header; searching on without it would
  // take the 42 for a chunk type.
  EXPECT_TRUE(RwStreamReadInt32Value(s, &body));
  EXPECT_EQ(body, 42);
  EXPECT_TRUE(RwStreamFindChunk(s, rwID_CLUMP, &length, nullptr));
  EXPECT_EQ(length, 0u);
  RwStreamClose(s, nullptr);
}

TEST(KitChunk, TheVersionWindowIsInclusive) {
  struct Case {
    uint32_t stamp;
    bool accepted;
  };
  const Case cases[] = {
      {RwChunkPackStamp(0x30100, 0), true},
      {RwChunkPackStamp(0x31001, 0), true},
      {RwChunkPackStamp(0x30000, 9), false},
      {RwChunkPackStamp(0x31002, 0), false},
      {0x310, true},  // old stamp: 0x31000
      {0x300, false},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    std::vector<uint8_t> bytes = Bytes().U32(rwID_CLUMP).U32(0).U32(c.stamp).data;
    RwStream* s = OpenRead(bytes);
    // Fetching the error also clears it, so this drops anything left by an earlier case.
    LastErrorCode();
    EXPECT_EQ(RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr) != FALSE, c.accepted);
    EXPECT_EQ(LastErrorCode(), c.accepted ? E_RW_NOERROR : E_RW_BADVERSION);
    RwStreamClose(s, nullptr);
  }
}

TEST(KitChunk, BadStreamsFailCleanly) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t error;
  };
  // Running out of chunks gives the same read error as a damaged stream. The found chunk claims 5
  // bytes where 4 remain, so the size is checked before the body is read. 0xFFFFFFF0 would be -16
  // as a signed number, and a skip by that would go backwards instead of failing.
  const Case cases[] = {
      {"empty", {}, E_RW_READ},
      {"header cut short", Bytes().U32(rwID_CLUMP).U32(0).data, E_RW_READ},
      {"skipped chunk runs past the end", Bytes().U32(0x2).U32(100).U32(0x04010000).I32(0).data, E_RW_READ},
      {"found chunk runs past the end", Bytes().U32(rwID_CLUMP).U32(5).U32(0x04010000).I32(0).data, E_RW_READ},
      {"no such chunk", Bytes().Chunk(0x2, Bytes().I32(0)).data, E_RW_READ},
      {"size near 4 GiB", Bytes().U32(0x2).U32(0xFFFFFFF0u).U32(0x04010000).data, E_RW_READ},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is const and OpenRead needs a modifiable vector that outlives the stream, hence
    // the copy.
    std::vector<uint8_t> bytes = c.bytes;
    RwStream* s = OpenRead(bytes);
    LastErrorCode();
    EXPECT_FALSE(RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr));
    EXPECT_EQ(LastErrorCode(), c.error);
    RwStreamClose(s, nullptr);
  }
}

TEST(KitChunk, ALeftChunkIsSkippedToItsEnd) {
  Bytes file;
  file.Chunk(rwID_STRUCT, Bytes().I32(1).I32(2).I32(3));
  file.I32(99);
  RwStream* s = OpenRead(file.data);
  uint32_t length = 0;
  ASSERT_TRUE(RwStreamFindChunk(s, rwID_STRUCT, &length, nullptr));
  ASSERT_TRUE(RwStreamEnterChunk(s, length));
  int32_t first = 0;
  EXPECT_TRUE(RwStreamReadInt32Value(s, &first));
  EXPECT_EQ(first, 1);
  // One word of the three has been read, so leaving must skip the other 8 bytes for the next read
  // to give 99.
  EXPECT_TRUE(RwStreamLeaveChunk(s));
  int32_t after = 0;
  EXPECT_TRUE(RwStreamReadInt32Value(s, &after));
  EXPECT_EQ(after, 99);
  RwStreamClose(s, nullptr);
}

}  // namespace
