#pragma once
// Platform-internal: the Direct3D 7 device's draws on the GL context. Each
// draw turns the device's states into one GL draw state (depth, blending,
// alpha test, culling by screen winding, fill, fog in world units, lighting
// with the material and at most 8 of the enabled device lights, two texture
// stages) and hands the user's vertex memory to GL as vertex arrays.
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/gl/GlRenderer.h"

namespace d3d {

// The render-state part of a GL draw state, from the device's render states
// (depth, blending, alpha test, cull, fill, shading, fog, texture factor).
void FillRasterStates(const IDirect3DDevice7& device, kitgl::GlDrawState* state);
// A float render state (fog start, end, density) from its bits.
float FloatState(const IDirect3DDevice7& device, int32_t state);

// Which of the enabled device lights a draw uses when more than GL's 8 are
// on: directional lights first, in slot order, then point and spot lights
// whose range reaches the drawn vertices' bounding sphere, nearest first
// (lights out of range would add nothing). `centre`/`radius` bound the draw
// in world space; with 8 or fewer lights on every one is used.
int32_t ChooseLights(const IDirect3DDevice7& device, const float* centre, float radius, kitgl::GlLight* out);

// The device's enabled lights as of one light generation, sorted for the
// choice above.
struct EnabledLights {
  uint64_t generation = 0;  // none yet
  int32_t enabled = 0;
  kitgl::GlLight directional[kitgl::kGlMaxLights];  // the first 8, in slot order
  int32_t numDirectional = 0;
  DWORD positional[kMaxDeviceLights];  // point and spot lights' slots, in order
  int32_t numPositional = 0;
  // With 8 or fewer on: what every draw uses.
  kitgl::GlLight everyDraw[kitgl::kGlMaxLights];
  int32_t numEveryDraw = 0;

  void Read(const IDirect3DDevice7& device);
  int32_t Choose(const IDirect3DDevice7& device, const float* centre, float radius, kitgl::GlLight* out) const;
};

class GlDeviceRenderer : public DeviceRenderer {
 public:
  explicit GlDeviceRenderer(kitgl::GlRenderer& renderer);

  int32_t Width() const override;
  int32_t Height() const override;
  bool GammaSupported() const override { return gammaSupported_; }
  bool SetGammaRamp(const DDGAMMARAMP& ramp) override;
  void Draw(const IDirect3DDevice7& device, const DrawCall& call) override;

 private:
  kitgl::GlRenderer& renderer_;
  bool gammaSupported_ = false;
  EnabledLights lights_;
};

}  // namespace d3d
