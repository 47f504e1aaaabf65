#pragma once
// Platform-internal: the surface kinds behind IDirectDrawSurface7.
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/d3d/DirectDraw.h"

namespace d3d {

// A texture or off-screen surface made by CreateSurface: its pixels in
// memory, rows `pitch` bytes apart, and its mip levels. The levels belong to
// the top surface and share its reference count.
class MemorySurface : public IDirectDrawSurface7 {
 public:
  static MemorySurface* Create(IDirectDraw7* owner, DWORD width, DWORD height, const DDPIXELFORMAT& format, DWORD caps,
                               DWORD caps2, DWORD stage, DWORD levels);
  ~MemorySurface() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(RECT* rect) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) override;
  HRESULT GetDDInterface(void** directDraw) override;

  uint32_t PixelGeneration() const override;
  int32_t LevelCount() const override;
  bool LevelRgba(int32_t level, int32_t* width, int32_t* height, std::vector<uint8_t>* rgba) const override;

  void DetachOwner() { owner_ = nullptr; }
  // A managed texture's copy on the device is dropped: the pixel generation
  // moves on, so the next draw uploads the surface's pixels again. Other
  // surfaces are left alone.
  void EvictIfManaged();

 private:
  MemorySurface(IDirectDraw7* owner, MemorySurface* top, int32_t level, DWORD width, DWORD height,
                const DDPIXELFORMAT& format, DWORD caps, DWORD caps2, DWORD stage);
  void Describe(DDSURFACEDESC2* desc) const;

  IDirectDraw7* owner_;
  MemorySurface* top_;
  int32_t level_;
  DWORD width_;
  DWORD height_;
  DWORD pitch_ = 0;
  DDPIXELFORMAT format_;
  DWORD caps_;
  DWORD caps2_;
  DWORD stage_;
  // Cleared memory from calloc: a large surface's pages stay untouched (and
  // read as zero) until drawn on, instead of being cleared up front.
  struct FreePixels {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, FreePixels> pixels_;
  bool locked_ = false;
  ULONG refs_ = 1;                                      // the top's count serves the whole chain
  uint32_t generation_ = 1;                             // the top's count serves the whole chain
  std::vector<std::unique_ptr<MemorySurface>> levels_;  // levels 1.. (top only)
};

// The display's front buffer (the primary surface, which has the gamma
// control) or back buffer (the device's render target). They live with the
// DirectDraw object and share its reference count; their pixels are GL's and
// cannot be locked.
class FrameBufferSurface : public IDirectDrawSurface7 {
 public:
  FrameBufferSurface(IDirectDraw7* owner, bool primary);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(RECT* rect) override;
  HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
  HRESULT GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) override;
  HRESULT GetDDInterface(void** directDraw) override;

  uint32_t PixelGeneration() const override { return 0; }
  int32_t LevelCount() const override { return 1; }
  bool LevelRgba(int32_t level, int32_t* width, int32_t* height, std::vector<uint8_t>* rgba) const override;

 private:
  IDirectDraw7* owner_;
  bool primary_;
};

}  // namespace d3d
