/*
 * Exercises reading and writing an extension chunk against two small plug-ins attached to a
 * test-only object type. The data registry hands out an offset for a plug-in's word inside the
 * object, and the stream registry passes that offset to the callbacks, which reach the word
 * through Word(). Tests build the exact input bytes, run them through Read() and then look at the
 * words and at the shared completion counter.
 */
#include <gtest/gtest.h>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Plugin.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

// The extension chunk of an object: plug-in chunks dispatched by id, written in
// registration order, each bounded to its own size. A kind of its own keeps
// these tests apart from the kit's real objects.
namespace {

using kittest::Bytes;
using kittest::OpenRead;
using kittest::WriteToMemory;

struct Thing {
  int32_t own = 0;
};

constexpr RwUInt32 kWordPlugin = 0x7F1;    // one int32 when non-zero
constexpr RwUInt32 kGreedyPlugin = 0x7F2;  // reads 8 bytes whatever its size

int32_t& Word(void* object, RwInt32 offset) { return *RWPLUGINOFFSET(int32_t, object, offset); }
int completions = 0;

// Takes 4 bytes and ignores the length it is given; stepping over anything left in the chunk is up
// to the registry.
RwStream* ReadWord(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  return RwStreamReadInt32Value(stream, &Word(object, offset)) ? stream : nullptr;
}
RwStream* WriteWord(RwStream* stream, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  return RwStreamWriteInt32Value(stream, Word(const_cast<void*>(object), offset)) ? stream : nullptr;
}
// A size of 0 means that no chunk is written for the plug-in, not even an empty header.
RwInt32 WordSize(const void* object, RwInt32 offset, RwInt32) {
  return Word(const_cast<void*>(object), offset) != 0 ? 4 : 0;
}
// Asks for 8 bytes in one go, so a shorter chunk must make the read fail rather than let it run
// into what follows.
RwStream* ReadGreedy(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  int32_t two[2];
  if (!RwStreamReadInt32(stream, two, sizeof two)) return nullptr;
  Word(object, offset) = two[0] + two[1];
  return stream;
}
// Announces 8 bytes, writes 4.
RwStream* WriteShort(RwStream* stream, RwInt32, const void*, RwInt32, RwInt32) {
  return RwStreamWriteInt32Value(stream, 1) ? stream : nullptr;
}
RwInt32 EightBytes(const void*, RwInt32, RwInt32) { return 8; }
RwBool CountCompletion(void*, RwInt32, RwInt32) {
  ++completions;
  return TRUE;
}

class KitExtension : public ::testing::Test {
 protected:
  // Order matters: a stream registration needs the plug-in's data block to exist, and the object
  // is created last so that it has room for both words. The counter is global, so it is reset for
  // the next test here.
  KitExtension() : blocks_("thing", sizeof(Thing)), streams_(blocks_) {
    word_ = blocks_.Register(4, kWordPlugin, nullptr, nullptr, nullptr);
    greedy_ = blocks_.Register(4, kGreedyPlugin, nullptr, nullptr, nullptr);
    streams_.RegisterPluginStream(kWordPlugin, ReadWord, WriteWord, WordSize);
    streams_.RegisterPluginStream(kGreedyPlugin, ReadGreedy, nullptr, nullptr);
    streams_.SetStreamAlwaysCallBack(kWordPlugin, CountCompletion);
    thing_ = blocks_.Create<Thing>();
    completions = 0;
  }
  ~KitExtension() override { blocks_.Destroy(thing_); }

  // Takes the bytes by value because the stream reads from this copy, which has to stay alive
  // until the close.
  bool Read(std::vector<uint8_t> bytes) {
    RwStream* s = OpenRead(bytes);
    bool ok = streams_.ReadExtension(s, thing_) != FALSE;
    RwStreamClose(s, nullptr);
    return ok;
  }

  // Declared before streams_, which is constructed from it.
  ExtensionRegistry blocks_;
  RwPluginStreamRegistry streams_;
  RwInt32 word_ = -1;
  RwInt32 greedy_ = -1;
  Thing* thing_ = nullptr;
};

TEST_F(KitExtension, WritesOnlyPluginsWithDataAndReadsThemBack) {
  // 12 bytes is the bare header: the word starts at 0, so its plug-in contributes nothing, and the
  // greedy one has no writer. With the word set, the total is 12 + 12 + 4 = 28.
  EXPECT_EQ(streams_.ExtensionChunkSize(thing_), 12);
  EXPECT_EQ(WriteToMemory([&](RwStream* s) { return streams_.WriteExtension(s, thing_) != FALSE; }),
            Bytes().Chunk(rwID_EXTENSION, Bytes()).data);

  Word(thing_, word_) = 1234;
  std::vector<uint8_t> bytes = WriteToMemory([&](RwStream* s) { return streams_.WriteExtension(s, thing_) != FALSE; });
  EXPECT_EQ(bytes, Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(kWordPlugin, Bytes().I32(1234))).data);
  EXPECT_EQ(streams_.ExtensionChunkSize(thing_), static_cast<RwInt32>(bytes.size()));

  Word(thing_, word_) = 0;
  EXPECT_TRUE(Read(bytes));
  EXPECT_EQ(Word(thing_, word_), 1234);
  EXPECT_EQ(completions, 1);
}

TEST_F(KitExtension, UnknownPluginsAreSkippedAndCompletionStillRuns) {
  Bytes ext;
  ext.Chunk(0x555, Bytes().I32(1).I32(2).I32(3));
  ext.Chunk(kWordPlugin, Bytes().I32(77));
  EXPECT_TRUE(Read(Bytes().Chunk(rwID_EXTENSION, ext).data));
  EXPECT_EQ(Word(thing_, word_), 77);
  EXPECT_TRUE(Read(Bytes().Chunk(rwID_EXTENSION, Bytes()).data));
  // The second extension was empty, yet completion ran for it too.
  EXPECT_EQ(completions, 2);
}

TEST_F(KitExtension, APluginChunkLeftPartlyUnreadIsSkippedToItsEnd) {
  Bytes ext;
  // The 8 bytes left over must be skipped, or the 6 and 7 would be taken for the start of the next
  // plug-in's header.
  ext.Chunk(kWordPlugin, Bytes().I32(5).I32(6).I32(7));  // the reader takes one word of three
  ext.Chunk(kGreedyPlugin, Bytes().I32(10).I32(20));
  EXPECT_TRUE(Read(Bytes().Chunk(rwID_EXTENSION, ext).data));
  EXPECT_EQ(Word(thing_, word_), 5);
  EXPECT_EQ(Word(thing_, greedy_), 30);
}

TEST_F(KitExtension, BadExtensionsFail) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // Where a plug-in chunk is too long or too short, further bytes follow the extension in the
  // stream. The data asked for is therefore there to be read, and the failure has to come from the
  // chunk's own bounds, not from the end of the stream.
  Bytes overrun;  // a plug-in chunk claiming more than its extension holds
  overrun.U32(kWordPlugin).U32(40).U32(0x04010000).I32(1);
  Bytes tooSmall;  // the greedy reader wants 8 bytes of a 4-byte chunk
  tooSmall.Chunk(kGreedyPlugin, Bytes().I32(1));
  Bytes cutHeader;
  cutHeader.U32(kWordPlugin).U32(0);
  const Case cases[] = {
      {"no extension chunk", Bytes().Chunk(rwID_STRUCT, Bytes()).data},
      {"plug-in chunk runs past the extension",
       Bytes().Chunk(rwID_EXTENSION, overrun).Raw(std::vector<uint8_t>(64, 0)).data},
      {"reader asks for more than its chunk", Bytes().Chunk(rwID_EXTENSION, tooSmall).I32(2).data},
      {"header cut inside the extension", Bytes().Chunk(rwID_EXTENSION, cutHeader).data},
      {"extension runs past the stream", Bytes().U32(rwID_EXTENSION).U32(100).U32(0x04010000).data},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Read(c.bytes));
  }
}

TEST_F(KitExtension, AWriterThatBreaksItsSizeFailsTheWrite) {
  // Registering the same id again replaces its callbacks, so the greedy plug-in now has a writer.
  // Its 4 bytes fall short of the 8 already stated in the header, and WriteToMemory returns
  // nothing for a failed write.
  streams_.RegisterPluginStream(kGreedyPlugin, ReadGreedy, WriteShort, EightBytes);
  kittest::CapturedDiagnostics quiet;
  EXPECT_TRUE(WriteToMemory([&](RwStream* s) { return streams_.WriteExtension(s, thing_) != FALSE; }).empty());
}

TEST_F(KitExtension, StreamsNeedADataBlock) {
  kittest::CapturedDiagnostics quiet;
  // No data block was registered under 0x999, hence -1; for a known id the result is the offset of
  // its block.
  EXPECT_EQ(streams_.RegisterPluginStream(0x999, ReadWord, WriteWord, WordSize), -1);
  EXPECT_EQ(streams_.RegisterPluginStream(kWordPlugin, ReadWord, WriteWord, WordSize), word_);
}

}  // namespace
