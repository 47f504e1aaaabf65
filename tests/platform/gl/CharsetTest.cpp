// The raster character set without a display: its raster, and what a print
// hands to the drawing back end (one batch of quads, states put back).
#include <gtest/gtest.h>

#include "platform/kit/Charset.h"
#include "platform/kit/RenderState.h"
#include "tests/platform/kit/KitEngineSupport.h"

namespace {

TEST(Charset, RasterHoldsGlyphsInTheTwoColours) {
  RwRGBA fg{255, 255, 255, 255};
  RwRGBA bg{0, 0, 0, 0};
  RtCharset* charset = RtCharsetCreate(&fg, &bg);
  ASSERT_NE(charset, nullptr);
  RwUInt8* p = RwRasterLock(charset, 0, rwRASTERLOCKREAD);
  ASSERT_NE(p, nullptr);
  RwInt32 stride = RwRasterGetStride(charset);
  // "A" is character 65: cell 33, row 2, column 1 of the 16-wide grid.
  auto at = [&](RwInt32 x, RwInt32 y) { return p + y * stride + x * 4; };
  RwInt32 cx = 1 * 8, cy = 2 * 14;
  EXPECT_EQ(at(cx + 2, cy + 4)[3], 255);  // glyph pixel: foreground
  EXPECT_EQ(at(cx + 1, cy + 4)[3], 0);    // background: transparent
  EXPECT_EQ(at(cx, cy)[3], 0);
  RwRasterUnlock(charset);
  RtCharsetDesc desc;
  ASSERT_NE(RtCharsetGetDesc(charset, &desc), nullptr);
  EXPECT_EQ(desc.count, 95);
  EXPECT_TRUE(RtCharsetDestroy(charset));
  EXPECT_EQ(RtCharsetCreate(nullptr, &bg), nullptr);
}

TEST(Charset, PrintDrawsOneQuadPerCharacterAndRestoresStates) {
  kit::NullBackend* backend = kit_testing::FreshNullBackend();
  ASSERT_NE(backend, nullptr);
  kit::ResetRenderStates();
  RwRGBA fg{0, 0, 0, 255};
  RwRGBA bg{255, 255, 255, 255};
  RtCharset* charset = RtCharsetCreate(&fg, &bg);
  uintptr_t before[rwRENDERSTATECOUNT];
  for (int s = 1; s < rwRENDERSTATECOUNT; ++s) before[s] = kit::GetRenderStateValue(static_cast<RwRenderState>(s));
  backend->Clear();
  ASSERT_NE(RtCharsetPrint(charset, "FPS:\n\x01\xE9", 10, 20), nullptr);
  int draws = 0;
  for (const kit::NullBackendCall& c : backend->calls) {
    if (c.kind != kit::NullBackendCall::Kind::kIm2D) continue;
    ++draws;
    EXPECT_EQ(c.value, rwPRIMTYPETRILIST);
    ASSERT_EQ(c.vertices2d.size(), 6u * 4u);  // the line feed draws nothing
    EXPECT_EQ(c.indices.size(), 6u * 6u);
    EXPECT_FLOAT_EQ(c.vertices2d[0].x, 9.5f);
    EXPECT_FLOAT_EQ(c.vertices2d[0].y, 19.5f);
    EXPECT_FLOAT_EQ(c.vertices2d[16].x, 9.5f);  // second line starts again at x
    EXPECT_FLOAT_EQ(c.vertices2d[16].y, 33.5f);
  }
  EXPECT_EQ(draws, 1);
  for (int s = 1; s < rwRENDERSTATECOUNT; ++s) {
    EXPECT_EQ(kit::GetRenderStateValue(static_cast<RwRenderState>(s)), before[s]) << "state " << s;
  }
  EXPECT_EQ(RtCharsetPrint(charset, nullptr, 0, 0), nullptr);
  RtCharsetDestroy(charset);
}

}  // namespace
