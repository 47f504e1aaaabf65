#pragma once
// The kit's render states: one cache the immediate-mode and world drawing
// read, handed to the drawing back end on every change. Values are passed as
// pointers-sized integers, as the kit does ((void*)TRUE, (void*)rwBLENDONE);
// the fog table and the texture raster are real pointers.
#include <cstdint>

#include "platform/kit/Types.h"

enum RwRenderState : RwInt32 {
  rwRENDERSTATENARENDERSTATE = 0,
  rwRENDERSTATETEXTURERASTER = 1,
  rwRENDERSTATETEXTUREADDRESS = 2,
  rwRENDERSTATETEXTUREADDRESSU = 3,
  rwRENDERSTATETEXTUREADDRESSV = 4,
  rwRENDERSTATETEXTUREPERSPECTIVE = 5,
  rwRENDERSTATEZTESTENABLE = 6,
  rwRENDERSTATESHADEMODE = 7,
  rwRENDERSTATEZWRITEENABLE = 8,
  rwRENDERSTATETEXTUREFILTER = 9,
  rwRENDERSTATESRCBLEND = 10,
  rwRENDERSTATEDESTBLEND = 11,
  rwRENDERSTATEVERTEXALPHAENABLE = 12,
  rwRENDERSTATEBORDERCOLOR = 13,
  rwRENDERSTATEFOGENABLE = 14,
  rwRENDERSTATEFOGCOLOR = 15,
  rwRENDERSTATEFOGTYPE = 16,
  rwRENDERSTATEFOGDENSITY = 17,
  rwRENDERSTATEFOGTABLE = 18,
  rwRENDERSTATEALPHAPRIMITIVEBUFFER = 19,
  rwRENDERSTATECULLMODE = 20,
  rwRENDERSTATECOUNT = 21,
};

enum RwShadeMode : RwInt32 {
  rwSHADEMODEFLAT = 1,
  rwSHADEMODEGOURAUD = 2,
};

enum RwBlendFunction : RwInt32 {
  rwBLENDZERO = 1,
  rwBLENDONE = 2,
  rwBLENDSRCCOLOR = 3,
  rwBLENDINVSRCCOLOR = 4,
  rwBLENDSRCALPHA = 5,
  rwBLENDINVSRCALPHA = 6,
  rwBLENDDESTALPHA = 7,
  rwBLENDINVDESTALPHA = 8,
  rwBLENDDESTCOLOR = 9,
  rwBLENDINVDESTCOLOR = 10,
  rwBLENDSRCALPHASAT = 11,
};

enum RwFogType : RwInt32 {
  rwFOGTYPELINEAR = 1,
  rwFOGTYPEEXPONENTIAL = 2,
  rwFOGTYPEEXPONENTIAL2 = 3,
};

enum RwCullMode : RwInt32 {
  rwCULLMODECULLNONE = 1,
  rwCULLMODECULLBACK = 2,
  rwCULLMODECULLFRONT = 3,
};

// False for an unknown state (nothing changes).
RwBool RwRenderStateSet(RwRenderState state, void* value);
// Writes the state's value to *value: a void* for the texture raster and the
// fog table, an RwInt32/RwUInt32 for every other state.
RwBool RwRenderStateGet(RwRenderState state, void* value);

namespace kit {
// Back to the states the engine starts with (engine start and tests).
void ResetRenderStates();
// The cached value as stored.
uintptr_t GetRenderStateValue(RwRenderState state);
}  // namespace kit
