/*
 * Lays out plug-in blocks behind one kind of kit object and runs the plug-ins' steps over them.
 * Register appends a block at the current total size; Allocate, Construct, Destruct and Free then
 * follow that layout for each object's life. The count of live objects guards it: while it is
 * above zero, no block is added or dropped, so the offsets existing objects were built with stay
 * valid.
 */
#include "platform/kit/ExtensionRegistry.h"

#include <cstdio>
#include <cstring>

#include "platform/win32/Debug.h"

namespace {

// Every object and every block starts on this boundary, enough for any
// scalar, pointer or matrix a plug-in keeps.
constexpr size_t kAlignment = 16;
// A plug-in block larger than this is a mistake, not a need.
constexpr RwInt32 kMaxBlockSize = 1 << 20;

// Works because kAlignment is a power of two: 0 stays 0, 20 becomes 32 and 32 stays 32.
size_t RoundUp(size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }

}  // namespace

ExtensionRegistry::ExtensionRegistry(const char* kind, size_t baseSize)
    : kind_(kind), baseSize_(RoundUp(baseSize)), totalSize_(RoundUp(baseSize)) {}

RwInt32 ExtensionRegistry::Register(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                    RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  char message[160];
  if (size < 0 || size > kMaxBlockSize) {
    std::snprintf(message, sizeof message, "Kit: %s plug-in 0x%X refused: size %d\n", kind_, pluginID, size);
    OutputDebugStringA(message);
    return -1;
  }
  // Looked up before the live-object check, so attaching again with the same size succeeds even
  // while objects exist.
  for (const Entry& e : entries_) {
    if (e.pluginID != pluginID) continue;
    if (e.size == size) return e.offset;
    std::snprintf(message, sizeof message, "Kit: %s plug-in 0x%X already registered with another size\n", kind_,
                  pluginID);
    OutputDebugStringA(message);
    return -1;
  }
  if (live_ > 0) {
    std::snprintf(message, sizeof message, "Kit: %s plug-in 0x%X refused: %d objects exist\n", kind_, pluginID, live_);
    OutputDebugStringA(message);
    return -1;
  }
  // The total is kept a multiple of 16, so it can serve as the offset: after a 48-byte base, a
  // 4-byte block sits at 48 and the next at 64.
  Entry e{pluginID, static_cast<RwInt32>(totalSize_), size, ctor, dtor, copy};
  entries_.push_back(e);
  totalSize_ += RoundUp(static_cast<size_t>(size));
  return e.offset;
}

RwInt32 ExtensionRegistry::GetOffset(RwUInt32 pluginID) const {
  for (const Entry& e : entries_) {
    if (e.pluginID == pluginID) return e.offset;
  }
  return -1;
}

bool ExtensionRegistry::Reset() {
  if (live_ > 0) {
    char message[128];
    std::snprintf(message, sizeof message, "Kit: %d %s objects still exist; plug-ins kept\n", live_, kind_);
    OutputDebugStringA(message);
    return false;
  }
  entries_.clear();
  totalSize_ = baseSize_;
  return true;
}

void* ExtensionRegistry::Allocate() {
  void* memory = ::operator new (totalSize_, std::align_val_t{kAlignment});
  // Only the plug-in area is cleared; Create runs T's constructor on the base part.
  std::memset(static_cast<char*>(memory) + baseSize_, 0, totalSize_ - baseSize_);
  ++live_;
  return memory;
}

void ExtensionRegistry::Free(void* memory) {
  ::operator delete (memory, std::align_val_t{kAlignment});
  --live_;
}

bool ExtensionRegistry::Construct(void* object) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    // The failing plug-in's own destructor is not run, so its constructor must clean up after
    // itself before returning null.
    if (e.ctor && !e.ctor(object, e.offset, e.size)) {
      // Undo the ones that succeeded, newest first.
      for (size_t j = i; j-- > 0;) {
        const Entry& done = entries_[j];
        if (done.dtor) done.dtor(object, done.offset, done.size);
      }
      char message[128];
      std::snprintf(message, sizeof message, "Kit: %s plug-in 0x%X constructor failed\n", kind_, e.pluginID);
      OutputDebugStringA(message);
      return false;
    }
  }
  return true;
}

void ExtensionRegistry::Destruct(void* object) {
  // Testing before decrementing lets the unsigned index stop at 0 without wrapping.
  for (size_t j = entries_.size(); j-- > 0;) {
    const Entry& e = entries_[j];
    if (e.dtor) e.dtor(object, e.offset, e.size);
  }
}

void ExtensionRegistry::Copy(void* dst, const void* src) const {
  for (const Entry& e : entries_) {
    if (e.copy) e.copy(dst, src, e.offset, e.size);
  }
}
