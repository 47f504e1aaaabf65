// The kit's PNG reader and writer, through libpng's simplified interface,
// which checks the file itself and reports errors instead of jumping.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/ImageCodecs.h"

namespace {

constexpr png_uint_32 kMaxDimension = 8192;
// Deflate expands its input at most 1032 times (a 258-byte match in two bits).
constexpr uint64_t kMaxDeflateRatio = 1032;

// The fewest bytes the pixel data of a width x height file can decompress to:
// one filter byte a row and at least one bit a pixel.
uint64_t LeastRawBytes(png_uint_32 width, png_uint_32 height) {
  return static_cast<uint64_t>(height) * (1 + (static_cast<uint64_t>(width) + 7) / 8);
}

uint32_t BigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// True when a chunk before the pixel data states the file's gamma or colour
// space (gAMA, sRGB, iCCP): libpng then decodes 16-bit samples to linear
// light, and they must be encoded again.
bool StatesItsGamma(const uint8_t* data, size_t size) {
  constexpr size_t kSignatureSize = 8;
  size_t pos = kSignatureSize;
  while (pos <= size && size - pos >= 8) {
    const uint8_t* type = data + pos + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) return false;
    if (std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0 || std::memcmp(type, "iCCP", 4) == 0) {
      return true;
    }
    const uint64_t next = static_cast<uint64_t>(pos) + 12 + BigEndian32(data + pos);
    if (next > size) return false;
    pos = static_cast<size_t>(next);
  }
  return false;
}

// 16-bit linear light to 8-bit, with the display gamma of 2.2 libpng uses
// for its own 8-bit output.
const uint8_t* GammaEncodeTable() {
  static const std::vector<uint8_t> table = [] {
    std::vector<uint8_t> t(65536);
    for (size_t v = 0; v < t.size(); ++v) {
      t[v] = static_cast<uint8_t>(std::lround(255.0 * std::pow(static_cast<double>(v) / 65535.0, 1.0 / 2.2)));
    }
    return t;
  }();
  return table.data();
}

uint8_t Scale16To8(uint32_t v) { return static_cast<uint8_t>((v * 255 + 32767) / 65535); }

// Reads a 16-bit file's samples as they are stored (or, when the file states
// its gamma, as linear light) and rounds them to 8 bits ourselves:
// libpng's own 16-to-8-bit reading of interlaced files puts wrong values in
// every other row, and takes 16-bit samples without a stated gamma as
// linear light where every other reader takes them as sRGB.
bool FinishSixteenBitRead(png_image& png, bool encodeGamma, RwImage* image) {
  png.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
  const size_t pixels = static_cast<size_t>(png.width) * png.height;
  std::vector<uint16_t> wide(pixels * 4);
  if (!png_image_finish_read(&png, nullptr, wide.data(), 0, nullptr)) return false;
  const uint8_t* encode = encodeGamma ? GammaEncodeTable() : nullptr;
  for (png_uint_32 y = 0; y < png.height; ++y) {
    const uint16_t* in = wide.data() + static_cast<size_t>(y) * png.width * 4;
    uint8_t* out = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (png_uint_32 x = 0; x < png.width; ++x, in += 4, out += 4) {
      // The linear formats carry colour premultiplied by alpha.
      const uint32_t alpha = in[3];
      for (int c = 0; c < 3; ++c) {
        uint32_t v = 0;
        if (alpha == 65535) {
          v = in[c];
        } else if (alpha != 0) {
          v = std::min<uint32_t>(65535, (static_cast<uint32_t>(in[c]) * 65535 + alpha / 2) / alpha);
        }
        out[c] = encode ? encode[v] : Scale16To8(v);
      }
      out[3] = Scale16To8(alpha);
    }
  }
  return true;
}

}  // namespace

namespace kit {

RwImage* DecodePNG(const uint8_t* data, size_t size, const char* name) {
  if (!data || size == 0) {
    ImageDiagnostic("PNG: empty file", name);
    return nullptr;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    ImageDiagnostic((std::string("PNG: cannot decode (") + png.message + ")").c_str(), name);
    png_image_free(&png);
    return nullptr;
  }
  if (png.width == 0 || png.height == 0 || png.width > kMaxDimension || png.height > kMaxDimension) {
    ImageDiagnostic("PNG: unsupported size", name);
    png_image_free(&png);
    return nullptr;
  }
  // A few dozen bytes may state 8192 x 8192 pixels; refuse a file that cannot
  // hold the pixels it states before their quarter gigabyte is allocated.
  if (LeastRawBytes(png.width, png.height) > kMaxDeflateRatio * size) {
    ImageDiagnostic("PNG: file too short for its size", name);
    png_image_free(&png);
    return nullptr;
  }
  const bool sixteenBit = (png.format & PNG_FORMAT_FLAG_LINEAR) != 0;
  RwImage* image = RwImageCreate(static_cast<RwInt32>(png.width), static_cast<RwInt32>(png.height), 32);
  if (!image || !RwImageAllocatePixels(image)) {
    RwImageDestroy(image);
    png_image_free(&png);
    ImageDiagnostic("PNG: no memory for the image", name);
    return nullptr;
  }
  png.format = PNG_FORMAT_RGBA;
  const bool read = sixteenBit ? FinishSixteenBitRead(png, StatesItsGamma(data, size), image)
                               : png_image_finish_read(&png, nullptr, image->cpPixels, image->stride, nullptr) != 0;
  if (!read) {
    ImageDiagnostic((std::string("PNG: cannot decode (") + png.message + ")").c_str(), name);
    png_image_free(&png);
    RwImageDestroy(image);
    return nullptr;
  }
  return image;
}

bool EncodePNG(const RwImage* image, std::vector<uint8_t>& out) {
  if (!image || !image->cpPixels) return false;
  // Paletted images are written as RGBA too.
  RwImage copy = *image;
  std::vector<uint8_t> expanded;
  if (image->depth != 32) {
    expanded.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4);
    RwInt32 entries = 1 << image->depth;
    for (RwInt32 y = 0; y < image->height; ++y) {
      for (RwInt32 x = 0; x < image->width; ++x) {
        RwUInt8 index =
            image->cpPixels[static_cast<size_t>(y) * static_cast<size_t>(image->stride) + static_cast<size_t>(x)];
        RwRGBA c = image->palette[index < entries ? index : 0];
        uint8_t* p =
            &expanded[(static_cast<size_t>(y) * static_cast<size_t>(image->width) + static_cast<size_t>(x)) * 4];
        p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
      }
    }
    copy.cpPixels = expanded.data();
    copy.stride = image->width * 4;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image->width);
  png.height = static_cast<png_uint_32>(image->height);
  png.format = PNG_FORMAT_RGBA;
  // A frame written while the game runs (a screen shot) is written in a
  // fraction of the time at the cost of a somewhat larger file.
  png.flags = PNG_IMAGE_FLAG_FAST;
  // Written once into room for the largest file the image can make: asking
  // for the size first would compress the whole image twice.
  out.resize(PNG_IMAGE_PNG_SIZE_MAX(png));
  png_alloc_size_t bytes = out.size();
  bool ok = png_image_write_to_memory(&png, out.data(), &bytes, 0, copy.cpPixels, copy.stride, nullptr) != 0;
  out.resize(ok ? bytes : 0);
  png_image_free(&png);
  return ok;
}

}  // namespace kit

RwImage* RtPNGImageRead(const RwChar* imageName) {
  std::vector<uint8_t> data;
  if (!imageName || !kit::ReadWholeFile(imageName, data, kit::kMaxImageFileSize)) return nullptr;
  return kit::DecodePNG(data.data(), data.size(), imageName);
}

RwImage* RtPNGImageWrite(RwImage* image, const RwChar* imageName) {
  std::vector<uint8_t> data;
  if (!imageName || !kit::EncodePNG(image, data)) {
    kit::ImageDiagnostic("PNG: nothing to write", imageName);
    return nullptr;
  }
  return kit::WriteWholeFile(imageName, data) ? image : nullptr;
}
