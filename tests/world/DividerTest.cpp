// Dividers: the segment count from the curve's length, the strip's vertices
// and indices with their caps, the ground under each segment end, segment
// queries against the strip, the draw, the divider chunk as the world file
// holds it and the refusals of a damaged one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "tests/world/WorldTestSupport.h"
#include "world/Collideable.h"
#include "world/DividerClass.h"
#include "world/EnvironmentSystem.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"
#include "world/WorldFileReader.h"

namespace {

using demodata::DividerData;
using demodata::WorldFileWriter;

// Dividers sit on a global list, so one left over from a test would show up in the next one's list
// and segment queries; TearDown empties it.
class Dividers : public world_testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(StartEnvironment(false));
  }
  void TearDown() override {
    // A failed ASSERT returns from a test before its delete, so whatever is still listed is freed
    // here, ahead of the base teardown.
    DeleteAllDividers();
    WorldTest::TearDown();
  }
  // A divider along the straight line from (0, 0, 0) to (length, 0, 0).
  static DividerClass* Straight(float length, float height, float thickness, int32_t points = 2) {
    // Spaces the points evenly with both ends included, so points must be at least 2: the spacing
    // divides by points - 1. The caller deletes the result or leaves it to the list.
    DividerControlPoints cp;
    cp.count = points;
    for (int32_t i = 0; i < points; ++i) {
      cp.points[i].point = RwV3d{length * static_cast<float>(i) / static_cast<float>(points - 1), 0.0f, 0.0f};
    }
    auto* d = new DividerClass;
    d->Build(cp, height, thickness, "no_such_picture.bmp");
    return d;
  }
  static int32_t ListLength() {
    int32_t n = 0;
    for (DividerClass* d = DividerClass::ListHead; d; d = d->Next()) ++n;
    return n;
  }
};

TEST_F(Dividers, TheSegmentCountIsTheLengthOverTwiceTheHeightAndTheThicknessRounded) {
  struct Case {
    float length, height, thickness;
    int32_t segments;
  };
  const Case cases[] = {
      {10.0f, 1.0f, 0.5f, 4},   // 10 / 2.5 = 4
      {11.3f, 1.0f, 0.5f, 5},   // 4.52 + 0.5
      {10.6f, 1.0f, 0.5f, 4},   // 4.24 + 0.5
      {2.5f, 1.0f, 0.5f, 1},    // exactly one
      {1.2f, 1.0f, 0.5f, 0},    // shorter than half a segment
      {10.0f, 1.0f, -2.0f, 0},  // a size of 0
      {10.0f, 0.0f, -0.5f, 0},  // a negative size
      {10.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 0},
      {10.0f, std::numeric_limits<float>::infinity(), 0.5f, 0},
  };
  for (const Case& c : cases) {
    DividerClass* d = Straight(c.length, c.height, c.thickness);
    EXPECT_EQ(d->SegmentCount(), c.segments) << c.length << " " << c.height << " " << c.thickness;
    // A segment has 8 vertices of its own, 4 at its start and 4 at its end. Neighbours do not
    // share them, so u can restart at 0.
    EXPECT_EQ(d->VertexCount(), 8 * c.segments);
    delete d;
  }
  EXPECT_NEAR(SplineLength(nullptr), 0.0f, 0.0f);
}

TEST_F(Dividers, SegmentsAreAboutEqualAndTheLastEndsWithTheStepLeft) {
  // Four points on a straight line leave the length at 11.3, and 11.3 / 2.5 + 0.5 = 5.02 gives 5
  // segments of about 2.26.
  DividerClass* d = Straight(11.3f, 1.0f, 0.5f, 4);
  ASSERT_EQ(d->SegmentCount(), 5);
  const MeshVertex* v = d->Vertices();
  for (int32_t i = 0; i < 5; ++i) {
    const float start = v[8 * i].x, end = v[8 * i + 4].x;
    EXPECT_NEAR(end - start, 11.3f / 5.0f, 0.01f) << i;
    EXPECT_FLOAT_EQ(v[8 * i].u, 0.0f);
    if (i < 4) {
      EXPECT_FLOAT_EQ(v[8 * i + 4].u, 1.0f) << i;
    }
  }
  // The last end's u is the share of a step that was left, not stretched to 1.
  const float lastU = v[8 * 4 + 4].u;
  EXPECT_GT(lastU, 0.99f);
  EXPECT_LT(lastU, 1.0f);
  // The strip starts and ends just inside the curve.
  EXPECT_NEAR(v[0].x, 0.0001f * 11.3f, 0.001f);
  EXPECT_NEAR(v[8 * 4 + 4].x, 0.9999f * 11.3f, 0.001f);
  delete d;
}

TEST_F(Dividers, EachEndHasFourVerticesOverTheStripAndSixBodyTriangles) {
  DividerClass* d = Straight(10.0f, 1.0f, 0.5f);
  ASSERT_EQ(d->SegmentCount(), 4);
  // Along +x the side lies towards +z; the strip is 0.5 thick and 1 high.
  const MeshVertex* v = d->Vertices() + 8;
  // These four are the start of segment 1. They run round the cross-section from the foot at z = 0
  // to the top, across to z = 0.5 and on to the far side.
  EXPECT_FLOAT_EQ(v[0].y, 0.0f);
  EXPECT_FLOAT_EQ(v[0].z, 0.0f);
  EXPECT_FLOAT_EQ(v[0].nz, -0.5f);
  EXPECT_FLOAT_EQ(v[1].y, 1.0f);
  EXPECT_FLOAT_EQ(v[1].ny, 1.0f);
  EXPECT_FLOAT_EQ(v[1].v, 0.45f);
  EXPECT_FLOAT_EQ(v[2].z, 0.5f);
  EXPECT_FLOAT_EQ(v[2].y, 1.0f);
  EXPECT_FLOAT_EQ(v[2].v, 0.55f);
  EXPECT_FLOAT_EQ(v[3].z, 0.5f);
  EXPECT_FLOAT_EQ(v[3].nz, 0.5f);
  EXPECT_FLOAT_EQ(v[3].v, 1.0f);
  EXPECT_FLOAT_EQ(d->Positions()[9].y, 1.0f);

  // Segment 1 (b = 8): body only.
  DividerSegment* s = d->Segment(1);
  EXPECT_EQ(s->segmentIndex, 1);
  EXPECT_EQ(s->owner, d);
  ASSERT_EQ(s->indexCount, 18);
  // Vertices 8 to 11 are the segment's start and 12 to 15 its end. Two triangles each make the
  // near side (8, 9, 12, 13), the top (9, 10, 13, 14) and the far side (10, 11, 14, 15), so 6 * 3
  // = 18 indices. The underside has none.
  const uint16_t body[18] = {9, 12, 8, 12, 9, 13, 10, 13, 9, 13, 10, 14, 11, 14, 10, 14, 11, 15};
  for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(s->indices[i], body[i]) << i;
  // The first has a start cap, the last an end cap.
  EXPECT_TRUE(d->Segment(0)->startCap);
  EXPECT_FALSE(d->Segment(0)->endCap);
  EXPECT_EQ(d->Segment(0)->indexCount, 24);
  // Cap indices follow the 18 body ones. Two triangles close the quad of vertices 0 to 3.
  const uint16_t startCap[6] = {3, 1, 0, 1, 3, 2};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(d->Segment(0)->indices[18 + i], startCap[i]);
  EXPECT_TRUE(d->Segment(3)->endCap);
  const uint16_t endCap[6] = {30, 28, 29, 28, 30, 31};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(d->Segment(3)->indices[18 + i], endCap[i]);
  // The divider's indices are every segment's, in order.
  EXPECT_EQ(d->IndexCount(), 24 + 18 + 18 + 24);
  // Entry 24 comes right after segment 0's 18 + 6 indices and equals body[0]: indices count over
  // the whole strip, not from the segment's first vertex.
  EXPECT_EQ(d->Indices()[24], 9);
  delete d;
}

// When the first segment is also the last, only the start cap is built, so there are 18 + 6
// indices and not 30.
TEST_F(Dividers, ADividerOfOneSegmentHasAStartCapAndNoEndCap) {
  DividerClass* d = Straight(2.5f, 1.0f, 0.5f);
  ASSERT_EQ(d->SegmentCount(), 1);
  EXPECT_TRUE(d->Segment(0)->startCap);
  EXPECT_FALSE(d->Segment(0)->endCap);
  EXPECT_EQ(d->IndexCount(), 24);
  delete d;
}

TEST_F(Dividers, TheStripsFootStandsOnTheGroundAtEachSegmentEnd) {
  auto slope = [](float x, float z) { return 5.0f + 0.1f * x + 0.05f * z; };
  demodata::WorldFileWriter w = world_testing::LandWorld(world_testing::SmallLand(1, 1, slope), 1);
  demodata::WriteEndChunk(w);
  // The land has to be loaded before Build, which sets the foot heights the loop below reads.
  ASSERT_TRUE(LoadEnvironment(WriteWorld("models\\world\\slope.wld", w).c_str()));
  // The points' own heights lie far off the ground, so a foot that took its y from the curve would
  // fail. At (20, 30) the ground is 5 + 2 + 1.5 = 8.5, not 100.
  DividerControlPoints cp;
  cp.count = 3;
  cp.points[0].point = RwV3d{20, 100, 30};
  cp.points[1].point = RwV3d{60, -100, 50};
  cp.points[2].point = RwV3d{100, 0, 40};
  auto* d = new DividerClass;
  d->Build(cp, 1.5f, 0.5f, "");
  ASSERT_GT(d->SegmentCount(), 10);
  // Steps of 4 visit both ends of each segment: vertex k is the foot and k + 1 the top.
  for (int32_t k = 0; k < d->VertexCount(); k += 4) {
    const MeshVertex& foot = d->Vertices()[k];
    EXPECT_NEAR(foot.y, slope(foot.x, foot.z), 0.01f) << k;
    EXPECT_NEAR(d->Vertices()[k + 1].y, foot.y + 1.5f, 0.01f);
  }
  delete d;
}

TEST_F(Dividers, SegmentQueriesHitTheStripAndRecordTheSegment) {
  DividerClass* d = Straight(10.0f, 1.0f, 0.5f);
  // Across the strip at x = 6 (segment 2), half a unit up.
  const RwV3d from{6.0f, 0.5f, -3.0f}, to{6.0f, 0.5f, 3.0f};
  // Segment 2 covers x from 5 to 7.5. The line runs along z through its sides at z = 0 and z =
  // 0.5, hence at least two hits.
  EXPECT_TRUE(Collideable::FindAgainstLineAll(from, to, kCollideDividerSegment));
  ASSERT_GE(CollisionHitCount, 2);  // both faces
  EXPECT_EQ(CollisionHitList[0].tag, static_cast<const Collideable*>(d->Segment(2)));
  EXPECT_EQ(CollisionHitList[0].type, kCollideDividerSegment);
  EXPECT_TRUE(d->Segment(2)->HitsLine(from, to));
  EXPECT_FALSE(d->Segment(0)->HitsLine(from, to));
  // Over the top, and with only the terrain asked for: nothing.
  EXPECT_FALSE(Collideable::FindAgainstLineAll({6.0f, 1.5f, -3.0f}, {6.0f, 1.5f, 3.0f}, kCollideDividerSegment));
  EXPECT_FALSE(Collideable::FindAgainstLineAll(from, to, kCollideTerrain));
  // The segment's sphere holds its triangles.
  const SphereTreeNode& root = d->Segment(2)->Spheres().Root();
  // The centre is midway between 5 and 7.5. Half the length is 1.25, and the radius must exceed it
  // to take in the height and thickness too.
  EXPECT_NEAR(root.x, 6.25f, 0.05f);
  EXPECT_GT(root.radius, 1.25f);
  delete d;
}

TEST_F(Dividers, TheStripIsOneIndexedDrawWithLinearMipsWithOrWithoutItsTexture) {
  DividerClass* d = Straight(10.0f, 1.0f, 0.5f);
  EXPECT_EQ(d->Texture(), nullptr);  // the picture is not there: drawn untextured
  // Starts from a filter the draw does not use, which shows both that Render sets linear and that
  // it puts the old value back.
  EnvLib_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
  Recorder().calls.clear();
  d->Render();
  const auto draws = Recorder().Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->primitive, D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0]->fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  // 4 segments of 8 vertices; the 84 indices are 4 * 18 for the bodies and 6 for each of the two
  // caps.
  EXPECT_EQ(draws[0]->numVertices, 32u);
  EXPECT_EQ(draws[0]->numIndices, 84u);
  EXPECT_EQ(draws[0]->textures[0], nullptr);
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MIPFILTER], static_cast<DWORD>(D3DTFP_LINEAR));
  DWORD mip = 0;
  EnvLib_Device->GetTextureStageState(0, D3DTSS_MIPFILTER, &mip);
  EXPECT_EQ(mip, static_cast<DWORD>(D3DTFP_NONE));
  delete d;

  // No segments: nothing drawn.
  d = Straight(1.0f, 1.0f, 0.5f);
  // 1 / 2.5 + 0.5 = 0.9 gives no segment, and an empty strip must not issue a draw.
  Recorder().calls.clear();
  d->Render();
  EXPECT_TRUE(Recorder().Draws().empty());
  delete d;
}

TEST_F(Dividers, EveryDividerLivesOnTheListUntilItIsDeletedOrTheWorldIsUnloaded) {
  DividerClass* a = Straight(10.0f, 1.0f, 0.5f);
  DividerClass* b = Straight(5.0f, 1.0f, 0.5f);
  EXPECT_EQ(DividerClass::ListHead, b);
  EXPECT_EQ(b->Next(), a);
  delete b;
  EXPECT_EQ(DividerClass::ListHead, a);
  // No pointer is kept: this divider is reachable through the list alone, and unloading must free
  // it along with a, which is not to be used afterwards.
  Straight(5.0f, 1.0f, 0.5f);
  EXPECT_EQ(ListLength(), 2);
  UnloadEnvironment();
  EXPECT_EQ(ListLength(), 0);
  // The segments must leave the collision queries too: this line would have crossed a's segment 2.
  EXPECT_FALSE(Collideable::FindAgainstLineAll({6.0f, 0.5f, -3.0f}, {6.0f, 0.5f, 3.0f}, kCollideDividerSegment));
}

TEST_F(Dividers, TheWorldFilesDividerChunkIsReadWithItsNameValuesAndPoints) {
  DividerData data;
  data.firstValue = 77;
  data.height = 1.0f;
  data.thickness = 0.5f;
  data.texture = "hedge.bmp";
  data.points = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  WorldFileWriter w;
  demodata::WriteDividerChunk(w, data);
  demodata::WriteDividerChunk(w, data);
  demodata::WriteEndChunk(w);
  ASSERT_TRUE(LoadEnvironment(WriteWorld("models\\world\\d.wld", w).c_str()));
  ASSERT_EQ(ListLength(), 2);
  DividerClass* d = DividerClass::ListHead;
  EXPECT_EQ(d->FirstValue(), 77);
  EXPECT_STREQ(d->TextureName(), "hedge.bmp");
  EXPECT_FLOAT_EQ(d->Height(), 1.0f);
  EXPECT_FLOAT_EQ(d->Thickness(), 0.5f);
  EXPECT_EQ(d->ControlPoints().count, 3);
  EXPECT_FLOAT_EQ(d->ControlPoints().points[2].point.x, 10.0f);
  EXPECT_EQ(d->SegmentCount(), 4);
}

TEST_F(Dividers, MoreThan256ControlPointsAreReadOverAndTheFileGoesOn) {
  DividerData data;
  // Points lie 1 apart, so the 256 kept ones end at x = 255; the other 44 would lengthen the curve
  // if they were used.
  for (int32_t i = 0; i < 300; ++i) data.points.push_back({static_cast<float>(i), 0.0f, 0.0f});
  WorldFileWriter w;
  demodata::WriteDividerChunk(w, data);
  // This chunk is read properly only if the reader also stepped over the points it left out, which
  // the version of 5 shows.
  demodata::WriteHeaderChunk(w, 5);
  demodata::WriteEndChunk(w);
  ASSERT_TRUE(LoadEnvironment(WriteWorld("models\\world\\long.wld", w).c_str()));
  ASSERT_NE(DividerClass::ListHead, nullptr);
  EXPECT_EQ(DividerClass::ListHead->ControlPoints().count, 256);
  EXPECT_EQ(DividerClass::ListHead->SegmentCount(), 102);  // 255 / 2.5
  EXPECT_EQ(WorldFileVersion, 5);
  EXPECT_TRUE(Logged("Control points past the first 256 are left out"));
}

TEST_F(Dividers, ACurveTooLongForSixteenBitIndicesIsCutAtTheirReach) {
  // A size of 0.001 asks for about 10000 segments. With 8 vertices each, 65536 / 8 = 8192 is the
  // most that 16-bit indices can reach.
  DividerClass* d = Straight(10.0f, 0.0f, 0.001f);
  EXPECT_EQ(d->SegmentCount(), DividerClass::kMaxSegments);
  EXPECT_EQ(d->VertexCount(), 65536);
  uint16_t highest = 0;
  for (int32_t i = 0; i < d->IndexCount(); ++i) highest = std::max(highest, d->Indices()[i]);
  EXPECT_EQ(highest, 65535);
  delete d;
}

TEST_F(Dividers, ADamagedDividerChunkRefusesTheFile) {
  // Each case names a piece of the message the log must show, so a refusal for another reason does
  // not pass.
  struct Case {
    const char* what;
    std::function<void(WorldFileWriter&)> write;
    const char* diagnostic;
  };
  const Case cases[] = {
      {"negative count",
       [](WorldFileWriter& w) {
         const size_t c = w.BeginChunk(8);
         w.Zeros(12);
         w.Name("x", 256);
         w.Int32(-1);
         w.EndChunk(c, true);
       },
       "Refused a control point count of -1"},
      {"count past the end",
       [](WorldFileWriter& w) {
         const size_t c = w.BeginChunk(8);
         w.Zeros(12);
         w.Name("x", 256);
         // The 60 bytes after the count cannot hold 1000 points, so the count has to be checked
         // against what the file holds.
         w.Int32(1000);
         w.Zeros(60);
         w.EndChunk(c, true);
       },
       "Refused a control point count of 1000"},
      {"name without its end",
       [](WorldFileWriter& w) {
         DividerData d;
         // 256 letters fill the whole name field and leave no room for a terminator.
         d.texture = std::string(256, 'a');
         demodata::WriteDividerChunk(w, d);
       },
       "texture name without its end"},
      {"point not a number",
       [](WorldFileWriter& w) {
         DividerData d;
         d.points = {{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
         demodata::WriteDividerChunk(w, d);
       },
       "not a finite number"},
      {"cut short",
       [](WorldFileWriter& w) {
         const size_t c = w.BeginChunk(8);
         // 20 bytes cover the 12 of leading values and only 8 of the 256-byte name.
         w.Zeros(20);
         w.PatchInt32(c, 20);
       },
       "divider chunk is cut short"},
  };
  for (const Case& c : cases) {
    WorldFileWriter w;
    c.write(w);
    demodata::WriteEndChunk(w);
    log_->Clear();
    EXPECT_FALSE(LoadEnvironment(WriteWorld("models\\world\\bad.wld", w).c_str())) << c.what;
    EXPECT_TRUE(Logged(c.diagnostic)) << c.what;
    EXPECT_EQ(ListLength(), 0) << c.what;
  }
}

}  // namespace
