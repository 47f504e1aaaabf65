/*
 * Applies a brightness as a linear gamma ramp through DirectDraw. SetGamma drops the gamma control
 * it held, looks up a new one by going from the device's render target to its DirectDraw object
 * and on to the primary surface, then builds and sets the ramp. The control and the last ramp live
 * in one static GammaState; the control stays referenced until the next SetGamma or
 * ReleaseGammaControl.
 */
#include "world/DisplayGamma.h"

#include <cmath>

#include "interface/DirectInputClass.h"
#include "platform/d3d/Direct3DDevice.h"
#include "world/EnvironmentSystem.h"

namespace {

constexpr float kTopBrightness = 0.999f;
// Twice the largest ramp value: the slope of the ramp's ends per unit of brightness.
constexpr float kRampSpan = 131070.0f;
constexpr float kRampTop = 65535.0f;

struct GammaState {
  DDGAMMARAMP ramp{};
  IDirectDrawGammaControl* control = nullptr;
  GammaState() {
    // The factor 257 spreads 0 to 255 over the full 16 bits: 255 * 257 = 65535.
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
  }
};

GammaState& State() {
  static GammaState state;
  return state;
}

HRESULT KeepLastSurface(IDirectDrawSurface7* surface, DDSURFACEDESC2*, void* context) {
  auto** kept = static_cast<IDirectDrawSurface7**>(context);
  // EnumSurfaces hands over each surface with a reference added, so the one kept before is
  // released and the caller owns the last.
  if (*kept) (*kept)->Release();
  *kept = surface;
  return DDENUMRET_OK;
}

// The primary surface's gamma control, or null.
IDirectDrawGammaControl* AcquireGammaControl() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return nullptr;
  IDirectDrawSurface7* target = nullptr;
  if (device->GetRenderTarget(&target) != D3D_OK || !target) return nullptr;
  IDirectDraw7* owner = nullptr;
  target->GetDDInterface(reinterpret_cast<void**>(&owner));
  target->Release();
  if (!owner) return nullptr;
  IDirectDraw7* directDraw = nullptr;
  owner->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&directDraw));
  owner->Release();
  if (!directDraw) return nullptr;
  DDSURFACEDESC2 wanted{};
  wanted.dwSize = sizeof wanted;
  wanted.dwFlags = DDSD_CAPS;
  wanted.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  directDraw->EnumSurfaces(DDENUMSURFACES_DOESEXIST | DDENUMSURFACES_MATCH, &wanted, &primary, KeepLastSurface);
  directDraw->Release();
  if (!primary) return nullptr;
  IDirectDrawGammaControl* control = nullptr;
  if (primary->QueryInterface(IID_IDirectDrawGammaControl, reinterpret_cast<void**>(&control)) != S_OK) {
    control = nullptr;
  }
  primary->Release();
  return control;
}

}  // namespace

void SetGamma(float brightness) {
  if (brightness >= kTopBrightness) brightness = kTopBrightness;
  // Written as a negation so that a NaN, which the first test lets through, becomes 0 too.
  if (!(brightness > 0.0f)) brightness = 0.0f;
  GammaState& state = State();
  ReleaseGammaControl();
  state.control = AcquireGammaControl();
  if (!state.control) return;
  float low, high;
  // A brightness of 0.75 gives a ramp from 32767.5 to 65535, and 0.25 one from 0 to 32767.5.
  if (brightness >= 0.5f) {
    low = (brightness - 0.5f) * kRampSpan;
    high = kRampTop;
  } else {
    low = 0.0f;
    high = brightness * kRampSpan;
  }
  DDGAMMARAMP ramp;
  for (int i = 0; i < 256; ++i) {
    const float level = low + static_cast<float>(i) * (1.0f / 255.0f) * (high - low);
    // Capped before the cast, since a level rounded above 65535 would not fit a WORD.
    const WORD value = static_cast<WORD>(level < kRampTop ? level : kRampTop);
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
  }
  state.control->SetGammaRamp(0, &ramp);
  state.ramp = ramp;
  DisplayGamma = brightness;
}

const DDGAMMARAMP& GetGammaRamp() { return State().ramp; }

void ReleaseGammaControl() {
  GammaState& state = State();
  if (state.control) state.control->Release();
  state.control = nullptr;
}
