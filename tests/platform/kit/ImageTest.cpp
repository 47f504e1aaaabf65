/*
 * Checks the image code from file bytes to rasters: BMP and PNG coding in memory and on disk, the
 * search for images by name, masks, and conversion to raster formats and back. Small pictures with
 * computed pixels are sent through a pair of opposite steps and compared, while damaged or
 * hand-built files must be refused with a logged reason. The fixture shuts the engine and sets up
 * the shared format list and search path anew for each test. Images are raw pointers that the test
 * itself destroys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "KitEngineSupport.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// Built from the whole range, so zero bytes inside the picture data are kept.
std::string AsText(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A 3 x 2 image whose pixel (x, y) has red 10x + y, green 100, blue 50y,
// alpha 255 (or `alpha` at (2, 1)).
RwImage* MakeImage32(RwUInt8 alpha = 255) {
  RwImage* image = RwImageCreate(3, 2, 32);
  RwImageAllocatePixels(image);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // Rows are found through the stride, which may be larger than the pixels need. Pixel (2, 1)
      // gets red 21, green 100 and blue 50.
      RwUInt8* p = image->cpPixels + y * image->stride + x * 4;
      p[0] = static_cast<RwUInt8>(10 * x + y);
      p[1] = 100;
      p[2] = static_cast<RwUInt8>(50 * y);
      p[3] = (x == 2 && y == 1) ? alpha : 255;
    }
  return image;
}

// Makes a 5 x 3 palette image with 16 or 256 entries for depth 4 or 8. The caller destroys it.
RwImage* MakePaletted(int depth) {
  RwImage* image = RwImageCreate(5, 3, depth);
  RwImageAllocatePixels(image);
  int entries = 1 << depth;
  for (int i = 0; i < entries; ++i) {
    // Red wraps at 8 bits: entry 100 has 300 - 256 = 44. Green and blue still make every entry
    // different, so a swapped palette entry shows.
    image->palette[i] = {static_cast<RwUInt8>(i * 3), static_cast<RwUInt8>(255 - i), static_cast<RwUInt8>(i), 255};
  }
  // Pixels count up from 0 to 14, which fits both palettes. An index takes a whole byte even at
  // depth 4.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) image->cpPixels[y * image->stride + x] = static_cast<RwUInt8>((x + 5 * y) % entries);
  return image;
}

// A fatal assertion in here ends this helper but not the test that called it.
void ExpectSamePixels(const RwImage* a, const RwImage* b) {
  ASSERT_EQ(a->width, b->width);
  ASSERT_EQ(a->height, b->height);
  ASSERT_EQ(a->depth, b->depth);
  for (int y = 0; y < a->height; ++y) {
    // Goes row by row over the used bytes alone, since the two images may differ in stride and in
    // what lies in the padding.
    ASSERT_EQ(std::memcmp(a->cpPixels + y * a->stride, b->cpPixels + y * b->stride,
                          static_cast<size_t>(a->depth == 32 ? a->width * 4 : a->width)),
              0)
        << "row " << y;
  }
  if (a->depth != 32) {
    // The shift gives the palette's size: 4 bytes << 4 is 64 for 16 entries, and 4 << 8 is 1024
    // for 256.
    ASSERT_EQ(std::memcmp(a->palette, b->palette, sizeof(RwRGBA) << a->depth), 0);
  }
}

// Gives each test a known start: no engine, just the BMP and PNG formats, and an empty search
// path.
class KitImage : public ::testing::Test {
 protected:
  void SetUp() override {
    kit_testing::ShutEngine();
    kit::ResetImageFormats();
    // The order of these two calls matters: a name without an extension is tried as BMP first,
    // then as PNG.
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, RtBMPImageWrite);
    RwImageRegisterImageFormat("png", RtPNGImageRead, RtPNGImageWrite);
    RwImageSetPath("");
  }
  // Formats and path outlive the fixture object, so they are cleared for whatever test runs next.
  void TearDown() override {
    kit::ResetImageFormats();
    RwImageSetPath("");
  }
  // Collects diagnostics. Tests that check several cases clear it before each one, so that an
  // earlier message cannot satisfy a later check.
  testing_support::CapturedLog capture_;
};

TEST_F(KitImage, BmpRoundTripsAtEveryWrittenDepth) {
  TempDir dir;
  for (int depth : {4, 8, 32}) {
    RwImage* image = depth == 32 ? MakeImage32() : MakePaletted(depth);
    std::string path = dir.path() + "/img" + std::to_string(depth) + ".bmp";
    ASSERT_NE(RtBMPImageWrite(image, path.c_str()), nullptr);
    RwImage* back = RtBMPImageRead(path.c_str());
    ASSERT_NE(back, nullptr) << depth;
    ExpectSamePixels(image, back);
    RwImageDestroy(back);
    RwImageDestroy(image);
  }
}

// A hand-made file of the given header values with enough zeroed data.
std::vector<uint8_t> BmpBytes(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
                              uint32_t colorsUsed = 0, size_t cutAt = 0) {
  // Zero colours used means a full palette: 8 bits give 256 x 4 = 1024 bytes, while 2 stated
  // colours give 8. Above 8 bits there is no palette.
  uint32_t paletteBytes = bits <= 8 ? ((colorsUsed ? colorsUsed : (1u << bits)) * 4) : 0;
  uint32_t offset = 54 + paletteBytes;
  // Widened before the sign is changed, because the lowest 32-bit height has no positive
  // counterpart.
  int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  // Rows are padded to 4 bytes: one 24-bit pixel gives (24 + 31) / 32 = 1 unit, so 4 bytes. A
  // width of zero or less counts as 1 here, while the header keeps the value asked for.
  int64_t stride = ((static_cast<int64_t>(width > 0 ? width : 1) * bits + 31) / 32) * 4;
  // Pixel data is capped at 1 MiB, so a header can state a huge picture without the test having to
  // allocate it.
  size_t total = offset + static_cast<size_t>(std::min<int64_t>(stride * rows, 1 << 20));
  std::vector<uint8_t> b(total, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(total));
  put32(10, offset);
  put32(14, 40);
  // The cast keeps the bit pattern, so a negative width or height reaches the reader as such.
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  put32(30, compression);
  put32(46, colorsUsed);
  // Cut last, so that the header still describes the full file.
  if (cutAt) b.resize(cutAt);
  return b;
}

TEST_F(KitImage, Bmp32And24BitFilesAndTopDownRows) {
  // 2 x 2, 32 bits, top-down: the first row in the file is the top row.
  std::vector<uint8_t> b = BmpBytes(2, -2, 32);
  const uint8_t pixels[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0};
  std::memcpy(&b[54], pixels, 16);
  RwImage* image = kit::DecodeBMP(b.data(), b.size(), "t32");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->depth, 32);
  const RwUInt8 expected[4] = {3, 2, 1, 255};  // BGR(X) becomes RGBA, opaque
  EXPECT_EQ(std::memcmp(image->cpPixels, expected, 4), 0);
  // Red of pixel (1, 1), which is the last byte triple 10, 11, 12 reversed. The second row in the
  // file has stayed the second row.
  EXPECT_EQ(image->cpPixels[image->stride + 4], 12);
  RwImageDestroy(image);

  // 1 x 2, 24 bits, bottom-up with row padding.
  b = BmpBytes(1, 2, 24);
  b[54] = 9;  // bottom row, blue
  b[58] = 7;  // top row (next padded row), blue
  image = kit::DecodeBMP(b.data(), b.size(), "t24");
  ASSERT_NE(image, nullptr);
  // Bottom-up files are turned over: the row stored second, with blue 7, comes out on top.
  EXPECT_EQ(image->cpPixels[2], 7);
  EXPECT_EQ(image->cpPixels[image->stride + 2], 9);
  RwImageDestroy(image);
}

TEST_F(KitImage, BadBmpFilesAreRefusedWithADiagnostic) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* diagnostic;
  };
  std::vector<uint8_t> notBmp = BmpBytes(2, 2, 24);
  notBmp[0] = 'X';
  std::vector<uint8_t> badOffset = BmpBytes(2, 2, 24);
  // Makes the pixel offset 0xFFF0, or 65520, in a file of 70 bytes.
  badOffset[10] = 0xF0;
  badOffset[11] = 0xFF;
  std::vector<uint8_t> outOfPalette = BmpBytes(2, 2, 8, 0, 2);
  // With two entries the palette takes 8 bytes, so the pixels begin at 62. Index 5 is outside the
  // valid 0 and 1.
  outOfPalette[54 + 2 * 4] = 5;  // the first pixel; two entries
  // Sizes are picked to break one rule at a time. The 16-bit file ends at byte 62, but three
  // 4-byte masks after the header would need 66. The zeroed run-length data reads as four ends of
  // line and never an end of picture. A 4-bit file can have 16 palette entries, not 17. The cut at
  // 100 falls inside a palette that runs to 1078.
  const Case cases[] = {
      {"empty", {}, "file too short"},
      {"not a bmp", notBmp, "not a BMP"},
      {"zero width", BmpBytes(0, 2, 24), "zero or negative size"},
      {"negative width", BmpBytes(-3, 2, 24), "zero or negative size"},
      {"zero height", BmpBytes(2, 0, 24), "zero or negative size"},
      {"huge", BmpBytes(100000, 1, 24), "too large"},
      {"1 bit", BmpBytes(8, 2, 1), "bit depth"},
      {"2 bits", BmpBytes(8, 2, 2), "bit depth"},
      {"rle without an end", BmpBytes(2, 2, 8, 1), "cannot decode"},
      {"rle8 on 4 bits", BmpBytes(2, 2, 4, 1), "run-length coding of another bit depth"},
      {"rle4 on 8 bits", BmpBytes(2, 2, 8, 2), "run-length coding of another bit depth"},
      {"rle top-down", BmpBytes(2, -2, 8, 1), "cannot be top-down"},
      {"masks on a palette", BmpBytes(2, 2, 8, 3), "colour masks on a palette file"},
      {"masks cut off", BmpBytes(2, 2, 16, 3), "truncated colour masks"},
      {"jpeg inside", BmpBytes(2, 2, 24, 4), "compression of this kind"},
      {"index past the palette", outOfPalette, "cannot decode"},
      {"palette too big", BmpBytes(2, 2, 4, 0, 17), "palette"},
      {"truncated pixels", BmpBytes(4, 4, 24, 0, 0, 60), "truncated pixel"},
      {"truncated palette", BmpBytes(2, 2, 8, 0, 0, 100), "truncated palette"},
      {"offset past end", badOffset, "truncated pixel"},
  };
  for (const Case& c : cases) {
    capture_.Clear();
    RwImage* image = kit::DecodeBMP(c.bytes.data(), c.bytes.size(), c.name);
    EXPECT_EQ(image, nullptr) << c.name;
    // Called in either case, so that an image returned by mistake is freed as well.
    RwImageDestroy(image);
    EXPECT_NE(capture_.text().find(c.diagnostic), std::string::npos) << c.name << ": " << capture_.text();
    // The name passed to the decoder must appear in the message, so that a user can tell which
    // file was bad.
    EXPECT_NE(capture_.text().find(c.name), std::string::npos) << c.name;
  }
}

// Damaged copies of good files (bytes flipped, cut short) are read or refused,
// never read past their end (the sanitizer build checks the "never").
TEST_F(KitImage, DamagedFilesNeverOverrun) {
  RwImage* image = MakePaletted(8);
  std::vector<uint8_t> bmp;
  std::vector<uint8_t> png;
  ASSERT_TRUE(kit::EncodeBMP(image, bmp));
  ASSERT_TRUE(kit::EncodePNG(image, png));
  RwImageDestroy(image);
  // A fixed seed gives the same damage on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // Drops the lowest 8 bits, which repeat after short periods in a generator of this kind.
    return seed >> 8;
  };
  for (int round = 0; round < 500; ++round) {
    for (const std::vector<uint8_t>* good : {&bmp, &png}) {
      std::vector<uint8_t> bytes = *good;
      // One to four bytes are overwritten, and about one file in three is then cut to a shorter
      // length, possibly to nothing.
      for (int flips = 1 + static_cast<int>(next() % 4); flips > 0; --flips) {
        bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
      }
      if (next() % 3 == 0) bytes.resize(next() % bytes.size());
      // A copy of exactly the file's size, so any read past it is caught.
      std::vector<uint8_t> exact(bytes);
      RwImage* out = good == &bmp ? kit::DecodeBMP(exact.data(), exact.size(), "damaged.bmp")
                                  : kit::DecodePNG(exact.data(), exact.size(), "damaged.png");
      // Both outcomes pass, as some damage leaves a readable picture. What does come back must
      // have a real width.
      if (out) {
        EXPECT_GT(out->width, 0);
        RwImageDestroy(out);
      }
    }
  }
}

TEST_F(KitImage, PngRoundTripsAndKeepsAlpha) {
  TempDir dir;
  RwImage* image = MakeImage32(77);
  std::string path = dir.path() + "/a.png";
  ASSERT_NE(RtPNGImageWrite(image, path.c_str()), nullptr);
  RwImage* back = RtPNGImageRead(path.c_str());
  ASSERT_NE(back, nullptr);
  ExpectSamePixels(image, back);
  // The alpha byte of pixel (2, 1), the one place where the image is not opaque.
  EXPECT_EQ(back->cpPixels[back->stride + 2 * 4 + 3], 77);
  RwImageDestroy(back);
  RwImageDestroy(image);
}

TEST_F(KitImage, BadPngFilesAreRefused) {
  RwImage* image = MakeImage32();
  std::vector<uint8_t> good;
  ASSERT_TRUE(kit::EncodePNG(image, good));
  RwImageDestroy(image);
  // The first half keeps a valid signature and header, so the failure comes from the missing data,
  // whereas the garbage below fails at the signature.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> corrupt = good;
  corrupt[good.size() / 2] ^= 0xFF;  // breaks the data's checksum
  std::vector<uint8_t> garbage(100, 0x42);
  for (const auto* bytes : {&truncated, &corrupt, &garbage}) {
    capture_.Clear();
    RwImage* out = kit::DecodePNG(bytes->data(), bytes->size(), "bad.png");
    EXPECT_EQ(out, nullptr);
    RwImageDestroy(out);
    EXPECT_NE(capture_.text().find("PNG: cannot decode"), std::string::npos) << capture_.text();
  }
  // No data at all must give null instead of a read through the null pointer.
  EXPECT_EQ(kit::DecodePNG(nullptr, 0, "none.png"), nullptr);
}

// A file stating far more pixels than its bytes could ever decompress to is
// refused before the pixels are allocated; an image that really compresses
// that well is still read.
TEST_F(KitImage, PngStatingMorePixelsThanItCanHoldIsRefused) {
  // Signature, a header of 8192 x 8192 one-bit grey pixels, an empty data
  // chunk's start: 41 bytes that once made the reader allocate 256 MB.
  const std::vector<uint8_t> forged = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00,
                                       0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
                                       0x20, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x5a, 0xd1, 0xf7, 0xf4,
                                       0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54};
  RwImage* out = kit::DecodePNG(forged.data(), forged.size(), "forged.png");
  EXPECT_EQ(out, nullptr);
  RwImageDestroy(out);
  EXPECT_NE(capture_.text().find("PNG: file too short for its size: forged.png"), std::string::npos) << capture_.text();

  RwImage* black = RwImageCreate(1024, 1024, 32);
  ASSERT_NE(RwImageAllocatePixels(black), nullptr);
  std::vector<uint8_t> small;
  ASSERT_TRUE(kit::EncodePNG(black, small));
  // The limit is 131072 bytes for 4 MiB of raw pixels. This makes the picture a real test of the
  // size check, which must not refuse files packed this tightly.
  EXPECT_LT(small.size(), 1024u * 1024u / 8u);  // less than a bit a pixel
  RwImage* back = kit::DecodePNG(small.data(), small.size(), "black.png");
  ASSERT_NE(back, nullptr);
  ExpectSamePixels(black, back);
  RwImageDestroy(back);
  RwImageDestroy(black);
}

TEST_F(KitImage, SearchPathFindsImagesInGameFoldersInAnyCase) {
  TempDir dir;
  // The search path below is relative, so the temporary folder has to be the current one. Declared
  // after dir, this object is destroyed before it.
  ScopedCurrentDir cd(dir.path());
  RwImage* image = MakeImage32();
  std::vector<uint8_t> bmp;
  std::vector<uint8_t> png;
  kit::EncodeBMP(image, bmp);
  kit::EncodePNG(image, png);
  RwImageDestroy(image);
  dir.Write("TexturesLR/Sky/Sky7.bmp", AsText(bmp));
  dir.Write("TexturesLR/effects/DirtKick/Dirt_a_0000.png", AsText(png));
  dir.Write("TexturesLR/effects/both.bmp", AsText(bmp));
  dir.Write("TexturesLR/effects/both.png", AsText(png));
  dir.Write("loose.bmp", AsText(bmp));
  // Folders are separated by semicolons, in lower case and with backslashes, while those on disk
  // have mixed case. The lookup has to bridge both differences on a case-sensitive system.
  RwImageSetPath("textureslr\\;textureslr\\effects\\;textureslr\\Sky\\");

  RwImage* sky = RwImageRead("sky7.bmp");  // with its extension, case differs
  ASSERT_NE(sky, nullptr);
  RwImageDestroy(sky);
  // The sub-folder is part of the name and is joined to the effects entry of the path.
  RwImage* dirt = RwImageRead("DirtKick\\dirt_a_0000");  // no extension, in a sub-folder
  ASSERT_NE(dirt, nullptr);
  RwImageDestroy(dirt);
  // Without an extension, BMP is tried before PNG (registration order).
  RwImage* both = RwImageRead("both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->cpPixels[3], 255);
  RwImageDestroy(both);
  // The install directory itself is searched last.
  RwImage* loose = RwImageRead("LOOSE");
  ASSERT_NE(loose, nullptr);
  RwImageDestroy(loose);
  // Clears earlier messages, so that the one checked next comes from this lookup.
  capture_.Clear();
  EXPECT_EQ(RwImageRead("missing"), nullptr);
  EXPECT_NE(capture_.text().find("image not found: missing"), std::string::npos);
  EXPECT_EQ(RwImageRead("file.tga"), nullptr);  // no reader: tried as "file.tga.bmp" ...
}

TEST_F(KitImage, MaskRedChannelBecomesAlpha) {
  RwImage* image = MakePaletted(8);
  RwImage* mask = RwImageCreate(5, 3, 32);
  RwImageAllocatePixels(mask);
  // Writes red straight through the buffer, which relies on mask rows of 5 x 4 = 20 bytes with no
  // gap. Red runs from 0 to 140.
  for (int i = 0; i < 15; ++i) mask->cpPixels[i * 4] = static_cast<RwUInt8>(i * 10);
  // Changes the image in place: alpha needs 32 bits, so the 8-bit palette picture is converted on
  // the way.
  ASSERT_NE(RwImageApplyMask(image, mask), nullptr);
  EXPECT_EQ(image->depth, 32);
  EXPECT_EQ(image->cpPixels[image->stride + 1 * 4 + 3], 60);  // (1, 1) is mask pixel 6
  RwImage* small = RwImageCreate(4, 3, 32);
  RwImageAllocatePixels(small);
  // A mask of another size is refused with null and a message stating its size.
  EXPECT_EQ(RwImageApplyMask(image, small), nullptr);
  EXPECT_NE(capture_.text().find("mask is 4 x 3"), std::string::npos);
  RwImageDestroy(small);
  RwImageDestroy(mask);
  RwImageDestroy(image);
}

TEST_F(KitImage, RasterFormatFollowsAlphaAndPalette) {
  struct Case {
    RwImage* image;
    RwInt32 format;
    RwInt32 depth;
  };
  RwImage* paletteAlpha = MakePaletted(4);
  // One transparent palette entry is enough to call for a format with alpha.
  paletteAlpha->palette[3].alpha = 0;
  // Opaque pictures get 888 and those with any alpha below 255 get 8888. Palette pictures keep
  // their depth and add the palette flag.
  const Case cases[] = {
      {MakeImage32(), rwRASTERFORMAT888, 32},
      {MakeImage32(0), rwRASTERFORMAT8888, 32},
      {MakePaletted(8), rwRASTERFORMAT888 | rwRASTERFORMATPAL8, 8},
      {paletteAlpha, rwRASTERFORMAT8888 | rwRASTERFORMATPAL4, 4},
  };
  for (const Case& c : cases) {
    RwInt32 w, h, d, f;
    ASSERT_NE(RwImageFindRasterFormat(c.image, rwRASTERTYPETEXTURE, &w, &h, &d, &f), nullptr);
    // The mask strips the other bits, such as the raster type, before the comparison.
    EXPECT_EQ(f & rwRASTERFORMATMASK, c.format);
    EXPECT_EQ(d, c.depth);
    // Through a raster and back gives the same pixels.
    RwRaster* raster = RwRasterCreate(w, h, d, f);
    ASSERT_NE(raster, nullptr);
    ASSERT_NE(RwRasterSetFromImage(raster, c.image), nullptr);
    // Uses the depth of the source, so that a palette picture comes back as indices and can be
    // compared directly.
    RwImage* back = RwImageCreate(w, h, c.image->depth);
    RwImageAllocatePixels(back);
    ASSERT_NE(RwImageSetFromRaster(back, raster), nullptr);
    ExpectSamePixels(c.image, back);
    RwImageDestroy(back);
    RwRasterDestroy(raster);
    // The table holds plain pointers, so each image is freed here after its last use.
    RwImageDestroy(c.image);
  }
}

TEST_F(KitImage, SixteenBitRastersConvertBothWays) {
  RwImage* image = MakeImage32(0);
  for (RwInt32 format : {rwRASTERFORMAT1555, rwRASTERFORMAT4444, rwRASTERFORMAT565}) {
    // Depth is given as 0, so the pixel size has to follow from the format.
    RwRaster* raster = RwRasterCreate(3, 2, 0, rwRASTERTYPETEXTURE | format);
    ASSERT_NE(RwRasterSetFromImage(raster, image), nullptr);
    RwImage* back = RwImageCreate(3, 2, 32);
    RwImageAllocatePixels(back);
    ASSERT_NE(RwImageSetFromRaster(back, raster), nullptr);
    const RwUInt8* p = back->cpPixels + back->stride + 2 * 4;  // pixel (2, 1)
    // The tolerance covers the coarsest format: 4 bits step by 255 / 15 = 17, so rounding to
    // nearest is off by at most 8.5. Green 100 becomes 6 x 17 = 102.
    EXPECT_NEAR(p[0], 21, 9);
    EXPECT_NEAR(p[1], 100, 9);
    EXPECT_NEAR(p[2], 50, 9);
    // 565 has no alpha bits, so the transparent pixel comes back opaque. The other two formats can
    // hold the 0.
    EXPECT_EQ(p[3], format == rwRASTERFORMAT565 ? 255 : 0);
    RwImageDestroy(back);
    RwRasterDestroy(raster);
  }
  RwImageDestroy(image);
}

}  // namespace
