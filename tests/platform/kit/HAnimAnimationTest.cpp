#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/kit/HAnimAnimation.h"
#include "support/TempDir.h"
#include "tests/platform/kit/ChunkTestHelpers.h"

namespace {

using kittest::Bytes;
using kittest::OpenRead;
using kittest::WriteToMemory;

const RwV3d kYAxis = {0, 1, 0};

// Two nodes, keys in the kit's order: both first keys at 0, both second keys,
// then node 0's third key. Node 0 turns 0 -> 90 -> 180 degrees about y over
// 0, 1, 2 s; node 1 slides from x 0 to x 4 over 0..2 s.
RpHAnimAnimation* TwoNodeAnimation() {
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, 5, 0, 2.0f);
  auto key = [&](int k, int prev, float time, float degrees, RwV3d t) {
    a->frames[k].prevFrame = prev;
    a->frames[k].time = time;
    RtQuatSetFromAxisAngle(&a->frames[k].q, &kYAxis, degrees);
    a->frames[k].t = t;
  };
  key(0, -1, 0, 0, {0, 0, 0});
  key(1, -1, 0, 0, {0, 0, 0});
  key(2, 0, 1, 90, {0, 0, 0});
  key(3, 1, 2, 0, {4, 0, 0});
  key(4, 2, 2, 180, {0, 0, 0});
  EXPECT_TRUE(RpHAnimAnimationMakeIndex(a));
  return a;
}

RpHAnimAnimation* ReadBack(std::vector<uint8_t> bytes) {
  RwStream* s = OpenRead(bytes);
  uint32_t length = 0;
  RpHAnimAnimation* a = nullptr;
  if (RwStreamFindChunk(s, rwID_HANIMANIMATION, &length, nullptr)) a = RpHAnimAnimationStreamRead(s);
  RwStreamClose(s, nullptr);
  return a;
}

TEST(KitHAnimAnimation, StreamRoundTripKeepsEveryKey) {
  RpHAnimAnimation* a = TwoNodeAnimation();
  std::vector<uint8_t> bytes = WriteToMemory([&](RwStream* s) { return RpHAnimAnimationStreamWrite(a, s) != nullptr; });
  ASSERT_EQ(bytes.size(), 12u + static_cast<size_t>(RpHAnimAnimationStreamGetSize(a)));
  EXPECT_EQ(RpHAnimAnimationStreamGetSize(a), 20 + 5 * 36);
  RpHAnimAnimation* b = ReadBack(bytes);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->numFrames, 5);
  EXPECT_EQ(b->duration, 2.0f);
  EXPECT_EQ(RpHAnimAnimationGetNumNodes(b), 2);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(b->frames[k].prevFrame, a->frames[k].prevFrame);
    EXPECT_EQ(b->frames[k].time, a->frames[k].time);
    EXPECT_EQ(b->frames[k].q.real, a->frames[k].q.real);
    EXPECT_EQ(b->frames[k].q.imag.y, a->frames[k].q.imag.y);
    EXPECT_EQ(b->frames[k].t.x, a->frames[k].t.x);
  }
  // The link of key 4 is stored as a byte offset: key 2 * 36.
  const size_t key4Link = 12 + 20 + 4 * 36 + 32;
  EXPECT_EQ(bytes[key4Link], 72);
  RpHAnimAnimationDestroy(a);
  RpHAnimAnimationDestroy(b);
}

TEST(KitHAnimAnimation, PosesAreExactAtKeysAndSlerpedBetween) {
  RpHAnimAnimation* a = TwoNodeAnimation();
  RtQuat q;
  RwV3d t;
  ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 0, 1.0f, &q, &t));
  EXPECT_EQ(q.real, a->frames[2].q.real);
  EXPECT_EQ(q.imag.y, a->frames[2].q.imag.y);
  // Midway between 0 and 90 degrees: 45 degrees.
  ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 0, 0.5f, &q, &t));
  EXPECT_NEAR(q.real, std::cos(22.5 * M_PI / 180), 1e-6);
  EXPECT_NEAR(q.imag.y, std::sin(22.5 * M_PI / 180), 1e-6);
  EXPECT_NEAR(q.imag.x, 0, 1e-7);
  // A quarter of the way from 90 to 180 degrees: 112.5 degrees.
  ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 0, 1.25f, &q, &t));
  EXPECT_NEAR(q.real, std::cos(56.25 * M_PI / 180), 1e-6);
  // Translation is linear.
  ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 1, 0.5f, &q, &t));
  EXPECT_FLOAT_EQ(t.x, 1.0f);
  // Before the first key and after the last the end keys hold.
  ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 1, 5.0f, &q, &t));
  EXPECT_EQ(t.x, 4.0f);
  ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 1, -1.0f, &q, &t));
  EXPECT_EQ(t.x, 0.0f);
  EXPECT_FALSE(RpHAnimAnimationInterpolateNode(a, 2, 0.0f, &q, &t));
  RpHAnimAnimationDestroy(a);
}

// A cursor only speeds the search up: from any cursor, on times that go
// forward, back, jump, sit on keys or lie outside the keys, the pose is the
// one the whole search gives, and the cursor is left at the key that begins
// the span.
TEST(KitHAnimAnimation, ACursorNeverChangesThePose) {
  constexpr int kKeys = 12;
  RpHAnimAnimation* a = RpHAnimAnimationCreate(rpHANIMSTDKEYFRAMETYPEID, kKeys, 0, 11.0f);
  for (int k = 0; k < kKeys; ++k) {
    a->frames[k].prevFrame = k - 1;
    a->frames[k].time = static_cast<float>(k);
    RtQuatSetFromAxisAngle(&a->frames[k].q, &kYAxis, 25.0f * static_cast<float>(k * k % 7));
    a->frames[k].t = {static_cast<float>(k * k), 0, 0};
  }
  ASSERT_TRUE(RpHAnimAnimationMakeIndex(a));
  const float times[] = {-1.0f, 0.0f, 0.3f, 1.0f, 1.7f, 2.2f, 9.9f, 3.5f, 3.5f, 4.0f, 10.5f, 11.0f, 30.0f, 0.1f,
                         7.25f, 8.0f, NAN};
  for (RwInt32 start : {-5, -1, 0, 3, 11, 12, 100}) {
    RwInt32 cursor = start;
    for (float time : times) {
      RtQuat q, qNear;
      RwV3d t, tNear;
      ASSERT_TRUE(RpHAnimAnimationInterpolateNode(a, 0, time, &q, &t));
      ASSERT_TRUE(RpHAnimAnimationInterpolateNodeFrom(a, 0, time, &cursor, &qNear, &tNear));
      EXPECT_EQ(std::memcmp(&q, &qNear, sizeof q), 0) << "time " << time << " from " << start;
      EXPECT_EQ(std::memcmp(&t, &tNear, sizeof t), 0) << "time " << time << " from " << start;
      if (time >= 0.0f && time < 11.0f) {
        EXPECT_EQ(cursor, static_cast<RwInt32>(time)) << "time " << time;
      } else if (time < 0.0f) {
        EXPECT_EQ(cursor, -1);
      } else {
        EXPECT_EQ(cursor, kKeys - 1);
      }
    }
  }
  RpHAnimAnimationDestroy(a);
}

TEST(KitHAnimAnimation, SlerpTakesTheShortWay) {
  RtQuat a, b, out;
  RtQuatSetFromAxisAngle(&a, &kYAxis, 10);
  RtQuatSetFromAxisAngle(&b, &kYAxis, 350);  // -10 degrees, stored with a negative w
  RtQuatSlerp(&out, &a, &b, 0.5f);
  RwMatrix m;
  RtQuatConvertToMatrix(&out, &m);
  EXPECT_NEAR(m.right.x, 1.0f, 1e-6);  // through 0 degrees, not 180
}

TEST(KitHAnimAnimation, QuaternionsTurnLikeKitMatrices) {
  RtQuat q;
  const RwV3d z = {0, 0, 1};
  RtQuatSetFromAxisAngle(&q, &z, 90);
  RwMatrix fromQuat, fromKit;
  RtQuatConvertToMatrix(&q, &fromQuat);
  RwMatrixRotate(&fromKit, &z, 90, rwCOMBINEREPLACE);
  EXPECT_NEAR(fromQuat.right.y, fromKit.right.y, 1e-6);
  EXPECT_NEAR(fromQuat.up.x, fromKit.up.x, 1e-6);
  EXPECT_NEAR(fromQuat.right.y, 1.0f, 1e-6);
}

TEST(KitHAnimAnimation, FilesAreReadByGamePath) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.path());
  dir.Write("models/keep", "");
  RpHAnimAnimation* a = TwoNodeAnimation();
  ASSERT_TRUE(RpHAnimAnimationWrite(a, "Models\\walk.anm"));
  RpHAnimAnimation* b = RpHAnimAnimationRead("models\\WALK.ANM");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->numFrames, 5);
  kittest::CapturedDiagnostics diagnostics;
  EXPECT_EQ(RpHAnimAnimationRead("models\\run.anm"), nullptr);
  EXPECT_NE(diagnostics.text().find("run.anm"), std::string::npos);
  RpHAnimAnimationDestroy(a);
  RpHAnimAnimationDestroy(b);
}

// One animation chunk with a header and keys given as (time, link offset).
std::vector<uint8_t> Anm(int32_t version, int32_t scheme, int32_t count, float duration,
                         const std::vector<std::pair<float, int32_t>>& keys) {
  Bytes body;
  body.I32(version).I32(scheme).I32(count).I32(0).F32(duration);
  for (auto [time, link] : keys) body.F32(time).F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).I32(link);
  return Bytes().Chunk(rwID_HANIMANIMATION, body).data;
}

// The chunk with its last `n` bytes gone (the header still claims them).
std::vector<uint8_t> CutShort(std::vector<uint8_t> bytes, size_t n) {
  bytes.resize(bytes.size() - n);
  return bytes;
}

TEST(KitHAnimAnimation, BadAnimationsAreRefused) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"version 0x101", Anm(0x101, 1, 2, 1, {{0, -1}, {1, 0}})},
      {"scheme 2", Anm(0x100, 2, 2, 1, {{0, -1}, {1, 0}})},
      {"count past the chunk", Anm(0x100, 1, 3, 1, {{0, -1}, {1, 0}})},
      {"huge count", Anm(0x100, 1, 0x7FFFFFFF, 1, {{0, -1}})},
      {"negative count", Anm(0x100, 1, -1, 1, {})},
      {"link not a whole key", Anm(0x100, 1, 2, 1, {{0, -1}, {1, 35}})},
      {"link to itself", Anm(0x100, 1, 2, 1, {{0, -1}, {1, 36}})},
      {"link forward", Anm(0x100, 1, 3, 1, {{0, -1}, {1, 72}, {1, 0}})},
      {"two keys linked to one", Anm(0x100, 1, 3, 1, {{0, -1}, {1, 0}, {1, 0}})},
      {"time going back", Anm(0x100, 1, 2, 1, {{1, -1}, {0.5f, 0}})},
      {"time not a number", Anm(0x100, 1, 2, 1, {{0, -1}, {nan, 0}})},
      {"negative duration", Anm(0x100, 1, 2, -1, {{0, -1}, {1, 0}})},
      {"cut short", CutShort(Anm(0x100, 1, 2, 1, {{0, -1}, {1, 0}}), 4)},
  };
  kittest::CapturedDiagnostics quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = c.bytes;
    RwStream* s = OpenRead(bytes);
    uint32_t length = 0;
    RpHAnimAnimation* a = nullptr;
    if (RwStreamFindChunk(s, rwID_HANIMANIMATION, &length, nullptr) && RwStreamEnterChunk(s, length)) {
      a = RpHAnimAnimationStreamRead(s);
      RwStreamLeaveChunk(s);
    }
    EXPECT_EQ(a, nullptr);
    RpHAnimAnimationDestroy(a);
    RwStreamClose(s, nullptr);
  }
  // The same layout with good values reads.
  RpHAnimAnimation* good = ReadBack(Anm(0x100, 1, 2, 1, {{0, -1}, {1, 0}}));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(RpHAnimAnimationGetNumNodes(good), 1);
  RpHAnimAnimationDestroy(good);
}

TEST(KitHAnimAnimation, WritersRefuseWhatReadersWouldRefuse) {
  RpHAnimAnimation* a = TwoNodeAnimation();
  a->frames[4].prevFrame = 0;  // node 0's chain would branch at its first key
  EXPECT_TRUE(WriteToMemory([&](RwStream* s) { return RpHAnimAnimationStreamWrite(a, s) != nullptr; }).empty());
  EXPECT_EQ(RpHAnimAnimationCreate(2, 1, 0, 1), nullptr);
  RpHAnimAnimationDestroy(a);
}

}  // namespace
