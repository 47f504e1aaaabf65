#include <gtest/gtest.h>

#include <vector>

#include "core/UtilityLayer.h"
#include "platform/crt/Random.h"
#include "platform/kit/Random.h"
#include "platform/win32/Time.h"

namespace {

std::vector<int32_t> DrawRand(int n) {
  std::vector<int32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(platform::Rand());
  return out;
}

std::vector<uint32_t> DrawKit(int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(RpRandom());
  return out;
}

TEST(UtilityLayer, SeedsRandWithTheSecondReadingAndTheKitWithTheFirst) {
  // The test clock steps 1 ms per reading, starting at 70,000 ms.
  uint64_t microseconds = 70000000;
  platform::SetTestClock([&] {
    const uint64_t now = microseconds;
    microseconds += 1000;
    return now;
  });
  ASSERT_TRUE(TQ_Util::Initialize());
  platform::ResetTestClock();
  const std::vector<int32_t> rand = DrawRand(8);
  const std::vector<uint32_t> kit = DrawKit(8);

  platform::Srand(70001);
  EXPECT_EQ(rand, DrawRand(8));
  RpRandomSeed(70000);
  EXPECT_EQ(kit, DrawKit(8));
  EXPECT_TRUE(TQ_Util::Shutdown());
}

TEST(UtilityLayer, RandomInstanceLivesFromInitializeToShutdown) {
  EXPECT_EQ(TQ_Util::Random::Instance, nullptr);
  ASSERT_TRUE(TQ_Util::Initialize());
  ASSERT_NE(TQ_Util::Random::Instance, nullptr);
  const ClassInfo* info = TQ_Util::Random::Instance->GetClassInfo();
  EXPECT_EQ(info, TQ_Util::Random::StaticClassInfo());
  EXPECT_EQ(std::u16string(info->GetClassName().View()), u"Random");
  EXPECT_TRUE(TQ_Util::Random::Instance->IsKindOf(TQ_Util::Object::StaticClassInfo()));
  EXPECT_TRUE(TQ_Util::Shutdown());
  EXPECT_EQ(TQ_Util::Random::Instance, nullptr);
  // A second shutdown has nothing left to release.
  EXPECT_TRUE(TQ_Util::Shutdown());
}

}  // namespace
