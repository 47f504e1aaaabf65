// The kit's image readers on pictures as common tools write them (checked in
// under tests/data/, with the command that made each). Every pixel is
// compared with a decode of the same file made once by ImageMagick or ffmpeg
// and stored beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/win32/Debug.h"
#include "support/TestData.h"

namespace {

using testing_support::ReadTestData;

struct Rgba {
  int32_t r, g, b, a;
};

// A reference decode: rows top to bottom, red, green, blue, alpha per pixel,
// 16 bits little-endian a channel (.rgba16) or 8 bits (.rgba).
std::vector<Rgba> ReadReference(const std::string& name, bool sixteenBit) {
  const std::vector<uint8_t> raw = ReadTestData(name);
  std::vector<Rgba> pixels;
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

Rgba PixelAt(const RwImage* image, int32_t x, int32_t y) {
  const RwUInt8* row = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
  if (image->depth == 32) return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
  const RwRGBA& c = image->palette[row[x]];
  return {c.red, c.green, c.blue, c.alpha};
}

// Counts the pixels whose channels differ from the reference once both are
// cut to `bits` bits a channel (8: exactly equal), and reports the first few.
int32_t CountWrongPixels(const RwImage* image, const std::vector<Rgba>& reference, int32_t redBits = 8,
                         int32_t greenBits = 8, int32_t blueBits = 8) {
  EXPECT_EQ(reference.size(), static_cast<size_t>(image->width) * static_cast<size_t>(image->height));
  if (reference.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) return -1;
  int32_t wrong = 0;
  for (int32_t y = 0; y < image->height; ++y) {
    for (int32_t x = 0; x < image->width; ++x) {
      const Rgba got = PixelAt(image, x, y);
      const Rgba& want = reference[static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)];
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
  void SetUp() override {
    platform::SetDebugOutputSink([this](const char* text) { diagnostics_ += text; });
  }
  void TearDown() override { platform::SetDebugOutputSink({}); }

  RwImage* DecodeFixture(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadTestData(name);
    const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return png ? kit::DecodePNG(bytes.data(), bytes.size(), name.c_str())
               : kit::DecodeBMP(bytes.data(), bytes.size(), name.c_str());
  }

  std::string diagnostics_;
};

// 16-bit PNGs: samples without a stated gamma are sRGB, as every other reader
// takes them (ffmpeg writes no gamma chunk); interlaced ones come out right
// in every row; colour under partial alpha keeps its value. Fully
// transparent pixels have no colour to compare.
TEST_F(ImageFileFixtures, SixteenBitPngsMatchTheirReferenceDecode) {
  for (const char* name : {"rgb48_ffmpeg.png", "gradient16_interlaced.png", "rgba64_interlaced.png"}) {
    SCOPED_TRACE(name);
    RwImage* image = DecodeFixture(name);
    ASSERT_NE(image, nullptr) << diagnostics_;
    EXPECT_EQ(image->depth, 32);
    std::vector<Rgba> reference = ReadReference(std::string(name) + ".rgba16", true);
    for (Rgba& p : reference) {
      p = {To8(p.r), To8(p.g), To8(p.b), To8(p.a)};
      if (p.a == 0) p.r = p.g = p.b = 0;
    }
    EXPECT_EQ(CountWrongPixels(image, reference), 0);
    RwImageDestroy(image);
  }
}

}  // namespace
