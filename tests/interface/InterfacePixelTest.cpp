// Interface drawing on the real GL device (offscreen): a colour-keyed
// picture across two tiles, a texture with a MASK companion and a line of
// text, checked at chosen pixels with a tolerance.
#include <gtest/gtest.h>

#include "core/ObjectRef.h"
#include "interface/Bitmap.h"
#include "interface/Font2.h"
#include "interface/ScreenVertex.h"
#include "interface/Texture.h"
#include "platform/d3d/KitDevice.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;
using TQ_Util::Bitmap;
using TQ_Util::Font2;
using TQ_Util::Texture;

constexpr RwRGBA kBackground{60, 60, 60, 255};
constexpr Rgba kGrey{60, 60, 60, 255};
constexpr Rgba kRed{200, 40, 40, 255};
constexpr Rgba kBlue{40, 40, 200, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kOrange{255, 200, 0, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr int kTolerance = 10;

// A textured screen rectangle, alpha-blended by the texture's alpha.
void DrawQuad(IDirect3DDevice7* device, IDirectDrawSurface7* surface, float left, float top, float right,
              float bottom) {
  ScreenVertex v[4] = {{left - 0.5f, top - 0.5f, 0, 1, 0xFFFFFFFF, 0, 0},
                       {right - 0.5f, top - 0.5f, 0, 1, 0xFFFFFFFF, 1, 0},
                       {left - 0.5f, bottom - 0.5f, 0, 1, 0xFFFFFFFF, 0, 1},
                       {right - 0.5f, bottom - 0.5f, 0, 1, 0xFFFFFFFF, 1, 1}};
  WORD indices[6] = {0, 3, 2, 0, 1, 3};
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  device->SetTexture(0, surface);
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, v, 4, indices, 6, 0);
  device->SetTexture(0, nullptr);
}

TEST(InterfacePixels, KeyedPictureMaskedTextureAndText) {
  testing_support::ScopedCurrentDir cd(TAVO_DEMO_DIR);
  PixelHarness harness;
  OPEN_PIXEL_HARNESS_OR_SKIP(harness);
  texture_testing::ResetManager();
  // The environment system keeps the kit's device for the interface, so
  // pictures, textures and fonts are made outside the frame, as screens make
  // them when they load; here the harness hands it over.
  IDirect3DDevice7* device = harness.device();
  ASSERT_NE(device, nullptr);
  interface_device_testing::SetDevice(device);

  // DemoPanel.bmp: 300 x 100, black 20 x 20 corner, red left half, blue
  // right half, a white line at x 280 (in the second tile).
  ObjectRef panel(new Bitmap("DemoPanel.bmp", TQ_Util::TextureFlagColourKey, ""));
  auto* picture = static_cast<Bitmap*>(panel.Get());
  ASSERT_TRUE(picture->loaded);
  picture->SetPositionRect(RECT{100, 100, 400, 200});
  // DemoGlow.bmp: orange, its mask opaque on the left half; drawn 2x.
  ObjectRef glow(Texture::Load("DemoGlow.bmp", TQ_Util::TextureFlagMask, ""));
  ASSERT_TRUE(glow);
  ObjectRef fontRef(Font2::Get("Tahoma", 20, 0));
  ASSERT_TRUE(fontRef);
  auto* font = static_cast<Font2*>(fontRef.Get());

  ASSERT_TRUE(harness.BeginFrame(kBackground));
  picture->Draw(0);
  DrawQuad(device, static_cast<Texture*>(glow.Get())->surface(), 500, 100, 628, 164);
  font->colour = 0xFFFFFF00;
  ASSERT_TRUE(font->DrawText("HELLO", 100, 300, 1.0f, 1.0f, 0));
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  font->MeasureText("HELLO", textWidth, textHeight);

  harness.EndFrame();
  ASSERT_TRUE(harness.ReadBack());
  harness.WritePng("interface_pixels");

  // The picture: its black corner shows the background through.
  EXPECT_PIXEL_NEAR(harness, 105, 105, kGrey, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 118, 118, kGrey, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 125, 105, kRed, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 150, 150, kRed, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 300, 150, kBlue, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 360, 150, kBlue, kTolerance);  // the second tile
  EXPECT_PIXEL_NEAR(harness, 355, 199, kBlue, kTolerance);  // no seam at the tile edge
  EXPECT_PIXEL_NEAR(harness, 356, 150, kBlue, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 380, 150, kWhite, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 99, 150, kGrey, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 400, 150, kGrey, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 150, 200, kGrey, kTolerance);

  // The masked texture: opaque on the left, clear on the right.
  EXPECT_PIXEL_NEAR(harness, 510, 110, kOrange, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 560, 160, kOrange, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 570, 110, kGrey, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 620, 160, kGrey, kTolerance);

  // The text: yellow strokes inside its measured box, nothing around it.
  ASSERT_GT(textWidth, 40);
  int32_t strokes = 0;
  for (int32_t y = 300; y < 300 + textHeight; ++y) {
    for (int32_t x = 100; x < 100 + textWidth; ++x) {
      if (pixel_testing::Near(harness.Pixel(x, y), kYellow, kTolerance)) ++strokes;
    }
  }
  EXPECT_GT(strokes, 100);
  for (int32_t x = 95; x < 105 + textWidth; x += 3) {
    EXPECT_PIXEL_NEAR(harness, x, 296, kGrey, kTolerance);
    EXPECT_PIXEL_NEAR(harness, x, 300 + textHeight + 3, kGrey, kTolerance);
  }
  EXPECT_PIXEL_NEAR(harness, 97, 315, kGrey, kTolerance);
  EXPECT_PIXEL_NEAR(harness, 100 + textWidth + 3, 315, kGrey, kTolerance);

  panel.Release();
  glow.Release();
  fontRef.Release();
  Font2::ShutdownManager();
  texture_testing::ResetManager();
  interface_device_testing::SetDevice(nullptr);
}

}  // namespace
