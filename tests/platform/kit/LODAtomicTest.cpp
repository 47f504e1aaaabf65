/*
 * Tests how level-of-detail atomics pick a geometry by distance from one chosen camera, and how
 * their levels load from extension chunks. The fixture puts a camera and an atomic on separate
 * frames at the origin, with the atomic's own geometry as level 0 and a range of 100. The tests
 * move just the camera along x, so the x they pass is the distance. The LOD camera, range and
 * geometry reader are set without naming an atomic, so they outlive a test unless teardown resets
 * them.
 */
#include <gtest/gtest.h>

#include "platform/kit/LODAtomic.h"
#include "platform/kit/Plugin.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;

// The bounding sphere is set by hand around the origin. The caller owns the returned reference and
// must destroy it, even after handing the geometry to an atomic.
RpGeometry* Unit() {
  RpGeometry* g = RpGeometryCreate(1, 0, rpGEOMETRYPOSITIONS);
  const RwSphere sphere = {{0, 0, 0}, 1};
  RpMorphTargetSetBoundingSphere(RpGeometryGetMorphTarget(g, 0), &sphere);
  return g;
}

// A fake geometry chunk: one int32 vertex count.
RpGeometry* ReadCountOnly(RwStream* stream, RwUInt32, RwUInt32) {
  RwInt32 count;
  // A stream that ends early gives null here, so the count is never used unset.
  if (!RwStreamReadInt32Value(stream, &count)) return nullptr;
  return RpGeometryCreate(count, 0, rpGEOMETRYPOSITIONS);
}

class KitLODAtomic : public kittest::KitPluginTest {
 protected:
  void SetUp() override {
    kittest::KitPluginTest::SetUp();
    camera_ = RwCameraCreate();
    cameraFrame_ = RwFrameCreate();
    RwCameraSetFrame(camera_, cameraFrame_);
    atomicFrame_ = RwFrameCreate();
    atomic_ = RpAtomicCreate();
    RpAtomicSetFrame(atomic_, atomicFrame_);
    own_ = Unit();
    // The atomic takes its own reference, so own_ is still the fixture's to destroy in TearDown.
    RpAtomicSetGeometry(atomic_, own_, 0);
    RpLODAtomicSetRange(100.0f);
  }
  void TearDown() override {
    // Reset before camera_ is destroyed, or the LOD setting would be left pointing at a dead
    // camera.
    RpLODAtomicSetCamera(nullptr);
    RpLODAtomicSetRange(kRpLODAtomicDefaultRange);
    RpLODAtomicSetGeometryReader(nullptr);
    RpAtomicDestroy(atomic_);
    RpGeometryDestroy(own_);
    RwCameraSetFrame(camera_, nullptr);
    RwCameraDestroy(camera_);
    RwFrameDestroy(cameraFrame_);
    RwFrameDestroy(atomicFrame_);
    kittest::KitPluginTest::TearDown();
  }
  void CameraAt(RwReal x) {
    const RwV3d at = {x, 0, 0};
    // REPLACE keeps positions from adding up: 5 and then 29.9 puts the camera at 29.9, not 34.9.
    RwFrameTranslate(cameraFrame_, &at, rwCOMBINEREPLACE);
  }

  RwCamera* camera_ = nullptr;
  RwFrame* cameraFrame_ = nullptr;
  RwFrame* atomicFrame_ = nullptr;
  RpAtomic* atomic_ = nullptr;
  RpGeometry* own_ = nullptr;
};

TEST_F(KitLODAtomic, TheLevelFollowsTheDistanceFromTheLODCamera) {
  RpGeometry* three = Unit();
  RpGeometry* six = Unit();
  RpLODAtomicSetGeometry(atomic_, 3, three);
  RpLODAtomicSetGeometry(atomic_, 6, six);
  RpGeometryDestroy(three);  // the atomic keeps its own references
  RpGeometryDestroy(six);
  EXPECT_EQ(RpLODAtomicSelectLOD(atomic_), 0);  // no LOD camera yet
  RpLODAtomicSetCamera(camera_);
  struct Case {
    RwReal distance;
    RwInt32 level;
  };
  // Range 100: a level per 10 units; missing levels fall back to the finer one.
  const Case cases[] = {{5, 0}, {29.9f, 0}, {30, 3}, {55, 3}, {60, 6}, {95, 6}, {1000, 6}};
  // At 55 the wanted level is 5; levels 5 and 4 are empty, so 3 is chosen. At 1000, past the
  // range, the search starts from the coarsest level and ends at 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    CameraAt(c.distance);
    EXPECT_EQ(RpLODAtomicSelectLOD(atomic_), c.level);
    EXPECT_EQ(RpLODAtomicGetCurrentLOD(atomic_), c.level);
    EXPECT_NE(RpLODAtomicGetGeometry(atomic_, c.level), nullptr);
  }
  EXPECT_EQ(RpLODAtomicGetGeometry(atomic_, 0), own_);
  // A zero range is refused and the earlier 100 stays in force.
  EXPECT_FALSE(RpLODAtomicSetRange(0));
  EXPECT_EQ(RpLODAtomicGetRange(), 100.0f);
}

TEST_F(KitLODAtomic, WithNothingFinerTheNearestCoarserLevelIsDrawn) {
  // Moving the own geometry to level 2 empties level 0. At distance 5 nothing finer exists, so the
  // search turns to coarser levels and finds 2.
  ASSERT_TRUE(RpLODAtomicSetOwnLOD(atomic_, 2));
  RpLODAtomicSetCamera(camera_);
  CameraAt(5);
  EXPECT_EQ(RpLODAtomicSelectLOD(atomic_), 2);
  EXPECT_EQ(RpLODAtomicSetGeometry(atomic_, 10, own_), nullptr);
}

TEST_F(KitLODAtomic, ChunksAreReadWithTheModelReadersGeometryReader) {
  auto chunk = [](RwInt32 own, std::vector<RwInt32> flags, RwInt32 geometries) {
    Bytes s;
    s.I32(1).I32(2).I32(3).I32(4).I32(5).I32(own);
    // Flags not given become 0, meaning no geometry at that level; the struct always holds ten.
    flags.resize(10);
    for (RwInt32 f : flags) s.I32(f);
    Bytes body;
    body.Chunk(rwID_STRUCT, s);
    for (RwInt32 i = 0; i < geometries; ++i) body.Chunk(rwID_GEOMETRY, Bytes().I32(7 + i));
    return Bytes().Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_LODATMPLUGIN, body)).data;
  };
  auto read = [&](std::vector<uint8_t> bytes) {
    RwStream* s = OpenRead(bytes);
    bool ok = kit::AtomicPluginStreams().ReadExtension(s, atomic_) != FALSE;
    RwStreamClose(s, nullptr);
    return ok;
  };
  // Without a geometry reader the levels are skipped.
  ASSERT_TRUE(read(chunk(0, {1, 1, 0, 1}, 2)));
  EXPECT_EQ(RpLODAtomicGetGeometry(atomic_, 1), nullptr);

  RpLODAtomicSetGeometryReader(ReadCountOnly);
  ASSERT_TRUE(read(chunk(0, {1, 1, 0, 1}, 2)));
  ASSERT_NE(RpLODAtomicGetGeometry(atomic_, 1), nullptr);
  // Level 0 is the own level and takes nothing from the chunk. The two geometries go in order to
  // the other flagged levels: 7 vertices to level 1, 8 to level 3.
  EXPECT_EQ(RpGeometryGetNumVertices(RpLODAtomicGetGeometry(atomic_, 1)), 7);
  EXPECT_EQ(RpGeometryGetNumVertices(RpLODAtomicGetGeometry(atomic_, 3)), 8);
  EXPECT_EQ(RpLODAtomicGetGeometry(atomic_, 0), own_);

  kittest::CapturedDiagnostics quiet;
  EXPECT_FALSE(read(chunk(10, {1}, 0)));       // own level outside 0..9
  EXPECT_FALSE(read(chunk(0, {1, 1, 1}, 1)));  // a flagged level's geometry is missing
  // The struct holds one integer where chunk() writes sixteen, so the read runs out of data.
  EXPECT_FALSE(
      read(Bytes()
               .Chunk(rwID_EXTENSION, Bytes().Chunk(rwID_LODATMPLUGIN, Bytes().Chunk(rwID_STRUCT, Bytes().I32(0))))
               .data));
}

}  // namespace
