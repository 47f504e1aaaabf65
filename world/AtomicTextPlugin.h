#pragma once
// AtomicTextPlugin: the program's own extension of the kit's atomics (plug-in
// id 0x1FF). Every atomic carries one pointer to an owned 8-bit text, null by
// default, freed with the atomic and not copied when an atomic is cloned. In
// a model file the text is the atomic's plug-in chunk 0x1FF: the text with
// its NUL (an atomic without text writes no chunk). Nothing in the game reads
// the texts; models keep them.
#include "platform/kit/Atomic.h"

class AtomicTextPlugin {
 public:
  static constexpr RwUInt32 kPluginId = 0x1FF;
  // The longest text taken from a file; a longer chunk fails the model's read.
  static constexpr RwInt32 kMaxTextBytes = 1 << 16;

  // Registers the extension and its stream callbacks with the kit, after the
  // kit's own plug-ins (between RwEngineInit and RwEngineOpen, or before any
  // atomic exists). Returns the extension's offset in every atomic, negative
  // on failure.
  static RwInt32 Attach();

  // The atomic's text, null when it has none (or the extension is not
  // attached).
  static const char* GetText(const RpAtomic* atomic);
  // Replaces the text with a copy (null clears it). False when the extension
  // is not attached or the text is longer than kMaxTextBytes - 1.
  static bool SetText(RpAtomic* atomic, const char* text);
};
