/*
 * Checks named arrays of integers, reals and texts attached to frames and geometries. Arrays are
 * added and filled, written through the plugin streams as an extension chunk, and read back into a
 * fresh object. The first test fixes the exact byte layout, which the later tests use to build
 * chunks by hand, some with a missing terminator and some malformed. Arrays belong to the frame or
 * geometry that carries them and go with it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kit/Plugin.h"
#include "platform/kit/UserData.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;
using kittest::WriteToMemory;

class KitUserData : public kittest::KitPluginTest {};

TEST_F(KitUserData, ArraysOnFramesRoundTrip) {
  RwFrame* frame = RwFrameCreate();
  // Adding returns the new array's index, which the outer call turns into a pointer. The array is
  // filled before the next one is added, so no pointer is used across an add.
  RpUserDataArray* tags = RwFrameGetUserDataArray(frame, RwFrameAddUserDataArray(frame, "tags", rpSTRINGUSERDATA, 3));
  RpUserDataArraySetString(tags, 0, "2000");
  RpUserDataArraySetString(tags, 2, "12 20");  // element 1 stays a null text
  RpUserDataArray* lod = RwFrameGetUserDataArray(frame, RwFrameAddUserDataArray(frame, nullptr, rpINTUSERDATA, 1));
  RpUserDataArraySetInt(lod, 0, 22003);
  RpUserDataArray* reals = RwFrameGetUserDataArray(frame, RwFrameAddUserDataArray(frame, "r", rpREALUSERDATA, 2));
  RpUserDataArraySetReal(reals, 1, 2.5f);

  std::vector<uint8_t> bytes =
      WriteToMemory([&](RwStream* s) { return kit::FramePluginStreams().WriteExtension(s, frame) != FALSE; });
  // The layout is a count of arrays, then for each array its name length, name, format, element
  // count and elements.
  Bytes expected;
  expected.I32(3);
  // Text lengths include the terminating null, so "tags" is 5 and "12 20" is 6. The unset element
  // is written as length 0 with no bytes after it.
  expected.I32(5).Text("tags").I32(3).I32(3).I32(5).Text("2000").I32(0).I32(6).Text("12 20");
  // A null name is written the same way, as length 0.
  expected.I32(0).I32(1).I32(1).I32(22003);
  // Element 0 was never set and is written as zero.
  expected.I32(2).Text("r").I32(2).I32(2).F32(0).F32(2.5f);
  EXPECT_EQ(bytes, Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_USERDATAPLUGIN, expected)).data);

  RwFrame* back = RwFrameCreate();
  RwStream* s = OpenRead(bytes);
  ASSERT_TRUE(kit::FramePluginStreams().ReadExtension(s, back));
  RwStreamClose(s, nullptr);
  ASSERT_EQ(RwFrameGetUserDataArrayCount(back), 3);
  const RpUserDataArray* a = RwFrameGetUserDataArray(back, 0);
  EXPECT_STREQ(RpUserDataArrayGetName(a), "tags");
  EXPECT_EQ(RpUserDataArrayGetFormat(a), rpSTRINGUSERDATA);
  EXPECT_EQ(RpUserDataArrayGetNumElements(a), 3);
  EXPECT_STREQ(RpUserDataArrayGetString(a, 0), "2000");
  EXPECT_EQ(RpUserDataArrayGetString(a, 1), nullptr);
  EXPECT_STREQ(RpUserDataArrayGetString(a, 2), "12 20");
  EXPECT_EQ(RpUserDataArrayGetName(RwFrameGetUserDataArray(back, 1)), nullptr);
  EXPECT_EQ(RpUserDataArrayGetInt(RwFrameGetUserDataArray(back, 1), 0), 22003);
  EXPECT_EQ(RpUserDataArrayGetReal(RwFrameGetUserDataArray(back, 2), 1), 2.5f);
  // Out of range or of another format: nothing.
  EXPECT_EQ(RwFrameGetUserDataArray(back, 3), nullptr);
  EXPECT_EQ(RwFrameGetUserDataArray(back, -1), nullptr);
  EXPECT_EQ(RpUserDataArrayGetString(a, 3), nullptr);
  // An integer asked of a text array gives 0, which cannot be told apart from a stored zero
  // without checking the format.
  EXPECT_EQ(RpUserDataArrayGetInt(a, 0), 0);

  // A copied frame has its own arrays.
  RwFrame* copy = RwFrameCloneHierarchy(back);
  // Removing from the original after the copy shows that they share nothing: 2 arrays remain here
  // and 3 there.
  RwFrameRemoveUserDataArray(back, 0);
  EXPECT_EQ(RwFrameGetUserDataArrayCount(back), 2);
  EXPECT_EQ(RwFrameGetUserDataArrayCount(copy), 3);
  EXPECT_STREQ(RpUserDataArrayGetString(RwFrameGetUserDataArray(copy, 0), 2), "12 20");
  for (RwFrame* f : {frame, back, copy}) RwFrameDestroy(f);
}

TEST_F(KitUserData, GeometriesCarryArraysToo) {
  RpGeometry* g = RpGeometryCreate(0, 0, 0);
  EXPECT_EQ(RpGeometryGetUserDataArrayCount(g), 0);
  // The result is the index, 0 for the first array; a refused format gives -1 below.
  EXPECT_EQ(RpGeometryAddUserDataArray(g, "x", rpINTUSERDATA, 2), 0);
  std::vector<uint8_t> bytes =
      WriteToMemory([&](RwStream* s) { return kit::GeometryPluginStreams().WriteExtension(s, g) != FALSE; });
  RpGeometry* back = RpGeometryCreate(0, 0, 0);
  RwStream* s = OpenRead(bytes);
  ASSERT_TRUE(kit::GeometryPluginStreams().ReadExtension(s, back));
  RwStreamClose(s, nullptr);
  EXPECT_EQ(RpUserDataArrayGetNumElements(RpGeometryGetUserDataArray(back, 0)), 2);
  EXPECT_EQ(RpGeometryAddUserDataArray(g, "bad", static_cast<RpUserDataFormat>(4), 1), -1);
  RpGeometryDestroy(g);
  RpGeometryDestroy(back);
}

TEST_F(KitUserData, ATextWithoutItsNulIsStillTerminated) {
  Bytes body;
  // One unnamed array with one text of length 3 and no null among its bytes, so the reader has to
  // add the terminator itself.
  body.I32(1).I32(0).I32(rpSTRINGUSERDATA).I32(1).I32(3).U8('a').U8('b').U8('c');
  std::vector<uint8_t> bytes = Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_USERDATAPLUGIN, body)).data;
  RwFrame* f = RwFrameCreate();
  RwStream* s = OpenRead(bytes);
  ASSERT_TRUE(kit::FramePluginStreams().ReadExtension(s, f));
  RwStreamClose(s, nullptr);
  EXPECT_STREQ(RpUserDataArrayGetString(RwFrameGetUserDataArray(f, 0), 0), "abc");
  RwFrameDestroy(f);
}

TEST_F(KitUserData, BadUserDataFails) {
  // Wraps a body in well-formed chunk headers, so that the only thing wrong is the user data
  // inside.
  auto chunk = [](const Bytes& body) {
    return Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_USERDATAPLUGIN, body)).data;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The declared counts and lengths are checked against what the chunk holds: the name claims 50
  // bytes where 4 follow, and the text claims 9 where 4 follow. "cut short" promises two arrays
  // and ends after an empty one.
  const Case cases[] = {
      {"negative array count", chunk(Bytes().I32(-1))},
      {"array count past the chunk", chunk(Bytes().I32(1000000))},
      {"name past the chunk", chunk(Bytes().I32(1).I32(50).I32(0))},
      {"unknown format", chunk(Bytes().I32(1).I32(0).I32(4).I32(0))},
      {"element count past the chunk", chunk(Bytes().I32(1).I32(0).I32(1).I32(5).I32(1))},
      {"text past the chunk", chunk(Bytes().I32(1).I32(0).I32(3).I32(1).I32(9).I32(0))},
      {"negative text length", chunk(Bytes().I32(1).I32(0).I32(3).I32(1).I32(-2))},
      {"cut short", chunk(Bytes().I32(2).I32(0).I32(1).I32(0))},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RwFrame* f = RwFrameCreate();
    // This copy stays in place until the stream over it is closed.
    std::vector<uint8_t> bytes = c.bytes;
    RwStream* s = OpenRead(bytes);
    EXPECT_FALSE(kit::FramePluginStreams().ReadExtension(s, f));
    RwStreamClose(s, nullptr);
    RwFrameDestroy(f);  // whatever was read goes with the frame
  }
}

}  // namespace
