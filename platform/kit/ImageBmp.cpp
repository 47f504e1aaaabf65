// The kit's BMP reader and writer. Files are outside input: every size and
// offset is checked against the data before it is used.
#include <cstdio>
#include <cstring>

#include "platform/kit/ImageCodecs.h"
#include "platform/win32/Debug.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr int32_t kMaxDimension = 8192;
constexpr uint32_t kBiRgb = 0;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

RwImage* Fail(const char* what, const char* name) {
  kit::ImageDiagnostic(what, name);
  return nullptr;
}

}  // namespace

namespace kit {

RwImage* DecodeBMP(const uint8_t* data, size_t size, const char* name) {
  if (!data || size < kFileHeaderSize + kInfoHeaderSize) return Fail("BMP: file too short", name);
  if (data[0] != 'B' || data[1] != 'M') return Fail("BMP: not a BMP file", name);
  uint32_t pixelOffset = U32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  uint32_t infoSize = U32(info);
  if (infoSize < kInfoHeaderSize || infoSize > size - kFileHeaderSize) return Fail("BMP: unsupported header", name);
  int32_t width = I32(info + 4);
  int32_t height = I32(info + 8);
  uint16_t bits = U16(info + 14);
  uint32_t compression = U32(info + 16);
  uint32_t colorsUsed = U32(info + 32);
  if (width <= 0 || height == 0 || height == INT32_MIN) return Fail("BMP: zero or negative size", name);
  // A negative height is the top-down form of the format.
  bool topDown = height < 0;
  int32_t rows = topDown ? -height : height;
  if (width > kMaxDimension || rows > kMaxDimension) return Fail("BMP: image too large", name);
  if (bits != 4 && bits != 8 && bits != 24 && bits != 32) return Fail("BMP: unsupported bit depth", name);
  if (compression != kBiRgb) return Fail("BMP: compressed files are not supported", name);

  int32_t depth = bits <= 8 ? bits : 32;
  uint32_t paletteEntries = 0;
  if (bits <= 8) {
    uint32_t most = 1u << bits;
    paletteEntries = colorsUsed == 0 ? most : colorsUsed;
    if (paletteEntries > most) return Fail("BMP: palette larger than the bit depth allows", name);
    uint64_t paletteEnd = kFileHeaderSize + static_cast<uint64_t>(infoSize) + paletteEntries * 4ull;
    if (paletteEnd > size || paletteEnd > pixelOffset) return Fail("BMP: truncated palette", name);
  }
  uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  uint64_t pixelEnd = static_cast<uint64_t>(pixelOffset) + stride * static_cast<uint64_t>(rows);
  if (pixelOffset < kFileHeaderSize + infoSize || pixelEnd > size) return Fail("BMP: truncated pixel data", name);

  RwImage* image = RwImageCreate(width, rows, depth);
  if (!image || !RwImageAllocatePixels(image)) {
    RwImageDestroy(image);
    return Fail("BMP: no memory for the image", name);
  }
  if (bits <= 8) {
    const uint8_t* pal = data + kFileHeaderSize + infoSize;
    for (uint32_t i = 0; i < paletteEntries; ++i) {
      image->palette[i] = {pal[i * 4 + 2], pal[i * 4 + 1], pal[i * 4 + 0], 255};
    }
  }
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* src = data + pixelOffset + stride * static_cast<uint64_t>(y);
    int32_t row = topDown ? y : rows - 1 - y;
    uint8_t* dst = image->cpPixels + static_cast<size_t>(row) * static_cast<size_t>(image->stride);
    for (int32_t x = 0; x < width; ++x) {
      switch (bits) {
        case 4: {
          uint8_t b = src[x / 2];
          uint8_t index = (x & 1) ? (b & 0x0F) : (b >> 4);
          dst[x] = index < paletteEntries ? index : 0;
          break;
        }
        case 8:
          dst[x] = src[x] < paletteEntries ? src[x] : 0;
          break;
        case 24:
          dst[x * 4 + 0] = src[x * 3 + 2];
          dst[x * 4 + 1] = src[x * 3 + 1];
          dst[x * 4 + 2] = src[x * 3 + 0];
          dst[x * 4 + 3] = 255;
          break;
        default:  // 32: the fourth byte of an uncompressed file carries no alpha
          dst[x * 4 + 0] = src[x * 4 + 2];
          dst[x * 4 + 1] = src[x * 4 + 1];
          dst[x * 4 + 2] = src[x * 4 + 0];
          dst[x * 4 + 3] = 255;
          break;
      }
    }
  }
  return image;
}

bool EncodeBMP(const RwImage* image, std::vector<uint8_t>& out) {
  if (!image || !image->cpPixels || image->width < 1 || image->height < 1) return false;
  uint32_t bits = image->depth == 32 ? 24 : static_cast<uint32_t>(image->depth);
  uint32_t paletteEntries = bits <= 8 ? (1u << bits) : 0;
  uint32_t stride = ((static_cast<uint32_t>(image->width) * bits + 31) / 32) * 4;
  uint32_t pixelOffset = static_cast<uint32_t>(kFileHeaderSize) + kInfoHeaderSize + paletteEntries * 4;
  uint32_t fileSize = pixelOffset + stride * static_cast<uint32_t>(image->height);
  out.clear();
  out.reserve(fileSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, fileSize);
  Put32(out, 0);
  Put32(out, pixelOffset);
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(image->width));
  Put32(out, static_cast<uint32_t>(image->height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, kBiRgb);
  Put32(out, stride * static_cast<uint32_t>(image->height));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, paletteEntries);
  Put32(out, 0);
  for (uint32_t i = 0; i < paletteEntries; ++i) {
    const RwRGBA& c = image->palette[i];
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
  std::vector<uint8_t> row(stride);
  for (int32_t y = image->height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* src = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (int32_t x = 0; x < image->width; ++x) {
      switch (bits) {
        case 4:
          row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((src[x] & 0x0F) << ((x & 1) ? 0 : 4));
          break;
        case 8:
          row[static_cast<size_t>(x)] = src[x];
          break;
        default:
          row[static_cast<size_t>(x) * 3 + 0] = src[x * 4 + 2];
          row[static_cast<size_t>(x) * 3 + 1] = src[x * 4 + 1];
          row[static_cast<size_t>(x) * 3 + 2] = src[x * 4 + 0];
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return true;
}

}  // namespace kit

RwImage* RtBMPImageRead(const RwChar* imageName) {
  std::vector<uint8_t> data;
  if (!imageName || !kit::ReadWholeFile(imageName, data, kit::kMaxImageFileSize)) return nullptr;
  return kit::DecodeBMP(data.data(), data.size(), imageName);
}

RwImage* RtBMPImageWrite(RwImage* image, const RwChar* imageName) {
  std::vector<uint8_t> data;
  if (!imageName || !kit::EncodeBMP(image, data)) {
    kit::ImageDiagnostic("BMP: nothing to write", imageName);
    return nullptr;
  }
  return kit::WriteWholeFile(imageName, data) ? image : nullptr;
}
