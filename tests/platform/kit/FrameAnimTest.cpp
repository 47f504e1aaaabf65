/*
 * Reads animation chunks attached to frames and clumps and checks the stored result. Record builds
 * one animation and ReadFrame wraps a body in its chunks and runs the frame reader. Both kinds of
 * object use the same chunk id, but the body differs: a frame gets a header and records, a clump a
 * single flag. A body that fails to read must leave the frame without animation data.
 */
#include <gtest/gtest.h>

#include "platform/kit/FrameAnim.h"
#include "platform/kit/Plugin.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;

class KitFrameAnim : public kittest::KitPluginTest {};

Bytes Record(const std::string& name, RwInt32 kind, RwInt32 keys, RwInt32 times) {
  Bytes r;
  // The stored length is one more than the number of characters, so "spin" is written with 5.
  r.I32(static_cast<RwInt32>(name.size()) + 1).Text(name).I32(kind).I32(keys).I32(times);
  // Kind 1 has three floats per key, other kinds four.
  for (RwInt32 i = 0; i < keys * (kind == 1 ? 3 : 4); ++i) r.F32(static_cast<float>(i));
  for (RwInt32 i = 0; i < times; ++i) r.I32(i).I32(i + 1).F32(0.5f * i);
  return r;
}

bool ReadFrame(RwFrame* f, const Bytes& body) {
  std::vector<uint8_t> bytes = Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_ANIMPLUGIN, body)).data;
  RwStream* s = OpenRead(bytes);
  bool ok = kit::FramePluginStreams().ReadExtension(s, f) != FALSE;
  RwStreamClose(s, nullptr);
  return ok;
}

TEST_F(KitFrameAnim, FrameAndClumpChunksAreReadAndKept) {
  RwFrame* f = RwFrameCreate();
  Bytes body;
  // After the flag and one more value come two counts, one record each. "spin" belongs to the
  // first and "bob" to the second, and both end up in the same list in this order.
  body.I32(9).I32(1).I32(4).I32(1).I32(1).Raw(Record("spin", 1, 2, 1).data).Raw(Record("bob", 2, 1, 0).data);
  ASSERT_TRUE(ReadFrame(f, body));
  const RpFrameAnimData* data = RpAnimFrameGetAnimation(f);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->kept0, 9);
  ASSERT_EQ(data->records.size(), 2u);
  EXPECT_EQ(data->records[0].name, "spin");
  // The size is in bytes: 2 keys of 3 floats at 4 bytes each.
  EXPECT_EQ(data->records[0].keys.size(), 24u);
  EXPECT_EQ(data->records[0].times[0].b, 1);
  EXPECT_EQ(data->records[1].keyKind, 2);

  RpClump* clump = RpClumpCreate();
  // A clump that has read no chunk reports 0, so the 1 further down can only come from the stream.
  EXPECT_EQ(RpAnimClumpGetFlag(clump), 0);
  std::vector<uint8_t> bytes = Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_ANIMPLUGIN, Bytes().I32(1))).data;
  RwStream* s = OpenRead(bytes);
  ASSERT_TRUE(kit::ClumpPluginStreams().ReadExtension(s, clump));
  RwStreamClose(s, nullptr);
  EXPECT_EQ(RpAnimClumpGetFlag(clump), 1);
  RpClumpDestroy(clump);
  RwFrameDestroy(f);
}

TEST_F(KitFrameAnim, BadFrameAnimationsFail) {
  struct Case {
    const char* name;
    Bytes body;
  };
  // Counts and lengths have to be checked against the bytes left before they are used: 1000
  // records, 50 keys and a 400-byte name are claimed with little or nothing behind them. The
  // record of kind 3 has no keys, so its kind alone must cause the failure.
  const Case cases[] = {
      {"flag 2", Bytes().I32(0).I32(2)},
      {"record counts past the chunk", Bytes().I32(0).I32(1).I32(0).I32(1000).I32(0)},
      {"negative record count", Bytes().I32(0).I32(1).I32(0).I32(-1).I32(0)},
      {"key kind 3", Bytes().I32(0).I32(1).I32(0).I32(1).I32(0).Raw(Record("x", 3, 0, 0).data)},
      {"keys past the chunk", Bytes().I32(0).I32(1).I32(0).I32(1).I32(0).I32(2).Text("x").I32(1).I32(50).I32(0)},
      {"name past the chunk", Bytes().I32(0).I32(1).I32(0).I32(1).I32(0).I32(400).I32(0).I32(0).I32(0)},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwFrame* f = RwFrameCreate();
    EXPECT_FALSE(ReadFrame(f, c.body));
    EXPECT_EQ(RpAnimFrameGetAnimation(f), nullptr);
    RwFrameDestroy(f);
  }
}

}  // namespace
