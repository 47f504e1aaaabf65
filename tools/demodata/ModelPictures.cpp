/*
 * Turns a function from pixel position to colour into picture files. WritePicture runs it over the
 * image row by row, encodes the result and passes the bytes to the InstallDir; WriteTexturePair
 * does this for both texture folders, and Checker supplies a ready pattern.
 */
#include "tools/demodata/ModelPictures.h"

#include <vector>

#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"

namespace demodata {

bool WritePicture(const InstallDir& dir, const std::string& relative, int32_t size, const PixelFunction& pixel) {
  return WritePicture(dir, relative, size, size, pixel);
}

bool WritePicture(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height,
                  const PixelFunction& pixel) {
  RwImage* image = RwImageCreate(width, height, 32);
  if (!image || !RwImageAllocatePixels(image)) {
    if (image) RwImageDestroy(image);
    return false;
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const Rgba c = pixel(x, y);
      // Rows are stride bytes apart, which may be more than width * 4.
      uint8_t* p = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride) + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  std::vector<uint8_t> bytes;
  // A lower-case .png ending selects PNG; other names are written as BMP.
  const bool png = relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".png") == 0;
  const bool encoded = png ? kit::EncodePNG(image, bytes) : kit::EncodeBMP(image, bytes);
  RwImageDestroy(image);
  return encoded && dir.WriteBytes(relative, bytes);
}

bool WriteTexturePair(const InstallDir& dir, const std::string& folder, const std::string& file, int32_t size,
                      const PixelFunction& pixel) {
  const std::string sub = folder.empty() ? "" : folder + "/";
  // When the first write fails the second is not tried.
  return WritePicture(dir, "textures/" + sub + file, size, pixel) &&
         WritePicture(dir, "textureslr/" + sub + file, size, pixel);
}

PixelFunction Checker(Rgba colour, int32_t cell) {
  return [colour, cell](int32_t x, int32_t y) {
    // The cell must not be 0. With a cell of 8, pixel (8, 0) gives 1 + 0, which is odd, so a value
    // of 200 becomes 175.
    const bool dark = ((x / cell) + (y / cell)) % 2 != 0;
    auto shade = [dark](uint8_t v) { return static_cast<uint8_t>(dark ? v * 7 / 8 : v); };
    return Rgba{shade(colour.r), shade(colour.g), shade(colour.b), colour.a};
  };
}

}  // namespace demodata
