/*
 * Tests the registry that adds plugin data blocks behind an object. Registering reserves a block
 * and returns its offset from the start of the object. Create, Copy and Destroy then run the
 * callbacks registered for each block. The layout is fixed while objects exist, so registration
 * has to come before the first Create. The callbacks here leave marks, in values and counters,
 * that show which of them ran.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/win32/Debug.h"

namespace {

struct Payload {
  // A value other than zero, so a test can tell that the object's own constructor ran and its
  // memory was not merely cleared.
  int value = 7;
};

int g_constructed = 0;
int g_destroyed = 0;

void* Construct(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(int32_t, object, offset) = 42;
  ++g_constructed;
  return object;
}

void* Destruct(void* object, RwInt32, RwInt32) {
  ++g_destroyed;
  return object;
}

// Adds 1 so that a copy made by this callback (42 becomes 43) differs from a plain memory copy,
// which would leave 42.
void* Copy(void* dst, const void* src, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(int32_t, dst, offset) = *RWPLUGINOFFSETCONST(int32_t, src, offset) + 1;
  return dst;
}

// A null result is how a constructor reports failure.
void* Refuse(void*, RwInt32, RwInt32) { return nullptr; }

class KitExtensionRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counters are globals shared by the tests, so each one starts them from zero.
    g_constructed = g_destroyed = 0;
    platform::SetDebugOutputSink([](const char*) {});
  }
  void TearDown() override { platform::SetDebugOutputSink({}); }
};

TEST_F(KitExtensionRegistry, BlocksSitBehindTheObjectAndRunTheirSteps) {
  ExtensionRegistry registry("thing", sizeof(Payload));
  RwInt32 a = registry.Register(4, 0x101, Construct, Destruct, Copy);
  RwInt32 b = registry.Register(100, 0x102, nullptr, nullptr, nullptr);
  ASSERT_GE(a, static_cast<RwInt32>(sizeof(Payload)));
  // The second block starts at or after the end of the first 4-byte one, so the two cannot
  // overlap.
  ASSERT_GE(b, a + 4);
  EXPECT_EQ(registry.GetOffset(0x102), b);
  EXPECT_EQ(registry.GetOffset(0x999), -1);
  // The same id and size again gives the same offset.
  EXPECT_EQ(registry.Register(4, 0x101, Construct, Destruct, Copy), a);
  // The same id with another size is refused, since blocks already laid out at 4 bytes cannot
  // become 8.
  EXPECT_EQ(registry.Register(8, 0x101, Construct, Destruct, Copy), -1);

  Payload* t = registry.Create<Payload>();
  Payload* u = registry.Create<Payload>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->value, 7);
  EXPECT_EQ(*RWPLUGINOFFSET(int32_t, t, a), 42);
  // Blocks without a constructor start zeroed.
  const RwUInt8* block = RWPLUGINOFFSET(RwUInt8, t, b);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0);
  registry.Copy(u, t);
  EXPECT_EQ(*RWPLUGINOFFSET(int32_t, u, a), 43);
  EXPECT_EQ(registry.LiveObjects(), 2);
  // No registration while objects exist: their memory cannot grow.
  EXPECT_EQ(registry.Register(4, 0x103, nullptr, nullptr, nullptr), -1);
  registry.Destroy(t);
  registry.Destroy(u);
  // Two objects, and only block 0x101 has callbacks, so each counter reaches 2.
  EXPECT_EQ(g_constructed, 2);
  EXPECT_EQ(g_destroyed, 2);
  // Succeeds now that both objects are gone, and forgets the registered ids.
  EXPECT_TRUE(registry.Reset());
  EXPECT_EQ(registry.GetOffset(0x101), -1);
}

TEST_F(KitExtensionRegistry, AFailingConstructorUndoesTheOthers) {
  ExtensionRegistry registry("thing", sizeof(Payload));
  registry.Register(4, 0x101, Construct, Destruct, nullptr);
  // Registered second so that the first block is already constructed when this one fails. Create
  // then has to destroy that block again, return null and leave the live count at 0.
  registry.Register(4, 0x102, Refuse, nullptr, nullptr);
  EXPECT_EQ(registry.Create<Payload>(), nullptr);
  EXPECT_EQ(g_constructed, 1);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(registry.LiveObjects(), 0);
}

TEST_F(KitExtensionRegistry, RefusesNegativeAndHugeBlocks) {
  ExtensionRegistry registry("thing", sizeof(Payload));
  EXPECT_EQ(registry.Register(-1, 0x101, nullptr, nullptr, nullptr), -1);
  // 1 << 30 is a positive size of 1,073,741,824 bytes, so it has to be caught by an upper limit
  // and not by the sign check.
  EXPECT_EQ(registry.Register(1 << 30, 0x102, nullptr, nullptr, nullptr), -1);
}

}  // namespace
