#pragma once
// Scalar types and small enums of the rendering kit. The kit's names are kept
// so that code written against it reads the same; every width is fixed.
#include <cstdint>

using RwInt8 = int8_t;
using RwUInt8 = uint8_t;
using RwInt16 = int16_t;
using RwUInt16 = uint16_t;
using RwInt32 = int32_t;
using RwUInt32 = uint32_t;
using RwReal = float;
using RwBool = int32_t;
using RwChar = char;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

// The kit's plug-in ids: (vendor << 8) | object. The kit's own objects and
// plug-ins use vendor 0 (core) and 1 (toolkit); the game's own extensions
// pick their own ids (0x1FF for the atomic text).
constexpr RwUInt32 MAKECHUNKID(RwUInt32 vendorId, RwUInt32 chunkId) { return (vendorId << 8) | (chunkId & 0xFF); }

// How a new transformation is combined with the one an object has.
// Row vectors: a point p is transformed as p * M, so PRECONCAT applies the
// new transformation T first (M' = T * M) and POSTCONCAT applies it last
// (M' = M * T).
enum RwOpCombineType : RwInt32 {
  rwCOMBINEREPLACE = 0,
  rwCOMBINEPRECONCAT = 1,
  rwCOMBINEPOSTCONCAT = 2,
};
