#pragma once
// Small uncompressed 24-bit .bmp pictures for the demo install, written by
// the kit's encoder (ModelPictures.h).
#include <cstdint>
#include <functional>
#include <string>

#include "tools/demodata/DemoData.h"

namespace demodata {

struct Rgb {
  uint8_t r, g, b;
};

// Writes a width x height picture whose pixel (x, y), counted from the top
// left, is pixel(x, y); `relative` ends in ".bmp".
bool WriteBmp(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height,
              const std::function<Rgb(int32_t, int32_t)>& pixel);

}  // namespace demodata
