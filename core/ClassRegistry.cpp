/*
 * Keeps class names and their factories in one map; registration, look-up and listing all reach it
 * through Map(), so they share the same table.
 */
#include "core/ClassRegistry.h"

#include <string>

#include "platform/win32/Debug.h"

std::map<String, ObjectFactory>& ClassRegistry::Map() {
  static std::map<String, ObjectFactory> map;
  return map;
}

int32_t ClassRegistry::Register(const String& className, ObjectFactory factory) {
  if (!factory) {
    OutputDebugStringA(
        (std::string("ClassRegistry: no factory given for class ") + className.GetNarrow() + "\n").c_str());
    return 0;
  }
  // emplace leaves an existing entry alone, so a repeated name is dropped without a message.
  Map().emplace(className, factory);
  return 0;
}

int32_t ClassRegistry::Register(const ClassInfo* info, ObjectFactory factory) {
  if (!info) return 0;
  return Register(info->GetClassName(), factory);
}

ObjectFactory ClassRegistry::Find(const String& className) {
  // find, unlike operator[], does not add an entry with a null factory for an unknown name.
  const auto& map = Map();
  auto it = map.find(className);
  return it == map.end() ? nullptr : it->second;
}

int32_t ClassRegistry::GetCount() { return static_cast<int32_t>(Map().size()); }

std::vector<String> ClassRegistry::GetClassNames() {
  std::vector<String> names;
  for (const auto& entry : Map()) names.push_back(entry.first);
  return names;
}
