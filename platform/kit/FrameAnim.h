#pragma once
// Frame animations of the older kind (plug-in chunk 0x108): animations stored
// per frame, and on a clump one flag that binds them to its frame tree. No
// part of the game plays them; the plug-in reads them (checking every count
// against the chunk) and keeps them with their frame or clump.
//
// Frame chunk body: int32 kept, int32 has-animation (0 or 1); when 1: int32
// kept, int32 count a, int32 count c, then a + c records: int32 name length L
// (with its NUL), L bytes of name, int32 key kind (1: 12-byte keys, 2: 16-byte
// keys), int32 key count, int32 time-entry count e, the keys, then e x {int32,
// int32, float32}. Clump chunk body: one int32, 1 when a frame of the clump
// carries frame animation.
#include <string>
#include <vector>

#include "platform/kit/Clump.h"
#include "platform/kit/Frame.h"

struct RpFrameAnimTimeEntry {
  RwInt32 a;
  RwInt32 b;
  RwReal time;
};

struct RpFrameAnimRecord {
  std::string name;
  RwInt32 keyKind;  // 1 or 2
  RwInt32 numKeys;
  std::vector<RwUInt8> keys;  // numKeys x (12 or 16) bytes, as read
  std::vector<RpFrameAnimTimeEntry> times;
};

struct RpFrameAnimData {
  RwInt32 kept0;
  RwInt32 kept1;
  RwInt32 countA;
  RwInt32 countC;
  std::vector<RpFrameAnimRecord> records;  // countA + countC
};

// Registers the plug-in on frames and clumps (once; again is harmless).
RwBool RpAnimPluginAttach();
// The animations read with the frame, null when it had none.
const RpFrameAnimData* RpAnimFrameGetAnimation(const RwFrame* frame);
// The clump's binding flag as read (0 when the clump had no chunk).
RwInt32 RpAnimClumpGetFlag(const RpClump* clump);
