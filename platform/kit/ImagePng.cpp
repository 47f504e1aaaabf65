// The kit's PNG reader and writer, through libpng's simplified interface,
// which checks the file itself and reports errors instead of jumping.
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>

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
  png.format = PNG_FORMAT_RGBA;
  RwImage* image = RwImageCreate(static_cast<RwInt32>(png.width), static_cast<RwInt32>(png.height), 32);
  if (!image || !RwImageAllocatePixels(image)) {
    RwImageDestroy(image);
    png_image_free(&png);
    ImageDiagnostic("PNG: no memory for the image", name);
    return nullptr;
  }
  if (!png_image_finish_read(&png, nullptr, image->cpPixels, image->stride, nullptr)) {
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
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, copy.cpPixels, copy.stride, nullptr)) {
    png_image_free(&png);
    return false;
  }
  out.resize(bytes);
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
