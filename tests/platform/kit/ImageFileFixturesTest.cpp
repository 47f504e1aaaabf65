// The kit's image readers on pictures as common tools write them (checked in
// under tests/data/, with the command that made each). Every pixel is
// compared with a decode of the same file made once by ImageMagick or ffmpeg
// and stored beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "support/TestData.h"

namespace {

using testing_support::ReadTestData;

struct ReferencePixel {
  int32_t r, g, b, a;
};

// A reference decode: rows top to bottom, red, green, blue, alpha per pixel,
// 16 bits little-endian a channel (.rgba16) or 8 bits (.rgba).
std::vector<ReferencePixel> ReadReference(const std::string& name, bool sixteenBit) {
  const std::vector<uint8_t> raw = ReadTestData(name);
  std::vector<ReferencePixel> pixels;
  const size_t step = sixteenBit ? 8 : 4;
  for (size_t i = 0; i + step <= raw.size(); i += step) {
    int32_t c[4];
    for (size_t k = 0; k < 4; ++k) {
      c[k] = sixteenBit ? raw[i + 2 * k] | (raw[i + 2 * k + 1] << 8) : raw[i + k];
    }
    pixels.push_back({c[0], c[1], c[2], c[3]});
  }
  return pixels;
}

// 16-bit samples in 8 bits: v x 255 / 65535, rounded to nearest.
int32_t To8(int32_t v) { return (v * 255 + 32767) / 65535; }

ReferencePixel PixelAt(const RwImage* image, int32_t x, int32_t y) {
  const RwUInt8* row = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
  if (image->depth == 32) return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
  const RwRGBA& c = image->palette[row[x]];
  return {c.red, c.green, c.blue, c.alpha};
}

// Counts the pixels whose channels differ from the reference once both are
// cut to `bits` bits a channel (8: exactly equal), and reports the first few.
int32_t CountWrongPixels(const RwImage* image, const std::vector<ReferencePixel>& reference, int32_t redBits = 8,
                         int32_t greenBits = 8, int32_t blueBits = 8) {
  EXPECT_EQ(reference.size(), static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
  if (reference.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) return -1;
  int32_t wrong = 0;
  for (int32_t y = 0; y < image->height; ++y) {
    for (int32_t x = 0; x < image->width; ++x) {
      const ReferencePixel got = PixelAt(image, x, y);
      const ReferencePixel& want =
          reference[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)];
      const bool same = (got.r >> (8 - redBits)) == (want.r >> (8 - redBits)) &&
                        (got.g >> (8 - greenBits)) == (want.g >> (8 - greenBits)) &&
                        (got.b >> (8 - blueBits)) == (want.b >> (8 - blueBits)) && got.a == want.a;
      if (!same && ++wrong <= 3) {
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << got.r << " " << got.g << " " << got.b << " " << got.a
                      << ", reference " << want.r << " " << want.g << " " << want.b << " " << want.a;
      }
    }
  }
  return wrong;
}

class ImageFileFixtures : public ::testing::Test {
 protected:
  void SetUp() override {}

  RwImage* DecodeFixture(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadTestData(name);
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return png ? kit::DecodePNG(bytes.data(), bytes.size(), name.c_str())
               : kit::DecodeBMP(bytes.data(), bytes.size(), name.c_str());
  }

  testing_support::CapturedLog capture_;
};

// 16-bit PNGs: samples without a stated gamma are sRGB, as every other reader
// takes them (ffmpeg writes no gamma chunk); interlaced ones come out right
// in every row; colour under partial alpha keeps its value. Fully
// transparent pixels have no colour to compare.
TEST_F(ImageFileFixtures, SixteenBitPngsMatchTheirReferenceDecode) {
  for (const char* name : {"rgb48_ffmpeg.png", "gradient16_interlaced.png", "rgba64_interlaced.png"}) {
    SCOPED_TRACE(name);
    RwImage* image = DecodeFixture(name);
    ASSERT_NE(image, nullptr) << capture_.text();
    EXPECT_EQ(image->depth, 32);
    std::vector<ReferencePixel> reference = ReadReference(std::string(name) + ".rgba16", true);
    for (ReferencePixel& p : reference) {
      p = {To8(p.r), To8(p.g), To8(p.b), To8(p.a)};
      if (p.a == 0) p.r = p.g = p.b = 0;
    }
    EXPECT_EQ(CountWrongPixels(image, reference), 0);
    RwImageDestroy(image);
  }
}

// BMPs as ImageMagick and ffmpeg write them: palette pictures run-length
// coded (ImageMagick's default), 32 bits with colour masks and alpha, and 16
// bits in 565 (colour masks) and 555 (no masks). 16-bit files are compared
// at the bits they hold.
TEST_F(ImageFileFixtures, CommonBmpsMatchTheirReferenceDecode) {
  struct Case {
    const char* name;
    int32_t depth;
    int32_t redBits, greenBits, blueBits;
  } cases[] = {
      {"rle8_im.bmp", 8, 8, 8, 8},        {"bitfields32_alpha_im.bmp", 32, 8, 8, 8}, {"rgb565_im.bmp", 32, 5, 6, 5},
      {"rgb565_ffmpeg.bmp", 32, 5, 6, 5}, {"rgb555_ffmpeg.bmp", 32, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    capture_.Clear();
    RwImage* image = DecodeFixture(c.name);
    ASSERT_NE(image, nullptr) << capture_.text();
    EXPECT_EQ(image->depth, c.depth);
    EXPECT_EQ(CountWrongPixels(image, ReadReference(std::string(c.name) + ".rgba", false), c.redBits, c.greenBits,
                               c.blueBits),
              0);
    RwImageDestroy(image);
  }
}

// 16-bit channels spread over the whole 8-bit range: full intensity is 255.
TEST_F(ImageFileFixtures, SixteenBitBmpChannelsReachFullIntensity) {
  RwImage* image = DecodeFixture("rgb565_ffmpeg.bmp");
  ASSERT_NE(image, nullptr) << capture_.text();
  int32_t brightest[3] = {0, 0, 0};
  for (int32_t y = 0; y < image->height; ++y) {
    for (int32_t x = 0; x < image->width; ++x) {
      const ReferencePixel p = PixelAt(image, x, y);
      brightest[0] = std::max(brightest[0], p.r);
      brightest[1] = std::max(brightest[1], p.g);
      brightest[2] = std::max(brightest[2], p.b);
    }
  }
  EXPECT_EQ(brightest[0], 255);
  EXPECT_EQ(brightest[1], 255);
  EXPECT_EQ(brightest[2], 255);
  RwImageDestroy(image);
}

// A 4-bit run-length coded file made by hand (no common tool writes one):
// 6 x 3 pixels, bottom row first, using coded runs, an absolute run with
// its pad byte, a jump over pixels, ends of line and the end of the picture.
TEST_F(ImageFileFixtures, FourBitRunLengthCodingFollowsTheFormat) {
  const std::vector<uint8_t> pixelData = {
      // bottom row (y = 2): 4 pixels alternating 1, 2; then 2 pixels of 3
      0x04, 0x12, 0x02, 0x33, 0x00, 0x00,
      // middle row (y = 1): absolute 5 pixels 4 5 6 7 8 (3 bytes, padded to 4), then a jump of 1 right, 0 up
      0x00, 0x05, 0x45, 0x67, 0x80, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00, 0x00,
      // top row (y = 0): 6 pixels of 9, then the end of the picture
      0x06, 0x99, 0x00, 0x01};
  const uint32_t paletteEntries = 16;
  const uint32_t offset = 14 + 40 + paletteEntries * 4;
  std::vector<uint8_t> file(offset, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(offset + pixelData.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, 6);
  put32(22, 3);
  file[26] = 1;
  file[28] = 4;
  put32(30, 2);  // run-length coded, 4 bits
  put32(34, static_cast<uint32_t>(pixelData.size()));
  put32(46, paletteEntries);
  for (uint32_t i = 0; i < paletteEntries; ++i) {  // entry i: blue i, green 2i, red 3i
    file[54 + i * 4 + 0] = static_cast<uint8_t>(i);
    file[54 + i * 4 + 1] = static_cast<uint8_t>(2 * i);
    file[54 + i * 4 + 2] = static_cast<uint8_t>(3 * i);
  }
  file.insert(file.end(), pixelData.begin(), pixelData.end());

  RwImage* image = kit::DecodeBMP(file.data(), file.size(), "rle4.bmp");
  ASSERT_NE(image, nullptr) << capture_.text();
  ASSERT_EQ(image->depth, 4);
  ASSERT_EQ(image->width, 6);
  ASSERT_EQ(image->height, 3);
  // The pixel skipped by the jump keeps index 0.
  const uint8_t expected[3][6] = {{9, 9, 9, 9, 9, 9}, {4, 5, 6, 7, 8, 0}, {1, 2, 1, 2, 3, 3}};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      EXPECT_EQ(image->cpPixels[y * image->stride + x], expected[y][x]) << x << ", " << y;
    }
  }
  EXPECT_EQ(image->palette[7].red, 21);
  EXPECT_EQ(image->palette[7].green, 14);
  EXPECT_EQ(image->palette[7].blue, 7);
  EXPECT_EQ(image->palette[7].alpha, 255);
  RwImageDestroy(image);
}

}  // namespace
