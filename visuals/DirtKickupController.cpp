#include "visuals/DirtKickupController.h"

#include <cstdio>

#include "platform/crt/Random.h"
#include "world/EnvironmentSystem.h"
#include "world/PlaceOnGround.h"
#include "world/SessionFlagHooks.h"

namespace {
constexpr const char* kDirtKickupName = "DirtKickups";
// Follow-ups vary in size by up to 9 % either way.
constexpr float kFollowUpSpread = 0.18f;
constexpr float kFollowUpShrink = 0.09f;
}  // namespace

DirtKickupController::DirtKickupController() : Renderable(kRenderPriority, kDirtKickupName), Updateable(kUpdatePriority, kDirtKickupName) {
  // Standing on its base point: v 1 at the bottom, 0 at the top.
  MakeUprightQuad(quad_, -0.5f, 0.5f, 0.0f, 1.0f, 1.0f, 0.0f);
  for (int32_t f = 0; f < kFrames; ++f) {
    char name[64];
    char mask[64];
    std::snprintf(name, sizeof name, "DirtKick\\Dirt_a_00%d%d", f / 10, f % 10);
    std::snprintf(mask, sizeof mask, "DirtKick\\Dirt_a_00%d%dmask", f / 10, f % 10);
    textures_[f] = ReadEffectTexture(name, mask);
  }
}

DirtKickupController::~DirtKickupController() {
  for (RwTexture*& texture : textures_) ReleaseEffectTexture(texture);
}

int32_t DirtKickupController::AddKickup(float x, float y, float z, float size, int32_t textureRow,
                                        float secondsPerFrame) {
  const int32_t slot = FirstFreeSlotOrFirst(slots_);
  Kickup& k = slots_[slot];
  k.position = {x, y, z};
  k.size = size;
  k.texture_row = textureRow;
  // A frame time of 0 (or not a number) would never end the kick-up.
  k.seconds_per_frame = secondsPerFrame > 0.0f ? secondsPerFrame : kDefaultSecondsPerFrame;
  k.active = true;
  k.frame = 0;
  k.frame_timer = 0.0f;
  // A reused slot forgets the chain of the kick-up it held (the caller sets
  // a chain of its own): a stale timer or count would spawn follow-ups, and
  // draw for them, that depend on what played in the slot before, even in
  // an earlier battle.
  k.chain_count = 0;
  k.chain_interval = -1.0f;
  k.chain_timer = 0.0f;
  k.chain_step = RwV3d{0.0f, 0.0f, 0.0f};
  return slot;
}

void DirtKickupController::ClearAll() {
  for (Kickup& k : slots_) k.active = false;
}

void DirtKickupController::SpawnFollowUp(const Kickup& parent) {
  RwV3d point{parent.position.x + parent.chain_step.x, parent.position.y + parent.chain_step.y,
              parent.position.z + parent.chain_step.z};
  PlaceOnGround(&point);
  const int32_t r = platform::Rand() % 100;
  const float size = parent.size * (1.0f + kFollowUpSpread * static_cast<float>(r) / 100.0f - kFollowUpShrink);
  // The parent may be the slot the follow-up takes: copy what it hands on.
  const RwV3d step = parent.chain_step;
  const float interval = parent.chain_interval;
  const int32_t row = parent.texture_row;
  const float secondsPerFrame = parent.seconds_per_frame;
  Kickup& child = slots_[AddKickup(point.x, point.y, point.z, size, row, secondsPerFrame)];
  child.chain_step = step;
  child.chain_interval = interval;
  child.chain_timer = 0.0f;
  child.chain_count = 0;
}

void DirtKickupController::Update(float seconds) {
  if (SessionStalledOrPaused()) return;
  for (int32_t i = 0; i < kSlots; ++i) {
    Kickup& k = slots_[i];
    if (!k.active) continue;
    k.frame_timer += seconds;
    while (k.frame_timer >= k.seconds_per_frame) {
      ++k.frame;
      k.frame_timer -= k.seconds_per_frame;
      if (k.frame >= kFrames) {
        k.active = false;
        break;
      }
    }
    if (k.chain_count > 0) {
      k.chain_timer += seconds;
      if (k.chain_timer >= k.chain_interval) SpawnFollowUp(k);
    }
  }
}

void DirtKickupController::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  EffectStateBracket bracket(device);
  bracket.SetSpriteStates(false);
  SetEffectMaterial(device, 1.0f);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (const Kickup& k : slots_) {
    if (!k.active) continue;
    const int32_t texture = k.texture_row * kFrames + k.frame;
    // Only row 0 is loaded; another row has no pictures to show.
    if (texture < 0 || texture >= kFrames) continue;
    float world[16];
    BillboardMatrix(world, k.position, {k.size, k.size, k.size});
    SetWorldMatrix(device, world);
    SetDeviceTexture(textures_[texture]);
    DrawEffectTriangles(device, quad_, 4, kQuadIndices, 6);
  }
}
