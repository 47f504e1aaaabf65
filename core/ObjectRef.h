#pragma once
// ObjectRef: a counted pointer to a TQ_Util::Object. Holding an object adds
// one to its reference count; letting go removes one, and the last release
// destroys the object.
#include "core/Object.h"

class ObjectRef {
 public:
  ObjectRef() = default;
  // InitFromPointer: holds the object (may be null).
  explicit ObjectRef(TQ_Util::Object* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  // InitCopy / CopyConstruct: holds the same object.
  ObjectRef(const ObjectRef& other) : ObjectRef(other.object_) {}
  ObjectRef(ObjectRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  ObjectRef& operator=(const ObjectRef& other) {
    Assign(other);
    return *this;
  }
  ObjectRef& operator=(ObjectRef&& other) noexcept {
    if (this != &other) {
      Release();
      object_ = other.object_;
      other.object_ = nullptr;
    }
    return *this;
  }
  ~ObjectRef() { Release(); }

  // Holds `object` instead. The new object is counted before the old one is
  // released: the old one may be what keeps the new one alive.
  void AssignPointer(TQ_Util::Object* object) {
    if (object == object_) return;
    if (object) object->AddRef();
    TQ_Util::Object* old = object_;
    object_ = object;
    if (old) old->Release();
  }
  void Assign(const ObjectRef& other) { AssignPointer(other.object_); }

  TQ_Util::Object* Get() const { return object_; }
  TQ_Util::Object* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Lets go of the held object, if any.
  void Release() {
    TQ_Util::Object* old = object_;
    object_ = nullptr;
    if (old) old->Release();
  }

 private:
  TQ_Util::Object* object_ = nullptr;
};
