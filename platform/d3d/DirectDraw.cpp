/*
 * Keeps DirectDraw surfaces in ordinary memory and answers for the front and back buffer of a
 * display. IDirectDraw7 checks a request, then hands out its one primary surface or builds a
 * MemorySurface with its smaller mip levels, and lists the new top level without taking a
 * reference. Mip levels count references on their top level; the frame buffer surfaces and the
 * gamma control count on the DirectDraw object. Pixels are written between Lock and Unlock, and
 * Unlock raises a generation number shared by the chain, by which a reader can tell that pixels
 * fetched earlier through LevelRgba are stale.
 */
#include "platform/d3d/DirectDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/d3d/Surfaces.h"
#include "platform/win32/Debug.h"

namespace d3d {

namespace {

// Larger than any texture or picture the game makes.
constexpr DWORD kMaxSurfaceSide = 4096;

DDPIXELFORMAT Format(DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwFlags = flags;
  f.dwRGBBitCount = bits;
  f.dwRBitMask = r;
  f.dwGBitMask = g;
  f.dwBBitMask = b;
  f.dwRGBAlphaBitMask = a;
  return f;
}

// The alpha mask counts only when DDPF_ALPHAPIXELS is set, so a leftover mask in a format without
// alpha does not spoil the match. This is also what tells 8888 from X888, whose colour masks are
// equal.
bool SameMasks(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
  return a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask &&
         a.dwBBitMask == b.dwBBitMask &&
         ((a.dwFlags & DDPF_ALPHAPIXELS) ? a.dwRGBAlphaBitMask : 0) ==
             ((b.dwFlags & DDPF_ALPHAPIXELS) ? b.dwRGBAlphaBitMask : 0);
}

// Scales one colour field to 0..255 with rounding. For mask 0xF800 the shift is 11 and max is 31,
// so a field of 16 gives (16 * 255 + 15) / 31 = 132, and 31 gives 255. The mask must be one
// unbroken run of bits.
uint8_t Widen(uint32_t pixel, uint32_t mask) {
  // An empty mask has to leave here: the loop below looks for a set bit and would find none.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t max = mask >> shift;
  uint32_t v = (pixel & mask) >> shift;
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

// The gamma control of the primary surface.
class GammaControl : public IDirectDrawGammaControl {
 public:
  explicit GammaControl(IDirectDraw7* owner) : owner_(owner) {
    for (int i = 0; i < 256; ++i) {
      // The starting ramp is the identity: 257 spreads 0..255 over the whole 16-bit range, so 255
      // becomes 65535.
      WORD v = static_cast<WORD>(i * 257);
      ramp_.red[i] = ramp_.green[i] = ramp_.blue[i] = v;
    }
  }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IDirectDrawGammaControl || iid == IID_IUnknown) {
      AddRef();
      *object = this;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  // The control has no count of its own. A reference to it keeps the whole DirectDraw object
  // alive, and the control with it.
  ULONG AddRef() override { return owner_->AddRef(); }
  ULONG Release() override { return owner_->Release(); }
  HRESULT GetGammaRamp(DWORD, DDGAMMARAMP* ramp) override {
    if (!ramp) return DDERR_INVALIDPARAMS;
    *ramp = ramp_;
    return DD_OK;
  }
  HRESULT SetGammaRamp(DWORD, DDGAMMARAMP* ramp) override {
    if (!ramp) return DDERR_INVALIDPARAMS;
    Display* display = owner_->display();
    // The ramp is stored only after the display has taken it, so GetGammaRamp keeps reporting the
    // last accepted ramp when a new one is refused or the display is gone.
    if (!display || !display->SetGammaRamp(*ramp)) return DDERR_UNSUPPORTED;
    ramp_ = *ramp;
    return DD_OK;
  }

 private:
  IDirectDraw7* owner_;
  DDGAMMARAMP ramp_;
};

}  // namespace

DDPIXELFORMAT PixelFormat565() { return Format(DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0); }
DDPIXELFORMAT PixelFormat1555() { return Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000); }
DDPIXELFORMAT PixelFormat4444() { return Format(DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000); }
DDPIXELFORMAT PixelFormat8888() {
  return Format(DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
}
DDPIXELFORMAT PixelFormatX888() { return Format(DDPF_RGB, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0); }

// Accepts a format by its bit count and masks. Besides the five named formats it takes 16-bit 555
// without alpha, the last entry of the table.
bool SupportedPixelFormat(const DDPIXELFORMAT& f) {
  if (!(f.dwFlags & DDPF_RGB) || (f.dwFlags & (DDPF_FOURCC | DDPF_PALETTEINDEXED8 | DDPF_LUMINANCE))) return false;
  const DDPIXELFORMAT known[] = {PixelFormat565(),  PixelFormat1555(), PixelFormat4444(),
                                 PixelFormat8888(), PixelFormatX888(), Format(DDPF_RGB, 16, 0x7C00, 0x03E0, 0x1F, 0)};
  for (const DDPIXELFORMAT& k : known) {
    if (SameMasks(f, k)) return true;
  }
  return false;
}

void PixelToRgba(const DDPIXELFORMAT& f, uint32_t pixel, uint8_t* rgba) {
  rgba[0] = Widen(pixel, f.dwRBitMask);
  rgba[1] = Widen(pixel, f.dwGBitMask);
  rgba[2] = Widen(pixel, f.dwBBitMask);
  // A format without alpha reads as opaque. In 565 the pixel 0xF800 becomes 255, 0, 0, 255; in
  // 1555 the pixel 0x7C00 is the same red with alpha 0, as its top bit is clear.
  rgba[3] = (f.dwFlags & DDPF_ALPHAPIXELS) && f.dwRGBAlphaBitMask ? Widen(pixel, f.dwRGBAlphaBitMask) : 255;
}

// ---------------------------------------------------------------------------
// Memory surfaces

MemorySurface::MemorySurface(IDirectDraw7* owner, MemorySurface* top, int32_t level, DWORD width, DWORD height,
                             const DDPIXELFORMAT& format, DWORD caps, DWORD caps2, DWORD stage)
    : owner_(owner),
      top_(top ? top : this),
      level_(level),
      width_(width),
      height_(height),
      format_(format),
      caps_(caps),
      caps2_(caps2),
      stage_(stage) {
  // Whole bytes per pixel: 2 or 4 for the formats CreateSurface lets through. A 16-bit row 5
  // pixels wide takes 10 bytes and gets a pitch of 16.
  DWORD bytes = format.dwRGBBitCount / 8;
  // Rows padded to 8 bytes, as display memory often is: users must honour
  // the pitch.
  pitch_ = (width * bytes + 7) & ~DWORD{7};
  const size_t size = std::max<size_t>(static_cast<size_t>(pitch_) * height, 1);
  // The memory starts zeroed, so a surface that has never been locked reads as zero pixels.
  pixels_.reset(static_cast<uint8_t*>(std::calloc(size, 1)));
  if (!pixels_) throw std::bad_alloc();
}

MemorySurface::~MemorySurface() {
  // Lower levels are owned by the top one and were never listed with the DirectDraw object, so
  // only the top level has an entry to remove and a texture name to release. The owner is null
  // once the DirectDraw object has gone first.
  if (top_ == this) {
    if (owner_) owner_->Forget(this);
    kitgl::ReleaseTextureName(&glName);
  }
}

MemorySurface* MemorySurface::Create(IDirectDraw7* owner, DWORD width, DWORD height, const DDPIXELFORMAT& format,
                                     DWORD caps, DWORD caps2, DWORD stage, DWORD levels) {
  auto* top = new MemorySurface(owner, nullptr, 0, width, height, format, caps, caps2, stage);
  // Each level halves both sides, and a side that reaches 0 stays at 1: in a 64 by 16 chain, level
  // 5 is 2 by 1. Level i lands in levels_[i - 1].
  for (DWORD i = 1; i < levels; ++i) {
    DWORD w = std::max<DWORD>(width >> i, 1);
    DWORD h = std::max<DWORD>(height >> i, 1);
    top->levels_.push_back(std::unique_ptr<MemorySurface>(
        new MemorySurface(owner, top, static_cast<int32_t>(i), w, h, format, caps, caps2, stage)));
  }
  return top;
}

HRESULT MemorySurface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IDirectDrawSurface7 || iid == IID_IUnknown) {
    AddRef();
    *object = static_cast<IDirectDrawSurface7*>(this);
    return S_OK;
  }
  return E_NOINTERFACE;
}

// One count serves the whole chain, so holding a small level also keeps the top level and its
// other levels alive.
ULONG MemorySurface::AddRef() { return ++top_->refs_; }

ULONG MemorySurface::Release() {
  // Deleting the top level destroys its levels too, and this object may be either. The top pointer
  // and the remaining count are therefore held in locals, and no member is touched after the
  // delete.
  MemorySurface* top = top_;
  ULONG left = --top->refs_;
  if (left == 0) delete top;
  return left;
}

void MemorySurface::Describe(DDSURFACEDESC2* desc) const {
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  desc->dwWidth = width_;
  desc->dwHeight = height_;
  desc->lPitch = static_cast<LONG>(pitch_);
  desc->ddpfPixelFormat = format_;
  desc->ddsCaps.dwCaps = caps_;
  desc->ddsCaps.dwCaps2 = caps2_;
  desc->dwTextureStage = stage_;
  if (!top_->levels_.empty()) {
    desc->dwFlags |= DDSD_MIPMAPCOUNT;
    // Counts the levels from this one down: in a chain of four, the top reports 4 and level 1
    // reports 3. A surface without lower levels leaves the flag and the count clear.
    desc->dwMipMapCount = static_cast<DWORD>(top_->levels_.size() + 1) - static_cast<DWORD>(level_);
  }
}

// Hands out a pointer straight into the surface's pixels. Each level has its own lock flag, so two
// levels of a chain can be locked together, but a second lock of the same level is refused.
HRESULT MemorySurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
  if (!desc) return DDERR_INVALIDPARAMS;
  if (locked_) return DDERR_SURFACEBUSY;
  size_t offset = 0;
  if (rect) {
    // Right and bottom are exclusive, so they may equal the width and height. Empty and reversed
    // rectangles are refused.
    if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
        static_cast<DWORD>(rect->right) > width_ || static_cast<DWORD>(rect->bottom) > height_) {
      return DDERR_INVALIDPARAMS;
    }
    // The pointer moves to the rectangle's first pixel while the pitch stays that of the full
    // surface. At 16 bits and pitch 16, left 2 and top 1 give 1 * 16 + 2 * 2 = 20.
    offset = static_cast<size_t>(rect->top) * pitch_ + static_cast<size_t>(rect->left) * (format_.dwRGBBitCount / 8);
  }
  // Runs after the checks, so a refused lock does not trigger it, and before the caller gets the
  // pointer through which it can write.
  kitgl::BeforeTexturePixelsChange();
  // Describe clears the whole structure, so the pixel pointer and its flag must be set after it.
  Describe(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = pixels_.get() + offset;
  locked_ = true;
  return DD_OK;
}

HRESULT MemorySurface::Unlock(RECT*) {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  // Moves on at every unlock, whether or not pixels were written, and for the whole chain even if
  // a single small level was locked.
  ++top_->generation_;
  return DD_OK;
}

HRESULT MemorySurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  Describe(desc);
  return DD_OK;
}

HRESULT MemorySurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) {
  if (!caps || !attached) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  size_t next = static_cast<size_t>(level_);  // levels_[i] is level i + 1
  // The last level finds nothing further, which ends a caller's walk down the chain. With three
  // levels, levels_ holds two, and level 2 stops here.
  if (!(caps->dwCaps & (DDSCAPS_MIPMAP | DDSCAPS_TEXTURE)) || next >= top_->levels_.size()) return DDERR_NOTFOUND;
  MemorySurface* s = top_->levels_[next].get();
  // This counts on the shared top level, so each step of a walk takes one more reference that the
  // caller must release.
  s->AddRef();
  *attached = s;
  return DD_OK;
}

HRESULT MemorySurface::GetDDInterface(void** directDraw) {
  if (!directDraw) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  if (!owner_) return DDERR_INVALIDOBJECT;
  owner_->AddRef();
  *directDraw = owner_;
  return DD_OK;
}

uint32_t MemorySurface::PixelGeneration() const { return top_->generation_; }

// The pixels themselves stay; raising the generation only makes copies taken from them count as
// out of date. Surfaces created without the managed flag are left alone.
void MemorySurface::EvictIfManaged() {
  if (caps2_ & DDSCAPS2_TEXTUREMANAGE) ++top_->generation_;
}

// A lower level answers 1, for itself alone, because only the top level holds the list.
int32_t MemorySurface::LevelCount() const { return top_ == this ? static_cast<int32_t>(levels_.size()) + 1 : 1; }

// Converts one level to tightly packed RGBA, 4 bytes a pixel, without the row padding. Level 0 is
// this surface itself; higher numbers work only on a top level and fail beyond the end of the
// chain.
bool MemorySurface::LevelRgba(int32_t level, int32_t* width, int32_t* height, std::vector<uint8_t>* rgba) const {
  const MemorySurface* s = this;
  if (level > 0) {
    if (top_ != this || static_cast<size_t>(level) > levels_.size()) return false;
    s = levels_[static_cast<size_t>(level) - 1].get();
  }
  *width = static_cast<int32_t>(s->width_);
  *height = static_cast<int32_t>(s->height_);
  rgba->resize(static_cast<size_t>(s->width_) * s->height_ * 4);
  DWORD bytes = s->format_.dwRGBBitCount / 8;
  for (DWORD y = 0; y < s->height_; ++y) {
    const uint8_t* row = s->pixels_.get() + static_cast<size_t>(y) * s->pitch_;
    uint8_t* out = rgba->data() + static_cast<size_t>(y) * s->width_ * 4;
    for (DWORD x = 0; x < s->width_; ++x) {
      uint32_t p = 0;
      // Builds the pixel from its lowest byte up, whatever the machine's byte order: the bytes
      // 0x00, 0xF8 become 0xF800.
      for (DWORD b = 0; b < bytes; ++b) p |= static_cast<uint32_t>(row[x * bytes + b]) << (8 * b);
      PixelToRgba(s->format_, p, out + x * 4);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Frame buffer surfaces (front and back buffer)

FrameBufferSurface::FrameBufferSurface(IDirectDraw7* owner, bool primary) : owner_(owner), primary_(primary) {}

HRESULT FrameBufferSurface::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IDirectDrawSurface7 || iid == IID_IUnknown) {
    AddRef();
    *object = static_cast<IDirectDrawSurface7*>(this);
    return S_OK;
  }
  // Only the primary surface of a display that takes a ramp has gamma control.
  if (iid == IID_IDirectDrawGammaControl && primary_ && owner_->display_ && owner_->display_->GammaSupported()) {
    return owner_->gamma_->QueryInterface(iid, object);
  }
  return E_NOINTERFACE;
}

// The frame buffer surfaces belong to the DirectDraw object and share its count, so a caller
// holding one keeps that object alive.
ULONG FrameBufferSurface::AddRef() { return owner_->AddRef(); }
ULONG FrameBufferSurface::Release() { return owner_->Release(); }

// These surfaces have no pixels in memory to hand out, so locking is refused, and LevelRgba
// likewise returns false.
HRESULT FrameBufferSurface::Lock(RECT*, DDSURFACEDESC2*, DWORD, HANDLE) { return DDERR_UNSUPPORTED; }
HRESULT FrameBufferSurface::Unlock(RECT*) { return DDERR_NOTLOCKED; }

HRESULT FrameBufferSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  std::memset(desc, 0, sizeof *desc);
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  Display* display = owner_->display_;
  // The size is read from the display at each call, and is 0 by 0 once the display is detached.
  desc->dwWidth = display ? static_cast<DWORD>(display->Width()) : 0;
  desc->dwHeight = display ? static_cast<DWORD>(display->Height()) : 0;
  desc->lPitch = static_cast<LONG>(desc->dwWidth * 4);
  desc->ddpfPixelFormat = PixelFormatX888();
  desc->ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY |
                         (primary_ ? DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER : DDSCAPS_BACKBUFFER);
  return DD_OK;
}

HRESULT FrameBufferSurface::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** attached) {
  if (!caps || !attached) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  if (primary_ && (caps->dwCaps & DDSCAPS_BACKBUFFER)) {
    *attached = owner_->BackBuffer();
    (*attached)->AddRef();
    return DD_OK;
  }
  return DDERR_NOTFOUND;
}

HRESULT FrameBufferSurface::GetDDInterface(void** directDraw) {
  if (!directDraw) return DDERR_INVALIDPARAMS;
  owner_->AddRef();
  *directDraw = owner_;
  return DD_OK;
}

bool FrameBufferSurface::LevelRgba(int32_t, int32_t*, int32_t*, std::vector<uint8_t>*) const { return false; }

}  // namespace d3d

// ---------------------------------------------------------------------------
// DirectDraw object

IDirectDraw7::IDirectDraw7(d3d::Display* display)
    : display_(display),
      primary_(new d3d::FrameBufferSurface(this, true)),
      backBuffer_(new d3d::FrameBufferSurface(this, false)),
      gamma_(new d3d::GammaControl(this)) {}

IDirectDraw7::~IDirectDraw7() {
  // Memory surfaces hold no reference to this object and may outlive it, so those still listed are
  // told that their owner is going.
  for (d3d::MemorySurface* s : surfaces_) s->DetachOwner();
}

HRESULT IDirectDraw7::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IDirectDraw7 || iid == IID_IUnknown) {
    AddRef();
    *object = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

IDirectDrawSurface7* IDirectDraw7::Primary() { return primary_.get(); }
IDirectDrawSurface7* IDirectDraw7::BackBuffer() { return backBuffer_.get(); }

// From here on CreateSurface fails, even for the primary surface, and SetGammaRamp is refused.
// Existing memory surfaces keep their pixels.
void IDirectDraw7::Detach() { display_ = nullptr; }

void IDirectDraw7::Forget(d3d::MemorySurface* surface) {
  surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), surface), surfaces_.end());
}

// The list takes no reference; a surface takes itself off through Forget when it is destroyed.
void IDirectDraw7::Remember(d3d::MemorySurface* surface) { surfaces_.push_back(surface); }

void IDirectDraw7::EvictManagedSurfaces() {
  for (d3d::MemorySurface* surface : surfaces_) surface->EvictIfManaged();
}

HRESULT IDirectDraw7::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface, IUnknown*) {
  if (!desc || !surface || desc->dwSize != sizeof(DDSURFACEDESC2)) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (!display_) return DDERR_INVALIDOBJECT;
  DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  DWORD caps2 = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps2 : 0;
  // The primary is handed out before the size and format checks, because it already exists and
  // takes both from the display. Each request returns the same object with one more reference.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    primary_->AddRef();
    *surface = primary_.get();
    return DD_OK;
  }
  if (!(desc->dwFlags & DDSD_WIDTH) || !(desc->dwFlags & DDSD_HEIGHT) || desc->dwWidth < 1 || desc->dwHeight < 1 ||
      desc->dwWidth > d3d::kMaxSurfaceSide || desc->dwHeight > d3d::kMaxSurfaceSide) {
    OutputDebugStringA("DirectDraw: refused a surface size\n");
    return DDERR_INVALIDPARAMS;
  }
  DDPIXELFORMAT format = (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat : d3d::PixelFormatX888();
  if (!d3d::SupportedPixelFormat(format)) {
    OutputDebugStringA("DirectDraw: refused a pixel format it does not keep\n");
    return DDERR_INVALIDPIXELFORMAT;
  }
  DWORD levels = 1;
  if ((caps & DDSCAPS_MIPMAP) && (caps & DDSCAPS_COMPLEX)) {
    // Counts the levels down to 1 by 1, following the longer side: 64 by 16 gives 7. A requested
    // count is held between 1 and that number, so 0 becomes 1 and 10 becomes 7.
    DWORD possible = 1;
    while ((desc->dwWidth >> possible) > 0 || (desc->dwHeight >> possible) > 0) ++possible;
    levels = (desc->dwFlags & DDSD_MIPMAPCOUNT) ? std::clamp<DWORD>(desc->dwMipMapCount, 1, possible) : possible;
  }
  // Gives a surface of no stated kind one, which its description then reports and EnumSurfaces can
  // match.
  if (!(caps & (DDSCAPS_TEXTURE | DDSCAPS_OFFSCREENPLAIN))) caps |= DDSCAPS_OFFSCREENPLAIN;
  DWORD stage = (desc->dwFlags & DDSD_TEXTURESTAGE) ? desc->dwTextureStage : 0;
  d3d::MemorySurface* made = nullptr;
  // Running out of memory for the pixels is reported as a result code, so the exception does not
  // reach the caller.
  try {
    made = d3d::MemorySurface::Create(this, desc->dwWidth, desc->dwHeight, format, caps, caps2, stage, levels);
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  Remember(made);
  *surface = made;
  return DD_OK;
}

// Offers the two frame buffer surfaces, then the listed memory surfaces, to the callback until it
// cancels. Only top levels are listed, so lower mip levels do not appear by themselves.
HRESULT IDirectDraw7::EnumSurfaces(DWORD flags, DDSURFACEDESC2* desc, void* context,
                                   LPDDENUMSURFACESCALLBACK7 callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  if (!(flags & (DDENUMSURFACES_DOESEXIST | DDENUMSURFACES_ALL))) return DDERR_UNSUPPORTED;
  std::vector<IDirectDrawSurface7*> candidates = {primary_.get(), backBuffer_.get()};
  for (d3d::MemorySurface* s : surfaces_) candidates.push_back(s);
  // Without caps to compare, or with DDENUMSURFACES_ALL, the filter is off and each candidate is
  // offered.
  bool match = (flags & (DDENUMSURFACES_MATCH | DDENUMSURFACES_NOMATCH)) && !(flags & DDENUMSURFACES_ALL) && desc &&
               (desc->dwFlags & DDSD_CAPS);
  for (IDirectDrawSurface7* s : candidates) {
    DDSURFACEDESC2 d;
    s->GetSurfaceDesc(&d);
    if (match) {
      // A match needs every requested bit: asking for texture and mipmap passes over a plain
      // texture. With DDENUMSURFACES_NOMATCH the test turns round, and that plain texture is
      // offered.
      bool has = (d.ddsCaps.dwCaps & desc->ddsCaps.dwCaps) == desc->ddsCaps.dwCaps;
      if (has != ((flags & DDENUMSURFACES_MATCH) != 0)) continue;
    }
    // The reference goes to the callback, which must release it; nothing here takes it back, even
    // after a cancel.
    s->AddRef();
    if (callback(s, &d, context) == DDENUMRET_CANCEL) break;
  }
  return DD_OK;
}
