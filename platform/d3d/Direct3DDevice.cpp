/*
 * Keeps the fixed-function state of a Direct3D 7 device in memory and leaves the drawing to a
 * DeviceRenderer. The setters check their arguments, then either store the value in the state
 * block being recorded or change the live state and notify the renderer. The four draw entry
 * points end in Submit, which checks format, counts and indices before the renderer gets the call
 * along with the device to read state from. Applying a state block replays it through the same
 * setters. The IDirect3D7 object shares the device's reference count, and vertex buffers are plain
 * memory that cannot be drawn from while locked.
 */
#include "platform/d3d/Direct3DDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/win32/Debug.h"

namespace d3d {

namespace {

// A device whose display went away (the kit closed): draws nothing.
class DetachedRenderer : public DeviceRenderer {
 public:
  // A size of 0 makes SetViewport skip its bounds check, so viewports are still accepted after the
  // display is gone.
  int32_t Width() const override { return 0; }
  int32_t Height() const override { return 0; }
  bool GammaSupported() const override { return false; }
  bool SetGammaRamp(const DDGAMMARAMP&) override { return false; }
  void Draw(const IDirect3DDevice7&, const DrawCall&) override {}
};

// It holds no state, so one instance serves every detached device.
DetachedRenderer g_detached;

// Light generations are handed out over every device, so that a renderer
// that draws for two devices in turn never takes one's lights for the other's.
std::atomic<uint64_t> g_lightGenerations{0};

// The most vertices one draw may hand over.
constexpr DWORD kMaxDrawVertices = 1u << 20;

// Render states are DWORDs, and the floating-point ones travel as their bit pattern: 1.0f is
// stored as 0x3F800000.
DWORD FloatBits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof d);
  return d;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// Row-major product for row vectors: the result applies `a` first, then `b`. It is built in a
// local array, so `out` may be one of the inputs.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX* out) {
  const float* x = &a._11;
  const float* y = &b._11;
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r[i * 4 + j] = x[i * 4] * y[j] + x[i * 4 + 1] * y[4 + j] + x[i * 4 + 2] * y[8 + j] + x[i * 4 + 3] * y[12 + j];
    }
  }
  std::memcpy(&out->_11, r, sizeof r);
}

// Writes the reason to the debug output, cut to the buffer's 160 bytes. The result is the same
// each time; callers here return their own error code.
bool Refuse(const char* what) {
  char message[160];
  std::snprintf(message, sizeof message, "Direct3D device: %s\n", what);
  OutputDebugStringA(message);
  return false;
}

}  // namespace

// Walks the vertex fields in the fixed order of the format and adds up their offsets. XYZ with a
// normal and one 2D texture set gives normal 12, texture 24, stride 32; XYZRHW with diffuse and
// one such set gives diffuse 16, texture 20, stride 28.
bool LayoutOf(DWORD fvf, VertexLayout* layout) {
  VertexLayout l;
  DWORD offset = 0;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      l.position = 0;
      offset = 12;
      break;
    case D3DFVF_XYZRHW:
      l.position = 0;
      l.pretransformed = true;
      offset = 16;
      break;
    default:
      return false;  // no position, or blend weights
  }
  if (fvf & D3DFVF_NORMAL) {
    // Pretransformed vertices are past lighting, so a normal on them is refused.
    if (l.pretransformed) return false;
    l.normal = static_cast<int32_t>(offset);
    offset += 12;
  }
  // The reserved field has no entry in the layout, but its four bytes still push the later fields
  // back.
  if (fvf & D3DFVF_RESERVED1) offset += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    l.diffuse = static_cast<int32_t>(offset);
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    l.specular = static_cast<int32_t>(offset);
    offset += 4;
  }
  l.texSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (l.texSets > 8) return false;
  // Each texture set has a two-bit code from bit 16 up, and the codes do not follow the sizes: 0
  // means two floats, 1 three, 2 four and 3 one.
  static const int32_t kSizes[4] = {2, 3, 4, 1};
  for (DWORD i = 0; i < l.texSets; ++i) {
    l.texOffset[i] = static_cast<int32_t>(offset);
    l.texSize[i] = kSizes[(fvf >> (16 + 2 * i)) & 3];
    offset += static_cast<DWORD>(l.texSize[i]) * 4;
  }
  l.stride = offset;
  // Written only on success. A null `layout` turns the call into a plain check of the format.
  if (layout) *layout = l;
  return true;
}

}  // namespace d3d

// ---------------------------------------------------------------------------
// State blocks

struct IDirect3DDevice7::StateBlock {
  // A key in one of these maps means that the state was recorded. Apply and capture touch just
  // those keys; the has... flags do the same for material and viewport.
  std::map<int32_t, DWORD> renderStates;
  std::map<std::pair<DWORD, int32_t>, DWORD> stageStates;
  std::map<DWORD, IDirectDrawSurface7*> textures;  // one reference each
  std::map<int32_t, D3DMATRIX> transforms;
  bool hasMaterial = false;
  D3DMATERIAL7 material{};
  bool hasViewport = false;
  D3DVIEWPORT7 viewport{};
  std::map<DWORD, D3DLIGHT7> lights;
  std::map<DWORD, bool> lightEnables;

  // Gives back the block's own references. A null entry is a recorded unbinding and holds none.
  ~StateBlock() {
    for (auto& [stage, surface] : textures) {
      if (surface) surface->Release();
    }
  }
  void HoldTexture(DWORD stage, IDirectDrawSurface7* surface) {
    // The new reference is taken before the old one is dropped, so holding the same surface again
    // cannot bring its count to zero.
    if (surface) surface->AddRef();
    auto it = textures.find(stage);
    if (it != textures.end()) {
      if (it->second) it->second->Release();
      it->second = surface;
    } else {
      textures[stage] = surface;
    }
  }
};

// ---------------------------------------------------------------------------
// Device

IDirect3DDevice7::IDirect3DDevice7(d3d::DeviceRenderer* renderer)
    : renderer_(renderer ? renderer : &d3d::g_detached), directDraw_(new IDirectDraw7(renderer_)), direct3D_(this) {
  // Needs renderer_ in place, since the default viewport takes its size from it.
  ResetStates();
}

// Surfaces are let go first, both the bound ones and those held by state blocks, and the device's
// reference on the DirectDraw object last.
IDirect3DDevice7::~IDirect3DDevice7() {
  for (IDirectDrawSurface7*& t : textures_) {
    if (t) t->Release();
    t = nullptr;
  }
  blocks_.clear();
  recording_.reset();
  directDraw_->Detach();
  directDraw_->Release();
}

// Swaps in the renderer that draws nothing, so the device can still be called after its display
// has gone. The stored state is kept.
void IDirect3DDevice7::DetachRenderer() {
  renderer_ = &d3d::g_detached;
  directDraw_->Detach();
}

// Puts the live state back to its defaults. It writes the fields directly and sends no
// notifications; finished state blocks and a recording in progress are left alone.
void IDirect3DDevice7::ResetStates() {
  // A state not listed below defaults to 0.
  renderStates_.fill(0);
  auto rs = [this](int32_t s, DWORD v) { renderStates_[static_cast<size_t>(s)] = v; };
  rs(D3DRENDERSTATE_TEXTUREPERSPECTIVE, TRUE);
  rs(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
  rs(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  rs(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
  rs(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  rs(D3DRENDERSTATE_LASTPIXEL, TRUE);
  rs(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  rs(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ZERO);
  rs(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
  rs(D3DRENDERSTATE_ZFUNC, D3DCMP_LESSEQUAL);
  rs(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_ALWAYS);
  rs(D3DRENDERSTATE_FOGSTART, d3d::FloatBits(0.0f));
  rs(D3DRENDERSTATE_FOGEND, d3d::FloatBits(1.0f));
  rs(D3DRENDERSTATE_FOGDENSITY, d3d::FloatBits(1.0f));
  rs(D3DRENDERSTATE_STENCILFUNC, D3DCMP_ALWAYS);
  rs(D3DRENDERSTATE_STENCILMASK, 0xFFFFFFFF);
  rs(D3DRENDERSTATE_STENCILWRITEMASK, 0xFFFFFFFF);
  rs(D3DRENDERSTATE_TEXTUREFACTOR, 0xFFFFFFFF);
  rs(D3DRENDERSTATE_CLIPPING, TRUE);
  rs(D3DRENDERSTATE_LIGHTING, TRUE);
  rs(D3DRENDERSTATE_COLORVERTEX, TRUE);
  rs(D3DRENDERSTATE_LOCALVIEWER, TRUE);
  rs(D3DRENDERSTATE_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  rs(D3DRENDERSTATE_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
  rs(D3DRENDERSTATE_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
  rs(D3DRENDERSTATE_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
  for (DWORD stage = 0; stage < kD3DMaxTextureStages; ++stage) {
    auto& s = stageStates_[stage];
    s.fill(0);
    // Only stage 0 starts active: it multiplies the texture with the incoming colour and takes
    // alpha from the texture. The others are off until set.
    s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    // Each stage starts out reading the texture coordinate set of its own number.
    s[D3DTSS_TEXCOORDINDEX] = stage;
    s[D3DTSS_ADDRESS] = s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    s[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    s[D3DTSS_MINFILTER] = D3DTFN_POINT;
    s[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    s[D3DTSS_MAXANISOTROPY] = 1;
    s[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
  }
  for (IDirectDrawSurface7*& t : textures_) {
    if (t) t->Release();
    t = nullptr;
  }
  world_ = view_ = projection_ = d3d::Identity();
  // The default viewport covers the whole target. The sizes are signed, so a negative one is
  // raised to 0 before the cast could turn it into a huge width.
  viewport_ = {0,
               0,
               static_cast<DWORD>(std::max(renderer_->Width(), 0)),
               static_cast<DWORD>(std::max(renderer_->Height(), 0)),
               0.0f,
               1.0f};
  material_ = D3DMATERIAL7{};
  lights_.fill(d3d::LightSlot{});
  LightsChanged();
}

// Takes the next number from the counter shared by all devices. An unchanged generation therefore
// means the same device with the same lights.
void IDirect3DDevice7::LightsChanged() { lightGeneration_ = ++d3d::g_lightGenerations; }

HRESULT IDirect3DDevice7::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The caller receives a reference of its own to release. For an unknown interface the pointer
  // has already been nulled.
  if (iid == IID_IDirect3DDevice7 || iid == IID_IUnknown) {
    AddRef();
    *object = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// The setters store the new value before calling this, so the renderer can read it back from the
// device. That is why matrices, materials and viewports are announced without their contents.
void IDirect3DDevice7::Notify(d3d::StateKind kind, int32_t a, int32_t b, DWORD value) {
  renderer_->StateChanged(*this, kind, a, b, value);
}

// Reports fixed figures that do not depend on the renderer.
HRESULT IDirect3DDevice7::GetCaps(D3DDEVICEDESC7* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = D3DDEVICEDESC7{};
  desc->dwDeviceRenderBitDepth = 32;
  desc->dwDeviceZBufferBitDepth = 24;
  desc->dwMinTextureWidth = 1;
  desc->dwMinTextureHeight = 1;
  desc->dwMaxTextureWidth = 2048;
  desc->dwMaxTextureHeight = 2048;
  desc->dwMaxActiveLights = 8;
  desc->wMaxTextureBlendStages = static_cast<WORD>(kD3DMaxTextureStages);
  desc->wMaxSimultaneousTextures = 2;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context) {
  if (!callback) return DDERR_INVALIDPARAMS;
  const DDPIXELFORMAT formats[] = {d3d::PixelFormat565(), d3d::PixelFormat1555(), d3d::PixelFormat4444(),
                                   d3d::PixelFormat8888()};
  for (const DDPIXELFORMAT& f : formats) {
    // The callback gets a copy, so it cannot alter the table. Cancelling ends the listing early
    // and still counts as success.
    DDPIXELFORMAT copy = f;
    if (callback(&copy, context) == D3DENUMRET_CANCEL) break;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetDirect3D(IDirect3D7** direct3D) {
  if (!direct3D) return DDERR_INVALIDPARAMS;
  // The object is a member of the device, and counting on it counts on the device. Holding it
  // therefore keeps the device alive.
  direct3D_.AddRef();
  *direct3D = &direct3D_;
  return D3D_OK;
}

// The target is the DirectDraw object's back buffer, handed out with a reference that the caller
// must release.
HRESULT IDirect3DDevice7::GetRenderTarget(IDirectDrawSurface7** target) {
  if (!target) return DDERR_INVALIDPARAMS;
  *target = directDraw_->BackBuffer();
  (*target)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The state is used as an array index, so the range check has to come before any access, and
  // also before recording, because a captured block indexes the same array.
  if (state <= 0 || state >= kD3DRenderStateCount) return DDERR_INVALIDPARAMS;
  // While recording, the value goes into the block alone: the live state stays as it was and the
  // renderer hears nothing. The other setters follow the same pattern.
  if (recording_) {
    recording_->renderStates[state] = value;
    return D3D_OK;
  }
  renderStates_[static_cast<size_t>(state)] = value;
  Notify(d3d::StateKind::kRenderState, state, 0, value);
  return D3D_OK;
}

// Reads the live state, so a value set during a recording does not show here.
HRESULT IDirect3DDevice7::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state <= 0 || state >= kD3DRenderStateCount || !value) return DDERR_INVALIDPARAMS;
  *value = renderStates_[static_cast<size_t>(state)];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kD3DMaxTextureStages || type <= 0 || type >= kD3DTextureStageStateCount) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->stageStates[{stage, type}] = value;
    return D3D_OK;
  }
  auto& s = stageStates_[stage];
  s[static_cast<size_t>(type)] = value;
  // D3DTSS_ADDRESS stands for both axes, so it overwrites U and V. The renderer gets one
  // notification, naming D3DTSS_ADDRESS and not the two axes.
  if (type == D3DTSS_ADDRESS) s[D3DTSS_ADDRESSU] = s[D3DTSS_ADDRESSV] = value;
  Notify(d3d::StateKind::kTextureStageState, static_cast<int32_t>(stage), type, value);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= kD3DMaxTextureStages || type <= 0 || type >= kD3DTextureStageStateCount || !value) {
    return DDERR_INVALIDPARAMS;
  }
  *value = stageStates_[stage][static_cast<size_t>(type)];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
  if (stage >= kD3DMaxTextureStages) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->HoldTexture(stage, texture);
    return D3D_OK;
  }
  // AddRef comes before Release so that setting the texture already bound cannot destroy it in
  // between. Null unbinds the stage.
  if (texture) texture->AddRef();
  if (textures_[stage]) textures_[stage]->Release();
  textures_[stage] = texture;
  Notify(d3d::StateKind::kTexture, static_cast<int32_t>(stage), 0, 0);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTexture(DWORD stage, IDirectDrawSurface7** texture) {
  if (stage >= kD3DMaxTextureStages || !texture) return DDERR_INVALIDPARAMS;
  *texture = textures_[stage];
  // The caller owns this extra reference. An empty stage gives null with D3D_OK.
  if (*texture) (*texture)->AddRef();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
  if (!matrix) return DDERR_INVALIDPARAMS;
  // The target is chosen before the recording check, so a transform other than these three is
  // refused while recording too and never gets into a block.
  D3DMATRIX* target = type == D3DTRANSFORMSTATE_WORLD        ? &world_
                      : type == D3DTRANSFORMSTATE_VIEW       ? &view_
                      : type == D3DTRANSFORMSTATE_PROJECTION ? &projection_
                                                             : nullptr;
  if (!target) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->transforms[type] = *matrix;
    return D3D_OK;
  }
  *target = *matrix;
  Notify(d3d::StateKind::kTransform, type, 0, 0);
  return D3D_OK;
}

// Copies the live matrix. For any other transform type `matrix` is left untouched.
HRESULT IDirect3DDevice7::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
  if (!matrix) return DDERR_INVALIDPARAMS;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
      *matrix = world_;
      return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW:
      *matrix = view_;
      return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION:
      *matrix = projection_;
      return D3D_OK;
    default:
      return DDERR_INVALIDPARAMS;
  }
}

HRESULT IDirect3DDevice7::SetViewport(D3DVIEWPORT7* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  // A viewport must lie on the render target (the clip rectangles the game
  // forms are refused, not trusted, when they do not).
  uint64_t right = static_cast<uint64_t>(viewport->dwX) + viewport->dwWidth;
  // The sums are 64-bit because a 32-bit one could wrap: 0xFFFFFFFF + 2 would come out as 1 and
  // pass the check.
  uint64_t bottom = static_cast<uint64_t>(viewport->dwY) + viewport->dwHeight;
  int32_t w = renderer_->Width();
  int32_t h = renderer_->Height();
  // On an 800-wide target, x 700 with width 200 ends at 900 and is refused. The depth tests are
  // written as negations so that NaN fails them as well.
  if (viewport->dwWidth == 0 || viewport->dwHeight == 0 || (w > 0 && right > static_cast<uint64_t>(w)) ||
      (h > 0 && bottom > static_cast<uint64_t>(h)) || !(viewport->dvMinZ >= 0) || !(viewport->dvMaxZ <= 1) ||
      !(viewport->dvMinZ <= viewport->dvMaxZ)) {
    d3d::Refuse("refused a viewport that does not lie on the render target");
    return DDERR_INVALIDPARAMS;
  }
  if (recording_) {
    recording_->hasViewport = true;
    recording_->viewport = *viewport;
    return D3D_OK;
  }
  viewport_ = *viewport;
  Notify(d3d::StateKind::kViewport, 0, 0, 0);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetViewport(D3DVIEWPORT7* viewport) {
  if (!viewport) return DDERR_INVALIDPARAMS;
  *viewport = viewport_;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetMaterial(D3DMATERIAL7* material) {
  if (!material) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->hasMaterial = true;
    recording_->material = *material;
    return D3D_OK;
  }
  material_ = *material;
  Notify(d3d::StateKind::kMaterial, 0, 0, 0);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetMaterial(D3DMATERIAL7* material) {
  if (!material) return DDERR_INVALIDPARAMS;
  *material = material_;
  return D3D_OK;
}

// Stores the light without switching it on; that is left to LightEnable. Only point, spot and
// directional lights are taken.
HRESULT IDirect3DDevice7::SetLight(DWORD index, D3DLIGHT7* light) {
  if (index >= d3d::kMaxDeviceLights || !light) return DDERR_INVALIDPARAMS;
  if (light->dltType != D3DLIGHT_POINT && light->dltType != D3DLIGHT_SPOT && light->dltType != D3DLIGHT_DIRECTIONAL) {
    return DDERR_INVALIDPARAMS;
  }
  if (recording_) {
    recording_->lights[index] = *light;
    return D3D_OK;
  }
  lights_[index].light = *light;
  lights_[index].set = true;
  // The generation moves before the notification, so a renderer that reacts to it already sees the
  // new number.
  LightsChanged();
  Notify(d3d::StateKind::kLight, static_cast<int32_t>(index), 0, 0);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetLight(DWORD index, D3DLIGHT7* light) {
  // A slot that was neither set nor enabled has no light to give.
  if (index >= d3d::kMaxDeviceLights || !light || !lights_[index].set) return DDERR_INVALIDPARAMS;
  *light = lights_[index].light;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::LightEnable(DWORD index, BOOL enable) {
  if (index >= d3d::kMaxDeviceLights) return DDERR_INVALIDPARAMS;
  if (recording_) {
    recording_->lightEnables[index] = enable != FALSE;
    return D3D_OK;
  }
  d3d::LightSlot& slot = lights_[index];
  // This runs for a disabling call as well, so after either one the slot counts as set and
  // GetLight succeeds.
  if (!slot.set) {
    // A slot enabled before it was set holds a white light shining along +z.
    slot.light = D3DLIGHT7{};
    slot.light.dltType = D3DLIGHT_DIRECTIONAL;
    slot.light.dcvDiffuse = {1, 1, 1, 0};
    slot.light.dvDirection = {0, 0, 1};
    slot.set = true;
  }
  slot.enabled = enable != FALSE;
  LightsChanged();
  Notify(d3d::StateKind::kLightEnable, static_cast<int32_t>(index), 0, slot.enabled ? 1 : 0);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetLightEnable(DWORD index, BOOL* enable) {
  if (index >= d3d::kMaxDeviceLights || !enable) return DDERR_INVALIDPARAMS;
  *enable = lights_[index].enabled ? TRUE : FALSE;
  return D3D_OK;
}

// From here until EndStateBlock the setters write to the new block. Recordings do not nest.
HRESULT IDirect3DDevice7::BeginStateBlock() {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  recording_ = std::make_unique<StateBlock>();
  return D3D_OK;
}

HRESULT IDirect3DDevice7::EndStateBlock(DWORD* handle) {
  if (!handle) return DDERR_INVALIDPARAMS;
  if (!recording_) return D3DERR_NOTINBEGINSTATEBLOCK;
  *handle = nextBlock_++;
  // Moving the block out leaves recording_ null, which is what ends the recording. Handles come
  // from a running counter, so deleting a block does not free its number for the next one.
  blocks_[*handle] = std::move(recording_);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::ApplyStateBlock(DWORD handle) {
  // Refused while recording, because the setters called below would then copy this block into the
  // new one.
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return DDERR_INVALIDPARAMS;
  StateBlock& b = *it->second;
  // Going through the setters repeats their checks and notifies the renderer of each value. Their
  // results are not passed on, so a viewport that no longer fits the target is skipped and the
  // call still returns D3D_OK.
  for (const auto& [state, value] : b.renderStates) SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
  for (const auto& [key, value] : b.stageStates) {
    SetTextureStageState(key.first, static_cast<D3DTEXTURESTAGESTATETYPE>(key.second), value);
  }
  for (const auto& [stage, surface] : b.textures) SetTexture(stage, surface);
  for (auto& [type, matrix] : b.transforms) SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(type), &matrix);
  if (b.hasMaterial) SetMaterial(&b.material);
  if (b.hasViewport) SetViewport(&b.viewport);
  // Lights go before the enables, so LightEnable finds the slot filled and has no default light to
  // make up.
  for (auto& [index, light] : b.lights) SetLight(index, &light);
  for (const auto& [index, on] : b.lightEnables) LightEnable(index, on ? TRUE : FALSE);
  return D3D_OK;
}

// Refreshes the block from the live state, only for what it already contains; no new states are
// added.
HRESULT IDirect3DDevice7::CaptureStateBlock(DWORD handle) {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return DDERR_INVALIDPARAMS;
  StateBlock& b = *it->second;
  for (auto& [state, value] : b.renderStates) value = renderStates_[static_cast<size_t>(state)];
  for (auto& [key, value] : b.stageStates) value = stageStates_[key.first][static_cast<size_t>(key.second)];
  // The stages are listed first because HoldTexture works on the same map. Each key is already
  // there, so it swaps the held surface in place and moves the reference along.
  std::vector<DWORD> stages;
  for (const auto& entry : b.textures) stages.push_back(entry.first);
  for (DWORD stage : stages) b.HoldTexture(stage, textures_[stage]);
  for (auto& [type, matrix] : b.transforms) GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(type), &matrix);
  if (b.hasMaterial) b.material = material_;
  if (b.hasViewport) b.viewport = viewport_;
  for (auto& [index, light] : b.lights) {
    // If the device's slot was never set, the block keeps the light it had.
    if (lights_[index].set) light = lights_[index].light;
  }
  for (auto& [index, on] : b.lightEnables) on = lights_[index].enabled;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::DeleteStateBlock(DWORD handle) {
  if (recording_) return D3DERR_INBEGINSTATEBLOCK;
  // Erasing destroys the block, which releases the textures it holds.
  return blocks_.erase(handle) ? D3D_OK : DDERR_INVALIDPARAMS;
}

// The common end of the draw calls. Null `indices` means a draw without indices; the renderer is
// reached only when every check has passed.
HRESULT IDirect3DDevice7::Submit(D3DPRIMITIVETYPE type, DWORD fvf, const uint8_t* vertices, DWORD numVertices,
                                 const WORD* indices, DWORD numIndices) {
  if (type < D3DPT_POINTLIST || type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDPRIMITIVETYPE;
  d3d::VertexLayout layout;
  if (!d3d::LayoutOf(fvf, &layout)) {
    d3d::Refuse("refused a vertex format it does not draw");
    return D3DERR_INVALIDVERTEXFORMAT;
  }
  if (!vertices || numVertices == 0 || numVertices > d3d::kMaxDrawVertices) return DDERR_INVALIDPARAMS;
  if (indices) {
    if (numIndices == 0) return DDERR_INVALIDPARAMS;
    // The vertices are looked up by these indices, so each one is checked: with 4 vertices, 3 is
    // the highest allowed.
    for (DWORD i = 0; i < numIndices; ++i) {
      if (indices[i] >= numVertices) {
        d3d::Refuse("refused a draw whose indices point past its vertices");
        return DDERR_INVALIDPARAMS;
      }
    }
  }
  // The call borrows the caller's vertex and index memory and owns nothing, so its pointers should
  // not be kept after Draw returns.
  d3d::DrawCall call{type, fvf, vertices, numVertices, layout.stride, indices, indices ? numIndices : 0};
  renderer_->Draw(*this, call);
  return D3D_OK;
}

HRESULT IDirect3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD numVertices, DWORD) {
  return Submit(type, fvf, static_cast<const uint8_t*>(vertices), numVertices, nullptr, 0);
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD numVertices,
                                               WORD* indices, DWORD numIndices, DWORD) {
  // Has to be caught here, as Submit would take null as a draw without indices.
  if (!indices) return DDERR_INVALIDPARAMS;
  return Submit(type, fvf, static_cast<const uint8_t*>(vertices), numVertices, indices, numIndices);
}

HRESULT IDirect3DDevice7::DrawPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* buffer, DWORD startVertex,
                                          DWORD numVertices, DWORD) {
  // The 64-bit sum keeps a large startVertex from wrapping past the check. A locked buffer is
  // refused because its contents may be half written.
  if (!buffer || buffer->locked() || static_cast<uint64_t>(startVertex) + numVertices > buffer->desc().dwNumVertices) {
    return DDERR_INVALIDPARAMS;
  }
  // Starting at vertex 10 with a stride of 32 skips 320 bytes; Submit then counts vertices from
  // there.
  return Submit(type, buffer->desc().dwFVF, buffer->data() + static_cast<size_t>(startVertex) * buffer->stride(),
                numVertices, nullptr, 0);
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* buffer,
                                                 DWORD startVertex, DWORD numVertices, WORD* indices, DWORD numIndices,
                                                 DWORD) {
  if (!buffer || !indices || buffer->locked() ||
      static_cast<uint64_t>(startVertex) + numVertices > buffer->desc().dwNumVertices) {
    return DDERR_INVALIDPARAMS;
  }
  // Indices are relative to startVertex: with startVertex 10, index 0 means vertex 10 of the
  // buffer. Submit checks them against numVertices, not against the buffer's size.
  return Submit(type, buffer->desc().dwFVF, buffer->data() + static_cast<size_t>(startVertex) * buffer->stride(),
                numVertices, indices, numIndices);
}

// Tests model-space spheres against the six planes of the view volume and writes one mask per
// sphere. 0 means wholly inside.
HRESULT IDirect3DDevice7::ComputeSphereVisibility(D3DVECTOR* centers, D3DVALUE* radii, DWORD numSpheres, DWORD flags,
                                                  DWORD* results) {
  if (flags != 0 || (numSpheres > 0 && (!centers || !radii || !results))) return DDERR_INVALIDPARAMS;
  D3DMATRIX worldView;
  D3DMATRIX m;
  // With row vectors the order is world, view, projection, so `m` takes model space directly to
  // clip space.
  d3d::Multiply(world_, view_, &worldView);
  d3d::Multiply(worldView, projection_, &m);
  const float* e = &m._11;
  // Column j of the row-vector matrix gives clip coordinate j as a plane
  // over model space: inside is x >= -w, x <= w, y <= w, y >= -w, z >= 0, z <= w.
  auto col = [e](int j, float* out) {
    for (int i = 0; i < 4; ++i) out[i] = e[i * 4 + j];
  };
  float cx[4], cy[4], cz[4], cw[4];
  col(0, cx);
  col(1, cy);
  col(2, cz);
  col(3, cw);
  float planes[6][4];
  for (int i = 0; i < 4; ++i) {
    // Each plane is an inequality moved to one side: x >= -w becomes w + x >= 0. A positive value
    // therefore lies inside.
    planes[0][i] = cw[i] + cx[i];  // left
    planes[1][i] = cw[i] - cx[i];  // right
    planes[2][i] = cw[i] - cy[i];  // top
    planes[3][i] = cw[i] + cy[i];  // bottom
    planes[4][i] = cz[i];          // front (near)
    planes[5][i] = cw[i] - cz[i];  // back (far)
  }
  // Must stay in the same order as `planes`, since one index serves both.
  static const DWORD kUnion[6] = {D3DCLIP_LEFT,   D3DCLIP_RIGHT, D3DCLIP_TOP,
                                  D3DCLIP_BOTTOM, D3DCLIP_FRONT, D3DCLIP_BACK};
  for (DWORD s = 0; s < numSpheres; ++s) {
    DWORD result = 0;
    const D3DVECTOR& c = centers[s];
    float r = radii[s];
    for (int p = 0; p < 6; ++p) {
      const float* pl = planes[p];
      // Dividing by the normal's length turns the plane value into a distance in model units,
      // which can be compared with the radius.
      float length = std::sqrt(pl[0] * pl[0] + pl[1] * pl[1] + pl[2] * pl[2]);
      // A plane without a direction, or with NaN in it, cannot be tested and sets no bits.
      if (!(length > 0)) continue;
      float distance = (pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3]) / length;
      // With radius 2, a distance of -3 is wholly outside and sets the union bit and, 12 bits
      // higher, the intersection bit: 0x1001 for the left plane. From -2 up to just under 2 the
      // sphere touches the plane and sets the union bit alone; from 2 on it sets none.
      if (distance < -r) {
        result |= kUnion[p] | (kUnion[p] << 12);
      } else if (distance < r) {
        result |= kUnion[p];
      }
    }
    results[s] = result;
  }
  return D3D_OK;
}

// ---------------------------------------------------------------------------
// Direct3D object and vertex buffers

HRESULT IDirect3D7::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Answers only for itself and IUnknown; asking it for the device interface fails.
  if (iid == IID_IDirect3D7 || iid == IID_IUnknown) {
    AddRef();
    *object = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

// Both calls go to the device, since this object lives inside it and has no count of its own.
ULONG IDirect3D7::AddRef() { return device_->AddRef(); }
ULONG IDirect3D7::Release() { return device_->Release(); }
HRESULT IDirect3D7::EvictManagedTextures() {
  if (IDirectDraw7* directDraw = device_->directDraw()) directDraw->EvictManagedSurfaces();
  return D3D_OK;
}

HRESULT IDirect3D7::CreateVertexBuffer(D3DVERTEXBUFFERDESC* desc, IDirect3DVertexBuffer7** buffer, DWORD) {
  if (!desc || !buffer || desc->dwSize != sizeof(D3DVERTEXBUFFERDESC)) return DDERR_INVALIDPARAMS;
  *buffer = nullptr;
  d3d::VertexLayout layout;
  if (!d3d::LayoutOf(desc->dwFVF, &layout)) return D3DERR_INVALIDVERTEXFORMAT;
  // 65536 is as many vertices as a 16-bit index can reach, 0 to 65535.
  if (desc->dwNumVertices < 1 || desc->dwNumVertices > 65536) return DDERR_INVALIDPARAMS;
  // The constructor allocates the vertex memory, and running out of it is reported as a result
  // code instead of an exception leaving the interface.
  try {
    *buffer = new IDirect3DVertexBuffer7(*desc, layout.stride);
  } catch (const std::bad_alloc&) {
    return DDERR_OUTOFMEMORY;
  }
  return D3D_OK;
}

// The memory is allocated once at its full size and zeroed: 1,000 vertices with a stride of 32
// take 32,000 bytes.
IDirect3DVertexBuffer7::IDirect3DVertexBuffer7(const D3DVERTEXBUFFERDESC& desc, DWORD stride)
    : desc_(desc), stride_(stride), data_(static_cast<size_t>(stride) * desc.dwNumVertices, 0) {}

HRESULT IDirect3DVertexBuffer7::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid == IID_IDirect3DVertexBuffer7 || iid == IID_IUnknown) {
    AddRef();
    *object = this;
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT IDirect3DVertexBuffer7::Lock(DWORD, void** data, DWORD* size) {
  if (!data) return DDERR_INVALIDPARAMS;
  // One lock at a time. Until Unlock the draw calls refuse the buffer too.
  if (locked_) return D3DERR_VBUF_LOCKED;
  locked_ = true;
  *data = data_.data();
  // The lock covers the whole buffer, so the size is that of all its vertices; `size` may be null.
  if (size) *size = static_cast<DWORD>(data_.size());
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::Unlock() {
  // An Unlock without a matching Lock is an error, so the calls have to come in pairs.
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  return D3D_OK;
}

HRESULT IDirect3DVertexBuffer7::GetVertexBufferDesc(D3DVERTEXBUFFERDESC* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  *desc = desc_;
  return D3D_OK;
}
