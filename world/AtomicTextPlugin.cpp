/*
 * Keeps one owned text in a slot inside each atomic. Attach registers the slot and then its stream
 * callbacks; the kit calls these as atomics are made, destroyed, read and written, while GetText
 * and SetText reach the same slot directly. A text in the slot comes from RwMalloc and is freed
 * before another takes its place.
 */
#include "world/AtomicTextPlugin.h"

#include <cstring>

#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

using Text = char*;

Text& Slot(void* atomic, RwInt32 offset) { return *RWPLUGINOFFSET(Text, atomic, offset); }
const char* SlotConst(const void* atomic, RwInt32 offset) { return *RWPLUGINOFFSETCONST(Text, atomic, offset); }

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 Offset() { return kit::AtomicRegistry().GetOffset(AtomicTextPlugin::kPluginId); }

void* Construct(void* atomic, RwInt32 offset, RwInt32) {
  // The other functions free any pointer that is not null, so the slot must start out null.
  Slot(atomic, offset) = nullptr;
  return atomic;
}

void* Destruct(void* atomic, RwInt32 offset, RwInt32) {
  if (Slot(atomic, offset)) RwFree(Slot(atomic, offset));
  Slot(atomic, offset) = nullptr;
  return atomic;
}

RwInt32 Size(const void* atomic, RwInt32 offset, RwInt32) {
  const char* text = SlotConst(atomic, offset);
  // The terminator counts: "abc" takes 4 bytes and an empty text 1, while 0 means no text.
  return text ? static_cast<RwInt32>(std::strlen(text)) + 1 : 0;
}

RwStream* Write(RwStream* stream, RwInt32 length, const void* atomic, RwInt32 offset, RwInt32) {
  return RwStreamWrite(stream, SlotConst(atomic, offset), static_cast<uint32_t>(length));
}

// The chunk's bytes become the text. One byte more than the chunk is kept
// for a terminator, so a text whose NUL the file left out still ends.
RwStream* Read(RwStream* stream, RwInt32 length, void* atomic, RwInt32 offset, RwInt32) {
  // Tested before the cast to an unsigned size, which would turn a negative length into a huge
  // one.
  if (length < 0 || length > AtomicTextPlugin::kMaxTextBytes) {
    RwErrorRaise(static_cast<int32_t>(AtomicTextPlugin::kPluginId), E_RW_BADDATA, "atomic text longer than 64 KiB");
    return nullptr;
  }
  if (Slot(atomic, offset)) RwFree(Slot(atomic, offset));
  // Nulled at once, so a failure further down leaves the atomic without text, not with a freed
  // pointer.
  Slot(atomic, offset) = nullptr;
  if (length == 0) return stream;
  auto* text = static_cast<char*>(RwMalloc(static_cast<size_t>(length) + 1));
  if (!text) {
    RwErrorRaise(static_cast<int32_t>(AtomicTextPlugin::kPluginId), E_RW_NOMEM, "no memory for an atomic text");
    return nullptr;
  }
  if (RwStreamRead(stream, text, static_cast<uint32_t>(length)) != static_cast<uint32_t>(length)) {
    // The slot does not own the block yet, so it has to be freed here.
    RwFree(text);
    return nullptr;
  }
  text[length] = '\0';
  Slot(atomic, offset) = text;
  return stream;
}

}  // namespace

RwInt32 AtomicTextPlugin::Attach() {
  const RwInt32 offset = RpAtomicRegisterPlugin(sizeof(char*), kPluginId, Construct, Destruct, nullptr);
  if (offset < 0) return offset;
  return RpAtomicRegisterPluginStream(kPluginId, Read, Write, Size);
}

const char* AtomicTextPlugin::GetText(const RpAtomic* atomic) {
  const RwInt32 offset = Offset();
  if (!atomic || offset < 0) return nullptr;
  return SlotConst(atomic, offset);
}

bool AtomicTextPlugin::SetText(RpAtomic* atomic, const char* text) {
  const RwInt32 offset = Offset();
  if (!atomic || offset < 0) return false;
  const size_t n = text ? std::strlen(text) : 0;
  // The longest text accepted has 65535 characters; with its terminator it just fits the limit
  // Read sets.
  if (text && n >= static_cast<size_t>(kMaxTextBytes)) return false;
  char* copy = nullptr;
  if (text) {
    copy = static_cast<char*>(RwMalloc(n + 1));
    if (!copy) return false;
    std::memcpy(copy, text, n + 1);
  }
  // Freed only after the copy is made, so a failed allocation keeps the old text and the atomic's
  // own text may be passed in.
  if (Slot(atomic, offset)) RwFree(Slot(atomic, offset));
  Slot(atomic, offset) = copy;
  return true;
}
