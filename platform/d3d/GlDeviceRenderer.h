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

// Which of the enabled device lights a draw uses, at most GL's 8:
// directional lights first, in slot order, then point and spot lights whose
// range reaches the drawn vertices' bounding sphere, in slot order, or
// nearest first when more reach than fit. A light out of range adds nothing,
// and GL's own lights have no range: one left on would light the draw however
// far it lay. `centre`/`radius` bound the draw in world space.
int32_t ChooseLights(const IDirect3DDevice7& device, const float* centre, float radius, kitgl::GlLight* out);

// The device's enabled lights as of one light generation, sorted for the
// choice above.
struct EnabledLights {
  uint64_t generation = 0;                          // none yet
  kitgl::GlLight directional[kitgl::kGlMaxLights];  // the first 8, in slot order
  int32_t numDirectional = 0;
  DWORD positional[kMaxDeviceLights];  // point and spot lights' slots, in order
  int32_t numPositional = 0;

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
