// Feeds arbitrary bytes to the rendering kit's image readers. The first byte
// chooses what to do with the rest:
//   bit 0    the image is a BMP (0) or a PNG (1) file,
//   bit 1    a mask file follows the image (the next two bytes give the
//            image's length, little-endian; the mask is what is left),
//   bit 2    the mask is a BMP (0) or a PNG (1) file,
//   bit 3    read the way the game reads a texture: from files, through the
//            readers registered by extension, mask companion and all, into a
//            texture (else decode in memory),
//   bits 4-5 the raster format a decoded image is put into: the one the kit
//            picks for it, or 565, 1555, 4444.
// An image decoded in memory must write back and read again to the same
// pixels (a BMP's alpha aside, which its writer drops), and come back
// unchanged from a raster of the format the kit picks.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/Engine.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Debug.h"

namespace {

constexpr int64_t kMostCheckedPixels = 1024 * 1024;

// The scratch folder of this process: image and mask files in either format.
std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

std::string ScratchFile(const char* stem, bool png) { return ScratchDir() + "/" + stem + (png ? ".png" : ".bmp"); }

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDebugOutputSink([](const char*) {});
  kit::UseNullBackend();
  RwEngineInit(nullptr, 0);
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, RtBMPImageWrite);
  RwImageRegisterImageFormat("png", RtPNGImageRead, RtPNGImageWrite);
  RwImageSetPath("");
}

// Makes the scratch folder on first use, with every scratch file in it, so
// the kit's path cache never holds a missing one; removed at exit.
void MakeScratch() {
  if (!ScratchDir().empty()) return;
  ScratchDir() = "/tmp/fuzz_images." + std::to_string(getpid());
  if (mkdir(ScratchDir().c_str(), 0700) != 0 && errno != EEXIST) std::abort();
  for (const char* stem : {"image", "mask"}) {
    for (bool png : {false, true}) WriteFile(ScratchFile(stem, png), nullptr, 0);
  }
  std::atexit([] {
    for (const char* stem : {"image", "mask"}) {
      for (bool png : {false, true}) unlink(ScratchFile(stem, png).c_str());
    }
    rmdir(ScratchDir().c_str());
  });
}

RwImage* Decode(bool png, const uint8_t* data, size_t size) {
  return png ? kit::DecodePNG(data, size, "fuzz.png") : kit::DecodeBMP(data, size, "fuzz.bmp");
}

// Same size, depth, palette and pixels; with `opaqueB`, b is a's picture
// with every alpha at 255.
bool SamePixels(const RwImage* a, const RwImage* b, bool opaqueB = false) {
  if (a->width != b->width || a->height != b->height || a->depth != b->depth) return false;
  const size_t row = static_cast<size_t>(a->depth == 32 ? a->width * 4 : a->width);
  for (RwInt32 y = 0; y < a->height; ++y) {
    const RwUInt8* pa = a->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(a->stride);
    const RwUInt8* pb = b->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(b->stride);
    if (!opaqueB || a->depth != 32) {
      if (std::memcmp(pa, pb, row) != 0) return false;
      continue;
    }
    for (size_t i = 0; i < row; ++i) {
      if (pb[i] != (i % 4 == 3 ? 255 : pa[i])) return false;
    }
  }
  return a->depth == 32 || std::memcmp(a->palette, b->palette, sizeof(RwRGBA) << a->depth) == 0;
}

void RoundTrip(bool png, const RwImage* image) {
  std::vector<uint8_t> bytes;
  if (!(png ? kit::EncodePNG(image, bytes) : kit::EncodeBMP(image, bytes))) std::abort();
  RwImage* again = Decode(png, bytes.data(), bytes.size());
  // The BMP writer drops alpha (masks are separate files).
  if (!again || !SamePixels(image, again, !png)) std::abort();
  RwImageDestroy(again);
}

void ToTexture(RwImage* image, int32_t rasterChoice) {
  static const RwInt32 kSixteenBit[] = {rwRASTERFORMAT565, rwRASTERFORMAT1555, rwRASTERFORMAT4444};
  RwInt32 width = 0, height = 0, depth = 0, format = 0;
  if (!RwImageFindRasterFormat(image, rwRASTERTYPETEXTURE, &width, &height, &depth, &format)) std::abort();
  const bool exact = rasterChoice == 0;
  if (!exact) {
    depth = 16;
    format = rwRASTERTYPETEXTURE | kSixteenBit[rasterChoice - 1];
  }
  RwRaster* raster = RwRasterCreate(width, height, depth, format);
  if (!raster || !RwRasterSetFromImage(raster, image)) std::abort();
  const bool paletted = (format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) != 0;
  RwImage* back = RwImageCreate(width, height, paletted ? image->depth : 32);
  if (!back || !RwImageAllocatePixels(back) || !RwImageSetFromRaster(back, raster)) std::abort();
  if (exact && !SamePixels(image, back)) std::abort();
  RwImageDestroy(back);
  RwTexture* texture = RwTextureCreate(raster);
  if (!texture) std::abort();
  RwTextureDestroy(texture);  // and its raster
}

void InMemory(bool png, const uint8_t* data, size_t size, bool hasMask, bool maskPng, const uint8_t* maskData,
              size_t maskSize, int32_t rasterChoice) {
  RwImage* image = Decode(png, data, size);
  if (!image) return;
  // Pictures beyond the game's largest take seconds apiece to convert under
  // the sanitizers and hold nothing the smaller ones do not.
  if (static_cast<int64_t>(image->width) * image->height > kMostCheckedPixels) {
    RwImageDestroy(image);
    return;
  }
  RoundTrip(png, image);
  if (hasMask) {
    if (RwImage* mask = Decode(maskPng, maskData, maskSize)) {
      const bool fits = mask->width == image->width && mask->height == image->height;
      if ((RwImageApplyMask(image, mask) != nullptr) != fits) std::abort();
      if (fits && image->depth != 32) std::abort();
      RwImageDestroy(mask);
    }
  }
  ToTexture(image, rasterChoice);
  RwImageDestroy(image);
}

void ThroughFiles(bool png, const uint8_t* data, size_t size, bool hasMask, bool maskPng, const uint8_t* maskData,
                  size_t maskSize) {
  MakeScratch();
  const std::string image = ScratchFile("image", png);
  const std::string mask = hasMask ? ScratchFile("mask", maskPng) : std::string();
  WriteFile(image, data, size);
  if (hasMask) WriteFile(mask, maskData, maskSize);
  if (RwTexture* texture = RwTextureRead(image.c_str(), mask.c_str())) RwTextureDestroy(texture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t flags = data[0];
  const bool png = (flags & 1) != 0;
  const bool hasMask = (flags & 2) != 0;
  const bool maskPng = (flags & 4) != 0;
  const bool files = (flags & 8) != 0;
  const int32_t rasterChoice = (flags >> 4) & 3;
  const uint8_t* rest = data + 1;
  size_t restSize = size - 1;
  size_t imageSize = restSize;
  if (hasMask) {
    if (restSize < 2) return 0;
    imageSize = static_cast<size_t>(rest[0] | (rest[1] << 8));
    rest += 2;
    restSize -= 2;
    if (imageSize > restSize) imageSize = restSize;
  }
  const uint8_t* maskData = rest + imageSize;
  const size_t maskSize = restSize - imageSize;
  if (files) {
    ThroughFiles(png, rest, imageSize, hasMask, maskPng, maskData, maskSize);
  } else {
    InMemory(png, rest, imageSize, hasMask, maskPng, maskData, maskSize, rasterChoice);
  }
  return 0;
}
