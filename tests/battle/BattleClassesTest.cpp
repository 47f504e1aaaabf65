/*
 * Checks that the battle classes register once however often registration is called, and that
 * registered classes write as many bytes as their stream size says.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleClasses.h"
#include "core/ClassRegistry.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "support/StreamSizeCheck.h"

namespace {

TEST(BattleClasses, RegisteringTwiceChangesNothing) {
  RegisterBattleClasses();
  // Taken after the first call, so the comparison doesn't depend on what was registered before.
  int32_t count = ClassRegistry::GetCount();
  for (const char* name : {"scenario", "soldier", "full_group", "SelectList"}) {
    EXPECT_NE(ClassRegistry::Find(String(name)), nullptr) << name;
  }
  RegisterBattleClasses();
  EXPECT_EQ(ClassRegistry::GetCount(), count);
}

TEST(BattleClasses, EveryRegisteredClassWritesItsStreamSize) {
  RegisterCoreClasses();
  RegisterBattleClasses();
  EXPECT_GE(ClassRegistry::GetCount(), 5);
  streamtest::ExpectEveryRegisteredClassWritesItsStreamSize();
}

}  // namespace
