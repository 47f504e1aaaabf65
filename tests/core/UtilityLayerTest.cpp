/*
 * Checks what TQ_Util::Initialize sets up and Shutdown releases: the seeds of two random
 * generators, the Random instance and the four default fonts. A stepping test clock makes the
 * seeds predictable, and a fake font manager records requests and counts living fonts. Generators,
 * instance and font calls are global state, so a test that initializes the layer also shuts it
 * down, and the fixture puts empty font calls back.
 */
#include <gtest/gtest.h>

#include <string>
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
  // Hands out the time before the step: 70,000,000 microseconds give 70000 ms on the first
  // reading, and 70,001,000 give 70001 on the second.
  platform::SetTestClock([&] {
    const uint64_t now = microseconds;
    microseconds += 1000;
    return now;
  });
  ASSERT_TRUE(TQ_Util::Initialize());
  // The clock refers to a local variable, so it must be gone before the test returns.
  platform::ResetTestClock();
  // Both sequences are drawn before either generator is reseeded below; the same seed must then
  // repeat them.
  const std::vector<int32_t> rand = DrawRand(8);
  const std::vector<uint32_t> kit = DrawKit(8);

  platform::Srand(70001);
  EXPECT_EQ(rand, DrawRand(8));
  RpRandomSeed(70000);
  EXPECT_EQ(kit, DrawKit(8));
  EXPECT_TRUE(TQ_Util::Shutdown());
}

TEST(UtilityLayer, RandomInstanceLivesFromInitializeToShutdown) {
  // Holds only if the tests run earlier have shut the layer down.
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

// A font manager that makes a counted object per request and notes what it
// was asked; `failSize` makes the fonts of that size fail.
struct FakeFont : TQ_Util::Object {
  explicit FakeFont(std::string k) : key(std::move(k)) { ++alive; }
  ~FakeFont() override { --alive; }
  const ClassInfo* GetClassInfo() const override {
    static const ClassInfo info(TQ_Util::Object::StaticClassInfo(), "FakeFont");
    return &info;
  }
  std::string key;
  static inline int alive = 0;
};
std::vector<std::string> requests;
int32_t failSize = -1;
int managerShutdowns = 0;

TQ_Util::Object* GetFakeFont(const String& face, int32_t size, int32_t styleFlags) {
  std::string key = std::string(face.GetNarrow()) + " " + std::to_string(size) + (styleFlags & 1 ? " bold" : "");
  // The request is noted before the failure is decided, so failed fonts appear in the list too.
  requests.push_back(key);
  return size == failSize ? nullptr : new FakeFont(key);
}

class DefaultFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    requests.clear();
    failSize = -1;
    managerShutdowns = 0;
    TQ_Util::SetFontManagerCalls({&GetFakeFont, [] { ++managerShutdowns; }});
  }
  void TearDown() override { TQ_Util::SetFontManagerCalls({}); }
};

TEST_F(DefaultFonts, FourTahomaFontsInOrderHeldUntilShutdown) {
  ASSERT_TRUE(TQ_Util::Initialize());
  EXPECT_EQ(requests, (std::vector<std::string>{"Tahoma 5", "Tahoma 5 bold", "Tahoma 20", "Tahoma 20 bold"}));
  EXPECT_EQ(FakeFont::alive, 4);
  // The unchecked cast relies on GetFakeFont having made the font.
  EXPECT_EQ(static_cast<FakeFont*>(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontLargeBold))->key, "Tahoma 20 bold");
  // The valid indexes are 0 to 3; 4 and -1 lie just outside.
  EXPECT_EQ(TQ_Util::GetDefaultFont(4), nullptr);
  EXPECT_EQ(TQ_Util::GetDefaultFont(-1), nullptr);
  EXPECT_TRUE(TQ_Util::Shutdown());
  EXPECT_EQ(FakeFont::alive, 0);
  EXPECT_EQ(managerShutdowns, 1);
  EXPECT_EQ(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontSmall), nullptr);
}

TEST_F(DefaultFonts, ShutdownAfterAFailedFontReleasesOnlyTheFontsThatAreSet) {
  // Fails both fonts of size 5, the plain and the bold one. Initialize still succeeds, and the two
  // of size 20 remain to be released.
  failSize = 5;
  ASSERT_TRUE(TQ_Util::Initialize());
  EXPECT_EQ(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontSmall), nullptr);
  EXPECT_EQ(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontSmallBold), nullptr);
  EXPECT_NE(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontLarge), nullptr);
  EXPECT_EQ(FakeFont::alive, 2);
  EXPECT_TRUE(TQ_Util::Shutdown());
  EXPECT_EQ(FakeFont::alive, 0);
}

}  // namespace
