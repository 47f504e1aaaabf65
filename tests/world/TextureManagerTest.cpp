// The texture manager: the device's 16-bit formats, 16-bit textures read
// from a world file and counted, and the texture search paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/d3d/KitDevice.h"
#include "platform/kit/Image.h"
#include "world/TextureManager.h"
#include "world/TexturePathTable.h"
#include "world/WorldFileStream.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::WorldTest;

// Gives each test its own TextureManager on the recording device, so counts and the texture list
// start empty. Load writes a block to a real file and reads it back through LoadTexture16, which
// makes the textures the tests then inspect, release or leave behind.
class Textures : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    manager_ = std::make_unique<TextureManager>();
    manager_->SetDevice(d3d::KitRecordingDevice().device());
  }
  void TearDown() override {
    // The manager goes first, because its destructor still releases textures and logs, and so
    // needs what the base fixture set up.
    manager_.reset();
    WorldTest::TearDown();
  }
  // One texture block of width x height with `pixels`.
  ManagedTexture* Load(int32_t width, int32_t height, const std::vector<uint16_t>& pixels, bool* read = nullptr,
                       TextureManager* manager = nullptr) {
    // The block is two 32-bit sizes, then 16-bit pixels row after row without padding. The pixel
    // count is not matched to the sizes, which lets tests write short blocks on purpose.
    demodata::WorldFileWriter w;
    w.Int32(width);
    w.Int32(height);
    for (uint16_t p : pixels) w.UInt16(p);
    WorldFileStream stream(WriteFile("texture.bin", w.Bytes()).c_str(), "rb");
    return (manager ? manager : manager_.get())->LoadTexture16(&stream, read);
  }
  std::unique_ptr<TextureManager> manager_;
};

TEST_F(Textures, TheDevicesSixteenBitFormatsAreSortedByTheirAlpha) {
  EXPECT_TRUE(manager_->FormatsFound());
  // 0xF800 is the top five bits, red in 5-6-5. The alpha masks tell the three formats apart: none,
  // the single bit 0x8000, and the four bits 0xF000.
  EXPECT_EQ(manager_->OpaqueFormat().dwRBitMask, 0xF800u);
  EXPECT_EQ(manager_->OpaqueFormat().dwRGBAlphaBitMask, 0u);
  EXPECT_EQ(manager_->OneAlphaBitFormat().dwRGBAlphaBitMask, 0x8000u);
  EXPECT_EQ(manager_->AlphaBitsFormat().dwRGBAlphaBitMask, 0xF000u);
}

TEST_F(Textures, ATextureKeepsItsPixelsInTheSurfaceAndInMemory) {
  const std::vector<uint16_t> pixels = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x1234};
  bool read = false;
  ManagedTexture* t = Load(3, 2, pixels, &read);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(read);
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  EXPECT_EQ(t->references, 1);
  EXPECT_EQ(t->kind, ManagedTexture::kGenerated);
  EXPECT_STREQ(t->name, "Load16GeneratedTexture");
  EXPECT_TRUE(t->copied);
  // Shift and width follow from the masks: 0xF800 starts at bit 11 and is 5 bits wide, 0x07E0
  // starts at bit 5 and is 6 wide.
  EXPECT_EQ(t->redShift, 11);
  EXPECT_EQ(t->redBits, 5);
  EXPECT_EQ(t->greenShift, 5);
  EXPECT_EQ(t->greenBits, 6);
  EXPECT_EQ(t->blueBits, 5);
  for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(t->memory[i], pixels[i]) << i;
  uint16_t* surface = t->Lock();
  ASSERT_NE(surface, nullptr);
  // The pitch counts pixels, not bytes, as it indexes a uint16_t pointer. It may exceed the width,
  // while the memory copy is packed at 3 to a row.
  EXPECT_GE(t->pitch, 3);
  // Every pixel in its row and column of the surface (rows a pitch apart).
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      EXPECT_EQ(surface[y * t->pitch + x], pixels[static_cast<size_t>(y * 3 + x)]) << x << "," << y;
    }
  }
  t->Unlock();
  EXPECT_EQ(manager_->TextureCount(), 1);
  // 3 x 2 pixels of 2 bytes each; any padding from the pitch is not counted.
  EXPECT_EQ(manager_->TextureBytes(), 12);
  EXPECT_EQ(manager_->Textures(), t);
}

TEST_F(Textures, ATextureReferencedTwiceStaysUntilItsSecondRelease) {
  ManagedTexture* a = Load(2, 2, {1, 2, 3, 4});
  ManagedTexture* b = Load(4, 1, {5, 6, 7, 8});
  EXPECT_EQ(manager_->Textures(), b);  // newest first
  // The first release only takes the count from 2 to 1 and still returns true; the second unlinks
  // the texture, after which `a` must not be used.
  a->references = 2;
  EXPECT_TRUE(manager_->Release(a));
  EXPECT_EQ(manager_->TextureCount(), 2);
  EXPECT_TRUE(manager_->Release(a));
  EXPECT_EQ(manager_->TextureCount(), 1);
  EXPECT_EQ(manager_->TextureBytes(), 8);
  EXPECT_EQ(manager_->Textures(), b);
  // `b` was the head with `a` behind it, so removing `a` must clear the link to it.
  EXPECT_EQ(b->previous, nullptr);
  EXPECT_EQ(b->next, nullptr);
  EXPECT_FALSE(manager_->Release(nullptr));
}

TEST_F(Textures, TexturesTooLargeForTheSourceBufferOrCutShortAreRefused) {
  // Starts as true so that a false afterwards shows the call wrote it. 200 x 200 is 40,000 pixels,
  // over the limit of 32,768.
  bool read = true;
  EXPECT_EQ(Load(200, 200, {}, &read), nullptr);
  EXPECT_FALSE(read);
  EXPECT_TRUE(Logged("Refused a texture of 200 x 200 pixels (32768 at most)"));
  EXPECT_EQ(Load(0, 5, {}, &read), nullptr);
  // The product of -1 and -1 is 1, so a check on the pixel count alone would let this through.
  EXPECT_EQ(Load(-1, -1, {}, &read), nullptr);
  // Four pixels are announced and three written, so the read runs out.
  EXPECT_EQ(Load(2, 2, {1, 2, 3}, &read), nullptr);
  EXPECT_FALSE(read);
  EXPECT_TRUE(Logged("The texture's pixels are cut short"));
  // 32,768 pixels fit.
  EXPECT_NE(Load(256, 128, std::vector<uint16_t>(256 * 128, 7), &read), nullptr);
  EXPECT_TRUE(read);
}

TEST_F(Textures, WithoutADeviceTheDataIsReadButNoTextureMade) {
  TextureManager bare;
  bool read = false;
  EXPECT_EQ(Load(2, 1, {1, 2}, &read, &bare), nullptr);
  // The flag and the returned texture are separate answers: null with true means the block was
  // read in full, yet nothing was made from it.
  EXPECT_TRUE(read);
  EXPECT_EQ(bare.TextureCount(), 0);
}

TEST_F(Textures, TexturesLeftAtDestructionAreReportedAndReleased) {
  {
    // The inner scope runs the destructor before the log is checked, with the one texture never
    // released.
    TextureManager manager;
    manager.SetDevice(d3d::KitRecordingDevice().device());
    Load(1, 1, {9}, nullptr, &manager);
  }
  EXPECT_TRUE(Logged("TextureManager Destructor: Warning, cleaning up unreleased texture: Load16GeneratedTexture\n"));
}

TEST_F(Textures, TheSearchPathFollowsTheDetailSetting) {
  const std::string high =
      "textures\\;textures\\effects\\;menus\\;textures\\buildings\\;textures\\Interface\\;textures\\Models\\;"
      "textures\\Sky\\;textures\\Trees\\;textures\\Water\\";
  ResetTexturePaths();
  EXPECT_EQ(TexturePaths.count, 9);
  ApplyTextureSearchPath();
  EXPECT_EQ(std::string(RwImageGetPath()), high);
  SetTextureDetailPaths(0);
  // The 33 characters end on the first letter of the third entry, menus, which has no low-detail
  // twin and is the same in both tables.
  EXPECT_EQ(std::string(RwImageGetPath()).substr(0, 33), "textureslr\\;textureslr\\effects\\;m");
  EXPECT_STREQ(TexturePaths.entries[8], "textureslr\\Water\\");
  EXPECT_STREQ(TexturePaths.entries[2], "menus\\");
  // Any other value keeps the table and only hands it to the kit again.
  std::snprintf(TexturePaths.entries[0], TexturePathTable::kEntrySize, "%s", "custom\\");
  SetTextureDetailPaths(2);
  EXPECT_STREQ(TexturePaths.entries[0], "custom\\");
  EXPECT_EQ(std::string(RwImageGetPath()).substr(0, 8), "custom\\;");
  // Going to 1 rebuilds the table, so the custom first entry is overwritten.
  SetTextureDetailPaths(1);
  EXPECT_EQ(std::string(RwImageGetPath()), high);
  EXPECT_EQ(TexturePaths.count, 9);
}

// The environment makes the manager first: what it makes next (the sky,
// the effect controllers) reads its pictures through the texture folders.
TEST_F(Textures, TheManagerHandsTheHighDetailFoldersToTheKit) {
  SetTextureDetailPaths(0);
  // With the low-detail table set and the kit's path emptied, the high-detail folders found below
  // can only come from the constructor.
  RwImageSetPath("");
  {
    TextureManager manager;
    EXPECT_EQ(std::string(RwImageGetPath()).substr(0, 29), "textures\\;textures\\effects\\;m");
  }
}

TEST_F(Textures, FilesAreOpenedFromTheFirstFolderThatHoldsThem) {
  ResetTexturePaths();
  WriteFile("textures\\Sky\\Clouds.bmp", {1, 2, 3});
  // The name differs in case from the file on disk and gives no folder; the first byte, 1, shows
  // the right file was opened.
  FILE* file = OpenOnTexturePath("clouds.BMP");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(std::fgetc(file), 1);
  std::fclose(file);
  EXPECT_EQ(OpenOnTexturePath("missing.bmp"), nullptr);
  EXPECT_EQ(OpenOnTexturePath("..\\..\\Clouds.bmp"), nullptr);
  SetTextureDetailPaths(0);
  // The file lies only under textures, and the low-detail table looks in textureslr, with no
  // falling back to the other set.
  EXPECT_EQ(OpenOnTexturePath("Clouds.bmp"), nullptr);
  ResetTexturePaths();
}

}  // namespace
