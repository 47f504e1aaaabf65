#pragma once
// TQ_Util::Object: the common base of every class that is stored in files,
// sent over the network or shared by counted references. It owns the
// object's name and an intrusive reference count, answers its run-time class
// record (ClassInfo) and writes and reads its part of a stream record.
//
// Stream convention for derived classes: Read and Write first call the
// parent's, then handle the class's own fields in one order; GetStreamSize
// returns the parent's value plus the exact byte count of the own fields,
// since the stream sizes its buffer from it.
#include <cstdint>

#include "core/ClassInfo.h"
#include "core/String.h"

class ObjectStream;

namespace TQ_Util {

class Object {
 public:
  Object() = default;
  // A copy carries the name but none of the original's references.
  Object(const Object& other) : name(other.name) {}
  Object& operator=(const Object& other) {
    SetName(other.name);
    return *this;
  }
  virtual ~Object() = 0;

  // The object itself when its name equals `text` exactly, otherwise null.
  virtual Object* MatchName(const String& text);
  virtual const ClassInfo* GetClassInfo() const;
  // Reads the name. The class name in front of the record has already been
  // consumed by whoever creates the object. False when the stream ran out.
  virtual bool Read(ObjectStream& stream);
  // Writes the class name of GetClassInfo, then the name.
  virtual void Write(ObjectStream& stream) const;
  // An estimate of the memory the object holds; nothing relies on it.
  virtual int32_t GetMemorySize() const;
  // The number of bytes Write appends.
  virtual int32_t GetStreamSize() const;
  virtual uint8_t GetChecksum() const;

  // True when `info` is this object's class record or one of its parents.
  bool IsKindOf(const ClassInfo* info) const;

  // Adds one counted holder; returns the new count.
  int32_t AddRef() { return ++referenceCount; }
  // Removes one counted holder; the object is destroyed when the count was
  // 1. Returns the new count.
  int32_t Release();
  int32_t GetReferenceCount() const { return referenceCount; }

  const String& GetName() const { return name; }
  void SetName(const String& text);

  static const ClassInfo* StaticClassInfo();
  // The registered factory of the abstract base: always null.
  static Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 protected:
  String name;

 private:
  int32_t referenceCount = 0;
};

}  // namespace TQ_Util
