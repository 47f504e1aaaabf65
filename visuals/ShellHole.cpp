/*
 * Stores flat ground decals in a fixed array and draws each as a scaled, turned and moved copy of
 * a single quad. AddHole fills the slot that next_ already names, then FindFreeSlot looks ahead
 * for the following one. The count is raised only after that search, and FindFreeSlot's tests
 * depend on this order.
 */
#include "visuals/ShellHole.h"

#include "core/AppBattleState.h"
#include "core/Geometry.h"
#include "platform/kit/Random.h"
#include "world/EnvironmentSystem.h"

ShellHole* TheShellHole = nullptr;

namespace {
constexpr const char* kShellHoleName = "ShellHole";
// The flat quad: the unit square scaled by 2.2.
constexpr float kHalfSide = 1.1f;
}  // namespace

ShellHole::ShellHole() : Renderable(kRenderPriority, kShellHoleName) {
  // Flat on the ground: x and z -1.1..1.1, u along x, v along z.
  quad_[0] = {-kHalfSide, 0.0f, -kHalfSide, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  quad_[1] = {kHalfSide, 0.0f, -kHalfSide, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
  quad_[2] = {-kHalfSide, 0.0f, kHalfSide, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  quad_[3] = {kHalfSide, 0.0f, kHalfSide, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
  textures_[0] = ReadEffectTexture("Blast_A", "Blast_A_Mask");
  textures_[1] = ReadEffectTexture("Blast_B", "Blast_B_Mask");
  textures_[2] = ReadEffectTexture("Blast_C", "Blast_C_Mask");
  textures_[3] = ReadEffectTexture("Burn_a", "burn_a_Mask");
  // Index 4 repeats the scorch because AddHole picks kBurn plus 0 or 1.
  textures_[4] = ReadEffectTexture("Burn_a", "burn_a_Mask");
}

ShellHole::~ShellHole() {
  for (RwTexture*& texture : textures_) ReleaseEffectTexture(texture);
}

int32_t ShellHole::AddHole(const RwV3d& position, int32_t kind, float heading, float size, bool burn) {
  if (count_ >= kDecals || next_ < 0 || next_ >= kDecals) return -1;
  const int32_t slot = next_;
  Decal& d = decals_[slot];
  d.position = position;
  if (!burn) {
    d.texture = static_cast<int32_t>(RpRandom() & 1u);
  } else if (kind == 2) {
    // Both results show the same scorch, but the draw still advances the generator; dropping it
    // would shift the draws that follow.
    d.texture = kBurn + static_cast<int32_t>(RpRandom() & 1u);
  } else {
    d.texture = kBlastC;
  }
  // A size of 10 becomes about 2.13, which on the 2.2 quad makes a mark about 4.7 units wide.
  d.size = size * kSizeFactor;
  d.heading = heading;
  d.active = true;
  // Needs active already set, or the scan would return this same slot.
  FindFreeSlot();
  ++count_;
  return slot;
}

void ShellHole::FindFreeSlot() {
  next_ = -1;
  // count_ does not yet include the hole being added: at 1999 the array is about to be full, so
  // there is nothing to search for, and AddHole's count test refuses the next hole.
  if (count_ == kDecals - 1) {
    next_ = 0;
    return;
  }
  if (count_ >= kDecals) return;
  for (int32_t i = 0; i < kDecals; ++i) {
    if (!decals_[i].active) {
      next_ = i;
      return;
    }
  }
}

void ShellHole::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device || !App_WorldLoaded || count_ == 0) return;
  EffectStateBracket bracket(device);
  bracket.SetSpriteStates(true);
  SetEffectMaterial(device, 1.0f);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (const Decal& d : decals_) {
    if (!d.active) continue;
    float world[16];
    float step[16];
    Matrix4Scaling(world, {d.size, 1.0f, d.size});
    if (d.heading != 0.0f) {
      Matrix4RotationY(step, d.heading);
      Matrix4Multiply(world, world, step);
    }
    Matrix4Translation(step, d.position);
    Matrix4Multiply(world, world, step);
    SetWorldMatrix(device, world);
    SetDeviceTexture(textures_[d.texture]);
    DrawEffectTriangles(device, quad_, 4, kQuadIndices, 6);
  }
}
