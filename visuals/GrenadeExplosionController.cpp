/*
 * Textures for every kind are loaded once in the constructor and picked by TextureIndex when
 * drawing. AddExplosion fills a slot, Update steps the active slots through Advance, and Render
 * draws what Advance left, so a burst's life depends on elapsed time and not on the drawing rate.
 * The one exception is the smoke frame, which Render itself turns. Flags in the slot make sure
 * that debris and crater each come at most once, even when a long step jumps over several frames.
 */
#include "visuals/GrenadeExplosionController.h"

#include <cstdio>

#include "world/ElementTable.h"
#include "platform/crt/Random.h"
#include "visuals/ShellHole.h"
#include "world/Buildings.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/ExplosionDebris.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/SessionFlagHooks.h"

namespace {

constexpr const char* kGrenadeExplosionName = "GrenadeExplosions";
constexpr const char* kExplosionPrefix[GrenadeExplosionController::kKinds] = {
    "AP_exp\\exp_ap", "HE_exp\\exp_he", "fire_exp\\exp_fe", "SM_exp\\exp_he"};
// These end in an underscore because the smoke has no sequence number in its names, while the
// explosion names get a 1 or 2 inserted after the prefix.
constexpr const char* kSmokePrefix[GrenadeExplosionController::kKinds] = {
    "AP_exp\\smk_ap1_", "HE_exp\\smk_he1_", "fire_exp\\smk_fe2_", "SM_exp\\smk_he1_"};
// Element types of water: nothing lands there.
constexpr int32_t kWaterElementA = 11;
constexpr int32_t kWaterElementB = 12;
constexpr int32_t kKindHe = 1;

// The element type of the element-map cell under a point, -1 when there is
// no cell.
int32_t ElementTypeAt(const RwV3d& point) {
  if (!GameElementMap) return -1;
  const RwV3d cell = GridFrame.WorldToGrid(point);
  // Tested before the cast, since truncation would turn -0.5 into 0 and take a point outside the
  // map for the first cell. The negated form also turns away NaN.
  if (!(cell.x >= 0.0f && cell.z >= 0.0f)) return -1;
  const ElementCell* c = GameElementMap->GetCell(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z));
  return c ? c->type : -1;
}

}  // namespace

GrenadeExplosionController::GrenadeExplosionController()
    : Renderable(kRenderPriority, kGrenadeExplosionName), Updateable(kUpdatePriority, kGrenadeExplosionName) {
  // Centred: v 1 at the bottom.
  MakeUprightQuad(quad_, -0.5f, 0.5f, -0.5f, 0.5f, 1.0f, 0.0f);
  for (int32_t kind = 0; kind < kKinds; ++kind) {
    char name[64];
    char mask[64];
    for (int32_t s = 1; s <= 2; ++s) {
      for (int32_t f = 0; f < kSequenceFrames; ++f) {
        // Kind 1, s 1, frame 7 gives "HE_exp\exp_he1_0007" and goes to index 135 + 0 + 7 = 142.
        std::snprintf(name, sizeof name, "%s%d_00%d%d", kExplosionPrefix[kind], s, f / 10, f % 10);
        std::snprintf(mask, sizeof mask, "%s%d_00%d%dMask", kExplosionPrefix[kind], s, f / 10, f % 10);
        textures_[TextureIndex(kind, s - 1, f)] = ReadEffectTexture(name, mask);
      }
    }
    // Smoke fills entries 90 to 105 of a kind's 135; the remaining 29 stay null.
    for (int32_t f = 0; f < kSmokeFrames; ++f) {
      std::snprintf(name, sizeof name, "%s00%d%d", kSmokePrefix[kind], f / 10, f % 10);
      std::snprintf(mask, sizeof mask, "%s00%d%dMask", kSmokePrefix[kind], f / 10, f % 10);
      textures_[TextureIndex(kind, kSmokeSequence, f)] = ReadEffectTexture(name, mask);
    }
  }
}

GrenadeExplosionController::~GrenadeExplosionController() {
  for (RwTexture*& texture : textures_) ReleaseEffectTexture(texture);
}

void GrenadeExplosionController::AddExplosion(int32_t weapon, float x, float y, float z, float size, int32_t kind,
                                              float heading, bool crater, float secondsPerFrame) {
  const int32_t slot = FirstFreeSlotOrFirst(slots_);
  Explosion& e = slots_[slot];
  e.weapon = weapon;
  e.position = {x, y, z};
  e.smoke_position = e.position;
  e.size = size;
  e.kind = (kind >= 0 && kind < kKinds) ? kind : kKindHe;
  // Converting a float outside the int32 range is undefined, so such a heading, or NaN, becomes 0.
  e.crater_heading = (heading > -2147483648.0f && heading < 2147483648.0f) ? static_cast<int32_t>(heading) : 0;
  e.crater = crater;
  e.seconds_per_frame = secondsPerFrame > 0.0f ? secondsPerFrame : kDefaultSecondsPerFrame;
  // Both machines must draw these two in the same order and number, so an added or swapped Rand
  // call here would shift every later draw.
  e.sequence = platform::Rand() & 1;
  e.smoke_frame = platform::Rand() & 15;
  e.frame = 0;
  e.frame_timer = 0.0f;
  e.active = true;
  e.crater_done = false;
  e.debris_done = false;
}

void GrenadeExplosionController::ClearAll() {
  // Clearing the flag is enough: AddExplosion rewrites every field of the slot it takes.
  for (Explosion& e : slots_) e.active = false;
}

void GrenadeExplosionController::Advance(Explosion& e, float seconds) {
  e.frame_timer += seconds;
  // A long step runs several frames and keeps the remainder: 0.25 s at 1/15 s per frame gives
  // three frames and leaves about 0.05 s. The frame time must be above 0 or this would not end,
  // which AddExplosion ensures.
  while (e.frame_timer >= e.seconds_per_frame) {
    e.frame_timer -= e.seconds_per_frame;
    ++e.frame;
    if (e.frame >= kFrameCount) e.active = false;
    // Over the 90 frames the puff climbs 18 units. It has its own position, so lifting the sprite
    // to a building floor below does not move it.
    e.smoke_position.y += kSmokeRise;
    if (!e.active) break;
  }
  // Tested with >= because the loop may have passed the frame. It also runs in the step that ends
  // the explosion.
  if (e.frame >= kDebrisFrame && !e.debris_done) {
    e.debris_done = true;
    if (TheExplosionDebris) TheExplosionDebris->Spawn(e.position, e.size, e.kind, e.sequence);
  }
  const int32_t element = ElementTypeAt(e.position);
  if (element < 0 || element == kWaterElementA || element == kWaterElementB) return;
  if (IsBuildingGround(element)) {
    const int32_t building = FindBuildingAtPoint(e.position);
    if (building >= 0) e.position.y = BuildingFloorHeight(building);
  }
  if (e.frame >= kCraterFrame && e.crater && !e.crater_done) {
    // Set even when there is no ShellHole, so the crater is not tried again later.
    e.crater_done = true;
    // Without a battle (the map view) there are no decals to add to.
    if (TheShellHole) {
      TheShellHole->AddHole(e.position, e.kind, static_cast<float>(e.crater_heading), e.size, e.crater);
    }
  }
}

void GrenadeExplosionController::Update(float seconds) {
  if (SessionStalledOrPaused() || !GameElementMap) return;
  for (Explosion& e : slots_) {
    if (e.active) Advance(e, seconds);
  }
}

void GrenadeExplosionController::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  EffectStateBracket bracket(device);
  bracket.SetSpriteStates(false);
  for (Explosion& e : slots_) {
    if (!e.active) continue;
    float world[16];
    if (e.frame < kSequenceFrames) {
      SetEffectMaterial(device, 1.0f);
      // Set for each sprite, because the smoke drawn below switches the destination blend to
      // additive.
      device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      BillboardMatrix(world, e.position, {e.size, e.size, e.size});
      SetWorldMatrix(device, world);
      SetDeviceTexture(textures_[TextureIndex(e.kind, e.sequence, e.frame)]);
      DrawEffectTriangles(device, quad_, 4, kQuadIndices, 6);
    }
    const float u = static_cast<float>(e.frame) / static_cast<float>(kFrameCount);
    // Full strength through frame 45, then a linear fade: frame 72 gives u = 0.8 and a value of
    // 0.4.
    SetEffectMaterial(device, u < 0.5f ? 1.0f : 1.0f - (u - 0.5f) * 2.0f);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    const float puff = 2.0f * e.size;
    BillboardMatrix(world, e.smoke_position, {puff, puff, puff});
    SetWorldMatrix(device, world);
    SetDeviceTexture(textures_[TextureIndex(e.kind, kSmokeSequence, e.smoke_frame)]);
    DrawEffectTriangles(device, quad_, 4, kQuadIndices, 6);
    // The puff turns one frame per drawing.
    e.smoke_frame = (e.smoke_frame + 1) % kSmokeFrames;
  }
}
