#pragma once
// The display gamma: a brightness turned into a linear gamma ramp on the
// primary surface. The input layer's two gamma keys call SetGamma with the
// current brightness minus or plus a step. A display without gamma control
// (no device, no primary surface, no ramp support) changes nothing.
#include "platform/d3d/D3DTypes.h"

// Clamps b to 0 .. 0.999 (a value that is not a number counts as 0), takes
// the primary surface's gamma control afresh and sets the ramp: 0.5 gives
// 0 .. 65535, higher values lift the low end, lower ones lower the top. The
// brightness is kept in DisplayGamma (interface/DirectInputClass.h), which
// the gamma keys step from, only when there is a gamma control.
void SetGamma(float brightness);
// The last ramp made (identity at start).
const DDGAMMARAMP& GetGammaRamp();
// Lets go of the gamma control held since the last SetGamma (the device is
// going away).
void ReleaseGammaControl();
