// DirectDraw surfaces without a display: creation in the 16- and 32-bit
// formats, lock and pitch, mip chains, enumeration of the primary surface and
// its gamma control.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d/RecordingDevice.h"

namespace {

// Each test gets a new recording device, and dd_ holds one reference to its DirectDraw object.
// TearDown runs before the members are destroyed, so that reference goes back while the device is
// still alive.
class DirectDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // The render target is only the way to the DirectDraw object. Its reference is given back at
    // once, while the one in dd_ lasts until TearDown.
    IDirectDrawSurface7* target = nullptr;
    ASSERT_EQ(recording_.device()->GetRenderTarget(&target), D3D_OK);
    ASSERT_EQ(target->GetDDInterface(reinterpret_cast<void**>(&dd_)), DD_OK);
    target->Release();
  }
  void TearDown() override {
    // A failed assertion in SetUp still leads to TearDown, with dd_ possibly null.
    if (dd_) dd_->Release();
  }
  // dwFlags names the fields that are filled in. A test that sets another field, such as the mip
  // count, must add its flag as well.
  DDSURFACEDESC2 Desc(DWORD w, DWORD h, const DDPIXELFORMAT& f, DWORD caps = DDSCAPS_TEXTURE) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = w;
    d.dwHeight = h;
    d.ddpfPixelFormat = f;
    d.ddsCaps.dwCaps = caps;
    return d;
  }

  d3d::RecordingDevice recording_;
  IDirectDraw7* dd_ = nullptr;
};

// Rows are padded up to a multiple of 8 bytes: 3 pixels of 2 bytes make 6, so the pitch is 8; 5
// make 10, so 16; 3 pixels of 4 bytes make 12, so 16. A row of 256 16-bit pixels is 512 bytes
// already and gains nothing.
TEST_F(DirectDraw, SurfacesLockWithAPitchOfWholeRows) {
  struct Case {
    DDPIXELFORMAT format;
    DWORD width;
    LONG pitch;
  } cases[] = {{d3d::PixelFormat565(), 3, 8},
               {d3d::PixelFormat1555(), 256, 512},
               {d3d::PixelFormat4444(), 5, 16},
               {d3d::PixelFormat8888(), 3, 16}};
  for (const Case& c : cases) {
    DDSURFACEDESC2 d = Desc(c.width, 4, c.format);
    IDirectDrawSurface7* s = nullptr;
    ASSERT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    ASSERT_EQ(s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(locked.lPitch, c.pitch) << c.width;
    EXPECT_GE(locked.lPitch, static_cast<LONG>(c.width * c.format.dwRGBBitCount / 8));
    EXPECT_NE(locked.lpSurface, nullptr);
    EXPECT_EQ(locked.ddpfPixelFormat.dwRGBAlphaBitMask, c.format.dwRGBAlphaBitMask);
    // A surface takes one lock at a time and locks do not nest: the second Lock is refused, one
    // Unlock ends the first, and another finds nothing to undo.
    EXPECT_EQ(s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    s->Release();
  }
}

TEST_F(DirectDraw, PixelsReadBackWidenedFromTheirFormat) {
  DDSURFACEDESC2 d = Desc(2, 1, d3d::PixelFormat1555());
  IDirectDrawSurface7* s = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof locked;
  s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  auto* p = static_cast<uint16_t*>(locked.lpSurface);
  // In 1555 the top bit is alpha and red takes bits 10 to 14, so 31 is full red and widens to 255.
  p[0] = 0x8000 | (31 << 10);  // opaque red
  // Blue is the lowest five bits. A level of 1 out of 31 widens to 8, and the unset top bit gives
  // alpha 0, which makes the second pixel 0, 0, 8, 0.
  p[1] = 0x0001;               // clear, a touch of blue
  s->Unlock(nullptr);
  int32_t w, h;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(s->LevelRgba(0, &w, &h, &rgba));
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.end()), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 8, 0}));
  s->Release();
}

TEST_F(DirectDraw, RefusesFormatsAndSizesItDoesNotKeep) {
  DDPIXELFORMAT lum{};
  lum.dwSize = sizeof lum;
  lum.dwFlags = DDPF_LUMINANCE;
  lum.dwRGBBitCount = 8;
  DDSURFACEDESC2 d = Desc(8, 8, lum);
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPIXELFORMAT);
  // A refused creation leaves the pointer null, so this test has nothing to release.
  EXPECT_EQ(s, nullptr);
  d = Desc(0, 8, d3d::PixelFormat565());
  EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPARAMS);
  d = Desc(5000, 8, d3d::PixelFormat565());
  EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPARAMS);
  d = Desc(8, 8, d3d::PixelFormat565());
  // The width, height and format are good here, so only the wrong structure size can cause the
  // refusal.
  d.dwSize = 12;
  EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(DirectDraw, MipChainsHandOutTheirLevelsInTurn) {
  DDSURFACEDESC2 d = Desc(64, 16, d3d::PixelFormat565(), DDSCAPS_TEXTURE | DDSCAPS_MIPMAP | DDSCAPS_COMPLEX);
  d.dwFlags |= DDSD_MIPMAPCOUNT;
  d.dwMipMapCount = 3;
  IDirectDrawSurface7* top = nullptr;
  ASSERT_EQ(dd_->CreateSurface(&d, &top, nullptr), DD_OK);
  EXPECT_EQ(top->LevelCount(), 3);
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  IDirectDrawSurface7* level = top;
  // The extra reference lets the loop release each level alike, the first included, while top
  // keeps its own until the end.
  level->AddRef();
  DWORD widths[3] = {64, 32, 16};
  for (int i = 0; i < 3; ++i) {
    DDSURFACEDESC2 got{};
    got.dwSize = sizeof got;
    level->GetSurfaceDesc(&got);
    EXPECT_EQ(got.dwWidth, widths[i]);
    IDirectDrawSurface7* next = nullptr;
    // The next level is fetched before the current one is released, since the current one is what
    // leads to it. Each level found comes with a reference that the following round gives back.
    HRESULT hr = level->GetAttachedSurface(&caps, &next);
    level->Release();
    // Three levels have two links between them, so the third lookup must fail. The assertion for
    // the first two stops the test before a null level could be used.
    if (i < 2) {
      ASSERT_EQ(hr, DD_OK);
    } else {
      EXPECT_EQ(hr, DDERR_NOTFOUND);
    }
    level = next;
  }
  top->Release();
}

TEST_F(DirectDraw, EnumeratesThePrimarySurfaceAndItsGammaControl) {
  struct Found {
    IDirectDrawSurface7* primary = nullptr;
    int count = 0;
  } found;
  DDSURFACEDESC2 match{};
  match.dwSize = sizeof match;
  match.dwFlags = DDSD_CAPS;
  match.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  // A lambda without captures converts to the plain function pointer the call takes, so the
  // results travel through the context pointer. Each surface reported carries a reference that the
  // callback owns, hence the release of the earlier one.
  auto callback = [](IDirectDrawSurface7* s, DDSURFACEDESC2*, void* context) -> HRESULT {
    auto* f = static_cast<Found*>(context);
    if (f->primary) f->primary->Release();
    f->primary = s;  // the last one reported is kept
    ++f->count;
    return DDENUMRET_OK;
  };
  ASSERT_EQ(dd_->EnumSurfaces(DDENUMSURFACES_DOESEXIST | DDENUMSURFACES_MATCH, &match, &found, callback), DD_OK);
  ASSERT_EQ(found.count, 1);
  ASSERT_EQ(found.primary, dd_->Primary());
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  found.primary->GetSurfaceDesc(&desc);
  EXPECT_EQ(desc.dwWidth, 1024u);
  EXPECT_EQ(desc.dwHeight, 768u);

  // No gamma on this display: the game's "no gamma control" path.
  void* gamma = nullptr;
  EXPECT_EQ(found.primary->QueryInterface(IID_IDirectDrawGammaControl, &gamma), E_NOINTERFACE);
  // A display that takes ramps hands out the control and receives them.
  recording_.recorder().gammaSupported = true;
  // The same surface refused this query a moment ago, so support is looked up at each query and
  // not fixed at creation.
  ASSERT_EQ(found.primary->QueryInterface(IID_IDirectDrawGammaControl, &gamma), S_OK);
  auto* control = static_cast<IDirectDrawGammaControl*>(gamma);
  DDGAMMARAMP ramp{};
  // The ramp is linear over the full 16 bits: 65535 / 255 is exactly 257, so entry 1 is 257 and
  // entry 255 is 65535.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 65535 / 255);
  EXPECT_EQ(control->SetGammaRamp(0, &ramp), DD_OK);
  ASSERT_EQ(recording_.recorder().ramps.size(), 1u);
  EXPECT_EQ(recording_.recorder().ramps[0].green[255], 65535);
  control->Release();
  found.primary->Release();
}

TEST_F(DirectDraw, SurfacesOutliveTheirDeviceSafely) {
  // Declared outside the block so that the surface is still held after its device and DirectDraw
  // object are gone.
  IDirectDrawSurface7* s = nullptr;
  {
    d3d::RecordingDevice shortLived;
    IDirectDrawSurface7* target = nullptr;
    shortLived.device()->GetRenderTarget(&target);
    IDirectDraw7* dd = nullptr;
    target->GetDDInterface(reinterpret_cast<void**>(&dd));
    target->Release();
    DDSURFACEDESC2 d = Desc(4, 4, d3d::PixelFormat565());
    ASSERT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    dd->Release();
  }
  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof locked;
  // The pixels remain usable without the device; only the way back to the DirectDraw object is
  // cut, as the call below shows.
  EXPECT_EQ(s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
  s->Unlock(nullptr);
  void* dd = nullptr;
  EXPECT_EQ(s->GetDDInterface(&dd), DDERR_INVALIDOBJECT);
  s->Release();
}

}  // namespace
