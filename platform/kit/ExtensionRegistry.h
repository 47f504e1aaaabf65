#pragma once
// Plug-in data on kit objects. A plug-in registers, per kind of object, a
// block of `size` bytes under its id, with a constructor, destructor and copy
// step; the registration returns the block's offset from the start of every
// object of that kind, so the plug-in reaches its data as
// RWPLUGINOFFSET(T, object, offset). Objects are allocated with room for all
// registered blocks behind them.
//
// Registration is refused (-1) while objects of the kind exist, since their
// memory could not grow. Registering an id again with the same size gives the
// offset it already has, so a plug-in may be attached once per engine start.
#include <cstddef>
#include <new>
#include <vector>

#include "platform/kit/Types.h"

using RwPluginObjectConstructor = void* (*)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
using RwPluginObjectDestructor = void* (*)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
using RwPluginObjectCopy = void* (*)(void* dstObject, const void* srcObject, RwInt32 offsetInObject,
                                     RwInt32 sizeInObject);

#define RWPLUGINOFFSET(type, base, offset) (reinterpret_cast<type*>(reinterpret_cast<RwUInt8*>(base) + (offset)))
#define RWPLUGINOFFSETCONST(type, base, offset) \
  (reinterpret_cast<const type*>(reinterpret_cast<const RwUInt8*>(base) + (offset)))

// One registry per kind of kit object (frame, atomic, geometry ...). Owns the
// list of registered blocks; the objects own their blocks' bytes.
class ExtensionRegistry {
 public:
  // `kind` names the object kind in diagnostics; `baseSize` is sizeof the
  // kit's object.
  ExtensionRegistry(const char* kind, size_t baseSize);

  RwInt32 Register(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor, RwPluginObjectDestructor dtor,
                   RwPluginObjectCopy copy);
  // Offset of the plug-in's block, -1 when the id is not registered.
  RwInt32 GetOffset(RwUInt32 pluginID) const;
  // Drops every registration (engine shutdown); refused while objects live.
  bool Reset();
  RwInt32 LiveObjects() const { return live_; }

  // Creates a T (default-constructed) with the blocks behind it, zeroed, and
  // runs the plug-in constructors in registration order. Null when a
  // constructor fails (everything undone).
  template <typename T>
  T* Create() {
    void* memory = Allocate();
    T* object = new (memory) T();
    if (!Construct(object)) {
      object->~T();
      Free(memory);
      return nullptr;
    }
    return object;
  }

  // Runs the plug-in destructors (reverse order), then ~T, and frees.
  template <typename T>
  void Destroy(T* object) {
    if (!object) return;
    Destruct(object);
    object->~T();
    Free(object);
  }

  // Runs every plug-in's copy step from src to dst (both already made).
  void Copy(void* dst, const void* src) const;

 private:
  struct Entry {
    RwUInt32 pluginID;
    RwInt32 offset;
    RwInt32 size;
    RwPluginObjectConstructor ctor;
    RwPluginObjectDestructor dtor;
    RwPluginObjectCopy copy;
  };

  void* Allocate();
  void Free(void* memory);
  bool Construct(void* object);
  void Destruct(void* object);

  const char* kind_;
  size_t baseSize_;
  size_t totalSize_;
  RwInt32 live_ = 0;
  std::vector<Entry> entries_;
};

namespace kit {
// Plug-in data that is one owned pointer to a T: null for a new object,
// deleted with it, deep-copied when it is copied. A plug-in registers
// OwnedPointerBlock<T>::Construct, Destruct and Copy with a block of
// sizeof(T*) and reaches its data through Slot and Get.
template <typename T>
struct OwnedPointerBlock {
  static T*& Slot(void* object, RwInt32 offset) { return *RWPLUGINOFFSET(T*, object, offset); }
  static const T* Get(const void* object, RwInt32 offset) {
    return *reinterpret_cast<T* const*>(static_cast<const RwUInt8*>(object) + offset);
  }
  static void* Construct(void* object, RwInt32 offset, RwInt32) {
    Slot(object, offset) = nullptr;
    return object;
  }
  static void* Destruct(void* object, RwInt32 offset, RwInt32) {
    delete Slot(object, offset);
    Slot(object, offset) = nullptr;
    return object;
  }
  static void* Copy(void* dst, const void* src, RwInt32 offset, RwInt32) {
    delete Slot(dst, offset);
    const T* in = Get(src, offset);
    Slot(dst, offset) = in ? new T(*in) : nullptr;
    return dst;
  }
};
}  // namespace kit
