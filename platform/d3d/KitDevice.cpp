/*
 * Connects the kit's cameras and rasters with the Direct3D 7 interfaces. CameraDeviceMatrices
 * turns a camera into view and projection matrices, and GetKitD3DDevice hands out the device given
 * to SetKitDevice, or a recording device when there is none. GetRasterSurface wraps a raster as a
 * DirectDraw surface on first request and keeps the wrapper in a plug-in slot inside the raster.
 * PrepareRasterSurfaces must have registered that slot first; until then no surfaces are given
 * out.
 */
#include "platform/d3d/KitDevice.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Image.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"

namespace d3d {

// Both results are 16 floats by rows for row vectors, with the translation in the last row. A
// camera without a frame is treated as standing at the origin.
void CameraDeviceMatrices(RwCamera* camera, float view[16], float projection[16]) {
  // View: the inverse of the camera's world matrix, with x turned round
  // because the kit's "right" points to the screen's left (Direct3D's view x
  // points right).
  RwMatrix ltm;
  RwFrame* frame = RwCameraGetFrame(camera);
  if (frame) {
    ltm = *RwFrameGetLTM(frame);
  } else {
    RwMatrixSetIdentity(&ltm);
  }
  RwMatrix inverse;
  // A matrix that cannot be inverted gives the identity, so the view is still defined.
  if (!RwMatrixInvert(&inverse, &ltm)) RwMatrixSetIdentity(&inverse);
  const RwMatrix& m = inverse;
  const float rows[16] = {m.right.x, m.right.y, m.right.z, 0, m.up.x,  m.up.y,  m.up.z,  0,
                          m.at.x,    m.at.y,    m.at.z,    0, m.pos.x, m.pos.y, m.pos.z, 1};
  std::memcpy(view, rows, sizeof rows);
  // Negates elements 0, 4, 8 and 12, the column that produces view x, translation included.
  for (int row = 0; row < 4; ++row) view[row * 4] = -view[row * 4];

  const float wx = camera->viewWindow.x;
  const float wy = camera->viewWindow.y;
  const float ox = camera->viewOffset.x;
  const float oy = camera->viewOffset.y;
  const float n = camera->nearPlane;
  // Keeps f - n from being zero in the divisions below: near 1 and far 1 give a far plane of
  // 1.001.
  const float f = camera->farPlane > n ? camera->farPlane : n * 1.001f;
  std::fill(projection, projection + 16, 0.0f);
  // The view window is a half extent: with wx 0.5 the scale is 2, and a point at x 0.5 and depth 1
  // lands on the edge at 1. Neither extent may be zero.
  projection[0] = 1.0f / wx;
  projection[5] = 1.0f / wy;
  if (camera->projection == rwPARALLEL) {
    projection[10] = 1.0f / (f - n);
    // The offset is subtracted along both kit axes. It shows as plus for x only because view x was
    // turned round above.
    projection[12] = ox / wx;
    projection[13] = -oy / wy;
    projection[14] = -n / (f - n);
    projection[15] = 1;
  } else {
    // The offsets sit in the z row because w equals z here, so the divide leaves them constant at
    // any depth. With n 1 and f 5, elements 10 and 14 are 1.25 and -1.25: depth 1 maps to 0 and
    // depth 5 to (6.25 - 1.25) / 5 = 1.
    projection[8] = ox / wx;
    projection[9] = -oy / wy;
    projection[10] = f / (f - n);
    projection[11] = 1;
    projection[14] = -n * f / (f - n);
  }
}

namespace {

// Our own plug-in id on rasters (vendor 0x7A): the raster's surface.
constexpr RwUInt32 kRasterSurfacePluginId = MAKECHUNKID(0x7A, 0x01);

// Held without a reference, so it has to be set back to null before the device is destroyed.
IDirect3DDevice7* g_kitDevice = nullptr;

// A kit raster seen as a DirectDraw surface. The raster's plug-in block holds
// one reference; the raster's destruction drops the link, so a device still
// holding the surface draws it untextured instead of reading freed pixels.
class RasterSurface : public CountedUnknown<IDirectDrawSurface7> {
 public:
  explicit RasterSurface(RwRaster* raster) : raster_(raster) {}
  ~RasterSurface() override { kitgl::ReleaseTextureName(&glName); }

  // From here on Lock and GetSurfaceDesc answer DDERR_INVALIDOBJECT, and LevelRgba returns false.
  void Detach() { raster_ = nullptr; }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IDirectDrawSurface7 || iid == IID_IUnknown) {
      AddRef();
      *object = static_cast<IDirectDrawSurface7*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) override {
    // Only whole-surface locks are supported; any rectangle is refused.
    if (!desc || rect) return DDERR_INVALIDPARAMS;
    if (!raster_) return DDERR_INVALIDOBJECT;
    RwUInt8* pixels = RwRasterLock(raster_, 0, rwRASTERLOCKREADWRITE);
    if (!pixels) return DDERR_SURFACEBUSY;
    // Describe clears the whole description, so the pixel pointer and its flag have to be set
    // after it.
    Describe(desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = pixels;
    return DD_OK;
  }
  HRESULT Unlock(RECT*) override {
    if (!raster_ || !RwRasterUnlock(raster_)) return DDERR_NOTLOCKED;
    return DD_OK;
  }
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override {
    if (!desc) return DDERR_INVALIDPARAMS;
    if (!raster_) return DDERR_INVALIDOBJECT;
    Describe(desc);
    return DD_OK;
  }
  HRESULT GetAttachedSurface(DDSCAPS2*, IDirectDrawSurface7** attached) override {
    if (attached) *attached = nullptr;
    return DDERR_NOTFOUND;
  }
  HRESULT GetDDInterface(void** directDraw) override {
    if (!directDraw) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    // With only the recording device in use there is no DirectDraw object to return. Otherwise the
    // caller gets a reference it must release.
    if (!g_kitDevice) return DDERR_INVALIDOBJECT;
    IDirectDraw7* dd = g_kitDevice->directDraw();
    dd->AddRef();
    *directDraw = dd;
    return DD_OK;
  }

  uint32_t PixelGeneration() const override {
    const RwRaster* top = Top();
    // Adding one sets an untouched raster, at generation 0, apart from a detached surface, which
    // reports 0. The count comes from the topmost raster, so a sub-raster follows changes counted
    // there.
    return top ? top->generation + 1 : 0;
  }
  int32_t LevelCount() const override { return 1; }
  bool AutoMipmaps() const override {
    const RwRaster* top = Top();
    return top && (top->format & (rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP));
  }
  bool LevelRgba(int32_t level, int32_t* width, int32_t* height, std::vector<uint8_t>* rgba) const override {
    if (level != 0 || !raster_ || raster_->width <= 0 || raster_->height <= 0) return false;
    // Going through a 32-bit image leaves the format conversion to the kit. The outputs are
    // written only on success.
    RwImage* image = RwImageCreate(raster_->width, raster_->height, 32);
    if (!image) return false;
    bool ok = RwImageAllocatePixels(image) && RwImageSetFromRaster(image, raster_);
    if (ok) {
      *width = raster_->width;
      *height = raster_->height;
      size_t row = static_cast<size_t>(raster_->width) * 4;
      rgba->resize(row * static_cast<size_t>(raster_->height));
      for (RwInt32 y = 0; y < raster_->height; ++y) {
        // Copied row by row because the image's stride may be wider than its pixels, while the
        // result is packed: 3 pixels make exactly 12 bytes.
        std::memcpy(rgba->data() + static_cast<size_t>(y) * row,
                    image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride), row);
      }
    }
    RwImageDestroy(image);
    return ok;
  }

 private:
  // Climbs from a sub-raster to its root. A root may have a null parent or be its own parent, and
  // both end the loop.
  const RwRaster* Top() const {
    const RwRaster* r = raster_;
    while (r && r->parent && r->parent != r) r = r->parent;
    return r;
  }
  // Reads raster_ unchecked; the callers test it first.
  void Describe(DDSURFACEDESC2* desc) const {
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof(DDSURFACEDESC2);
    desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DWORD>(raster_->width);
    desc->dwHeight = static_cast<DWORD>(raster_->height);
    desc->lPitch = raster_->stride;
    desc->ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    DDPIXELFORMAT& f = desc->ddpfPixelFormat;
    f.dwSize = sizeof f;
    switch (raster_->format & rwRASTERFORMATPIXELFORMATMASK) {
      case rwRASTERFORMAT1555:
        f = PixelFormat1555();
        break;
      case rwRASTERFORMAT4444:
        f = PixelFormat4444();
        break;
      case rwRASTERFORMAT565:
      case rwRASTERFORMAT16:
        f = PixelFormat565();
        break;
      default:
        // Kit 32-bit rasters hold bytes R, G, B, A: as a little-endian word
        // red is the lowest byte.
        f.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
        f.dwRGBBitCount = 32;
        f.dwRBitMask = 0x000000FF;
        f.dwGBitMask = 0x0000FF00;
        f.dwBBitMask = 0x00FF0000;
        f.dwRGBAlphaBitMask = 0xFF000000;
        break;
    }
    // Must follow the switch: palette flags sit beside a colour format and override the
    // description it chose. Four-bit palettes are also described as 8-bit indices.
    if (raster_->format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) {
      f = DDPIXELFORMAT{};
      f.dwSize = sizeof f;
      f.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
      f.dwRGBBitCount = 8;
    }
  }

  RwRaster* raster_;
};

void* ConstructLink(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(RasterSurface*, object, offset) = nullptr;
  return object;
}

void* DestructLink(void* object, RwInt32 offset, RwInt32) {
  RasterSurface*& link = *RWPLUGINOFFSET(RasterSurface*, object, offset);
  if (link) {
    // Detach comes before Release because others may still hold the surface, and after Release it
    // may no longer exist.
    link->Detach();
    link->Release();
    link = nullptr;
  }
  return object;
}

// Negative while the plug-in is not registered, which both PrepareRasterSurfaces and
// GetRasterSurface use as their test.
RwInt32 LinkOffset() { return RwRasterGetPluginOffset(kRasterSurfacePluginId); }

}  // namespace

void SetKitDevice(IDirect3DDevice7* device) { g_kitDevice = device; }

RecordingDevice& KitRecordingDevice() {
  static RecordingDevice device;
  return device;
}

bool PrepareRasterSurfaces() {
  // Repeated calls succeed without registering again.
  if (LinkOffset() >= 0) return true;
  return RwRasterRegisterPlugin(sizeof(RasterSurface*), kRasterSurfacePluginId, ConstructLink, DestructLink, nullptr) >=
         0;
}

}  // namespace d3d

IDirect3DDevice7* GetKitD3DDevice() {
  if (!RwCameraGetCurrentCamera()) return nullptr;
  return d3d::g_kitDevice ? d3d::g_kitDevice : d3d::KitRecordingDevice().device();
}

IDirectDrawSurface7* GetRasterSurface(RwRaster* raster) {
  if (!raster) return nullptr;
  RwInt32 offset = d3d::LinkOffset();
  if (offset < 0) {
    static bool told = false;
    if (!told) {
      OutputDebugStringA(
          "GetRasterSurface: rasters carry no surface link (made before the device); drawn untextured\n");
      told = true;
    }
    return nullptr;
  }
  d3d::RasterSurface*& link = *RWPLUGINOFFSET(d3d::RasterSurface*, raster, offset);
  // The reference stays with the raster; a caller that keeps the surface beyond the raster's life
  // needs its own AddRef.
  if (!link) link = new d3d::RasterSurface(raster);
  return link;
}
