#pragma once
// What the effect controllers share for drawing with the Direct3D 7 device
// (EnvLib_Device) beside the kit's world: the vertex layout and index list of
// their quads, the material whose diffuse alpha is an effect's opacity, the
// camera-facing placement of a sprite, the reading and release of their kit
// textures, and a bracket that saves every device and kit state a pass
// changes and puts it back afterwards. Everything here does nothing without
// a device, so the controllers run headless.
#include <cstdint>

#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Math.h"
#include "platform/kit/Texture.h"
#include "world/RenderPasses.h"

// Position, normal and one pair of texture coordinates (vertex format 0x112).
struct EffectVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
inline constexpr DWORD kEffectVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Two triangles of a quad whose corners are (left, bottom), (right, bottom),
// (left, top), (right, top).
inline constexpr WORD kQuadIndices[6] = {0, 2, 3, 0, 3, 1};
// Two crossed quads along +z (the tracer streak and the side flash).
inline constexpr WORD kCrossedQuadIndices[12] = {0, 2, 3, 0, 3, 1, 4, 6, 7, 4, 7, 5};

// A quad in the x-y plane (z 0, normal (0, 1, 0)) from x0..x1 and y0..y1;
// v runs from vBottom at y0 to vTop at y1, u from 0 at x0 to 1 at x1.
void MakeUprightQuad(EffectVertex out[4], float x0, float x1, float y0, float y1, float vBottom, float vTop);

// Two crossed quads along +z from 0 to `length`: one lying in x, one
// standing in y, both `halfWidth` to either side (the tracer streak and the
// side flash). u runs across, v along.
void MakeCrossedQuads(EffectVertex out[8], float halfWidth, float length);

// The first slot of a pool whose `active` is clear; slot 0 when every one
// is taken (the pools that overwrite rather than refuse).
template <class Slot, int32_t N>
int32_t FirstFreeSlotOrFirst(const Slot (&slots)[N]) {
  for (int32_t i = 0; i < N; ++i) {
    if (!slots[i].active) return i;
  }
  return 0;
}

// The world's lights and fog on the device for a pass that is lit and
// fogged (smoke, grenades), and the lights taken off again.
void ApplySceneLightsAndFog();
void RestoreSceneLights();

// A kit texture read by name with its mask through the texture folders;
// null when the file is missing (the effect then draws untextured).
RwTexture* ReadEffectTexture(const char* name, const char* mask);
// Drops the reference and clears the pointer.
void ReleaseEffectTexture(RwTexture*& texture);

// The world matrix of a sprite that faces the camera: the rotation built
// from the direction from the viewer (EnvLib_ViewerPosition) to `position`,
// scaled by `scale` on each axis, moved to `position`.
void BillboardMatrix(float out[16], const RwV3d& position, const RwV3d& scale);
// Loads a 4 x 4 float matrix as the device's world transform.
void SetWorldMatrix(IDirect3DDevice7* device, const float m[16]);

// White material (diffuse, ambient, specular 1, nothing emissive) with the
// diffuse alpha given: the opacity of what is drawn next.
void SetEffectMaterial(IDirect3DDevice7* device, float opacity);

// Saves, on construction, the device's blend, alpha-blend, cull, lighting,
// fog and depth render states, the stage-0 colour and alpha settings, the
// material, the world transform and the kit's depth write and depth test;
// puts every one back on destruction. With no device it does nothing.
class EffectStateBracket {
 public:
  explicit EffectStateBracket(IDirect3DDevice7* device);
  ~EffectStateBracket();
  EffectStateBracket(const EffectStateBracket&) = delete;
  EffectStateBracket& operator=(const EffectStateBracket&) = delete;

  // The common sprite set-up: stage 0 alpha = diffuse x texture, alpha
  // blending on with source alpha, culling off, the kit's depth writing off
  // (and depth testing too when `depthTestOff`).
  void SetSpriteStates(bool depthTestOff);

 private:
  IDirect3DDevice7* device_;
  static constexpr int32_t kRenderStates = 8;
  static constexpr int32_t kStageStates = 6;
  DWORD renderStates_[kRenderStates] = {};
  DWORD stageStates_[kStageStates] = {};
  D3DMATERIAL7 material_{};
  D3DMATRIX world_{};
  void* kitZWrite_ = nullptr;
  void* kitZTest_ = nullptr;
};

// Draws the indexed triangle list with the effect vertex format.
void DrawEffectTriangles(IDirect3DDevice7* device, const EffectVertex* vertices, int32_t vertexCount,
                         const WORD* indices, int32_t indexCount);
