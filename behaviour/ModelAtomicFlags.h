#pragma once
// The two per-atomic callbacks the fog of war switches a model's atomics
// with (RpClumpForAllAtomics): ShowWhenVisible takes a bool (drawn and
// collidable, flags 5, or neither, flags 0), ShowWhenFlag the render flags
// themselves (an RwUInt32).
#include "platform/kit/Atomic.h"

RpAtomic* ShowWhenVisible(RpAtomic* atomic, void* data);
RpAtomic* ShowWhenFlag(RpAtomic* atomic, void* data);
