#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleClasses.h"
#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"

namespace {

TEST(BattleClasses, RegisteringTwiceChangesNothing) {
  RegisterBattleClasses();
  int32_t count = ClassRegistry::GetCount();
  for (const char* name : {"scenario", "soldier", "full_group", "SelectList"}) {
    EXPECT_NE(ClassRegistry::Find(String(name)), nullptr) << name;
  }
  RegisterBattleClasses();
  EXPECT_EQ(ClassRegistry::GetCount(), count);
}

TEST(BattleClasses, EveryRegisteredClassWritesItsStreamSize) {
  RegisterAllClasses();
  RegisterBattleClasses();
  int32_t checked = 0;
  for (const String& name : ClassRegistry::GetClassNames()) {
    // A factory given no data builds the class's default object.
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
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
