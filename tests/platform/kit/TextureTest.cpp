/*
 * Checks how textures are read by name, shared, masked, configured and released. The fixture
 * writes small BMP files, registers the image readers and sets the search path; a read then goes
 * from name to file to raster, and the texture is entered in the current dictionary. References
 * are counted, so the tests pair their successful reads with destroys. Reader registration, search
 * path, current dictionary and mipmap switches are shared state that outlives a single texture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitEngineSupport.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/kit/Raster.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// Writes a w x h BMP whose every pixel is (r, g, b).
void WriteBmp(const TempDir& dir, const std::string& relative, int w, int h, RwUInt8 r, RwUInt8 g, RwUInt8 b) {
  RwImage* image = RwImageCreate(w, h, 32);
  RwImageAllocatePixels(image);
  // Pixels are addressed as four bytes each with no padding between rows: in an image 4 wide,
  // pixel (1, 1) starts at byte (1 * 4 + 1) * 4 = 20.
  for (int i = 0; i < w * h; ++i) {
    image->cpPixels[i * 4 + 0] = r;
    image->cpPixels[i * 4 + 1] = g;
    image->cpPixels[i * 4 + 2] = b;
    // Opaque alpha, so any transparency seen later comes from a mask.
    image->cpPixels[i * 4 + 3] = 255;
  }
  std::vector<uint8_t> bytes;
  kit::EncodeBMP(image, bytes);
  RwImageDestroy(image);
  dir.Write(relative, std::string(bytes.begin(), bytes.end()));
}

// Gives a test its own directory of images and a known state of the shared settings. What SetUp
// registers or switches is reset in TearDown, so that one test's mipmap flags or path do not reach
// the next.
class KitTexture : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_testing::ShutEngine();
    kit::ResetImageFormats();
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    WriteBmp(dir_, "textures/Effects/Tracer0.bmp", 4, 2, 200, 100, 50);
    // The mask matches the 4 x 2 image and carries 128 in red only; SmallMask below is 2 x 2, to
    // provoke the size check.
    WriteBmp(dir_, "textures/Effects/Tracer0Mask.bmp", 4, 2, 128, 0, 0);
    WriteBmp(dir_, "textures/Effects/SmallMask.bmp", 2, 2, 128, 0, 0);
    // Two directories, separated by a semicolon. The images are found through the second, whose
    // case differs from the directory on disk.
    RwImageSetPath("textures\\;textures\\effects\\");
    RwTexDictionarySetCurrent(nullptr);
    RwTextureSetMipmapping(FALSE);
    RwTextureSetAutoMipmapping(FALSE);
  }
  void TearDown() override {
    kit::ResetImageFormats();
    RwImageSetPath("");
    RwTextureSetMipmapping(FALSE);
    RwTextureSetAutoMipmapping(FALSE);
  }

  TempDir dir_;
  // Declared after `dir_` because it starts from that path; destruction runs in reverse, so the
  // current directory is restored before the temporary one goes.
  ScopedCurrentDir cd_{dir_.path()};
  testing_support::CapturedLog capture_;
};

TEST_F(KitTexture, ASecondReadSharesTheFirstTexture) {
  RwTexture* a = RwTextureRead("Tracer0", nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(RwTextureGetName(a), "Tracer0");
  EXPECT_EQ(RwTextureGetRefCount(a), 1);
  // Names match in any case and an empty mask name counts as none, so this finds the loaded
  // texture and adds a reference.
  RwTexture* b = RwTextureRead("TRACER0", "");
  EXPECT_EQ(b, a);
  EXPECT_EQ(RwTextureGetRefCount(a), 2);
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(RwTexDictionaryGetCurrent(), "tracer0"), a);
  // With a mask it is another texture.
  RwTexture* masked = RwTextureRead("Tracer0", "Tracer0Mask");
  ASSERT_NE(masked, nullptr);
  EXPECT_NE(masked, a);
  RwTextureDestroy(masked);
  // `b` and `a` are the same texture with two references: this drops one, and the next call drops
  // the last.
  RwTextureDestroy(b);
  RwTextureDestroy(a);
  // The last reference gone, it left the dictionary.
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(RwTexDictionaryGetCurrent(), "Tracer0"), nullptr);
}

TEST_F(KitTexture, MaskRedBecomesAlphaAndPicksAnAlphaFormat) {
  RwTexture* t = RwTextureRead("Tracer0.bmp", "Tracer0Mask.bmp");
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(RwTextureGetMaskName(t), "Tracer0Mask.bmp");
  RwRaster* r = RwTextureGetRaster(t);
  EXPECT_EQ(RwRasterGetFormat(r) & rwRASTERFORMATPIXELFORMATMASK, rwRASTERFORMAT8888);
  RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKREAD);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[0], 200);
  // 128 is the red of the mask, while the colour, 200 in red, still comes from the image.
  EXPECT_EQ(p[3], 128);
  RwRasterUnlock(r);
  RwTextureDestroy(t);
  // Without a mask the BMP is opaque.
  t = RwTextureRead("Tracer0", nullptr);
  EXPECT_EQ(RwRasterGetFormat(RwTextureGetRaster(t)) & rwRASTERFORMATPIXELFORMATMASK, rwRASTERFORMAT888);
  RwTextureDestroy(t);
}

TEST_F(KitTexture, UnreadableTexturesGiveNullAndSayWhy) {
  EXPECT_EQ(RwTextureRead("nothing", nullptr), nullptr);
  EXPECT_NE(capture_.text().find("cannot read texture 'nothing'"), std::string::npos);
  // Emptied so that the next search cannot match the earlier message.
  capture_.Clear();
  // An unusable mask fails the whole read; the image is not returned without it.
  EXPECT_EQ(RwTextureRead("Tracer0", "SmallMask"), nullptr);
  EXPECT_NE(capture_.text().find("mask is 2 x 2, image 4 x 2"), std::string::npos);
  EXPECT_EQ(RwTextureRead("Tracer0", "NoSuchMask"), nullptr);
  EXPECT_EQ(RwTextureRead("", nullptr), nullptr);
  EXPECT_EQ(RwTextureRead(nullptr, nullptr), nullptr);
}

TEST_F(KitTexture, MipmapSwitchesMarkTheRaster) {
  EXPECT_FALSE(RwTextureGetMipmapping());
  RwTextureSetMipmapping(TRUE);
  RwTextureSetAutoMipmapping(TRUE);
  EXPECT_TRUE(RwTextureGetMipmapping());
  EXPECT_TRUE(RwTextureGetAutoMipmapping());
  // Read after the switches are set, because the flags are looked for on the raster this read
  // creates.
  RwTexture* t = RwTextureRead("Tracer0", nullptr);
  ASSERT_NE(t, nullptr);
  RwInt32 format = RwRasterGetFormat(RwTextureGetRaster(t));
  EXPECT_TRUE(format & rwRASTERFORMATMIPMAP);
  EXPECT_TRUE(format & rwRASTERFORMATAUTOMIPMAP);
  RwTextureDestroy(t);
}

TEST_F(KitTexture, FilterAndAddressingModes) {
  RwTexture* t = RwTextureRead("Tracer0", nullptr);
  ASSERT_NE(t, nullptr);
  for (RwInt32 mode = 0; mode <= 6; ++mode) {
    EXPECT_NE(RwTextureSetFilterMode(t, mode), nullptr);
    EXPECT_EQ(RwTextureGetFilterMode(t), mode);
  }
  // 0 to 6 are accepted above; 7 is the first value past the range.
  EXPECT_EQ(RwTextureSetFilterMode(t, 7), nullptr);
  RwTextureSetAddressingU(t, rwTEXTUREADDRESSCLAMP);
  RwTextureSetAddressingV(t, rwTEXTUREADDRESSMIRROR);
  EXPECT_EQ(RwTextureGetAddressingU(t), rwTEXTUREADDRESSCLAMP);
  EXPECT_EQ(RwTextureGetAddressingV(t), rwTEXTUREADDRESSMIRROR);
  EXPECT_EQ(RwTextureSetAddressingV(t, 0), nullptr);
  EXPECT_EQ(RwTextureSetAddressing(t, 5), nullptr);
  RwTextureDestroy(t);
}

TEST_F(KitTexture, DictionariesSeparateAndDestroyTheirTextures) {
  RwTexDictionary* dict = RwTexDictionaryCreate();
  RwTexDictionarySetCurrent(dict);
  RwTexture* a = RwTextureRead("Tracer0", nullptr);
  RwTexDictionarySetCurrent(nullptr);
  // The same name is loaded afresh, since the texture in `dict` is not looked up while another
  // dictionary is current.
  RwTexture* b = RwTextureRead("Tracer0", nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(dict->textures.size(), 1u);
  RwTexDictionaryDestroy(dict);  // `a` lives on with its reference
  // The link back is cleared, so destroying `a` later does not reach into the destroyed
  // dictionary.
  EXPECT_EQ(a->dict, nullptr);
  EXPECT_STREQ(RwTextureGetName(a), "Tracer0");
  RwTextureDestroy(a);
  RwTextureDestroy(b);
  // The dictionary that serves when none has been set cannot be destroyed.
  EXPECT_FALSE(RwTexDictionaryDestroy(RwTexDictionaryGetCurrent()));
}

TEST_F(KitTexture, LongNamesAreCutToTheLimit) {
  RwTexture* t = RwTextureCreate(nullptr);
  std::string longName(300, 'x');
  RwTextureSetName(t, longName.c_str());
  // One place of the limit is kept for the terminating null.
  EXPECT_EQ(std::string(RwTextureGetName(t)).size(), static_cast<size_t>(rwTEXTUREBASENAMELENGTH - 1));
  RwTextureDestroy(t);
}

}  // namespace
