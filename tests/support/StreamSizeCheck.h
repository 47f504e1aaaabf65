#pragma once
// A check for every stream test: each registered class's default object
// writes exactly the bytes its GetStreamSize promises.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"

namespace streamtest {

// Every registered class's default object (its factory given no data)
// writes exactly its stream size.
inline void ExpectEveryRegisteredClassWritesItsStreamSize() {
  for (const String& name : ClassRegistry::GetClassNames()) {
    ObjectStream empty;
    TQ_Util::Object* object = ClassRegistry::Find(name)(empty);
    if (!object) continue;  // abstract
    ObjectRef hold(object);
    object->SetName(String("some name"));
    ObjectStream out;
    out.Add(object);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(out.SerializeToBuffer(bytes)) << name.GetNarrow();
    EXPECT_EQ(bytes.size(), static_cast<size_t>(object->GetStreamSize())) << name.GetNarrow();
  }
}

}  // namespace streamtest
