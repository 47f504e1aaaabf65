/*
 * Builds quad geometry, places it in the world and draws it through the Direct3D device without
 * leaving its state changes behind. A pass opens an EffectStateBracket, picks the sprite states
 * and material, then sets a world matrix and texture for each sprite before drawing. The device
 * and the kit each hold depth settings, so the bracket saves and restores both.
 */
#include "visuals/EffectDrawing.h"

#include <cstdint>

#include "core/Geometry.h"
#include "platform/kit/RenderState.h"
#include "world/EnvironmentSystem.h"
#include "world/SceneSettingsClass.h"

namespace {

// The render states an effect pass may change, saved in this order.
constexpr D3DRENDERSTATETYPE kBracketRenderStates[] = {
    D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND, D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_CULLMODE,
    D3DRENDERSTATE_LIGHTING, D3DRENDERSTATE_FOGENABLE, D3DRENDERSTATE_ZWRITEENABLE,     D3DRENDERSTATE_ZENABLE,
};
// Entry i is saved in stageStates_[i], so the length must equal kStageStates; a state that a pass
// changes but that is missing here would outlast the bracket.
constexpr D3DTEXTURESTAGESTATETYPE kBracketStageStates[] = {
    D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2,
};

// The kit passes render-state values in a pointer-sized argument, so the number itself is carried
// as a pointer and is not an address.
void* EffectStateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

}  // namespace

// Corner order must match kQuadIndices. With x -0.5..0.5, y 0..1, vBottom 1 and vTop 0, the first
// corner is (-0.5, 0) with u 0, v 1 and the last is (0.5, 1) with u 1, v 0.
void MakeUprightQuad(EffectVertex out[4], float x0, float x1, float y0, float y1, float vBottom, float vTop) {
  out[0] = {x0, y0, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, vBottom};
  out[1] = {x1, y0, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, vBottom};
  out[2] = {x0, y1, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, vTop};
  out[3] = {x1, y1, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, vTop};
}

// Vertices 0 to 3 and 4 to 7 are separate quads, as kCrossedQuadIndices expects. With halfWidth
// 0.5 and length 4, the first spans x -0.5..0.5 and the second y -0.5..0.5, both over z 0..4.
void MakeCrossedQuads(EffectVertex out[8], float halfWidth, float length) {
  const float w = halfWidth;
  out[0] = {-w, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  out[1] = {w, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  out[2] = {-w, 0.0f, length, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  out[3] = {w, 0.0f, length, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  out[4] = {0.0f, -w, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  out[5] = {0.0f, w, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  out[6] = {0.0f, -w, length, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  out[7] = {0.0f, w, length, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
}

void ApplySceneLightsAndFog() {
  if (!EnvLib_SceneSettings) return;
  EnvLib_SceneSettings->ApplyDeviceLights();
  EnvLib_SceneSettings->ApplyFog();
}

// Takes back just the lights; the fog-enable state is among those EffectStateBracket saves.
void RestoreSceneLights() {
  if (EnvLib_SceneSettings) EnvLib_SceneSettings->RestoreDeviceLights();
}

RwTexture* ReadEffectTexture(const char* name, const char* mask) { return RwTextureRead(name, mask); }

// Null skips the destroy call, so a texture that failed to load, or was already released, can be
// passed.
void ReleaseEffectTexture(RwTexture*& texture) {
  if (texture) RwTextureDestroy(texture);
  texture = nullptr;
}

void BillboardMatrix(float out[16], const RwV3d& position, const RwV3d& scale) {
  const RwV3d toEffect{position.x - EnvLib_ViewerPosition[0], position.y - EnvLib_ViewerPosition[1],
                       position.z - EnvLib_ViewerPosition[2]};
  RwMatrix facing{};
  MatrixFromDirection(&facing, toEffect);
  float scaling[16];
  float rotation[16];
  Matrix4Scaling(scaling, scale);
  // The product should hold scale and rotation alone; the position is written into cells 12 to 14
  // afterwards, so the scale cannot stretch it.
  facing.pos = {0.0f, 0.0f, 0.0f};
  Matrix4FromRwMatrix(facing, rotation);
  Matrix4Multiply(out, scaling, rotation);
  out[12] = position.x;
  out[13] = position.y;
  out[14] = position.z;
}

void SetWorldMatrix(IDirect3DDevice7* device, const float m[16]) {
  if (!device) return;
  D3DMATRIX world;
  // Walks the sixteen consecutive floats row by row from _11, so m[12] to m[14] land in _41 to
  // _43, the translation row.
  float* cells = &world._11;
  for (int32_t i = 0; i < 16; ++i) cells[i] = m[i];
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
}

void SetEffectMaterial(IDirect3DDevice7* device, float opacity) {
  if (!device) return;
  D3DMATERIAL7 material{};
  material.diffuse = {1.0f, 1.0f, 1.0f, opacity};
  material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
  material.emissive = {0.0f, 0.0f, 0.0f, 0.0f};
  device->SetMaterial(&material);
}

// Keeps the device pointer without taking a reference, so the device must outlive the bracket.
// Construct it before the pass changes any state, since whatever is current here is what comes
// back.
EffectStateBracket::EffectStateBracket(IDirect3DDevice7* device) : device_(device) {
  if (!device_) return;
  for (int32_t i = 0; i < kRenderStates; ++i) device_->GetRenderState(kBracketRenderStates[i], &renderStates_[i]);
  for (int32_t i = 0; i < kStageStates; ++i) device_->GetTextureStageState(0, kBracketStageStates[i], &stageStates_[i]);
  device_->GetMaterial(&material_);
  device_->GetTransform(D3DTRANSFORMSTATE_WORLD, &world_);
  // The kit writes each value into an integer; it is then stored in the pointer form that
  // RwRenderStateSet takes, ready for the destructor.
  RwUInt32 zWrite = 0;
  RwUInt32 zTest = 0;
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
  kitZWrite_ = EffectStateValue(zWrite);
  kitZTest_ = EffectStateValue(zTest);
}

EffectStateBracket::~EffectStateBracket() {
  if (!device_) return;
  // The kit writes its depth states into the device too: restore them first
  // so that the device's own saved values have the last word.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, kitZWrite_);
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, kitZTest_);
  device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &world_);
  device_->SetMaterial(&material_);
  for (int32_t i = 0; i < kStageStates; ++i) device_->SetTextureStageState(0, kBracketStageStates[i], stageStates_[i]);
  for (int32_t i = 0; i < kRenderStates; ++i) device_->SetRenderState(kBracketRenderStates[i], renderStates_[i]);
}

// Leaves the destination blend to the caller, which sets it afterwards as the dirt kick-ups do.
// Passing false leaves depth testing as it stands and does not switch it on.
void EffectStateBracket::SetSpriteStates(bool depthTestOff) {
  if (!device_) return;
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, EffectStateValue(0));
  if (depthTestOff) RwRenderStateSet(rwRENDERSTATEZTESTENABLE, EffectStateValue(0));
  // Multiplies the material's opacity by the texel's alpha: 0.5 times 0.5 gives 0.25, which then
  // weights the source colour in blending.
  device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  // Without culling, flat quads show from both sides whatever their winding.
  device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}

// Uses whatever world matrix, material and texture are current, so those must be set first. The
// counts are of vertices and indices, not triangles: one quad passes 4 and 6 for two triangles.
// The casts are there because the Direct3D 7 call takes non-const pointers.
void DrawEffectTriangles(IDirect3DDevice7* device, const EffectVertex* vertices, int32_t vertexCount,
                         const WORD* indices, int32_t indexCount) {
  if (!device) return;
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kEffectVertexFormat,
                               const_cast<EffectVertex*>(vertices), static_cast<DWORD>(vertexCount),
                               const_cast<WORD*>(indices), static_cast<DWORD>(indexCount), 0);
}
