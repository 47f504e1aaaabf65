// The GL back end holds a screen-space frame back while it is the picture
// shown already (an idle menu costs the rasteriser nothing): the frame is
// then not presented, a frame that differs is drawn whole, reading the frame
// buffer or writing a texture first draws what is held, a 3-D draw ends the
// holding, and the same picture is still presented once in a while. Blending
// by the source's alpha keeps blending wherever that alpha is not whole. A
// draw under a drawing limit is another picture than the same draw without.
#include <gtest/gtest.h>

#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Immediate.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Texture.h"
#include "platform/kit/gl/GlBackend.h"
#include "support/PixelHarness.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

constexpr RwRGBA kHeldBackground{40, 60, 80, 255};
constexpr Rgba kHeldBackgroundRgba{40, 60, 80, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

void* Value(uintptr_t v) { return reinterpret_cast<void*>(v); }

// A 2 x 2 texture of one colour.
RwRaster* OneColour(RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a) {
  RwRaster* raster = RwRasterCreate(2, 2, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RwUInt8* p = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
  for (int i = 0; i < 4; ++i) {
    p[i * 4] = r;
    p[i * 4 + 1] = g;
    p[i * 4 + 2] = b;
    p[i * 4 + 3] = a;
  }
  RwRasterUnlock(raster);
  return raster;
}

class KitHeldFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    backend_ = kit::CurrentGlBackend();
    ASSERT_NE(backend_, nullptr);
  }
  void TearDown() override { harness_.Close(); }

  // A screen-space rectangle of one colour (vertex alpha `alpha`), textured
  // with `raster` when given.
  static void Rectangle(float left, float top, float right, float bottom, RwRaster* raster, RwUInt8 alpha = 255) {
    const RwRGBA colour = raster ? RwRGBA{255, 255, 255, alpha} : RwRGBA{0, 0, 255, alpha};
    pixel_testing::DrawScreenRectangle(left - 0.5f, top - 0.5f, right - 0.5f, bottom - 0.5f, colour, raster);
  }

  // The menu-like frame: the background and one rectangle at `left`.
  void ScreenFrame(float left) {
    ASSERT_TRUE(harness_.BeginFrame(kHeldBackground));
    Rectangle(left, 100, left + 100, 200, nullptr);
    harness_.EndFrame();
  }
  void Present() { RwCameraShowRaster(harness_.camera(), nullptr, 0); }
  int64_t Unchanged() const { return backend_->renderer()->FramesUnchanged(); }

  PixelHarness harness_;
  kit::GlBackend* backend_ = nullptr;
};

TEST_F(KitHeldFrames, TheSamePictureIsNotDrawnAgainAndANewOneIsDrawnWhole) {
  ScreenFrame(100);
  Present();
  const int64_t before = Unchanged();
  ScreenFrame(100);
  Present();
  EXPECT_EQ(Unchanged(), before + 1);
  // The next frame clears as the one before did, then differs: the clear
  // held back is drawn too, so nothing is left of the rectangle shown.
  ScreenFrame(400);
  ASSERT_TRUE(harness_.ReadBack());
  EXPECT_PIXEL_NEAR(harness_, 150, 150, kHeldBackgroundRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 450, 150, kBlue, 1);
  Present();
  EXPECT_EQ(Unchanged(), before + 1);
  // Read before it is presented, a held frame is drawn for the reading.
  ScreenFrame(400);
  ASSERT_TRUE(harness_.ReadBack());
  EXPECT_PIXEL_NEAR(harness_, 450, 150, kBlue, 1);
  EXPECT_PIXEL_NEAR(harness_, 150, 150, kHeldBackgroundRgba, 1);
  Present();
  EXPECT_EQ(Unchanged(), before + 1);
}

TEST_F(KitHeldFrames, AnUnchangedPictureIsStillShownOnceEveryThirtyOneFrames) {
  ScreenFrame(100);
  Present();
  const int64_t before = Unchanged();
  for (int i = 0; i < 40; ++i) {
    ScreenFrame(100);
    Present();
  }
  // Thirty held back, the thirty-first shown, nine more held back.
  EXPECT_EQ(Unchanged(), before + 39);
}

TEST_F(KitHeldFrames, AThreeDimensionalDrawEndsTheHolding) {
  auto frame = [this] {
    ASSERT_TRUE(harness_.BeginFrame(kHeldBackground));
    Rectangle(100, 100, 200, 200, nullptr);
    RwIm3DVertex line[2];
    RwIm3DVertexSetPos(&line[0], 3, -2, 0);
    RwIm3DVertexSetPos(&line[1], -3, -2, 0);
    for (RwIm3DVertex& l : line) RwIm3DVertexSetRGBA(&l, 0, 255, 0, 255);
    ASSERT_NE(RwIm3DTransform(line, 2, nullptr, rwIM3D_VERTEXRGBA), nullptr);
    RwIm3DRenderLine(0, 1);
    RwIm3DEnd();
    harness_.EndFrame();
  };
  frame();
  Present();
  const int64_t before = Unchanged();
  frame();
  Present();
  EXPECT_EQ(Unchanged(), before);
}

TEST_F(KitHeldFrames, ATextureWrittenAfterADrawShowsThePixelsOfEachDraw) {
  RwRaster* texture = OneColour(255, 0, 0, 255);
  auto frame = [&](bool write) {
    ASSERT_TRUE(harness_.BeginFrame(kHeldBackground));
    Rectangle(100, 100, 200, 200, texture);
    if (write) {
      RwUInt8* p = RwRasterLock(texture, 0, rwRASTERLOCKWRITE);
      for (int i = 0; i < 4; ++i) {
        p[i * 4] = 0;
        p[i * 4 + 1] = 255;
      }
      RwRasterUnlock(texture);
    }
    Rectangle(300, 100, 400, 200, texture);
    harness_.EndFrame();
  };
  frame(false);
  Present();
  // The same draws as the frame shown, until the texture is written between
  // them: the first rectangle keeps the pixels it was drawn with.
  frame(true);
  ASSERT_TRUE(harness_.ReadBack());
  EXPECT_PIXEL_NEAR(harness_, 150, 150, (Rgba{255, 0, 0, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 350, 150, (Rgba{0, 255, 0, 255}), 1);
  Present();
  RwRasterDestroy(texture);
}

TEST_F(KitHeldFrames, ADrawUnderALimitIsHeldAndDrawnWithItsLimit) {
  auto limited = [this](bool more) {
    ASSERT_TRUE(harness_.BeginFrame(kHeldBackground));
    kit::LimitDrawing(0, 0, 150, 768);
    Rectangle(100, 100, 200, 200, nullptr);
    kit::EndDrawingLimit();
    if (more) Rectangle(400, 100, 500, 200, nullptr);
    harness_.EndFrame();
  };
  ScreenFrame(100);
  Present();
  const int64_t before = Unchanged();
  // The same rectangle, limited: another picture.
  limited(false);
  Present();
  EXPECT_EQ(Unchanged(), before);
  limited(false);
  Present();
  EXPECT_EQ(Unchanged(), before + 1);
  // Held while it matches, then drawn with its own limit once the frame
  // turns out new.
  limited(true);
  ASSERT_TRUE(harness_.ReadBack());
  EXPECT_PIXEL_NEAR(harness_, 120, 150, kBlue, 1);
  EXPECT_PIXEL_NEAR(harness_, 180, 150, kHeldBackgroundRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 450, 150, kBlue, 1);
  Present();
}

TEST_F(KitHeldFrames, BlendingBySourceAlphaStaysWhereTheAlphaIsNotWhole) {
  RwRaster* opaque = OneColour(255, 255, 255, 255);
  RwRaster* half = OneColour(255, 255, 255, 128);
  ASSERT_TRUE(harness_.BeginFrame(kHeldBackground));
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, Value(TRUE));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, Value(rwBLENDSRCALPHA));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, Value(rwBLENDINVSRCALPHA));
  Rectangle(100, 100, 200, 200, opaque);       // whole: white
  Rectangle(300, 100, 400, 200, half);         // the texture half clear
  Rectangle(500, 100, 600, 200, opaque, 128);  // the vertices half clear
  Rectangle(700, 100, 800, 200, nullptr, 128);
  harness_.EndFrame();
  ASSERT_TRUE(harness_.ReadBack());
  harness_.WritePng("kit_source_alpha");
  EXPECT_PIXEL_NEAR(harness_, 150, 150, (Rgba{255, 255, 255, 255}), 1);
  const Rgba halfWhite{148, 158, 168, 255};  // halfway from the background to white
  EXPECT_PIXEL_NEAR(harness_, 350, 150, halfWhite, 2);
  EXPECT_PIXEL_NEAR(harness_, 550, 150, halfWhite, 2);
  EXPECT_PIXEL_NEAR(harness_, 750, 150, (Rgba{20, 30, 168, 255}), 2);
  Present();
  RwRasterDestroy(opaque);
  RwRasterDestroy(half);
}

}  // namespace
