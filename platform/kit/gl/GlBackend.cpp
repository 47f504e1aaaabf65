/*
 * Connects the kit's drawing interface to OpenGL by way of a Direct3D 7 device object. Open builds
 * a context, a renderer, a device renderer and the device on top of one another, and Close takes
 * them down again. Kit render states are written into the device, and each immediate-mode draw
 * reads them back into a fresh draw state, so the device is the shared store of state.
 * CameraBeginUpdate fixes the matrices and the target rectangle that later draws use, until
 * CameraEndUpdate. Most calls made while the back end is closed return false or do nothing.
 */
#include "platform/kit/gl/GlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/d3d/GlDeviceRenderer.h"
#include "platform/d3d/KitDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Immediate.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Debug.h"
#include "platform/win32/WindowInternal.h"

namespace kit {

namespace {

void Say(const std::string& text) { OutputDebugStringA(("Kit GL: " + text + "\n").c_str()); }

// Packs to 0xAARRGGBB: red 255, green 128, blue 0, alpha 255 gives 0xFFFF8000. The casts come
// before the shifts because a byte promotes to signed int, and an alpha of 128 or more shifted by
// 24 would not fit in one.
uint32_t Argb(const RwRGBA& c) {
  return (static_cast<uint32_t>(c.alpha) << 24) | (static_cast<uint32_t>(c.red) << 16) |
         (static_cast<uint32_t>(c.green) << 8) | c.blue;
}

kitgl::GlPrimitive KitPrimitive(int32_t type) {
  switch (type) {
    case rwPRIMTYPELINELIST:
      return kitgl::GlPrimitive::kLines;
    case rwPRIMTYPEPOLYLINE:
      return kitgl::GlPrimitive::kLineStrip;
    case rwPRIMTYPETRISTRIP:
      return kitgl::GlPrimitive::kTriangleStrip;
    case rwPRIMTYPETRIFAN:
      return kitgl::GlPrimitive::kTriangleFan;
    case rwPRIMTYPEPOINTLIST:
      return kitgl::GlPrimitive::kPoints;
    // Triangle lists land here, and so does any value not named above.
    default:
      return kitgl::GlPrimitive::kTriangles;
  }
}

// The kit's filter modes as Direct3D's minification, magnification and mip
// filters.
void FilterToStage(int32_t filter, DWORD* min, DWORD* mag, DWORD* mip) {
  // Two choices are packed in one mode: blending within a mip level, decided here, and picking or
  // blending levels, decided in the switch. rwFILTERLINEARMIPNEAREST gives linear, linear, point,
  // while rwFILTERMIPLINEAR gives point, point, linear.
  bool linear = filter == rwFILTERLINEAR || filter == rwFILTERLINEARMIPNEAREST || filter == rwFILTERLINEARMIPLINEAR;
  *min = linear ? D3DTFN_LINEAR : D3DTFN_POINT;
  *mag = linear ? D3DTFG_LINEAR : D3DTFG_POINT;
  switch (filter) {
    case rwFILTERMIPNEAREST:
    case rwFILTERLINEARMIPNEAREST:
      *mip = D3DTFP_POINT;
      break;
    case rwFILTERMIPLINEAR:
    case rwFILTERLINEARMIPLINEAR:
      *mip = D3DTFP_LINEAR;
      break;
    default:
      *mip = D3DTFP_NONE;
      break;
  }
}

}  // namespace

void MatrixToD3D(const RwMatrix& m, float* out) {
  // The fourth column is filled in as 0, 0, 0, 1 rather than read from the kit matrix. Translation
  // ends up in out[12] to out[14], the row-vector layout Direct3D uses; out must have room for 16
  // floats.
  const float rows[16] = {m.right.x, m.right.y, m.right.z, 0, m.up.x,  m.up.y,  m.up.z,  0,
                          m.at.x,    m.at.y,    m.at.z,    0, m.pos.x, m.pos.y, m.pos.z, 1};
  std::memcpy(out, rows, sizeof rows);
}

void StageFromTexture(int32_t filter, int32_t addressU, int32_t addressV, kitgl::GlStage* stage) {
  DWORD min, mag, mip;
  FilterToStage(filter, &min, &mag, &mip);
  stage->minFilter = min;
  stage->magFilter = mag;
  stage->mipFilter = mip;
  // Addressing modes outside 1 to 4 become 1, so 0 and 7 both end up as 1.
  stage->addressU = static_cast<uint32_t>(addressU >= 1 && addressU <= 4 ? addressU : 1);
  stage->addressV = static_cast<uint32_t>(addressV >= 1 && addressV <= 4 ? addressV : 1);
}

GlBackend::GlBackend() = default;

GlBackend::~GlBackend() { Close(); }

// Closing first matters beyond tidiness: GlContext::Create refuses while another context is
// current. A failed Open therefore leaves the back end closed, with the reason in openError_, even
// if it was open before.
bool GlBackend::Open(void* display) {
  Close();
  openError_.clear();
  HWND window = static_cast<HWND>(display);
  // A null display means the program's main window.
  if (!window) window = platform::internal::GetMainWindow();
  SDL_Window* sdl = window ? platform::internal::GetSdlWindow(window) : nullptr;
  if (!sdl) {
    openError_ = "the window has no display to draw into";
    Say(openError_);
    return false;
  }
  context_ = kitgl::GlContext::Create(sdl, &openError_);
  if (!context_) {
    Say(openError_);
    return false;
  }
  // Each object is built from the one before it, so this order and its reverse in Close go
  // together.
  renderer_ = std::make_unique<kitgl::GlRenderer>(*context_);
  deviceRenderer_ = std::make_unique<d3d::GlDeviceRenderer>(*renderer_);
  device_ = new IDirect3DDevice7(deviceRenderer_.get());
  d3d::SetKitDevice(device_);
  // A failure here is only logged; the engine still opens.
  if (!d3d::PrepareRasterSurfaces()) Say("rasters made before the engine opened cannot be drawn as textures");

  // The window as it is, then the display's full-screen modes.
  modes_.clear();
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(sdl, &w, &h);
  // The window's mode stays at index 0, since only the exclusive list is sorted before being
  // appended. Its flags of 0 send SetVideoMode down the windowed path.
  modes_.push_back({w, h, 32, 0});
  int index = SDL_GetWindowDisplayIndex(sdl);
  std::vector<RwVideoMode> exclusive;
  // If the window's display cannot be found, index is negative, the loop never runs and the
  // window's mode is the only one listed.
  for (int i = 0; index >= 0 && i < SDL_GetNumDisplayModes(index); ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(index, i, &m) != 0) continue;
    int bits = static_cast<int>(SDL_BITSPERPIXEL(m.format));
    // Depth is reduced to 16 or 32, so a 24-bit format counts as 32. Refresh rate is not kept, so
    // 1920x1080 at 60 Hz and at 144 Hz become a single entry through the check below.
    RwVideoMode mode{m.w, m.h, bits > 16 ? 32 : 16, rwVIDEOMODEEXCLUSIVE};
    bool known = std::any_of(exclusive.begin(), exclusive.end(), [&](const RwVideoMode& e) {
      return e.width == mode.width && e.height == mode.height && e.depth == mode.depth;
    });
    if (!known) exclusive.push_back(mode);
  }
  // Orders by width, then height, then depth: 800x600x16, 800x600x32, 1024x768x16.
  std::sort(exclusive.begin(), exclusive.end(), [](const RwVideoMode& a, const RwVideoMode& b) {
    return std::tie(a.width, a.height, a.depth) < std::tie(b.width, b.height, b.depth);
  });
  modes_.insert(modes_.end(), exclusive.begin(), exclusive.end());
  // States set while no device existed were dropped by ApplyKitState, so the first camera update
  // copies the kit's whole cache to the new device.
  syncKitStates_ = true;
  return true;
}

// Can be called repeatedly, or with nothing open: Open and the destructor both rely on that.
void GlBackend::Close() {
  if (device_) {
    d3d::SetKitDevice(nullptr);
    // Release only gives up this reference, so the device is first cut off from the renderer that
    // is destroyed below.
    device_->DetachRenderer();
    device_->Release();
    device_ = nullptr;
  }
  ReleaseCaches();  // while the context that owns the buffers is live
  deviceRenderer_.reset();
  renderer_.reset();
  context_.reset();
  camera_ = nullptr;
  contexts_.clear();
  modes_.clear();
}

int32_t GlBackend::NumVideoModes() { return static_cast<int32_t>(modes_.size()); }

bool GlBackend::GetVideoMode(int32_t index, RwVideoMode* mode) {
  if (!mode || index < 0 || index >= NumVideoModes()) return false;
  *mode = modes_[static_cast<size_t>(index)];
  return true;
}

// Once the index is accepted the result is true, even when the display refuses to switch and the
// window is resized instead.
bool GlBackend::SetVideoMode(int32_t index) {
  if (!context_ || index < 0 || index >= NumVideoModes()) return false;
  const RwVideoMode& m = modes_[static_cast<size_t>(index)];
  SDL_Window* window = context_->window();
  if (m.flags & rwVIDEOMODEEXCLUSIVE) {
    // Format and refresh rate stay zero, which leaves their choice to SDL.
    SDL_DisplayMode want{};
    want.w = m.width;
    want.h = m.height;
    SDL_DisplayMode closest{};
    int display = SDL_GetWindowDisplayIndex(window);
    // The steps stop at the first failure. The display mode has to be set before going full
    // screen, because SDL_WINDOW_FULLSCREEN switches to the mode the window holds at that moment.
    bool full = display >= 0 && SDL_GetClosestDisplayMode(display, &want, &closest) &&
                SDL_SetWindowDisplayMode(window, &closest) == 0 &&
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
    if (!full) {
      // A display that cannot switch (a virtual one) keeps the window at the
      // mode's size: the game still draws at the size it chose.
      Say(std::string("no full-screen switch (") + SDL_GetError() + "), drawing in a window");
      SDL_SetWindowSize(window, m.width, m.height);
    }
  } else {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, m.width, m.height);
  }
  // The drawable size is asked for again rather than taken from the mode, as the window system may
  // grant another size. RasterRect clips against this value.
  context_->RefreshSize();
  renderer_->Invalidate();
  return true;
}

// Gives a raster's place on the frame buffer, clipped to it. A raster that has no parent, or is
// its own parent, is a whole buffer and starts at 0, 0. A null raster gives an empty rectangle.
GlBackend::Rect GlBackend::RasterRect(const RwRaster* raster) const {
  Rect r{0, 0, 0, 0};
  if (!raster) return r;
  bool sub = raster->parent && raster->parent != raster;
  r.x = sub ? raster->offsetX : 0;
  r.y = sub ? raster->offsetY : 0;
  r.w = raster->width;
  r.h = raster->height;
  if (context_) {
    // Only what lies on the frame buffer.
    int32_t right = std::min(r.x + r.w, context_->width());
    // The right and bottom edges are worked out before x and y are clamped, so clipping on the
    // left also shortens the width. With an 800 wide buffer, x -20 and width 100 give right 80, x
    // 0, width 80; x 700 and width 200 give right 800 and width 100. A raster wholly outside ends
    // with size 0.
    int32_t bottom = std::min(r.y + r.h, context_->height());
    r.x = std::clamp(r.x, 0, context_->width());
    r.y = std::clamp(r.y, 0, context_->height());
    r.w = std::max(right - r.x, 0);
    r.h = std::max(bottom - r.y, 0);
  }
  return r;
}

// Picks where 2D drawing goes: the innermost pushed raster first, then the camera being updated,
// then the whole frame buffer. It is all zero when no context is open.
GlBackend::Rect GlBackend::Target2D() const {
  if (!contexts_.empty()) return RasterRect(contexts_.back());
  if (camera_) return cameraRect_;
  return Rect{0, 0, context_ ? context_->width() : 0, context_ ? context_->height() : 0};
}

// Works outside a camera update too, as it takes the rectangle from the camera's own raster.
// Colour and depth are cleared independently, according to the mode bits.
bool GlBackend::CameraClear(RwCamera* camera, const RwRGBA& colour, int32_t clearMode) {
  if (!renderer_ || !camera) return false;
  Rect r = RasterRect(camera->frameBuffer);
  renderer_->Clear(r.x, r.y, r.w, r.h, (clearMode & rwCAMERACLEARIMAGE) != 0, Argb(colour),
                   (clearMode & rwCAMERACLEARZ) != 0);
  return true;
}

bool GlBackend::CameraBeginUpdate(RwCamera* camera) {
  if (!device_ || !camera) return false;
  // Has to come before any drawing of this update, since draws read their states from the device.
  if (syncKitStates_) SyncKitStates();

  // The matrices are kept in view_ and projection_ as well as set on the device. Kit draws use the
  // kept copies, so a transform set directly on the device during the update does not move them.
  d3d::CameraDeviceMatrices(camera, view_, projection_);
  D3DMATRIX m;
  std::memcpy(&m._11, view_, sizeof view_);
  device_->SetTransform(D3DTRANSFORMSTATE_VIEW, &m);
  std::memcpy(&m._11, projection_, sizeof projection_);
  device_->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &m);
  cameraRect_ = RasterRect(camera->frameBuffer);
  // With an empty rectangle the device keeps its previous viewport, but the update still begins.
  if (cameraRect_.w > 0 && cameraRect_.h > 0) {
    D3DVIEWPORT7 vp{static_cast<DWORD>(cameraRect_.x),
                    static_cast<DWORD>(cameraRect_.y),
                    static_cast<DWORD>(cameraRect_.w),
                    static_cast<DWORD>(cameraRect_.h),
                    0.0f,
                    1.0f};
    device_->SetViewport(&vp);
  }
  camera_ = camera;
  return true;
}

// Clearing camera_ makes Im3DDraw do nothing and sends Target2D back to the whole frame buffer.
// The flush starts the queued GL work without waiting for it.
void GlBackend::CameraEndUpdate(RwCamera*) {
  camera_ = nullptr;
  if (context_) context_->gl().Flush();
}

bool GlBackend::CameraShowRaster(RwCamera*, void*, uint32_t) {
  if (!context_) return false;
  context_->Present();
  return true;
}

// The type is checked on the outermost raster, but the raster itself is pushed, so drawing goes to
// its own part of the buffer. Only the pointer is kept, so the raster must outlive its place on
// the stack. Null is refused.
bool GlBackend::RasterPushContext(RwRaster* raster) {
  const RwRaster* top = raster;
  while (top && top->parent && top->parent != top) top = top->parent;
  if (!top || (top->type & rwRASTERTYPEMASK) != rwRASTERTYPECAMERA) {
    Say("drawing into a raster that is not a camera's frame buffer is not supported");
    return false;
  }
  contexts_.push_back(raster);
  return true;
}

// Contexts must be popped in reverse order of pushing; any other raster is refused and the stack
// stays as it was.
bool GlBackend::RasterPopContext(RwRaster* raster) {
  if (contexts_.empty() || contexts_.back() != raster) return false;
  contexts_.pop_back();
  return true;
}

namespace {

// Kit states that go straight to one device state: the value as it stands,
// or as an on/off switch. The kit's blend factors and cull modes carry
// Direct3D's numbers (cull: none, back (screen-clockwise), front).
struct PassedRenderState {
  int32_t kit;
  D3DRENDERSTATETYPE device;
  // When set, any non-zero value is passed as TRUE, so 5 becomes 1.
  bool onOff;
};
// ApplyKitState searches this table, then the stage table, then its switch, and stops at the first
// match. A state added here is therefore never seen by the later two.
constexpr PassedRenderState kPassedRenderStates[] = {
    {rwRENDERSTATETEXTUREPERSPECTIVE, D3DRENDERSTATE_TEXTUREPERSPECTIVE, true},
    {rwRENDERSTATESHADEMODE, D3DRENDERSTATE_SHADEMODE, false},
    {rwRENDERSTATEZWRITEENABLE, D3DRENDERSTATE_ZWRITEENABLE, true},
    {rwRENDERSTATESRCBLEND, D3DRENDERSTATE_SRCBLEND, false},
    {rwRENDERSTATEDESTBLEND, D3DRENDERSTATE_DESTBLEND, false},
    {rwRENDERSTATEVERTEXALPHAENABLE, D3DRENDERSTATE_ALPHABLENDENABLE, true},
    {rwRENDERSTATEFOGENABLE, D3DRENDERSTATE_FOGENABLE, true},
    {rwRENDERSTATEFOGCOLOR, D3DRENDERSTATE_FOGCOLOR, false},
    {rwRENDERSTATECULLMODE, D3DRENDERSTATE_CULLMODE, false},
};
struct PassedStageState {
  int32_t kit;
  D3DTEXTURESTAGESTATETYPE stage;
};
constexpr PassedStageState kPassedStageStates[] = {
    {rwRENDERSTATETEXTUREADDRESS, D3DTSS_ADDRESS},
    {rwRENDERSTATETEXTUREADDRESSU, D3DTSS_ADDRESSU},
    {rwRENDERSTATETEXTUREADDRESSV, D3DTSS_ADDRESSV},
    {rwRENDERSTATEBORDERCOLOR, D3DTSS_BORDERCOLOR},
};

// Stage 0 of an immediate-mode draw: `texture` modulated by the vertex
// colours, with the filters and addressing the device's stage 0 holds.
void ImmediateStage(const IDirect3DDevice7& device, IDirectDrawSurface7* texture, kitgl::GlStage* st) {
  st->colorOp = st->alphaOp = D3DTOP_MODULATE;
  st->colorArg1 = st->alphaArg1 = D3DTA_TEXTURE;
  st->colorArg2 = st->alphaArg2 = D3DTA_DIFFUSE;
  // Read from the device, so filters set straight on it count as much as those set through the
  // kit.
  st->minFilter = device.stageState(0, D3DTSS_MINFILTER);
  st->magFilter = device.stageState(0, D3DTSS_MAGFILTER);
  st->mipFilter = device.stageState(0, D3DTSS_MIPFILTER);
  st->addressU = device.stageState(0, D3DTSS_ADDRESSU);
  st->addressV = device.stageState(0, D3DTSS_ADDRESSV);
  st->texture = texture;
}

}  // namespace

void GlBackend::ApplyKitState(int32_t state, uintptr_t value) {
  if (!device_) return;
  DWORD v = static_cast<DWORD>(value);
  for (const PassedRenderState& p : kPassedRenderStates) {
    if (p.kit != state) continue;
    device_->SetRenderState(p.device, p.onOff ? (v ? TRUE : FALSE) : v);
    return;
  }
  for (const PassedStageState& p : kPassedStageStates) {
    if (p.kit != state) continue;
    device_->SetTextureStageState(0, p.stage, v);
    return;
  }
  switch (state) {
    case rwRENDERSTATETEXTURERASTER:
      // Takes the full value and not v: a DWORD holds 32 bits and would cut off a 64-bit pointer.
      device_->SetTexture(0, GetRasterSurface(reinterpret_cast<RwRaster*>(value)));
      break;
    case rwRENDERSTATEZTESTENABLE:
      device_->SetRenderState(D3DRENDERSTATE_ZENABLE, v ? D3DZB_TRUE : D3DZB_FALSE);
      break;
    case rwRENDERSTATETEXTUREFILTER: {
      DWORD min, mag, mip;
      FilterToStage(static_cast<int32_t>(v), &min, &mag, &mip);
      device_->SetTextureStageState(0, D3DTSS_MINFILTER, min);
      device_->SetTextureStageState(0, D3DTSS_MAGFILTER, mag);
      device_->SetTextureStageState(0, D3DTSS_MIPFILTER, mip);
      break;
    }
    case rwRENDERSTATEFOGTYPE: {
      // Any type other than the two exponential ones, including none, is set as linear. Whether
      // fog is drawn is a separate state, rwRENDERSTATEFOGENABLE.
      DWORD mode = v == rwFOGTYPEEXPONENTIAL ? D3DFOG_EXP : v == rwFOGTYPEEXPONENTIAL2 ? D3DFOG_EXP2 : D3DFOG_LINEAR;
      device_->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, mode);
      break;
    }
    default:
      // Fog density, the fog table and the alpha primitive buffer change
      // nothing here: fog runs linearly from the camera's fog distance.
      break;
  }
}

void GlBackend::SyncKitStates() {
  syncKitStates_ = false;
  // Walks the complete range of kit states, defaults included, so the device ends up matching the
  // kit whatever it started with.
  for (int32_t s = rwRENDERSTATETEXTURERASTER; s < rwRENDERSTATECOUNT; ++s) {
    uintptr_t value = GetRenderStateValue(static_cast<RwRenderState>(s));
    // A raster cached before the engine opened may be long gone.
    if (s == rwRENDERSTATETEXTURERASTER) value = 0;
    ApplyKitState(s, value);
  }
}

void GlBackend::RenderStateChanged(int32_t state, uintptr_t value) {
  if (syncKitStates_) return;  // the whole cache is taken at the next update
  ApplyKitState(state, value);
}

// Needs an open device, which callers check. They adjust culling, fog and stage 0 afterwards, so
// this must run first or it could overwrite their changes.
void GlBackend::BaseState(kitgl::GlDrawState* s, bool pretransformed) const {
  d3d::FillRasterStates(*device_, s);
  s->pretransformed = pretransformed;
  std::memcpy(s->view, view_, sizeof view_);
  std::memcpy(s->projection, projection_, sizeof projection_);
  // Only 2D drawing follows a pushed raster context; 3D drawing stays in the camera's rectangle.
  Rect r = pretransformed ? Target2D() : cameraRect_;
  s->viewportX = r.x;
  s->viewportY = r.y;
  s->viewportW = r.w;
  s->viewportH = r.h;
}

void GlBackend::KitFog(kitgl::GlDrawState* s) const {
  // The kit's fog runs from the camera's fog distance to its far plane.
  if (!camera_) {
    s->fog = false;
    return;
  }
  // Only the distances are set here; whether fog is on stays as the device's render states had it.
  s->fogStart = camera_->fogPlane;
  s->fogEnd = camera_->farPlane;
}

// Needs no camera update, unlike Im3DDraw, because its vertices are already in screen positions.
void GlBackend::Im2DDraw(int32_t primType, const RwIm2DVertex* vertices, int32_t numVertices, const uint16_t* indices,
                         int32_t numIndices) {
  if (!device_ || !vertices || numVertices <= 0) return;
  Rect target = Target2D();
  const RwIm2DVertex* v = vertices;
  // The caller's vertices are const, so they are shifted in a copy; shifted_ is a member so that
  // its memory is reused between draws. For a target at 100, 50, a vertex at 10, 10 moves to 110,
  // 60.
  if (target.x != 0 || target.y != 0) {
    // Kit screen positions count from the camera raster's corner.
    shifted_.assign(vertices, vertices + numVertices);
    for (RwIm2DVertex& s : shifted_) {
      s.x += static_cast<float>(target.x);
      s.y += static_cast<float>(target.y);
    }
    v = shifted_.data();
  }
  kitgl::GlDrawState s;
  BaseState(&s, true);
  // Changes only this draw's local state; the device keeps its cull mode for 3D drawing.
  s.cull = D3DCULL_NONE;  // flat screen primitives have no back
  ImmediateStage(*device_, device_->texture(0), &s.stages[0]);

  kitgl::GlVertexInput in;
  in.count = numVertices;
  // Position, colour and texture coordinates lie interleaved in one array, so each pointer goes to
  // a field of the first vertex and each stride is the size of a whole vertex.
  in.position = &v->x;
  in.positionStride = sizeof(RwIm2DVertex);
  in.color = &v->emissiveColor;
  in.colorStride = sizeof(RwIm2DVertex);
  // The colour is one packed ARGB number, which a little-endian machine stores as blue, green,
  // red, alpha.
  in.colorBgra = true;
  in.texCoord[0] = &v->u;
  in.texCoordStride[0] = sizeof(RwIm2DVertex);
  in.texCoordSize[0] = 2;
  renderer_->Draw(s, in, KitPrimitive(primType), indices, numIndices);
}

void GlBackend::Im3DDraw(int32_t primType, const RwIm3DVertex* vertices, int32_t numVertices, const RwMatrix* ltm,
                         uint32_t flags, const uint16_t* indices, int32_t numIndices) {
  if (!device_ || !camera_ || !vertices || numVertices <= 0) return;
  kitgl::GlDrawState s;
  BaseState(&s, false);
  KitFog(&s);
  // Without a matrix, s.world keeps the value a new draw state starts with.
  if (ltm) MatrixToD3D(*ltm, s.world);
  // Without rwIM3D_VERTEXUV the stage gets no texture, even if one is set on the device. The
  // coordinates are still passed below.
  ImmediateStage(*device_, (flags & rwIM3D_VERTEXUV) ? device_->texture(0) : nullptr, &s.stages[0]);

  kitgl::GlVertexInput in;
  in.count = numVertices;
  in.position = &vertices->objVertex;
  in.positionStride = sizeof(RwIm3DVertex);
  // Without this flag the vertex colour field is ignored and the input keeps its default colour
  // setting.
  if (flags & rwIM3D_VERTEXRGBA) {
    in.color = &vertices->color;
    in.colorStride = sizeof(RwIm3DVertex);
    in.colorBgra = true;
  }
  in.texCoord[0] = &vertices->u;
  in.texCoordStride[0] = sizeof(RwIm3DVertex);
  in.texCoordSize[0] = 2;
  renderer_->Draw(s, in, KitPrimitive(primType), indices, numIndices);
}

// Im3DDraw hands its vertices over in full and keeps nothing between calls, so there is nothing to
// end.
void GlBackend::Im3DEnd() {}

bool UseGlBackend() { return SetBackend(std::make_unique<GlBackend>()); }

// The pointer form of the cast gives null for another kind of back end, where a reference cast
// would throw.
GlBackend* CurrentGlBackend() { return dynamic_cast<GlBackend*>(&Backend()); }

}  // namespace kit
