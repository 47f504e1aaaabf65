#pragma once
// The Direct3D 7 device as the game drives it directly: render states and
// texture-stage states with get/set (so save/restore brackets work), textures
// on stages, world/view/projection transforms, the viewport, a material, up
// to 64 device lights, state blocks, sphere visibility, and indexed or plain
// draws of triangle and line lists from user memory or vertex buffers in
// flexible vertex formats. The device keeps all state itself; what it draws
// goes to a renderer: the GL one (platform/d3d/GlDeviceRenderer.h) or a
// recording one (RecordingDevice.h) for tests without a display.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "platform/d3d/D3DTypes.h"
#include "platform/d3d/DirectDraw.h"

class IDirect3DDevice7;
class IDirect3D7;

// Vertices in memory the device owns, locked for writing and drawn with
// DrawPrimitiveVB / DrawIndexedPrimitiveVB.
class IDirect3DVertexBuffer7 : public CountedUnknown<IUnknown> {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  // Whole buffer; DDLOCK_DISCARDCONTENTS is accepted (the memory is reused).
  HRESULT Lock(DWORD flags, void** data, DWORD* size);
  HRESULT Unlock();
  HRESULT GetVertexBufferDesc(D3DVERTEXBUFFERDESC* desc);

  // Platform side.
  const uint8_t* data() const { return data_.data(); }
  DWORD stride() const { return stride_; }
  bool locked() const { return locked_; }
  const D3DVERTEXBUFFERDESC& desc() const { return desc_; }

 private:
  friend class IDirect3D7;
  IDirect3DVertexBuffer7(const D3DVERTEXBUFFERDESC& desc, DWORD stride);
  ~IDirect3DVertexBuffer7() override = default;
  D3DVERTEXBUFFERDESC desc_;
  DWORD stride_;
  std::vector<uint8_t> data_;
  bool locked_ = false;
};

// The Direct3D object of the device: vertex buffers and managed textures.
class IDirect3D7 : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // Buffers of 1 to 65,536 vertices in a supported format.
  HRESULT CreateVertexBuffer(D3DVERTEXBUFFERDESC* desc, IDirect3DVertexBuffer7** buffer, DWORD flags);
  // Drops the device's copies of the managed textures; each is uploaded
  // again from its pixels when next drawn.
  HRESULT EvictManagedTextures();

 private:
  friend class IDirect3DDevice7;
  explicit IDirect3D7(IDirect3DDevice7* device) : device_(device) {}
  IDirect3DDevice7* device_;
};

namespace d3d {

// A draw the device accepted, with its vertex layout worked out.
struct DrawCall {
  D3DPRIMITIVETYPE primitive;
  DWORD fvf;
  const uint8_t* vertices;
  DWORD numVertices;
  DWORD stride;
  const WORD* indices;  // null for a plain draw
  DWORD numIndices;
};

// Byte layout of a flexible vertex format.
struct VertexLayout {
  DWORD stride = 0;
  int32_t position = -1;  // byte offsets, -1 when absent
  bool pretransformed = false;
  int32_t normal = -1;
  int32_t diffuse = -1;
  int32_t specular = -1;
  DWORD texSets = 0;
  int32_t texOffset[8] = {};
  int32_t texSize[8] = {};
};
// False for formats the device does not draw (blend weights, no position,
// more than 8 sets).
bool LayoutOf(DWORD fvf, VertexLayout* layout);

struct LightSlot {
  D3DLIGHT7 light{};
  bool set = false;
  bool enabled = false;
};
constexpr DWORD kMaxDeviceLights = 64;

// What kind of state a call changed (for recording).
enum class StateKind {
  kRenderState,
  kTextureStageState,
  kTexture,
  kTransform,
  kMaterial,
  kLight,
  kLightEnable,
  kViewport
};

// Where the device's draws go, and the display it stands on.
class DeviceRenderer : public Display {
 public:
  virtual void Draw(const IDirect3DDevice7& device, const DrawCall& call) = 0;
  // Told of every state change the device takes (recording only).
  virtual void StateChanged(const IDirect3DDevice7& /*device*/, StateKind /*kind*/, int32_t /*a*/, int32_t /*b*/,
                            DWORD /*value*/) {}
};

}  // namespace d3d

class IDirect3DDevice7 : public CountedUnknown<IUnknown> {
 public:
  // The device draws through `renderer` (not owned; must outlive it).
  explicit IDirect3DDevice7(d3d::DeviceRenderer* renderer);
  ~IDirect3DDevice7() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT GetCaps(D3DDEVICEDESC7* desc);
  // 16-bit 565, 1555 and 4444, then 32-bit 8888, in this order.
  HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, void* context);
  HRESULT GetDirect3D(IDirect3D7** direct3D);
  // The back buffer (one more reference); its DirectDraw object makes textures.
  HRESULT GetRenderTarget(IDirectDrawSurface7** target);
  HRESULT BeginScene() { return D3D_OK; }
  HRESULT EndScene() { return D3D_OK; }

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
  // The stage holds a reference to the surface until another replaces it.
  HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture);
  HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix);
  HRESULT SetViewport(D3DVIEWPORT7* viewport);
  HRESULT GetViewport(D3DVIEWPORT7* viewport);
  HRESULT SetMaterial(D3DMATERIAL7* material);
  HRESULT GetMaterial(D3DMATERIAL7* material);
  // Slots 0..63.
  HRESULT SetLight(DWORD index, D3DLIGHT7* light);
  HRESULT GetLight(DWORD index, D3DLIGHT7* light);
  HRESULT LightEnable(DWORD index, BOOL enable);
  HRESULT GetLightEnable(DWORD index, BOOL* enable);

  // State blocks: between Begin and End the state calls are written into the
  // new block instead of changing the device; Capture reads the device's
  // current values of the states a block holds; Apply sets them.
  HRESULT BeginStateBlock();
  HRESULT EndStateBlock(DWORD* handle);
  HRESULT ApplyStateBlock(DWORD handle);
  HRESULT CaptureStateBlock(DWORD handle);
  HRESULT DeleteStateBlock(DWORD handle);

  // Indices must lie below numVertices; a list's incomplete last primitive
  // is not drawn.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD numVertices, DWORD flags);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, void* vertices, DWORD numVertices, WORD* indices,
                               DWORD numIndices, DWORD flags);
  HRESULT DrawPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* buffer, DWORD startVertex, DWORD numVertices,
                          DWORD flags);
  HRESULT DrawIndexedPrimitiveVB(D3DPRIMITIVETYPE type, IDirect3DVertexBuffer7* buffer, DWORD startVertex,
                                 DWORD numVertices, WORD* indices, DWORD numIndices, DWORD flags);

  // For each sphere (centre in model space, placed by the world transform):
  // which clip planes of the current world, view and projection it crosses
  // (D3DCLIP_* union bits) and which it lies wholly outside
  // (D3DSTATUS_CLIPINTERSECTION* bits).
  HRESULT ComputeSphereVisibility(D3DVECTOR* centers, D3DVALUE* radii, DWORD numSpheres, DWORD flags, DWORD* results);

  // ---- Platform side ----
  DWORD renderState(int32_t state) const { return renderStates_[static_cast<size_t>(state)]; }
  DWORD stageState(DWORD stage, int32_t type) const { return stageStates_[stage][static_cast<size_t>(type)]; }
  IDirectDrawSurface7* texture(DWORD stage) const { return textures_[stage]; }
  const D3DMATRIX& world() const { return world_; }
  const D3DMATRIX& view() const { return view_; }
  const D3DMATRIX& projection() const { return projection_; }
  const D3DVIEWPORT7& viewport() const { return viewport_; }
  const D3DMATERIAL7& material() const { return material_; }
  const d3d::LightSlot& lightSlot(DWORD index) const { return lights_[index]; }
  // Moves on whenever a light is set, enabled or disabled, or the states are
  // reset, and is never the same for two devices: what a renderer derives
  // from the lights holds while this stays the same.
  uint64_t lightGeneration() const { return lightGeneration_; }
  IDirectDraw7* directDraw() const { return directDraw_; }
  d3d::DeviceRenderer* renderer() const { return renderer_; }
  // Sets every state to what a new device has.
  void ResetStates();
  // The display went away (the kit closed): later draws go nowhere, and the
  // device's DirectDraw object makes no more surfaces.
  void DetachRenderer();

 private:
  struct StateBlock;
  HRESULT Submit(D3DPRIMITIVETYPE type, DWORD fvf, const uint8_t* vertices, DWORD numVertices, const WORD* indices,
                 DWORD numIndices);
  void Notify(d3d::StateKind kind, int32_t a, int32_t b, DWORD value);
  void LightsChanged();

  d3d::DeviceRenderer* renderer_;
  IDirectDraw7* directDraw_;
  IDirect3D7 direct3D_;
  std::array<DWORD, kD3DRenderStateCount> renderStates_{};
  std::array<std::array<DWORD, kD3DTextureStageStateCount>, kD3DMaxTextureStages> stageStates_{};
  std::array<IDirectDrawSurface7*, kD3DMaxTextureStages> textures_{};
  D3DMATRIX world_{};
  D3DMATRIX view_{};
  D3DMATRIX projection_{};
  D3DVIEWPORT7 viewport_{};
  D3DMATERIAL7 material_{};
  std::array<d3d::LightSlot, d3d::kMaxDeviceLights> lights_{};
  uint64_t lightGeneration_ = 0;
  std::map<DWORD, std::unique_ptr<StateBlock>> blocks_;
  std::unique_ptr<StateBlock> recording_;
  DWORD nextBlock_ = 1;
};

using LPDIRECT3DDEVICE7 = IDirect3DDevice7*;
using LPDIRECT3D7 = IDirect3D7*;
using LPDIRECT3DVERTEXBUFFER7 = IDirect3DVertexBuffer7*;
