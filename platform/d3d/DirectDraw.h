#pragma once
// DirectDraw 7 as the game uses it: the display's DirectDraw object (surface
// creation and enumeration), surfaces with Lock/Unlock and a row pitch in the
// 16-bit formats 565, 1555 and 4444 and the 32-bit formats 8888 and X888,
// mip chains, and the primary surface's gamma control. Texture surfaces keep
// their pixels in memory and are uploaded to GL when drawn with after a
// change.
#include <memory>
#include <vector>

#include "platform/d3d/D3DTypes.h"
#include "platform/kit/gl/TextureSource.h"

class IDirectDraw7;

// A DirectDraw surface. Also a texture source for the GL drawing.
class IDirectDrawSurface7 : public IUnknown, public kitgl::GlTextureSource {
 public:
  // Locks the whole surface (rect null) or a rectangle of it; desc receives
  // the description with lpSurface and lPitch. DDERR_SURFACEBUSY when already
  // locked.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(RECT* rect) = 0;
  virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
  // The next mip level (one more reference), DDERR_NOTFOUND after the last.
  virtual HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) = 0;
  // The DirectDraw object that made the surface (one more reference).
  virtual HRESULT GetDDInterface(void** directDraw) = 0;
};

class IDirectDrawGammaControl : public IUnknown {
 public:
  virtual HRESULT GetGammaRamp(DWORD flags, DDGAMMARAMP* ramp) = 0;
  virtual HRESULT SetGammaRamp(DWORD flags, DDGAMMARAMP* ramp) = 0;
};

namespace d3d {

// What DirectDraw needs of the display it stands on.
class Display {
 public:
  virtual ~Display() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  // Whether the display takes a gamma ramp at all ("no gamma control"
  // otherwise), and setting it.
  virtual bool GammaSupported() const = 0;
  virtual bool SetGammaRamp(const DDGAMMARAMP& ramp) = 0;
};

class MemorySurface;
class FrameBufferSurface;

// Pixel formats by name.
DDPIXELFORMAT PixelFormat565();
DDPIXELFORMAT PixelFormat1555();
DDPIXELFORMAT PixelFormat4444();
DDPIXELFORMAT PixelFormat8888();
DDPIXELFORMAT PixelFormatX888();
// True for the formats surfaces can be made in (the above and X555).
bool SupportedPixelFormat(const DDPIXELFORMAT& format);
// One pixel (16 or 32 bits as the format says) as RGBA bytes: each channel
// widened from its bits; alpha 255 without an alpha mask.
void PixelToRgba(const DDPIXELFORMAT& format, uint32_t pixel, uint8_t* rgba);

}  // namespace d3d

// The display's DirectDraw object. Made by the device; lives as long as the
// device or the last reference.
class IDirectDraw7 : public CountedUnknown<IUnknown> {
 public:
  explicit IDirectDraw7(d3d::Display* display);
  ~IDirectDraw7() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;

  // Texture, off-screen plain and mip-chain surfaces in the supported
  // formats, 1 to 4096 pixels a side. Asking for the primary surface gives
  // the existing one.
  HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown* outer);
  // Existing surfaces (DDENUMSURFACES_DOESEXIST) whose caps include the
  // description's (DDENUMSURFACES_MATCH with DDSD_CAPS), or all of them; each
  // is handed out with one more reference.
  HRESULT EnumSurfaces(DWORD flags, DDSURFACEDESC2* desc, void* context, LPDDENUMSURFACESCALLBACK7 callback);

  // Platform side: the front buffer (primary) and the back buffer the device
  // draws into.
  IDirectDrawSurface7* Primary();
  IDirectDrawSurface7* BackBuffer();
  d3d::Display* display() const { return display_; }
  // The device is going away: surfaces still held by the game keep their
  // pixels but lose their way back here.
  void Detach();
  void Forget(d3d::MemorySurface* surface);
  void Remember(d3d::MemorySurface* surface);
  // Drops the device's copies of the managed textures (DDSCAPS2_TEXTUREMANAGE):
  // each is uploaded again from its pixels when next drawn.
  void EvictManagedSurfaces();

 private:
  d3d::Display* display_;
  std::unique_ptr<d3d::FrameBufferSurface> primary_;
  std::unique_ptr<d3d::FrameBufferSurface> backBuffer_;
  std::unique_ptr<IDirectDrawGammaControl> gamma_;
  std::vector<d3d::MemorySurface*> surfaces_;
  friend class d3d::FrameBufferSurface;
};

using LPDIRECTDRAW7 = IDirectDraw7*;
using LPDIRECTDRAWSURFACE7 = IDirectDrawSurface7*;
using LPDIRECTDRAWGAMMACONTROL = IDirectDrawGammaControl*;
