/*
 * Keeps the current value of each render state in one array indexed by the state's number. Setting
 * a state updates the array first and then informs the back end, so a back end that reads the
 * cache during that call sees the new value.
 */
#include "platform/kit/RenderState.h"

#include <cstdio>

#include "platform/kit/RenderBackend.h"
#include "platform/win32/Debug.h"

namespace {

uintptr_t g_states[rwRENDERSTATECOUNT];

// Guards the array index: 0 and 21 are both outside the usable range.
bool Known(RwRenderState state) { return state > rwRENDERSTATENARENDERSTATE && state < rwRENDERSTATECOUNT; }

bool IsPointerState(RwRenderState state) {
  return state == rwRENDERSTATETEXTURERASTER || state == rwRENDERSTATEFOGTABLE;
}

// Fills the cache during static initialisation, before main runs.
struct Defaults {
  Defaults() { kit::ResetRenderStates(); }
} g_defaults;

}  // namespace

namespace kit {

// Writes the cache only; the back end gets no RenderStateChanged call from here.
void ResetRenderStates() {
  for (uintptr_t& s : g_states) s = 0;
  g_states[rwRENDERSTATETEXTUREADDRESS] = 1;  // wrap
  g_states[rwRENDERSTATETEXTUREADDRESSU] = 1;
  g_states[rwRENDERSTATETEXTUREADDRESSV] = 1;
  g_states[rwRENDERSTATETEXTUREPERSPECTIVE] = 1;
  g_states[rwRENDERSTATEZTESTENABLE] = 1;
  g_states[rwRENDERSTATESHADEMODE] = rwSHADEMODEGOURAUD;
  g_states[rwRENDERSTATEZWRITEENABLE] = 1;
  g_states[rwRENDERSTATETEXTUREFILTER] = 2;  // linear
  g_states[rwRENDERSTATESRCBLEND] = rwBLENDSRCALPHA;
  g_states[rwRENDERSTATEDESTBLEND] = rwBLENDINVSRCALPHA;
  g_states[rwRENDERSTATEFOGTYPE] = rwFOGTYPELINEAR;
  g_states[rwRENDERSTATECULLMODE] = rwCULLMODECULLBACK;
}

uintptr_t GetRenderStateValue(RwRenderState state) { return Known(state) ? g_states[state] : 0; }

}  // namespace kit

RwBool RwRenderStateSet(RwRenderState state, void* value) {
  if (!Known(state)) {
    char message[64];
    std::snprintf(message, sizeof message, "RwRenderStateSet: unknown state %d\n", static_cast<int>(state));
    OutputDebugStringA(message);
    return FALSE;
  }
  uintptr_t v = reinterpret_cast<uintptr_t>(value);
  g_states[state] = v;
  kit::Backend().RenderStateChanged(state, v);
  return TRUE;
}

RwBool RwRenderStateGet(RwRenderState state, void* value) {
  if (!Known(state) || !value) return FALSE;
  // The write is pointer-sized for these two states and 32 bits wide for the rest, so the caller's
  // variable must match the state.
  if (IsPointerState(state)) {
    *static_cast<void**>(value) = reinterpret_cast<void*>(g_states[state]);
  } else {
    *static_cast<RwUInt32*>(value) = static_cast<RwUInt32>(g_states[state]);
  }
  return TRUE;
}
