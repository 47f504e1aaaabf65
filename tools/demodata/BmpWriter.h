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
  bool operator==(const Rgb&) const = default;
};

// A rectangle of a picture's pixels: left and top inside, right and bottom
// just outside.
struct PixelBox {
  int32_t left, top, right, bottom;
  bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Inside, and within `width` pixels of an edge.
  bool OnEdge(int32_t x, int32_t y, int32_t width = 1) const {
    return Contains(x, y) && (x < left + width || y < top + width || x >= right - width || y >= bottom - width);
  }
  // The box of screen coordinates on a half-size page.
  PixelBox Half() const { return PixelBox{left / 2, top / 2, right / 2, bottom / 2}; }
};

// Writes a width x height picture whose pixel (x, y), counted from the top
// left, is pixel(x, y); `relative` ends in ".bmp".
bool WriteBmp(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height,
              const std::function<Rgb(int32_t, int32_t)>& pixel);

}  // namespace demodata
