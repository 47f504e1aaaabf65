/*
 * Feeds hand-built collision trees through the geometry's extension reader and checks what is
 * kept. Tree lays out the body, Read wraps it in the plugin and extension chunks and runs the
 * reader, and the tests then look at the data attached to the geometry. A good tree has to arrive
 * unchanged, while a malformed one must fail the read and leave nothing attached.
 */
#include <gtest/gtest.h>

#include "platform/kit/Collision.h"
#include "platform/kit/Plugin.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;

class KitCollision : public kittest::KitPluginTest {};

// Two leaves under one split, over a geometry of two triangles.
Bytes Tree(RwUInt32 kinds, RwUInt32 indices, RwUInt32 leaf0, std::vector<RwInt32> map) {
  Bytes b;
  // The leaf count comes first, then the map length. Two leaves need one split, so no split count
  // is stored.
  b.I32(2).I32(static_cast<RwInt32>(map.size()));
  b.U32(kinds).U32(indices).F32(0.5f).F32(0.25f);
  // The two halves of a leaf word add up to the end of its range in the map. The second leaf ends
  // at 1 + 2 = 3, the full length of the three-entry maps used below.
  b.U32(leaf0).U32((1u << 16) | 2u);
  for (RwInt32 m : map) b.I32(m);
  return b;
}

bool Read(RpGeometry* g, const Bytes& tree) {
  std::vector<uint8_t> bytes = Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_COLLISPLUGIN, tree)).data;
  RwStream* s = OpenRead(bytes);
  bool ok = kit::GeometryPluginStreams().ReadExtension(s, g) != FALSE;
  RwStreamClose(s, nullptr);
  return ok;
}

// One byte for each side of the split.
constexpr RwUInt32 kLeafLeaf = (rpCOLLISIONLEAF << 8) | rpCOLLISIONLEAF;

TEST_F(KitCollision, ATreeIsReadAndKept) {
  RpGeometry* g = RpGeometryCreate(3, 2, rpGEOMETRYPOSITIONS);
  EXPECT_EQ(RpCollisionGeometryGetData(g), nullptr);
  // The index word 1 holds 0 in its upper half and 1 in its lower half, one leaf for each side.
  // The map may name triangle 0 twice.
  ASSERT_TRUE(Read(g, Tree(kLeafLeaf, 1, 2u << 16, {0, 1, 0})));
  const RpCollisionData* data = RpCollisionGeometryGetData(g);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->numLeaves, 2);
  EXPECT_EQ(data->splits[0].leftValue, 0.5f);
  EXPECT_EQ(data->leaves[1], (1u << 16) | 2u);
  EXPECT_EQ(data->triangleMap, (std::vector<RwInt32>{0, 1, 0}));
  RpGeometryDestroy(g);
}

TEST_F(KitCollision, BadTreesFail) {
  struct Case {
    const char* name;
    Bytes tree;
  };
  // Most cases change one value of the good tree. Leaf index 2 is past leaves 0 and 1, the range 3
  // + 1 = 4 is past a map of 3, and triangle 2 is past triangles 0 and 1.
  const Case cases[] = {
      {"no leaves", Bytes().I32(0).I32(0)},
      {"negative map length", Bytes().I32(1).I32(-1).U32(0)},
      {"counts past the chunk", Bytes().I32(100000).I32(0)},
      {"leaf index past the leaves", Tree(kLeafLeaf, 2, 2u << 16, {0, 1, 0})},
      {"branch with no branches to point at", Tree((rpCOLLISIONBRANCH << 8) | rpCOLLISIONLEAF, 1, 2u << 16, {0, 1, 0})},
      {"unknown kind", Tree((3u << 8) | rpCOLLISIONLEAF, 1, 2u << 16, {0, 1, 0})},
      {"leaf past the map", Tree(kLeafLeaf, 1, (3u << 16) | 1u, {0, 1, 0})},
      {"triangle past the geometry", Tree(kLeafLeaf, 1, 2u << 16, {0, 2, 0})},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new geometry for each case, so the null check cannot be affected by an earlier one.
    RpGeometry* g = RpGeometryCreate(3, 2, rpGEOMETRYPOSITIONS);
    EXPECT_FALSE(Read(g, c.tree));
    EXPECT_EQ(RpCollisionGeometryGetData(g), nullptr);
    RpGeometryDestroy(g);
  }
}

}  // namespace
