// The program's own texture loader: .bmp reading into the staging image,
// companion files, pixel conversion, the texture list and its keys, tiles
// and image sizes, on a recording device.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TextureTestSupport.h"
#include "core/ObjectRef.h"
#include "interface/Texture.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "support/TestData.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using TQ_Util::Texture;
using namespace texture_test;

// The members depend on their order. cd_ needs the path of dir_, so dir_ comes first. Destruction
// runs backwards: the held textures go while scope_ still stands, then the old working directory
// is restored, and the temporary folder is removed last. Reordering them would release surfaces
// after their device scope or delete the folder the process still stands in.
class TextureLoad : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedCurrentDir cd_{dir_.path()};
  RecordingScope scope_;

  // Loads and holds the texture (null stays null).
  Texture* Hold(Texture* t) {
    // Load returns a texture with no reference counted, so this ObjectRef is what keeps it alive
    // until the test ends or held_ is cleared. The raw pointer is handed back for the checks and
    // stays valid just as long.
    held_.emplace_back(t);
    return t;
  }
  std::vector<ObjectRef> held_;
};

// ---- Companion names and the file search ----

TEST(TextureNames, CompanionNamesReplaceTheExtension) {
  // The extension starts at the last dot, so two.dots.bmp keeps its first dot and becomes
  // two.dotsMASK.bmp. A name without a dot has nothing to cut and still gains .bmp. The folder
  // part is kept, which puts a companion beside its image.
  struct Case {
    const char* file;
    const char* mask;
    const char* mip2;
  } cases[] = {
      {"tree.bmp", "treeMASK.bmp", "tree_MIP2.bmp"},
      {"textures\\Trees\\tree.bmp", "textures\\Trees\\treeMASK.bmp", "textures\\Trees\\tree_MIP2.bmp"},
      {"noext", "noextMASK.bmp", "noext_MIP2.bmp"},
      {"two.dots.bmp", "two.dotsMASK.bmp", "two.dots_MIP2.bmp"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texture::MakeMaskFileName(c.file), String(c.mask)) << c.file;
    EXPECT_EQ(Texture::MakeMipFileName(c.file, 2), String(c.mip2)) << c.file;
  }
  // The level number is written in plain decimal with no padding, so two digits work as well as
  // one.
  EXPECT_EQ(Texture::MakeMipFileName("tree.bmp", 12), String("tree_MIP12.bmp"));
}

TEST_F(TextureLoad, FileSearchTriesTheNameThenTheTextureFolders) {
  dir_.Write("plain.bmp", SolidBmp(2, 2, 0));
  dir_.Write("textures/Trees/fir.bmp", SolidBmp(2, 2, 0));
  dir_.Write("menus/fir.bmp", SolidBmp(2, 2, 0));  // menus\ comes first
  dir_.Write("textures/Water/wave.bmp", SolidBmp(2, 2, 0));
  // The name is both input and output: a hit in a folder rewrites it to the path that was found,
  // and a failure must leave it as it was. The row for fir.bmp exists in two folders, so it also
  // fixes the order in which they are tried.
  struct Case {
    const char* name;
    bool found;
    const char* becomes;
  } cases[] = {
      {"plain.bmp", true, "plain.bmp"},
      {"PLAIN.BMP", true, "PLAIN.BMP"},  // the file system's case does not matter
      {"fir.bmp", true, "menus\\fir.bmp"},
      {"wave.bmp", true, "textures\\Water\\wave.bmp"},
      {"missing.bmp", false, "missing.bmp"},
      {"", false, ""},
      {"..\\plain.bmp", false, "..\\plain.bmp"},
      {"/etc/passwd", false, "/etc/passwd"},
      {"textures", false, "textures"},  // a folder is no file
  };
  for (const Case& c : cases) {
    // A fresh copy is made for each row, since the search may change the string it is given.
    String name = c.name;
    EXPECT_EQ(Texture::FindTextureFile(name), c.found) << c.name;
    EXPECT_EQ(name, String(c.becomes)) << c.name;
  }
}

TEST_F(TextureLoad, MipFilesAreCountedUpToTheFirstGap) {
  dir_.Write("textures/t.bmp", SolidBmp(8, 8, 0));
  // The image itself is level 1 and is not counted, so a picture without companions gives 0.
  EXPECT_EQ(Texture::CountMipFiles("textures\\t.bmp"), 0);
  dir_.Write("textures/t_MIP2.bmp", SolidBmp(4, 4, 0));
  dir_.Write("textures/t_MIP3.bmp", SolidBmp(2, 2, 0));
  dir_.Write("textures/t_MIP5.bmp", SolidBmp(1, 1, 0));
  // Counting starts at _MIP2 and stops at the first number that is absent. Levels 2 and 3 exist
  // and 4 does not, so the result is 2 and the _MIP5 file is not reached.
  EXPECT_EQ(Texture::CountMipFiles("textures\\t.bmp"), 2);
  // No folder search for the levels: the resolved image name is the base.
  EXPECT_EQ(Texture::CountMipFiles("t.bmp"), 0);
}

// ---- The .bmp reader ----

class BmpReader : public TextureLoad {
 protected:
  bool Read(const char* name) {
    // The buffer is filled with a marker and the sizes set to -1 before each read. Pixels the
    // reader did not touch can then be told from written ones, and values left by an earlier read
    // cannot pass for new ones.
    pixels_.assign(TQ_Util::kStagingPixels, 0xDEADBEEF);
    width_ = height_ = -1;
    return Texture::ReadBmpFile(name, pixels_.data(), width_, height_);
  }
  // Rows are packed at the width of the picture, not at a fixed width of the staging image. This
  // relies on width_ from a successful Read; after a refused file the index would mean nothing.
  uint32_t At(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  std::vector<uint32_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// Each position gets its own colour, so a swapped row or column shows up. For example (2,1) gives
// red 80, green 30 and blue 7, which is 0x501E07. Keep x at 6 or less and y at 8 or less, or a
// channel spills into the next one.
uint32_t Pattern(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(x * 40) << 16) | (static_cast<uint32_t>(y * 30) << 8) | 7u;
}

TEST_F(BmpReader, RowsArePaddedToFourBytesAndStoredFromTheTop) {
  // These widths cover each possible padding. A row of 1 to 5 pixels has 3, 6, 9, 12 or 15 bytes
  // of colour, followed by 1, 2, 3, 0 or 1 bytes that the reader has to skip.
  for (int32_t w : {1, 2, 3, 4, 5}) {
    dir_.Write("p.bmp", BmpFile(w, 3, Pattern));
    ASSERT_TRUE(Read("p.bmp")) << w;
    EXPECT_EQ(width_, w);
    EXPECT_EQ(height_, 3);
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < w; ++x) EXPECT_EQ(At(x, y), Pattern(x, y)) << w << " " << x << "," << y;
    }
    // Nothing written past the picture.
    EXPECT_EQ(pixels_[static_cast<size_t>(w * 3)], 0xDEADBEEFu);
  }
}

TEST_F(BmpReader, ATopDownFileIsReadTheRightWayUp) {
  // Rows of a negative-height file run from the top.
  std::string file = BmpHeader(2, -2);
  // Each row is two pixels of three bytes in blue, green, red order, plus two padding bytes. The
  // first pixel 1, 2, 3 therefore reads as 0x030201, and the last one 10, 11, 12 as 0x0C0B0A.
  const uint8_t rows[2][8] = {{1, 2, 3, 4, 5, 6, 0, 0}, {7, 8, 9, 10, 11, 12, 0, 0}};
  for (const auto& row : rows) file.append(reinterpret_cast<const char*>(row), 8);
  dir_.Write("down.bmp", file);
  ASSERT_TRUE(Read("down.bmp"));
  // The sign of the height tells just the row order, so the reader reports the size as a positive
  // 2.
  EXPECT_EQ(height_, 2);
  EXPECT_EQ(At(0, 0), 0x030201u);
  EXPECT_EQ(At(1, 1), 0x0C0B0Au);
}

TEST_F(BmpReader, ThePixelOffsetOfTheHeaderIsHonoured) {
  // A larger information header (108 bytes) puts the pixels further on.
  std::string file = BmpHeader(1, 1, 24, 0, 14 + 108, 108);
  // The 40-byte header is filled up to 108 bytes, which puts the pixels at 14 + 108 = 122. A
  // reader that assumed the usual offset of 54 would pick up these zeros and return black.
  file.append(108 - 40, '\0');
  // The length is given because the text ends in a zero byte, the padding of the row, which append
  // would otherwise drop as the end of the string.
  file.append("\x10\x20\x30\x00", 4);
  dir_.Write("v4.bmp", file);
  ASSERT_TRUE(Read("v4.bmp"));
  EXPECT_EQ(At(0, 0), 0x302010u);
}

TEST_F(BmpReader, TheLargestPictureFitsTheStagingImage) {
  dir_.Write("full.bmp", SolidBmp(1024, 768, 0x123456));
  ASSERT_TRUE(Read("full.bmp"));
  // This is the last pixel of the picture, index 767 * 1024 + 1023 = 786431, so the staging buffer
  // has to hold at least 786432 pixels.
  EXPECT_EQ(At(1023, 767), 0x123456u);
}

// Building the string from the iterator range keeps zero bytes, which picture data is full of, and
// lets files from disk share the table with hand-made ones.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A refusal says what the file is and what the reader needs, for hand-made
// headers and for pictures as ImageMagick writes them.
TEST_F(BmpReader, BadFilesAreRefusedWithTheirReason) {
  // Several rows sit on an edge. 1025 and 769 are one past the largest width and height. INT32_MIN
  // has no positive counterpart in 32 bits, so it cannot simply be negated like other top-down
  // heights. A pixel offset of 20 points into the headers, while 5000 lies past the end of the
  // file. The 4 by 4 picture in short.bmp needs four rows of 12 bytes, 48 in all, and gets 20.
  struct Case {
    const char* name;
    std::string bytes;
    // A row may give the whole message or just the part that sets its refusal apart, since the log
    // is searched for this text.
    const char* reason;
  } cases[] = {
      {"wide.bmp", SolidBmp(1025, 1, 0), "Texture Error: Texture wide.bmpis too large for buffer."},
      {"tall.bmp", SolidBmp(1, 769, 0), "Texture Error: Texture tall.bmpis too large for buffer."},
      {"zerowidth.bmp", BmpHeader(0, 4) + std::string(16, '\0'), "has no valid size"},
      {"negwidth.bmp", BmpHeader(-4, 4) + std::string(64, '\0'), "has no valid size"},
      {"zeroheight.bmp", BmpHeader(4, 0), "has no valid size"},
      {"minheight.bmp", BmpHeader(4, INT32_MIN), "has no valid size"},
      {"bits32.bmp", BmpHeader(1, 1, 32) + std::string(4, '\0'),
       "Texture Error: File bits32.bmp is an uncompressed 32-bit bitmap; it needs an uncompressed 24-bit bitmap.\n"},
      {"bits8.bmp", BmpHeader(1, 1, 8) + std::string(1024 + 4, '\0'),
       "is an uncompressed 8-bit bitmap; it needs an uncompressed 24-bit bitmap."},
      {"rle8.bmp", BmpHeader(1, 1, 8, 1) + std::string(1024 + 4, '\0'),
       "is an 8-bit bitmap, run-length coded (RLE8); it needs an uncompressed 24-bit bitmap."},
      {"rle4.bmp", BmpHeader(1, 1, 4, 2) + std::string(64 + 4, '\0'),
       "is a 4-bit bitmap, run-length coded (RLE4); it needs"},
      {"masks.bmp", BmpHeader(1, 1, 32, 3) + std::string(16, '\0'), "is a 32-bit bitmap with colour masks; it needs"},
      {"masks16.bmp", BmpHeader(1, 1, 16, 3) + std::string(16, '\0'), "is a 16-bit bitmap with colour masks; it needs"},
      {"jpeg.bmp", BmpHeader(1, 1, 24, 4) + std::string(4, '\0'), "is a 24-bit bitmap holding a JPEG picture"},
      {"odd.bmp", BmpHeader(1, 1, 24, 9) + std::string(4, '\0'), "is a 24-bit bitmap of compression type 9"},
      {"im_rle8.bmp", Text(testing_support::ReadTestData("rle8_im.bmp")),
       "Texture Error: File im_rle8.bmp is an 8-bit bitmap, run-length coded (RLE8); it needs an uncompressed "
       "24-bit bitmap.\n"},
      {"im_alpha.bmp", Text(testing_support::ReadTestData("bitfields32_alpha_im.bmp")),
       "is a 32-bit bitmap with colour masks; it needs an uncompressed 24-bit bitmap."},
      {"png.bmp", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(60, '\0'),
       "Texture Error: File png.bmp is a PNG picture, not a bitmap; it needs an uncompressed 24-bit bitmap.\n"},
      {"short.bmp", BmpHeader(4, 4) + std::string(20, '\0'), "is shorter than its pixels"},
      {"header.bmp", std::string("BM\0\0", 4), "is not a bitmap"},
      {"empty.bmp", std::string(), "is not a bitmap"},
      {"magic.bmp", "XX" + BmpHeader(1, 1).substr(2) + std::string(4, '\0'), "is not a bitmap"},
      {"offset.bmp", BmpHeader(1, 1, 24, 0, 20) + std::string(4, '\0'), "has no valid pixel offset"},
      {"past.bmp", BmpHeader(1, 1, 24, 0, 5000) + std::string(4, '\0'), "is shorter than its pixels"},
  };
  for (const Case& c : cases) {
    dir_.Write(c.name, c.bytes);
    // Many rows expect the same words, such as "has no valid size". Without clearing, the message
    // of an earlier row would satisfy a later one that logged nothing.
    scope_.capture_.Clear();
    EXPECT_FALSE(Read(c.name)) << c.name;
    EXPECT_TRUE(scope_.Logged(c.reason)) << c.name << ": " << scope_.capture_.text();
  }
  scope_.capture_.Clear();
  // A file that cannot be opened has its own message, apart from the refusals of files that were
  // opened and judged.
  EXPECT_FALSE(Read("nothere.bmp"));
  EXPECT_TRUE(scope_.Logged("Texture Error: Failed to open file nothere.bmp.\n"));
}

// ---- Pixel conversion ----

TEST(TexturePixels, ChannelsKeepTheirTopBitsInEachFormat) {
  // The shift and width of each channel come from the bit masks of the surface format. A red mask
  // of 0xF800 starts at bit 11 and is five bits wide; an alpha mask of 0x8000 is one bit at 15.
  const auto l565 = Texture::LayoutOf(d3d::PixelFormat565());
  const auto l1555 = Texture::LayoutOf(d3d::PixelFormat1555());
  const auto l4444 = Texture::LayoutOf(d3d::PixelFormat4444());
  EXPECT_EQ(l565.red.shift, 11);
  EXPECT_EQ(l565.green.bits, 6);
  EXPECT_EQ(l1555.alpha.shift, 15);
  EXPECT_EQ(l1555.alpha.bits, 1);
  EXPECT_EQ(l4444.alpha.bits, 4);
  // Channels are cut down, not rounded: 0x07 >> 3 is 0, while 0x08 >> 3 is 1. With the colour key,
  // 0x080000 becomes red 1 at bit 10, or 0x0400, plus the alpha bit, giving 0x8400. Where mask and
  // key are both set the mask decides, so black under a mask of 0xFF stays opaque. Alpha from red
  // wins over a mask: red 0x30 gives 0x3FFF although the mask is 0xFF.
  struct Case {
    const Texture::PixelLayout* layout;
    int32_t flags;
    uint32_t rgb;
    uint32_t mask;
    uint32_t texel;
  } cases[] = {
      {&l565, 0, 0xFFFFFF, 0, 0xFFFF},
      {&l565, 0, 0x0F0F0F, 0, Rgb565(0x0F0F0F)},
      {&l565, 0, 0x070307, 0, 0x0000},
      // Colour key: pure black after the reduction stays transparent.
      {&l1555, TQ_Util::TextureFlagColourKey, 0x070307, 0, 0x0000},
      {&l1555, TQ_Util::TextureFlagColourKey, 0x080000, 0, 0x8400},
      {&l1555, TQ_Util::TextureFlagColourKey, 0x000008, 0, 0x8001},
      {&l1555, 0, 0x080000, 0, 0x0400},  // no alpha without the key
      // Mask: alpha from the mask's red byte.
      {&l4444, TQ_Util::TextureFlagMask, 0xFF8040, 0x80, Argb4444(0xFF8040, 0x80)},
      {&l4444, TQ_Util::TextureFlagMask, 0xFF8040, 0x0F, Argb4444(0xFF8040, 0)},
      {&l1555, TQ_Util::TextureFlagMask | TQ_Util::TextureFlagColourKey, 0x000000, 0xFF, 0x8000},
      // Alpha from red: white with the red byte as alpha.
      {&l4444, TQ_Util::TextureFlagAlphaFromRed, 0xA01020, 0, 0xAFFF},
      {&l4444, TQ_Util::TextureFlagAlphaFromRed | TQ_Util::TextureFlagMask, 0x301020, 0xFF, 0x3FFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texture::ConvertPixel(*c.layout, c.flags, c.rgb, c.mask), c.texel)
        << std::hex << "rgb " << c.rgb << " flags " << c.flags;
  }
}

// ---- Loading and the texture list ----

TEST_F(TextureLoad, ALoadedTextureHoldsThePictureInItsFormat) {
  dir_.Write("textures/pic.bmp", BmpFile(3, 2, Pattern));
  Texture* t = Hold(Texture::Load("pic.bmp", 0, ""));
  ASSERT_NE(t, nullptr) << scope_.capture_.text();
  // The texture records the path the search found, not the name that was asked for.
  EXPECT_EQ(t->fileName(), String("textures\\pic.bmp"));
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->flags(), 0);
  EXPECT_TRUE(t->maskName().IsEmpty());
  DDSURFACEDESC2 desc = DescOf(t->surface());
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);  // opaque 565
  EXPECT_EQ(desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE, DDSCAPS_TEXTURE);
  // The managed flag leaves it to DirectDraw to place the texture in video memory and bring it
  // back there, which is what makes evicting it harmless.
  EXPECT_EQ(desc.ddsCaps.dwCaps2 & DDSCAPS2_TEXTUREMANAGE, DDSCAPS2_TEXTUREMANAGE);
  std::vector<uint16_t> texels = Texels16(t->surface());
  ASSERT_EQ(texels.size(), 6u);
  for (int32_t y = 0; y < 2; ++y) {
    // Comparing against the same pattern by position checks the row order and the reduction to 565
    // together.
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(texels[static_cast<size_t>(y * 3 + x)], Rgb565(Pattern(x, y)));
  }
}

TEST_F(TextureLoad, TheSameRequestSharesOneTextureAndOtherFlagsMakeAnother) {
  dir_.Write("menus/a.bmp", SolidBmp(4, 4, 0x808080));
  // The pointer is kept raw at first so that the count can be read before a reference is taken.
  // Wrapping it in a temporary ObjectRef here would destroy it when the temporary goes.
  Texture* first = Texture::Load("a.bmp", 0, "");
  ASSERT_NE(first, nullptr);
  // The loader adds no reference of its own.
  EXPECT_EQ(first->GetReferenceCount(), 0);
  Hold(first);
  // A repeated request returns the same object with the count unchanged at 1. The texture list
  // therefore does not own its entries, and callers have to take their own reference.
  EXPECT_EQ(Texture::Load("a.bmp", 0, ""), first);
  EXPECT_EQ(first->GetReferenceCount(), 1);
  Texture* tile = Hold(Texture::Load("a.bmp", TQ_Util::TextureFlagTile, ""));
  Texture* keyed = Hold(Texture::Load("a.bmp", TQ_Util::TextureFlagColourKey, ""));
  EXPECT_NE(tile, first);
  EXPECT_NE(keyed, first);
  EXPECT_NE(keyed, tile);
  // The flags are part of the key, so one file is now listed three times: plain, as a tile and
  // with the colour key.
  EXPECT_EQ(texture_testing::LiveTextureCount(), 3);
  // The last reference destroys the texture and takes it off the list.
  held_.clear();
  EXPECT_EQ(texture_testing::LiveTextureCount(), 0);
  // The earlier pointers are dangling by now. The new one is not compared with them, since a fresh
  // object may well land at the same address.
  Texture* again = Hold(Texture::Load("a.bmp", 0, ""));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(texture_testing::LiveTextureCount(), 1);
}

TEST_F(TextureLoad, ColourKeyUsesTheOneBitAlphaFormat) {
  // The middle pixel is not black in the file but turns black when cut to five bits per channel.
  // It must come out transparent like the first one, because the key is tested after the
  // reduction.
  dir_.Write("key.bmp", BmpFile(3, 1, [](int32_t x, int32_t) {
               return x == 0 ? 0x000000u : x == 1 ? 0x070307u : 0x080000u;
             }));
  Texture* t = Hold(Texture::Load("key.bmp", TQ_Util::TextureFlagColourKey, ""));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DescOf(t->surface()).ddpfPixelFormat.dwRGBAlphaBitMask, 0x8000u);
  EXPECT_EQ(Texels16(t->surface()), (std::vector<uint16_t>{0x0000, 0x0000, 0x8400}));
}

TEST_F(TextureLoad, TheMaskCompanionGivesTheAlpha) {
  dir_.Write("textures/glow.bmp", SolidBmp(2, 1, 0xFFFFFF));
  // The alpha is the top four bits of the mask's red byte: 0xFF gives F and 0x40 gives 4. Over a
  // white picture the texels are 0xFFFF and 0x4FFF.
  dir_.Write("textures/glowMASK.bmp", BmpFile(2, 1, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000u : 0x400000u; }));
  Texture* t = Hold(Texture::Load("glow.bmp", TQ_Util::TextureFlagMask, ""));
  ASSERT_NE(t, nullptr);
  // With no mask named, the mask name is made from the path the image was found at, so the
  // companion comes from the same folder.
  EXPECT_EQ(t->maskName(), String("textures\\glowMASK.bmp"));
  EXPECT_EQ(t->flags(), TQ_Util::TextureFlagMask);
  EXPECT_EQ(DescOf(t->surface()).ddpfPixelFormat.dwRGBAlphaBitMask, 0xF000u);
  EXPECT_EQ(Texels16(t->surface()), (std::vector<uint16_t>{0xFFFF, 0x4FFF}));
  // A named mask is searched like an image.
  dir_.Write("menus/other.bmp", SolidBmp(2, 1, 0x800000));
  Texture* named = Hold(Texture::Load("glow.bmp", TQ_Util::TextureFlagMask, "other.bmp"));
  ASSERT_NE(named, nullptr);
  // The mask is part of the key too: the same image and flags with another mask make a second
  // texture.
  EXPECT_NE(named, t);
  EXPECT_EQ(named->maskName(), String("menus\\other.bmp"));
  EXPECT_EQ(Texels16(named->surface()), (std::vector<uint16_t>{0x8FFF, 0x8FFF}));
}

TEST_F(TextureLoad, AMissingMaskLoadsWithoutItInTheOpaqueFormat) {
  dir_.Write("bare.bmp", SolidBmp(2, 2, 0x102030));
  Texture* t = Hold(Texture::Load("bare.bmp", TQ_Util::TextureFlagMask, ""));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Error: Failed to locate mask file bareMASK.bmp.\n"));
  // A mask that could not be found also takes its flag away. The surface format follows the flags
  // that remain, so the texture becomes a plain 565 one and spends no bits on alpha.
  EXPECT_EQ(t->flags(), 0);
  EXPECT_TRUE(t->maskName().IsEmpty());
  EXPECT_EQ(DescOf(t->surface()).ddpfPixelFormat.dwRBitMask, 0xF800u);
  // With the colour key as well, the one-bit-alpha format.
  Texture* keyed = Hold(Texture::Load("bare.bmp", TQ_Util::TextureFlagMask | TQ_Util::TextureFlagColourKey, ""));
  ASSERT_NE(keyed, nullptr);
  EXPECT_EQ(keyed->flags(), TQ_Util::TextureFlagColourKey);
  EXPECT_EQ(DescOf(keyed->surface()).ddpfPixelFormat.dwRGBAlphaBitMask, 0x8000u);
}

TEST_F(TextureLoad, AMaskOfAnotherSizeOrUnreadableIsDropped) {
  dir_.Write("img.bmp", SolidBmp(4, 4, 0xFFFFFF));
  dir_.Write("imgMASK.bmp", SolidBmp(2, 2, 0xFF0000));
  dir_.Write("img2.bmp", SolidBmp(4, 4, 0xFFFFFF));
  // This is a header for 8 bits per pixel with nothing after it. The file is found but the reader
  // refuses it, which is a different path from a missing mask or one of the wrong size.
  dir_.Write("img2MASK.bmp", BmpHeader(4, 4, 8));
  Texture* t = Hold(Texture::Load("img.bmp", TQ_Util::TextureFlagMask, ""));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Error: Mask file imgMASK.bmp is not the size of its image.\n"))
      << scope_.capture_.text();
  EXPECT_EQ(t->flags(), 0);
  EXPECT_TRUE(t->maskName().IsEmpty());
  Texture* u = Hold(Texture::Load("img2.bmp", TQ_Util::TextureFlagMask, ""));
  ASSERT_NE(u, nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Error: Failed to load mask file img2MASK.bmp.\n"));
  EXPECT_EQ(u->flags(), 0);
  // The same request again shares the texture made without the mask.
  EXPECT_EQ(Texture::Load("img.bmp", TQ_Util::TextureFlagMask, ""), t);
}

TEST_F(TextureLoad, MipFilesFillTheLevelsUpToTheFirstGap) {
  dir_.Write("textures/Trees/fir.bmp", SolidBmp(8, 4, 0xFF0000));
  dir_.Write("textures/Trees/fir_MIP2.bmp", SolidBmp(4, 2, 0x00FF00));
  dir_.Write("textures/Trees/fir_MIP3.bmp", SolidBmp(2, 1, 0x0000FF));
  Texture* t = Hold(Texture::Load("fir.bmp", TQ_Util::TextureFlagMipmaps, ""));
  ASSERT_NE(t, nullptr) << scope_.capture_.text();
  EXPECT_EQ(t->flags(), TQ_Util::TextureFlagMipmaps);
  DDSURFACEDESC2 desc = DescOf(t->surface());
  // The count includes the image itself: one top level plus two companion files.
  EXPECT_EQ(desc.dwMipMapCount, 3u);
  EXPECT_EQ(Texels16(t->surface())[0], Rgb565(0xFF0000));
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  IDirectDrawSurface7* level2 = nullptr;
  // GetAttachedSurface adds a reference to the surface it returns, hence the Release calls at the
  // end of the test.
  ASSERT_EQ(t->surface()->GetAttachedSurface(&caps, &level2), DD_OK);
  EXPECT_EQ(Texels16(level2), std::vector<uint16_t>(8, Rgb565(0x00FF00)));
  IDirectDrawSurface7* level3 = nullptr;
  // The levels form a chain, so level 3 is reached from level 2 and not from the top surface.
  ASSERT_EQ(level2->GetAttachedSurface(&caps, &level3), DD_OK);
  EXPECT_EQ(Texels16(level3), std::vector<uint16_t>(2, Rgb565(0x0000FF)));
  level3->Release();
  level2->Release();
}

TEST_F(TextureLoad, BrokenMipFilesLeaveTheirLevelToTheNextFile) {
  dir_.Write("fir.bmp", SolidBmp(8, 8, 0xFF0000));
  // Level 2 of an 8 by 8 image is 4 by 4, so the 3 by 3 file is refused and the level stays open.
  // The next file happens to be 4 by 4 and fills it. Its size decides where a file goes, not the
  // number in its name.
  dir_.Write("fir_MIP2.bmp", SolidBmp(3, 3, 0x00FF00));  // not the level's size
  dir_.Write("fir_MIP3.bmp", SolidBmp(4, 4, 0x0000FF));  // fits level 2
  Texture* t = Hold(Texture::Load("fir.bmp", TQ_Util::TextureFlagMipmaps, ""));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Error: Mipmap file fir_MIP2.bmp is not the size of its level.\n"))
      << scope_.capture_.text();
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  IDirectDrawSurface7* level2 = nullptr;
  ASSERT_EQ(t->surface()->GetAttachedSurface(&caps, &level2), DD_OK);
  EXPECT_EQ(Texels16(level2), std::vector<uint16_t>(16, Rgb565(0x0000FF)));
  level2->Release();
}

TEST_F(TextureLoad, MaskedMipLevelsTakeTheTopMaskAtTheirPlace) {
  dir_.Write("m.bmp", SolidBmp(4, 4, 0xFFFFFF));
  // The left two columns are opaque and the right two clear. No mask exists for the smaller level,
  // so texel x there reads column 2x of this one: 0 reads column 0 and 1 reads column 2. Each row
  // becomes 0xFFFF, 0x0FFF. Without the scaling, texel 1 would read column 1 and come out opaque.
  dir_.Write("mMASK.bmp", BmpFile(4, 4, [](int32_t x, int32_t) { return x < 2 ? 0xFF0000u : 0u; }));
  dir_.Write("m_MIP2.bmp", SolidBmp(2, 2, 0xFFFFFF));
  Texture* t = Hold(Texture::Load("m.bmp", TQ_Util::TextureFlagMask | TQ_Util::TextureFlagMipmaps, ""));
  ASSERT_NE(t, nullptr);
  DDSCAPS2 caps{DDSCAPS_TEXTURE | DDSCAPS_MIPMAP, 0, 0, 0};
  IDirectDrawSurface7* level2 = nullptr;
  ASSERT_EQ(t->surface()->GetAttachedSurface(&caps, &level2), DD_OK);
  EXPECT_EQ(Texels16(level2), (std::vector<uint16_t>{0xFFFF, 0x0FFF, 0xFFFF, 0x0FFF}));
  level2->Release();
}

TEST_F(TextureLoad, NoMipFilesDropsTheMipFlagAndSharesTheTexture) {
  dir_.Write("flat.bmp", SolidBmp(4, 4, 0x808080));
  Texture* t = Hold(Texture::Load("flat.bmp", TQ_Util::TextureFlagMipmaps, ""));
  ASSERT_NE(t, nullptr);
  // Mip files are optional: their absence is not reported.
  EXPECT_FALSE(scope_.Logged("mipmap")) << scope_.capture_.text();
  // With no levels to fill, the flag is dropped and the texture equals one loaded with flags 0.
  // That is why the later requests, with and without the flag, share it.
  EXPECT_EQ(t->flags(), 0);
  EXPECT_EQ(DescOf(t->surface()).dwMipMapCount, 0u);
  EXPECT_EQ(Texture::Load("flat.bmp", TQ_Util::TextureFlagMipmaps, ""), t);
  EXPECT_EQ(Texture::Load("flat.bmp", 0, ""), t);
  EXPECT_EQ(texture_testing::LiveTextureCount(), 1);
}

TEST_F(TextureLoad, StageAndOffscreenFlagsShapeTheSurface) {
  dir_.Write("s.bmp", SolidBmp(2, 2, 0));
  struct Case {
    int32_t flags;
    DWORD stage;
  } cases[] = {{0, 0}, {TQ_Util::TextureFlagStage1, 1}, {TQ_Util::TextureFlagStage2, 2}, {0x180, 1}};
  for (const Case& c : cases) {
    // The textures of earlier rows stay held, so each request must be told apart from them by its
    // stage flags; a wrongly shared texture would report the stage of another row.
    Texture* t = Hold(Texture::Load("s.bmp", c.flags, ""));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(DescOf(t->surface()).dwTextureStage, c.stage) << c.flags;
  }
  Texture* plain = Hold(Texture::Load("s.bmp", TQ_Util::TextureFlagOffscreen, ""));
  ASSERT_NE(plain, nullptr);
  DDSURFACEDESC2 desc = DescOf(plain->surface());
  // An offscreen picture is a plain surface for copying, so the texture capability has to be
  // absent and not merely joined by the offscreen one.
  EXPECT_EQ(desc.ddsCaps.dwCaps & DDSCAPS_TEXTURE, 0u);
  EXPECT_EQ(desc.ddsCaps.dwCaps & DDSCAPS_OFFSCREENPLAIN, DDSCAPS_OFFSCREENPLAIN);
}

TEST_F(TextureLoad, MissingAndUnreadableFilesGiveNull) {
  EXPECT_EQ(Texture::Load("nothing.bmp", 0, ""), nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Error: Failed to locate file nothing.bmp.\n"));
  // The first two bytes are those of a bitmap, but 13 bytes cannot hold the headers. The search
  // succeeds and the reader fails, so the message differs from the one for a missing file.
  dir_.Write("bad.bmp", "BM not really");
  EXPECT_EQ(Texture::Load("bad.bmp", 0, ""), nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Error: Failed to load file bad.bmp.\n"));
  // Neither failure may leave an entry on the list, where a later request could find it.
  EXPECT_EQ(texture_testing::LiveTextureCount(), 0);
}

TEST_F(TextureLoad, AFailedReadNeverLeavesStalePixelsUnderAnotherName) {
  dir_.Write("good.bmp", SolidBmp(2, 2, 0x00FF00));
  // Its header is fine, the pixels stop after one row.
  dir_.Write("cut.bmp", BmpFile(2, 2, [](int32_t, int32_t) { return 0xFF0000u; }).substr(0, 54 + 8));
  int32_t w = 0;
  int32_t h = 0;
  ASSERT_TRUE(Texture::GetImageSize("good.bmp", w, h));
  EXPECT_EQ(Texture::Load("cut.bmp", 0, ""), nullptr);
  // good.bmp was read first and cut.bmp after it. If the staging image still passed for good.bmp
  // after the failed read, this tile would be built from what cut.bmp left there. The texels must
  // be green.
  Texture* tile = Hold(Texture::LoadTile("good.bmp", 2, 2, RECT{0, 0, 2, 2}, TQ_Util::TextureFlagTile, ""));
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(Texels16(tile->surface()), std::vector<uint16_t>(4, Rgb565(0x00FF00)));
}

// The fixture is not used because its scope provides a recording device. The folder is set up by
// hand, again before the change of directory.
TEST(TextureNoDevice, LoadingWithoutADeviceGivesNull) {
  TempDir dir;
  ScopedCurrentDir cd(dir.path());
  dir.Write("a.bmp", SolidBmp(2, 2, 0));
  texture_testing::ResetManager();
  testing_support::CapturedLog log;
  // The file exists and is valid, so the missing device is the one reason for this null.
  EXPECT_EQ(Texture::Load("a.bmp", 0, ""), nullptr);
  EXPECT_TRUE(log.Saw("Texture Error: Failed to get render target during load.\n")) << log.text();
  // The size needs no device.
  int32_t w = 0;
  int32_t h = 0;
  EXPECT_TRUE(Texture::GetImageSize("a.bmp", w, h));
  Texture::EvictManagedTextures();  // nothing to evict, nothing happens
  texture_testing::ResetManager();
}

// ---- Tiles ----

TEST_F(TextureLoad, ATileHoldsItsSourceAtTheTopLeftAndZeroElsewhere) {
  // The position is stored in the colour, x in red and y in blue. Red has one byte, so x wraps at
  // 256: column 299 is stored as 43. With y = 199 the last source pixel keeps 43 >> 3 = 5 and 199
  // >> 3 = 24, which is the texel 0x2818.
  dir_.Write("menus/Main.bmp", BmpFile(300, 200, [](int32_t x, int32_t y) {
               return (static_cast<uint32_t>(x) << 16) | static_cast<uint32_t>(y);
             }));
  // The right and bottom edges are exclusive, so this source is 300 - 256 = 44 columns by 200
  // rows, placed in a larger tile of 64 by 256.
  Texture* tile = Hold(Texture::LoadTile("Main.bmp", 64, 256, RECT{256, 0, 300, 200}, TQ_Util::TextureFlagTile, ""));
  ASSERT_NE(tile, nullptr);
  // The rectangle is appended to the path, which keeps tiles of one image apart from each other
  // and from the whole picture on the list.
  EXPECT_EQ(tile->fileName(), String("menus\\Main.bmp Tile(256,0,300,200)"));
  EXPECT_EQ(tile->width(), 64);
  EXPECT_EQ(tile->height(), 256);
  std::vector<uint16_t> texels = Texels16(tile->surface());
  ASSERT_EQ(texels.size(), 64u * 256u);
  EXPECT_EQ(texels[0], Rgb565(256u << 16));
  // The last source pixel lands at column 43 and row 199, with the rows spaced by the tile's width
  // of 64 and not by the image's 300.
  EXPECT_EQ(texels[43 + 199 * 64], Rgb565((299u << 16) | 199u));
  EXPECT_EQ(texels[44], 0);        // right of the source
  EXPECT_EQ(texels[200 * 64], 0);  // below it
  EXPECT_EQ(texels[255 * 64 + 63], 0);
  // The same tile again is shared; another rectangle is another tile.
  EXPECT_EQ(Texture::LoadTile("Main.bmp", 64, 256, RECT{256, 0, 300, 200}, TQ_Util::TextureFlagTile, ""), tile);
  Texture* first = Hold(Texture::LoadTile("Main.bmp", 256, 256, RECT{0, 0, 256, 200}, TQ_Util::TextureFlagTile, ""));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->fileName(), String("menus\\Main.bmp Tile(0,0,256,200)"));
}

TEST_F(TextureLoad, ATileIsNeverReadOutsideItsImage) {
  dir_.Write("small.bmp", SolidBmp(4, 4, 0xFFFFFF));
  // Rectangles past the picture or before it copy only what exists.
  Texture* past = Hold(Texture::LoadTile("small.bmp", 8, 8, RECT{2, 2, 9000, 9000}, 0, ""));
  ASSERT_NE(past, nullptr);
  std::vector<uint16_t> texels = Texels16(past->surface());
  EXPECT_EQ(texels[0], 0xFFFF);
  EXPECT_EQ(texels[1], 0xFFFF);
  EXPECT_EQ(texels[2], 0);
  EXPECT_EQ(texels[2 * 8], 0);
  // A rectangle that starts before the picture gives an empty tile. Even the pixels 0 and 1, which
  // lie inside both, are not copied, so all 16 texels are zero.
  Texture* before = Hold(Texture::LoadTile("small.bmp", 4, 4, RECT{-2, -2, 2, 2}, 0, ""));
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(Texels16(before->surface()), std::vector<uint16_t>(16, 0));
}

TEST_F(TextureLoad, TilesHaveNoMipLevelsAndPowerOfTwoSizes) {
  dir_.Write("t.bmp", SolidBmp(4, 4, 0));
  // The level file exists, so the flag is lost because this is a tile and not because companions
  // are missing.
  dir_.Write("t_MIP2.bmp", SolidBmp(2, 2, 0));
  Texture* tile = Hold(Texture::LoadTile("t.bmp", 4, 4, RECT{0, 0, 4, 4}, TQ_Util::TextureFlagMipmaps, ""));
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(scope_.Logged("Texture Warning: Mipmapping is not supported with tiled textures t.bmp.\n"));
  EXPECT_EQ(tile->flags(), 0);
  EXPECT_EQ(DescOf(tile->surface()).dwMipMapCount, 0u);
  // 0 and -4 are not positive and 3 is no power of two. 8192 is a power of two but larger than the
  // loader takes. Each value is tried as the width and as the height, with the other side valid.
  for (int32_t bad : {0, 3, -4, 8192}) {
    EXPECT_EQ(Texture::LoadTile("t.bmp", bad, 4, RECT{0, 0, 4, 4}, 0, ""), nullptr) << bad;
    EXPECT_EQ(Texture::LoadTile("t.bmp", 4, bad, RECT{0, 0, 4, 4}, 0, ""), nullptr) << bad;
  }
}

TEST_F(TextureLoad, ATileWithAColourKeyAndMaskUsesTheStagedMask) {
  dir_.Write("k.bmp", SolidBmp(2, 2, 0xFFFFFF));
  // The left column is opaque and the right one clear, so each row of the white tile reads 0xFFFF,
  // 0x0FFF. The tile has to cut the mask with the same rectangle as the image.
  dir_.Write("kMASK.bmp", BmpFile(2, 2, [](int32_t x, int32_t) { return x == 0 ? 0xFF0000u : 0u; }));
  Texture* tile = Hold(Texture::LoadTile("k.bmp", 2, 2, RECT{0, 0, 2, 2}, TQ_Util::TextureFlagMask, ""));
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->maskName(), String("kMASK.bmp"));
  EXPECT_EQ(Texels16(tile->surface()), (std::vector<uint16_t>{0xFFFF, 0x0FFF, 0xFFFF, 0x0FFF}));
}

// ---- Image sizes ----

TEST_F(TextureLoad, ImageSizesAreFoundAndRemembered) {
  dir_.Write("textures/Interface/pic.bmp", SolidBmp(30, 20, 0));
  int32_t w = 0;
  int32_t h = 0;
  ASSERT_TRUE(Texture::GetImageSize("pic.bmp", w, h));
  EXPECT_EQ(w, 30);
  EXPECT_EQ(h, 20);
  // Remembered: a later change of the file is not read again.
  dir_.Write("textures/Interface/pic.bmp", SolidBmp(10, 10, 0));
  // A size once found is answered from memory, so a file replaced while the program runs keeps
  // reporting its old size here.
  ASSERT_TRUE(Texture::GetImageSize("pic.bmp", w, h));
  EXPECT_EQ(w, 30);
}

TEST_F(TextureLoad, AnUnreadableImageStaysUnreadable) {
  // The header alone is enough: 2048 is over the width limit of 1024, so the file is refused
  // without any pixels.
  dir_.Write("huge.bmp", BmpHeader(2048, 1));
  // Starting from 7 shows that a failed call sets both sizes to 0 and does not leave the caller's
  // old values.
  int32_t w = 7;
  int32_t h = 7;
  EXPECT_FALSE(Texture::GetImageSize("huge.bmp", w, h));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // Asked again, still a failure (not a size of 0 x 0 reported as found).
  EXPECT_FALSE(Texture::GetImageSize("huge.bmp", w, h));
  // A file that cannot be found takes another path than one that cannot be read, so it is asked
  // for twice as well.
  EXPECT_FALSE(Texture::GetImageSize("absent.bmp", w, h));
  EXPECT_FALSE(Texture::GetImageSize("absent.bmp", w, h));
  EXPECT_TRUE(scope_.Logged("Texture Error: Failed to locate file absent.bmp.\n"));
}

TEST_F(TextureLoad, EvictingManagedTexturesKeepsThemUsable) {
  dir_.Write("e.bmp", SolidBmp(2, 2, 0xFFFFFF));
  Texture* t = Hold(Texture::Load("e.bmp", 0, ""));
  ASSERT_NE(t, nullptr);
  // A surface that is no managed texture, made on the same device.
  DDSURFACEDESC2 desc{};
  // DirectDraw needs the size of the structure filled in before it will describe a surface into
  // it.
  desc.dwSize = sizeof(desc);
  t->surface()->GetSurfaceDesc(&desc);
  // The description is copied from the managed texture and just this field is cleared, so the two
  // surfaces differ in being managed and in nothing else that was asked for.
  desc.ddsCaps.dwCaps2 = 0;
  IDirectDraw7* directDraw = nullptr;
  ASSERT_EQ(t->surface()->GetDDInterface(reinterpret_cast<void**>(&directDraw)), DD_OK);
  IDirectDrawSurface7* plain = nullptr;
  ASSERT_EQ(directDraw->CreateSurface(&desc, &plain, nullptr), DD_OK);
  // The counters are taken right before the call, so a change afterwards can be laid to the
  // eviction.
  const uint32_t managedBefore = t->surface()->PixelGeneration();
  const uint32_t plainBefore = plain->PixelGeneration();

  Texture::EvictManagedTextures();
  // The device's copy of the managed texture is gone: it is uploaded again
  // from its pixels, which are still there.
  EXPECT_NE(t->surface()->PixelGeneration(), managedBefore);
  EXPECT_EQ(plain->PixelGeneration(), plainBefore);
  EXPECT_EQ(Texels16(t->surface()), std::vector<uint16_t>(4, 0xFFFF));
  // The extra surface and the interface obtained above each carry a reference of this test, which
  // has to be given back.
  plain->Release();
  directDraw->Release();
}

TEST(TextureClass, ClassRecordNamesTexture) {
  const ClassInfo* info = Texture::StaticClassInfo();
  EXPECT_EQ(info->GetClassName(), String("Texture"));
  // The parent is compared by address, which relies on there being one class record for each
  // class.
  EXPECT_EQ(info->GetParent(), TQ_Util::Object::StaticClassInfo());
}

// The demo install's textures load with their companions.
TEST(TextureDemoData, DemoTexturesLoadWithMaskAndMipLevels) {
  // The search works from the current directory, so the test moves into the demo install, where
  // the bare names below must resolve through the texture folders.
  ScopedCurrentDir cd(TAVO_DEMO_DIR);
  RecordingScope scope;
  ObjectRef tree(Texture::Load("DemoTree.bmp", TQ_Util::TextureFlagMask | TQ_Util::TextureFlagMipmaps, ""));
  ASSERT_TRUE(tree) << scope.capture_.text();
  // The reference hands out the base type. The cast is sound because Load made the object it
  // holds.
  auto* t = static_cast<Texture*>(tree.Get());
  EXPECT_EQ(t->fileName(), String("textures\\Trees\\DemoTree.bmp"));
  EXPECT_EQ(t->maskName(), String("textures\\Trees\\DemoTreeMASK.bmp"));
  EXPECT_EQ(DescOf(t->surface()).dwMipMapCount, 3u);
  ObjectRef glow(Texture::Load("DemoGlow.bmp", TQ_Util::TextureFlagMask, ""));
  ASSERT_TRUE(glow);
  std::vector<uint16_t> texels = Texels16(static_cast<Texture*>(glow.Get())->surface());
  // In the 4444 format the top four bits are the alpha, so the shift by 12 leaves it alone.
  EXPECT_EQ(texels[0] >> 12, 0xF);   // the left half is opaque
  EXPECT_EQ(texels[63] >> 12, 0x0);  // the right half clear
  int32_t w = 0;
  int32_t h = 0;
  // One of the names carries a folder of its own, so the search has to accept a partial path as
  // well as a bare file name.
  for (const char* name : {"DemoPanel.bmp", "bayonet_cursor.bmp", "common\\blackfade.bmp"}) {
    EXPECT_TRUE(Texture::GetImageSize(name, w, h)) << name;
  }
}

}  // namespace
