/*
 * Throws, moves and draws grenades from a fixed pool. ThrowGrenade works out launch velocity and
 * flight time once and fills a slot; Update then applies gravity step by step and frees the slot
 * when that time has passed, while Render draws the slots still active. LaunchSpeed feeds both
 * ThrowGrenade and FlightTime, so a caller asking beforehand gets the time the throw will have.
 * The constructor loads one mesh and texture per side, which the grenades of that side share.
 */
#include "visuals/ProjectileController.h"

#include <algorithm>
#include <cmath>

#include "core/Geometry.h"
#include "interface/Texture.h"
#include "visuals/EffectDrawing.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"
#include "world/MeshCopy.h"
#include "world/PlaceOnGround.h"
#include "world/SessionFlagHooks.h"

namespace {

constexpr const char* kProjectileName = "Projectiles";
constexpr const char* kModels[ProjectileController::kSides] = {"models\\tq_us_grenade_vqz.dff",
                                                                 "models\\tq_ge_grenade_vqz.dff"};
constexpr const char* kTextureFiles[ProjectileController::kSides] = {"tq_us_grenade_vqz.bmp",
                                                                       "tq_ge_grenade_vqz.bmp"};

// The geometry is copied out before the clump is unloaded, so the returned mesh stands on its own
// and belongs to the caller. Null on a failed load, which Render answers by skipping that side's
// grenades.
MeshCopy* LoadGrenadeMesh(const char* file) {
  ClumpWrapperClass wrapper;
  if (!wrapper.LoadClump(file, ClumpWrapperClass::kAllAtomics)) return nullptr;
  MeshCopy* mesh = CopyClumpMesh(wrapper.Clump());
  wrapper.UnloadClump();
  return mesh;
}

// The upward speed that carries a throw to the top of its arc: the start
// plus the apex height, or the target when that is higher.
float LaunchSpeed(float apexHeight, float startY, float targetY) {
  const float top = std::max(startY + apexHeight, targetY);
  const float rise = top - startY;
  // From v * v = 2 * g * rise: a rise of 4.9 gives sqrt(2 * 9.8 * 4.9) = 9.8 units per second. The
  // test also keeps a negative rise from reaching the root.
  return rise > 0.0f ? std::sqrt(2.0f * ProjectileController::kGravity * rise) : 0.0f;
}

}  // namespace

ProjectileController::ProjectileController()
    : Renderable(kRenderPriority, kProjectileName), Updateable(kUpdatePriority, kProjectileName) {
  for (int32_t side = 0; side < kSides; ++side) {
    meshes_[side] = LoadGrenadeMesh(kModels[side]);
    textures_[side] = TQ_Util::Texture::Load(String(kTextureFiles[side]), TQ_Util::TextureFlagTile, String(""));
    if (textures_[side]) textures_[side]->AddRef();
  }
}

ProjectileController::~ProjectileController() {
  for (int32_t side = 0; side < kSides; ++side) {
    if (meshes_[side]) {
      meshes_[side]->Free();
      delete meshes_[side];
    }
    if (textures_[side]) textures_[side]->Release();
  }
}

ProjectileController::Grenade* ProjectileController::ThrowGrenade(int32_t side, float apexHeight, float startX,
                                                                  float startY, float startZ, float targetX,
                                                                  float targetY, float targetZ) {
  const float vy = LaunchSpeed(apexHeight, startY, targetY);
  // Rising and falling back take equally long, so 9.8 upward gives 2 seconds, and a target 20
  // units away in x then needs a vx of 10.
  const float flight = 2.0f * vy / kGravity;
  // No rise gives no flight time: the grenade lands where it is thrown
  // rather than dividing by zero.
  const float vx = flight > 0.0f ? (targetX - startX) / flight : 0.0f;
  const float vz = flight > 0.0f ? (targetZ - startZ) / flight : 0.0f;
  const int32_t slot = FirstFreeSlotOrFirst(slots_);
  Grenade& g = slots_[slot];
  g.side = side;
  g.position = {startX, startY, startZ};
  g.velocity = {vx, vy, vz};
  g.flight_time = flight;
  g.elapsed = 0.0f;
  g.active = true;
  g.target = {targetX, targetY, targetZ};
  return &g;
}

float ProjectileController::FlightTime(float apexHeight, float startY, float targetY) {
  return 2.0f * LaunchSpeed(apexHeight, startY, targetY) / kGravity;
}

void ProjectileController::ClearAll() {
  for (Grenade& g : slots_) g.active = false;
}

void ProjectileController::Update(float seconds) {
  if (SessionStalledOrPaused()) return;
  for (Grenade& g : slots_) {
    if (!g.active) continue;
    g.spin[0] += g.spin_rate[0] * seconds;
    g.spin[1] += g.spin_rate[1] * seconds;
    g.velocity.y -= kGravity * seconds;
    g.position.x += g.velocity.x * seconds;
    g.position.y += g.velocity.y * seconds;
    g.position.z += g.velocity.z * seconds;
    // The ground is found for a copy, and only its height is used. The clamp waits until the
    // grenade is falling; otherwise a throw starting at or below the ground would be held down on
    // its way up.
    RwV3d ground = g.position;
    PlaceOnGround(&ground);
    if (!(g.position.y > ground.y) && g.velocity.y < 0.0f) g.position.y = ground.y;
    g.elapsed += seconds;
    // A flight time of 0 ends here at the first update with a positive step.
    if (g.elapsed > g.flight_time) g.active = false;
  }
}

void ProjectileController::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  EffectStateBracket bracket(device);
  ApplySceneLightsAndFog();
  SetEffectMaterial(device, 1.0f);
  for (const Grenade& g : slots_) {
    // ThrowGrenade stores side unchecked, so its range is tested here before it indexes the meshes
    // and textures.
    if (!g.active || g.side < 0 || g.side >= kSides || !meshes_[g.side]) continue;
    float world[16];
    float step[16];
    // Both rotations come before the translation, so the model tumbles about its own origin
    // instead of swinging round the world's.
    MatrixRotationAxis(world, {0.0f, 1.0f, 0.0f}, g.spin[1]);
    MatrixRotationAxis(step, {0.0f, 0.0f, -1.0f}, g.spin[0]);
    Matrix4Multiply(world, world, step);
    Matrix4Translation(step, g.position);
    Matrix4Multiply(world, world, step);
    SetWorldMatrix(device, world);
    device->SetTexture(0, textures_[g.side] ? textures_[g.side]->surface() : nullptr);
    const MeshCopy& mesh = *meshes_[g.side];
    for (int32_t i = 0; i < mesh.groupCount; ++i) {
      const MeshGroup& group = mesh.groups[i];
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kEffectVertexFormat, mesh.vertices,
                                   static_cast<DWORD>(mesh.vertexCount), group.indices,
                                   static_cast<DWORD>(group.indexCount), 0);
    }
  }
  device->SetTexture(0, nullptr);
  RestoreSceneLights();
}
