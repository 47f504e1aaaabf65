/*
 * Implements naming, counted lifetime, class lookup and the leading part of a stream record. Write
 * and GetStreamSize must agree byte for byte, because ObjectStream checks them against each other.
 */
#include "core/Object.h"

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"

namespace TQ_Util {

Object::~Object() = default;

Object* Object::MatchName(const String& text) { return name == text ? this : nullptr; }

const ClassInfo* Object::GetClassInfo() const { return StaticClassInfo(); }

bool Object::Read(ObjectStream& stream) { return stream.ReadString(name); }

void Object::Write(ObjectStream& stream) const {
  stream.WriteString(GetClassInfo()->GetClassName());
  stream.WriteString(name);
}

int32_t Object::GetMemorySize() const { return 36 + static_cast<int32_t>(name.GetLength()); }

int32_t Object::GetStreamSize() const {
  // Each string takes a four-byte length plus its characters: class "Object" named "abc" needs 4 +
  // 6 + 4 + 3 = 17.
  return 4 + static_cast<int32_t>(GetClassInfo()->GetClassName().GetLength()) + 4 +
         static_cast<int32_t>(name.GetLength());
}

uint8_t Object::GetChecksum() const { return 0; }

bool Object::IsKindOf(const ClassInfo* info) const {
  // Climbs from the most derived class until the parent is null.
  for (const ClassInfo* walk = GetClassInfo(); walk; walk = walk->GetParent()) {
    if (walk == info) return true;
  }
  return false;
}

int32_t Object::Release() {
  // The count is kept locally because the member is gone after the delete.
  int32_t count = --referenceCount;
  if (count == 0) delete this;
  return count;
}

void Object::SetName(const String& text) {
  if (&text != &name) name = text;
}

const ClassInfo* Object::StaticClassInfo() {
  // Built on first use, so start-up registration can rely on it.
  static const ClassInfo info(nullptr, "Object");
  return &info;
}

Object* Object::CreateFromStream(ObjectStream&) { return nullptr; }

int32_t Object::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Util
