/*
 * Draws the enabled entries of the Renderable list in two halves, split by the sign of their
 * priority, with the device state saved before each half and put back after it. Saving first
 * switches lights and fog through the scene settings, then copies the device's states into one
 * static record and sets a fixed starting state. Because there is a single record, the brackets
 * cannot nest: a second save before the restore would overwrite what the first one took.
 */
#include "world/RenderPasses.h"

#include <iterator>

#include "core/Renderable.h"
#include "platform/d3d/KitDevice.h"
#include "platform/kit/RenderState.h"
#include "world/EnvironmentSystem.h"
#include "world/SceneSettingsClass.h"

namespace {

// The render states saved around a pass, in the order they are saved.
constexpr D3DRENDERSTATETYPE kSavedRenderStates[] = {
    D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND,    D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_AMBIENT,
    D3DRENDERSTATE_LIGHTING, D3DRENDERSTATE_ZWRITEENABLE, D3DRENDERSTATE_ZENABLE,
};
// These are read and written on texture stage 0 only; a renderable that changes another stage must
// put it back itself.
constexpr D3DTEXTURESTAGESTATETYPE kSavedStageStates[] = {
    D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2, D3DTSS_ALPHAOP,   D3DTSS_COLORARG1,
    D3DTSS_COLORARG2, D3DTSS_COLOROP,   D3DTSS_MINFILTER, D3DTSS_MAGFILTER,
};

// The array lengths follow the two lists above, so a state added to a list is saved and restored
// without a change here. Slot i of an array belongs to entry i of its list.
struct SavedDeviceState {
  bool valid = false;
  D3DMATERIAL7 material{};
  DWORD renderStates[sizeof(kSavedRenderStates) / sizeof(kSavedRenderStates[0])] = {};
  DWORD stageStates[sizeof(kSavedStageStates) / sizeof(kSavedStageStates[0])] = {};
  D3DMATRIX world{};
};
SavedDeviceState g_saved;

// The scene settings put the world's lights and the fog on the device
// before a pass and take the lights back after it.
void ApplyDeviceLightsAndFog() {
  if (!EnvLib_SceneSettings) return;
  EnvLib_SceneSettings->ApplyDeviceLights();
  EnvLib_SceneSettings->ApplyFog();
}

void RestoreDeviceLights() {
  if (EnvLib_SceneSettings) EnvLib_SceneSettings->RestoreDeviceLights();
}

void RunPass(bool afterWorld) {
  SaveDeviceState();
  for (Renderable* r = RenderableListHead; r; r = r->Next()) {
    // The comparison picks the half: priority -1 gives false and draws in the pass before the
    // world, priority 0 gives true and draws in the pass after it.
    if (r->enabled && (r->Priority() >= 0) == afterWorld) r->Render();
  }
  RestoreDeviceState();
}

}  // namespace

void RenderPassBeforeWorld() { RunPass(false); }
void RenderPassAfterWorld() { RunPass(true); }

void SaveDeviceState() {
  // Runs ahead of the device check, as the light restore does in RestoreDeviceState, so the two
  // light calls stay paired even without a device.
  ApplyDeviceLightsAndFog();
  IDirect3DDevice7* device = EnvLib_Device;
  g_saved.valid = device != nullptr;
  if (!device) return;
  device->GetMaterial(&g_saved.material);
  for (size_t i = 0; i < std::size(kSavedRenderStates); ++i) {
    device->GetRenderState(kSavedRenderStates[i], &g_saved.renderStates[i]);
  }
  for (size_t i = 0; i < std::size(kSavedStageStates); ++i) {
    device->GetTextureStageState(0, kSavedStageStates[i], &g_saved.stageStates[i]);
  }
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &g_saved.world);

  // The starting state is set only after all the reads above; set earlier, it would be saved in
  // place of the caller's values.
  SetDefaultMaterial();
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Blending starts off, but the source-alpha factors are already chosen, so a renderable gets
  // ordinary transparency by turning on this one state.
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void RestoreDeviceState() {
  RestoreDeviceLights();
  IDirect3DDevice7* device = EnvLib_Device;
  // Only what a save on this device took is put back.
  if (!device || !g_saved.valid) return;
  device->SetMaterial(&g_saved.material);
  for (size_t i = 0; i < std::size(kSavedRenderStates); ++i) {
    device->SetRenderState(kSavedRenderStates[i], g_saved.renderStates[i]);
  }
  for (size_t i = 0; i < std::size(kSavedStageStates); ++i) {
    device->SetTextureStageState(0, kSavedStageStates[i], g_saved.stageStates[i]);
  }
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &g_saved.world);
  // A second restore without a new save then stops at the check above instead of writing old
  // states again.
  g_saved.valid = false;
}

void SetDefaultMaterial() {
  if (!EnvLib_Device) return;
  D3DMATERIAL7 material{};
  material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  material.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
  material.specular = {1.0f, 1.0f, 1.0f, 1.0f};
  material.emissive = {0.0f, 0.0f, 0.0f, 0.0f};
  material.power = 0.0f;
  EnvLib_Device->SetMaterial(&material);
}

// The device is used unchecked, so the caller must pass a real one. Depth states are read through
// the kit and blend states from the device; Restore writes each back by the same route.
void SavedBlendStates::Save(IDirect3DDevice7* device) {
  device->GetRenderState(D3DRENDERSTATE_SRCBLEND, &srcBlend);
  device->GetRenderState(D3DRENDERSTATE_DESTBLEND, &destBlend);
  device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blending);
  RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite);
  RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest);
}

void SavedBlendStates::Restore(IDirect3DDevice7* device) const {
  // The kit takes a state's value in a pointer argument, so the integer is widened to pointer size
  // before the cast.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zWrite)));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zTest)));
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, srcBlend);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blending);
}

void SetWorldTransformIdentity() {
  if (!EnvLib_Device) return;
  D3DMATRIX identity{};
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  EnvLib_Device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
}

void SetDeviceTexture(RwTexture* texture) {
  if (!EnvLib_Device) return;
  EnvLib_Device->SetTexture(0, texture ? GetRasterSurface(RwTextureGetRaster(texture)) : nullptr);
}
