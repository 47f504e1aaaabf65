#pragma once
// ClassRegistry: the one map from class name to factory. A stream reader
// meets a class name in a file or a network packet and rebuilds the object
// through the factory registered under that exact name.
//
// The map is built on first use and filled by the classes' RegisterClass
// calls. Static libraries drop objects nothing refers to, so registration is
// not left to static initialisers: each folder offers one function that
// registers its own classes (RegisterCoreClasses here), and the program calls
// them all in one place (RegisterAllClasses, app/ClassRegistration.h) before
// the first stream read. Registering a name twice keeps the first factory.
#include <cstdint>
#include <map>
#include <vector>

#include "core/ClassInfo.h"
#include "core/String.h"

class ObjectStream;
namespace TQ_Util {
class Object;
}

// Creates a default object of its class, reads its fields from the stream
// and returns it with reference count 0 (or null for an abstract class).
using ObjectFactory = TQ_Util::Object* (*)(ObjectStream& stream);

class ClassRegistry {
 public:
  // Inserts (name, factory) unless the name is already registered, or the
  // factory is null. Returns 0.
  static int32_t Register(const String& className, ObjectFactory factory);
  static int32_t Register(const ClassInfo* info, ObjectFactory factory);
  // The factory registered under exactly this name; null when none is.
  static ObjectFactory Find(const String& className);
  static int32_t GetCount();
  // Every registered name, in name order.
  static std::vector<String> GetClassNames();

 private:
  static std::map<String, ObjectFactory>& Map();
};

// The usual factory: a default-constructed T that has read its fields.
template <typename T>
TQ_Util::Object* CreateAndRead(ObjectStream& stream) {
  T* object = new T();
  object->Read(stream);
  return object;
}

// Registers the serialisable classes of core. Calling it again changes nothing.
void RegisterCoreClasses();
