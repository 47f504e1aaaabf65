// The two line pools: first-free allocation, colours that stay with their
// record, the vertex array rebuilt once per step but not while the session is
// held, and one line-list draw over everything.
#include <gtest/gtest.h>

#include "tests/world/WorldTestSupport.h"
#include "world/EnvironmentSystem.h"
#include "world/LineClass.h"
#include "world/PLineClass.h"
#include "world/SessionFlagHooks.h"

namespace {

// At file scope so that the hook's lambda needs no capture. It keeps its value between tests,
// which is why SetUp clears it.
bool g_paused = false;

// Runs both pools inside a started environment, with a pause hook that the tests switch through
// g_paused.
class LinePools : public world_testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_paused = false;
    SessionFlagHooks flags;
    flags.paused = [] { return g_paused; };
    SetSessionFlagHooks(flags);
    ASSERT_TRUE(StartEnvironment(false));
  }
  void TearDown() override {
    SetSessionFlagHooks({});
    WorldTest::TearDown();
  }
  // Only x varies, so a vertex can be traced back to its line by x alone.
  static RwV3d P(float x) { return RwV3d{x, 1.0f, 2.0f}; }
  // Lines drawn by one render of the pool, as (draw count, vertices drawn).
  std::pair<size_t, DWORD> RenderPool(LinePool* pool) {
    // Earlier calls are dropped so that the counts belong to this render only.
    Recorder().calls.clear();
    pool->Render();
    const auto draws = Recorder().Draws();
    // The vertex count is that of the first draw, or 0 if there was none; the draw count beside it
    // shows whether there were more.
    return {draws.size(), draws.empty() ? 0 : draws.front()->numVertices};
  }
};

TEST_F(LinePools, TheEnvironmentMakesBothPoolsWithTheirSizesNamesAndPriorities) {
  ASSERT_NE(EnvLib_Lines, nullptr);
  ASSERT_NE(EnvLib_PLines, nullptr);
  EXPECT_EQ(EnvLib_Lines->Capacity(), 10000);
  EXPECT_EQ(EnvLib_PLines->Capacity(), 5000);
  // A pool is both an Updateable and a Renderable, each with its own name and priority. The cast
  // picks the one to read: the same line pool has priority 2 for updating and 100 for rendering.
  EXPECT_STREQ(static_cast<Updateable*>(EnvLib_Lines)->Name(), "LineClass");
  EXPECT_STREQ(static_cast<Renderable*>(EnvLib_PLines)->Name(), "PLineClass");
  EXPECT_EQ(static_cast<Updateable*>(EnvLib_Lines)->Priority(), 2);
  EXPECT_EQ(static_cast<Renderable*>(EnvLib_Lines)->Priority(), 100);
}

TEST_F(LinePools, AFullPoolFillsInOrderThenRefusesAndReusesTheFreedSlots) {
  PLineClass& pool = *EnvLib_PLines;
  // An empty pool hands out 0, 1, 2 and so on up to 4999. The assert stops at the first wrong
  // index instead of reporting thousands.
  for (int32_t i = 0; i < PLineClass::kCapacity; ++i) ASSERT_EQ(pool.AddLine(P(0), P(1)), i);
  // A full pool answers -1 and leaves the number in use unchanged.
  EXPECT_EQ(pool.AddLine(P(0), P(1)), -1);
  EXPECT_EQ(pool.LinesInUse(), PLineClass::kCapacity);

  EXPECT_TRUE(pool.RemoveLine(7));
  EXPECT_EQ(pool.AddLine(P(0), P(1)), 7);

  // The freed index is the next; the one freed before it comes after.
  EXPECT_TRUE(pool.RemoveLine(3));
  EXPECT_TRUE(pool.RemoveLine(9));
  EXPECT_EQ(pool.AddLine(P(0), P(1)), 9);
  EXPECT_EQ(pool.AddLine(P(0), P(1)), 3);
  // Both freed slots are taken again, so the pool is full once more.
  EXPECT_EQ(pool.AddLine(P(0), P(1)), -1);
}

TEST_F(LinePools, RemovingABadOrFreeIndexIsRefused) {
  LineClass& pool = *EnvLib_Lines;
  EXPECT_FALSE(pool.RemoveLine(-1));
  EXPECT_FALSE(pool.RemoveLine(LineClass::kCapacity));
  // Index 0 is in range but no line has been added, so it is refused as free, not as out of range.
  EXPECT_FALSE(pool.RemoveLine(0));
  const int32_t id = pool.AddLine(P(0), P(1));
  EXPECT_TRUE(pool.RemoveLine(id));
  // The second removal must fail, or the count of lines in use would drop twice for one line.
  EXPECT_FALSE(pool.RemoveLine(id));
  EXPECT_EQ(pool.LinesInUse(), 0);
}

TEST_F(LinePools, AColourStaysWithItsRecordAndANewRecordIsWhite) {
  LineClass& pool = *EnvLib_Lines;
  const int32_t a = pool.AddLine(P(0), P(1));
  // SetColour changes both ends of the line, while SetToColour and SetFromColour change one end
  // each.
  pool.SetColour(a, 1.0f, 0.5f, 0.0f, 0.25f);
  const int32_t b = pool.AddLine(P(2), P(3));
  pool.SetToColour(b, 0.0f, 0.0f, 1.0f, 1.0f);
  pool.RemoveLine(a);
  // The freed index a is handed out again and AddLine leaves its colours alone. A caller that
  // needs white on a reused record must therefore set it.
  ASSERT_EQ(pool.AddLine(P(4), P(5)), a);
  const LineRecord& again = pool.Record(a);
  EXPECT_EQ(again.fromColour[0], 255);
  EXPECT_EQ(again.fromColour[1], 127);  // integer part of 0.5 x 255
  // 0.25 x 255 is 63.75, and the fraction is dropped.
  EXPECT_EQ(again.toColour[3], 63);
  const LineRecord& fresh = pool.Record(b);
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(fresh.fromColour[c], 255);
  EXPECT_EQ(fresh.toColour[0], 0);
  EXPECT_EQ(fresh.toColour[2], 255);
  // Indices outside the pool are ignored.
  pool.SetColour(-1, 0, 0, 0, 0);
  pool.SetFromColour(LineClass::kCapacity, 0, 0, 0, 0);
  pool.SetToColour(1 << 30, 0, 0, 0, 0);
}

TEST_F(LinePools, TheStepBuildsTwoVerticesPerLineInIndexOrderWithPackedColours) {
  LineClass& pool = *EnvLib_Lines;
  pool.AddLine(P(0), P(1));
  const int32_t second = pool.AddLine(P(2), P(3));
  pool.SetFromColour(second, 1.0f, 0.0f, 0.0f, 0.5f);
  // Index 0 is freed and taken again by a newer line, so index order and order of adding now
  // differ: x must run 4, 5, 2, 3.
  pool.RemoveLine(0);
  pool.AddLine(P(4), P(5));  // takes index 0 again
  pool.Update(0.035f);
  EXPECT_FALSE(pool.RebuildNeeded());
  ASSERT_EQ(pool.BuiltVertexCount(), 4);
  const LineVertex* v = pool.Vertices();
  EXPECT_FLOAT_EQ(v[0].x, 4.0f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(v[2].x, 2.0f);
  // Alpha 0.5 becomes 127, or 0x7F, in the top byte; red is 0xFF and the other two are 0. Only the
  // first vertex of the line has this colour, as only its from end was set.
  EXPECT_EQ(v[2].colour, 0x7FFF0000u);  // alpha, red, green, blue
  EXPECT_FLOAT_EQ(v[3].x, 3.0f);
  EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);
}

TEST_F(LinePools, DuringAPauseTheLinesBuiltLastAreDrawnNotUnwrittenVertices) {
  LineClass& pool = *EnvLib_Lines;
  pool.AddLine(P(0), P(1));
  pool.AddLine(P(2), P(3));
  pool.Update(0.035f);
  // Four vertices are built by now. The third line is added while the session is held, so the
  // update leaves the array as it is and the rebuild stays pending.
  g_paused = true;
  pool.AddLine(P(4), P(5));
  pool.Update(0.035f);
  EXPECT_TRUE(pool.RebuildNeeded());
  EXPECT_EQ(RenderPool(&pool), (std::pair<size_t, DWORD>{1, 4}));
  pool.RemoveLine(0);
  pool.RemoveLine(1);
  pool.RemoveLine(2);
  // No line is in use: nothing is drawn.
  EXPECT_EQ(RenderPool(&pool).first, 0u);
  pool.AddLine(P(6), P(7));
  // One line is in use, but the array still holds the four vertices built before the pause, so
  // those are drawn until an update can rebuild it.
  EXPECT_EQ(RenderPool(&pool), (std::pair<size_t, DWORD>{1, 4}));
  g_paused = false;
  pool.Update(0.035f);
  // The rebuild now sees the single remaining line: two vertices.
  EXPECT_EQ(RenderPool(&pool), (std::pair<size_t, DWORD>{1, 2}));
}

TEST_F(LinePools, LinesAreOneLineListDrawnWithoutDepthOrLightingThenTheStatesComeBack) {
  LineClass& pool = *EnvLib_Lines;
  EXPECT_EQ(RenderPool(&pool).first, 0u);
  pool.AddLine(P(0), P(1));
  pool.Update(0.035f);
  Recorder().calls.clear();
  pool.Render();
  const auto draws = Recorder().Draws();
  ASSERT_EQ(draws.size(), 1u);
  const d3d::RecordedCall& draw = *draws.front();
  EXPECT_EQ(draw.primitive, D3DPT_LINELIST);
  EXPECT_EQ(draw.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
  // These are the states recorded with the draw itself; the device is asked further down what they
  // are once Render has returned.
  EXPECT_EQ(draw.renderStates[D3DRENDERSTATE_LIGHTING], static_cast<DWORD>(FALSE));
  EXPECT_EQ(draw.renderStates[D3DRENDERSTATE_ZENABLE], static_cast<DWORD>(FALSE));
  EXPECT_EQ(draw.renderStates[D3DRENDERSTATE_ZWRITEENABLE], static_cast<DWORD>(FALSE));
  IDirect3DDevice7* device = EnvLib_Device;
  // Render must leave the device as it found it, or whatever is drawn next would lose lighting and
  // depth.
  for (D3DRENDERSTATETYPE s : {D3DRENDERSTATE_LIGHTING, D3DRENDERSTATE_ZENABLE, D3DRENDERSTATE_ZWRITEENABLE}) {
    DWORD value = 0;
    device->GetRenderState(s, &value);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE)) << s;
  }
}

}  // namespace
