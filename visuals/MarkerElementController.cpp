/*
 * Loads a fixed table of masked textures, hands out ribbon elements that refer to it by index, and
 * draws the elements linked in the global list. The controller keeps no list of what it created;
 * both passes find their elements by walking from MarkerElement::Head(). In Render the rebuild
 * comes before the draw, and the soldier marks' elements are released only after both, since an
 * element has to be in the list to be drawn.
 */
#include "visuals/MarkerElementController.h"

#include "interface/InputHooks.h"
#include "interface/Texture.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/EnvironmentSystem.h"

MarkerElementController* TheMarkerElementController = nullptr;

namespace {
constexpr const char* kMarkerElementName = "MarkerElementController";
}  // namespace

const char* const MarkerElementController::kTextureFiles[MarkerElement::kTextureCount] = {
    "ArrowTextureBlue_1.bmp",       "ArrowTextureRed_1.bmp",      "ArrowTextureYellow_1.bmp",
    "ArrowTextureGreen_1.bmp",      "ArrowTextureLtGreen_1.bmp",  "ArrowTextureOrange_1.bmp",
    "ArrowTextureBlack_1.bmp",      "ArrowTextureGrey_1.bmp",     "ArrowTexturePurple_1.bmp",
    "ArrowTextureGroupRing.bmp",    "ArrowTextureTargetRing.bmp", "Arti_Target.bmp",
    "ArrowTextureRed.bmp",          "ArrowTextureOrange.bmp",     "ArrowTextureYellow.bmp",
    "AttackArrowTextureYellow.bmp", "AttackArrowTextureRed.bmp",  "ArrowTextureGrey.bmp",
};

// The mask numbers do not follow the indices (8 takes mask 9, 11 mask 8).
const char* const MarkerElementController::kMaskFiles[MarkerElement::kTextureCount] = {
    "Test_Mask.bmp",  "Test_mask1.bmp", "Test_mask2.bmp", "Test_mask3.bmp",  "Test_mask4.bmp",  "Test_mask5.bmp",
    "Test_mask6.bmp", "Test_mask7.bmp", "Test_mask9.bmp", "Test_mask10.bmp", "Test_mask11.bmp", "Test_mask8.bmp",
    "MKAssualt.bmp",  "MKMarch.bmp",    "MKCaution.bmp",  "MKFire.bmp",      "MKFire.bmp",      "MKSmoke.bmp",
};

MarkerElementController::MarkerElementController() : Renderable(kPriority, kMarkerElementName), Updateable(kPriority, kMarkerElementName) {
  // The two name arrays are parallel: entry i of each goes into slot i, so a change to one needs
  // the same change in the other.
  for (int32_t i = 0; i < MarkerElement::kTextureCount; ++i)
    textures_[i].AssignPointer(
        TQ_Util::Texture::Load(String(kTextureFiles[i]), TQ_Util::TextureFlagMask, String(kMaskFiles[i])));
}

MarkerElementController::~MarkerElementController() {
  for (ObjectRef& texture : textures_) texture.Release();
}

MarkerElement* MarkerElementController::CreateElement(int32_t textureIndex) {
  if (textureIndex < 0 || textureIndex >= MarkerElement::kTextureCount) return nullptr;
  // The kind is fixed at creation: an element made while the map is shown stays an overlay element
  // after the map closes.
  if (GetBattleScreenHooks().overlayMapShown()) return new OverlayMapMarkerElement(textureIndex);
  return new WorldMarkerElement(textureIndex);
}

void MarkerElementController::ReleaseElement(MarkerElement* /*element*/) {}

TQ_Util::Texture* MarkerElementController::GetTexture(int32_t index) const {
  if (index < 0 || index >= MarkerElement::kTextureCount) return nullptr;
  return static_cast<TQ_Util::Texture*>(textures_[index].Get());
}

void MarkerElementController::Render() {
  if (GetBattleScreenHooks().overlayMapShown()) return;
  UpdateAll(0.0f);
  DrawAll();
  if (TheSoldierMarkers) TheSoldierMarkers->ReleaseElements();
}

void MarkerElementController::UpdateAll(float seconds) {
  for (MarkerElement* e = MarkerElement::Head(); e; e = e->Next()) {
    // The flag is cleared inside the element's own Update, not here, so an override that left it
    // set would be rebuilt on every call.
    if (e->IsDirty()) e->Update(seconds);
  }
}

void MarkerElementController::DrawAll() {
  IDirect3DDevice7* device = EnvLib_Device;
  {
    // The inner scope ends the bracket before the cull mode is set below, so restoring the saved
    // states cannot undo it.
    EffectStateBracket bracket(device);
    for (MarkerElement* e = MarkerElement::Head(); e; e = e->Next()) {
      if (e->IsHidden()) continue;
      // Set again for each element because world and overlay elements can share the list and need
      // different states.
      e->SetRenderStates();
      e->Draw();
    }
  }
  if (device) device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
}
