#pragma once
// ClassInfo: the run-time class record of one class derived from
// TQ_Util::Object. It names the class as it is written to streams and links
// to the parent class's record, so that IsKindOf can walk the chain.
//
// Each class builds its record on first use (a function-local static inside
// its StaticClassInfo), so a record is never read before it exists, whatever
// order the source files are initialised in.
#include "core/String.h"

class ClassInfo {
 public:
  ClassInfo(const ClassInfo* parent, const char* className) : parent_(parent), className_(className) {}
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  // Null for TQ_Util::Object itself.
  const ClassInfo* GetParent() const { return parent_; }
  // The name under which the class is written to streams and registered.
  const String& GetClassName() const { return className_; }

 private:
  const ClassInfo* parent_;
  String className_;
};
