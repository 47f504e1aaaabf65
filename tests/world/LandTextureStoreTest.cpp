// The land textures: all in memory after a version-1 load or read on
// demand from the world file, given back after more than five terrain
// updates without use, and read again when next needed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/LandTextureStore.h"
#include "world/ManagedTexture.h"
#include "world/TextureManager.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::LandWorld;
using world_testing::SmallLand;
using world_testing::WorldTest;

float FlatGround(float, float) { return 0.0f; }

class LandTextures : public WorldTest {
 protected:
  LandTextureStore& Load(int32_t version, int32_t entries = 2) {
    EXPECT_TRUE(StartEnvironment());
    const demodata::LandTextureForm form =
        version == 1 ? demodata::LandTextureForm::kInline : demodata::LandTextureForm::kByOffset;
    EXPECT_TRUE(
        LoadEnvironment(WriteWorld("land.wld", LandWorld(SmallLand(1, 1, FlatGround, 0, entries), version, form)).c_str()));
    return *EnvLib_LandSystem->TextureStore();
  }
  int32_t Resident() const { return EnvLib_TextureManager->TextureCount(); }
};

TEST_F(LandTextures, AVersionOneWorldHasEveryLevelInMemoryAndGivesBackTheUnusedOnes) {
  LandTextureStore& store = Load(1);
  EXPECT_EQ(Resident(), 6);
  for (int a = 0; a < 2; ++a) {
    for (int j = 0; j < 3; ++j) EXPECT_NE(store.Entry(a)->textures[j], nullptr);
  }
  // The terrain asks for level 0 of entry 0 at every update; nothing else.
  for (int update = 1; update <= 6; ++update) {
    ASSERT_NE(store.GetTexture(0, 0), nullptr);
    store.Age();
    EXPECT_EQ(Resident(), 6) << "after update " << update;
  }
  store.GetTexture(0, 0);
  store.Age();
  EXPECT_EQ(Resident(), 1);
  EXPECT_NE(store.Entry(0)->textures[0], nullptr);
  EXPECT_EQ(store.Entry(0)->textures[1], nullptr);
  EXPECT_EQ(store.Entry(1)->textures[0], nullptr);
}

TEST_F(LandTextures, OtherVersionsReadEachLevelWhenFirstAskedAndNotAgainWhileItStays) {
  LandTextureStore& store = Load(2);
  EXPECT_EQ(Resident(), 0);  // the one read to find the chunk's end went back
  ManagedTexture* first = store.GetTexture(1, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(Resident(), 1);
  EXPECT_EQ(store.Entry(1)->loads, 1);

  // With the file cut to nothing, a level in memory still comes back; one
  // that is not cannot be read and stays empty.
  std::filesystem::resize_file(std::filesystem::path(dir_->path()) / "land.wld", 0);
  EXPECT_EQ(store.GetTexture(1, 2), first);
  EXPECT_EQ(store.GetTexture(0, 0), nullptr);
  EXPECT_TRUE(Logged("Land texture 0 level 0 cannot be read; drawn without."));
  EXPECT_EQ(Resident(), 1);
}

TEST_F(LandTextures, ALevelOutOfUseGoesBackAndIsReadAgainWhenItReturns) {
  LandTextureStore& store = Load(2);
  ASSERT_NE(store.GetTexture(0, 0), nullptr);
  for (int update = 0; update < 6; ++update) store.Age();
  EXPECT_EQ(Resident(), 1);
  store.Age();
  EXPECT_EQ(Resident(), 0);
  EXPECT_EQ(store.Entry(0)->textures[0], nullptr);
  ManagedTexture* again = store.GetTexture(0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->width, 8);
  EXPECT_EQ(Resident(), 1);
}

TEST_F(LandTextures, TheThreeLevelsOfAnEntryShareOneLoadCount) {
  LandTextureStore& store = Load(2);
  store.GetTexture(0, 0);
  store.GetTexture(0, 1);
  EXPECT_EQ(store.Entry(0)->loads, 2);
  store.Release(0, 1);  // level 0 still counts: level 1 stays
  EXPECT_NE(store.Entry(0)->textures[1], nullptr);
  store.Release(0, 0);
  EXPECT_EQ(store.Entry(0)->textures[0], nullptr);
  store.Release(0, 1);  // now nothing counts: it goes
  EXPECT_EQ(store.Entry(0)->textures[1], nullptr);
  EXPECT_EQ(store.Entry(0)->loads, 0);
  EXPECT_EQ(Resident(), 0);
  store.Release(0, 2);  // not in memory: nothing
  store.Release(-1, 0);
  store.Release(7, 0);
}

TEST_F(LandTextures, EntriesOutsideTheTableHaveNoTexture) {
  LandTextureStore& store = Load(1);
  EXPECT_EQ(store.GetTexture(-1, 0), nullptr);
  EXPECT_EQ(store.GetTexture(2, 0), nullptr);
  EXPECT_EQ(store.GetTexture(0, 3), nullptr);
  EXPECT_EQ(store.GetTexture(0, -1), nullptr);
}

TEST_F(LandTextures, AnEmptyTableIsItsCountAlone) {
  ASSERT_TRUE(StartEnvironment());
  demodata::WorldFileWriter w = LandWorld(SmallLand(1, 1, FlatGround, -1, 0), 2);
  ASSERT_TRUE(LoadEnvironment(WriteWorld("bare.wld", w).c_str()));
  EXPECT_EQ(EnvLib_LandSystem->TextureStore()->EntryCount(), 0);
  // The table's count, the chunk's trailer and the end chunk close the file.
  const std::vector<uint8_t>& bytes = w.Bytes();
  int32_t count;
  std::memcpy(&count, &bytes[bytes.size() - 16], 4);
  EXPECT_EQ(count, 0);
}

TEST_F(LandTextures, TheTerrainAgesItsTexturesOncePerUpdate) {
  LandTextureStore& store = Load(1);
  EnvLib_LandSystem->Update(0.035f);
  EnvLib_LandSystem->Update(0.035f);
  EXPECT_EQ(store.Entry(1)->ages[2], 2);
  // Unloading the terrain gives every texture back.
  UnloadEnvironment();
  EXPECT_EQ(Resident(), 0);
}

}  // namespace
