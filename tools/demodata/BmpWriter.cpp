#include "tools/demodata/BmpWriter.h"

#include <vector>

#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"

namespace demodata {

bool WriteBmp(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height,
              const std::function<Rgb(int32_t, int32_t)>& pixel) {
  RwImage* image = RwImageCreate(width, height, 32);
  if (!image || !RwImageAllocatePixels(image)) {
    if (image) RwImageDestroy(image);
    return false;
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      uint8_t* p = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride) + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
  std::vector<uint8_t> bytes;
  const bool encoded = kit::EncodeBMP(image, bytes);
  RwImageDestroy(image);
  return encoded && dir.WriteBytes(relative, bytes);
}

}  // namespace demodata
