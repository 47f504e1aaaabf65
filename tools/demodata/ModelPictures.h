#pragma once
// The pictures the demo models name: small generated images written as
// 24-bit .bmp files (opaque) or RGBA .png files (see-through), in the folder
// of the high-detail texture set and of the low-detail one, since the kit's
// image search path follows the texture-detail option.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/demodata/DemoData.h"

namespace demodata {

struct Rgba {
  uint8_t r, g, b, a;
};

using PixelFunction = std::function<Rgba(int32_t x, int32_t y)>;

// Writes one picture of `width` x `height` pixels at `relative` (a path
// with "/" separators, its extension choosing the format: ".png" keeps
// alpha, anything else is a .bmp without it); pixel (x, y) is counted from
// the top left.
bool WritePicture(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height,
                  const PixelFunction& pixel);
// The same, `size` pixels a side.
bool WritePicture(const InstallDir& dir, const std::string& relative, int32_t size, const PixelFunction& pixel);
// Writes `file` into "textures/<folder>/" and "textureslr/<folder>/" (folder
// may be empty for the texture roots).
bool WriteTexturePair(const InstallDir& dir, const std::string& folder, const std::string& file, int32_t size,
                      const PixelFunction& pixel);
// A plain colour with a faint checker, so that a textured surface shows it is.
PixelFunction Checker(Rgba colour, int32_t cell = 8);
// How far (u, v), both 0-1 across a picture, lies from its centre: 0 there,
// 1 at the middle of each edge.
inline float CentreDistance(float u, float v) {
  return 2.0f * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
}

}  // namespace demodata
