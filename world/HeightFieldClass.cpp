/*
 * Reads the terrain's height samples from the world stream and turns a ground position into a
 * height by interpolating between them. Read fills and checks a local buffer and hands it over
 * only when it is whole, so the queries meet either a complete field or an empty one. Both queries
 * confine their cell or sample to the grid before they index it.
 */
#include "world/HeightFieldClass.h"

#include <cmath>
#include <cstdio>

#include "platform/win32/Debug.h"
#include "world/WorldFileStream.h"

namespace {

constexpr float kInverseSpacing = 0.1f;

// The cell along one axis and whether the coordinate lay inside the field.
int32_t CellOf(float f, float coordinate, int32_t samples, bool* inside) {
  // With 5 samples the cells run from 0 to 3. A coordinate of 40 gives f = 4, so the far edge
  // itself counts as outside, yet it keeps cell 3, where an offset of 1 still yields the edge
  // sample.
  const int32_t last = samples - 2;
  // The truncated cell lies past the last full cell.
  if (f >= static_cast<float>(last + 1)) {
    *inside = false;
    return last;
  }
  // Negated so that a NaN lands here too, before the integer cast. The coordinate is tested as
  // well because a tiny negative one can scale to minus zero, which passes f >= 0.
  if (!(f >= 0.0f) || coordinate < 0.0f) {
    *inside = false;
    return 0;
  }
  return static_cast<int32_t>(f);
}

}  // namespace

bool HeightFieldClass::Read(WorldFileStream* stream) {
  Unload();
  int32_t width = 0, depth = 0;
  if (!stream || !stream->ReadInt32(&width) || !stream->ReadInt32(&depth)) {
    OutputDebugStringA("HeightFieldClass::Read() - The height field is cut short.\n");
    return false;
  }
  const bool empty = width == 0 && depth == 0;
  if (!empty && (width < 2 || depth < 2 || width > kMaxSamplesPerSide || depth > kMaxSamplesPerSide)) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "HeightFieldClass::Read() - Refused a height field of %d x %d samples (2 to %d a side).\n", width,
                  depth, kMaxSamplesPerSide);
    OutputDebugStringA(text);
    return false;
  }
  // The side limit keeps this product at 301 * 301 = 90601 or less.
  const int32_t count = width * depth;
  auto samples = std::make_unique<float[]>(static_cast<size_t>(count));
  if (count > 0 && !stream->ReadFloats(samples.get(), static_cast<size_t>(count))) {
    OutputDebugStringA("HeightFieldClass::Read() - The height samples are cut short.\n");
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      OutputDebugStringA("HeightFieldClass::Read() - Refused a height that is not a finite number.\n");
      return false;
    }
  }
  width_ = width;
  depth_ = depth;
  count_ = count;
  samples_ = std::move(samples);
  return true;
}

void HeightFieldClass::Unload() {
  samples_.reset();
  width_ = depth_ = count_ = 0;
}

float* HeightFieldClass::GetSample(int32_t col, int32_t row) {
  if (count_ == 0) return nullptr;
  if (col < 0) col = 0;
  if (col > width_ - 1) col = width_ - 1;
  if (row < 0) row = 0;
  if (row > depth_ - 1) row = depth_ - 1;
  return &samples_[static_cast<size_t>(col) + static_cast<size_t>(width_) * static_cast<size_t>(row)];
}

bool HeightFieldClass::GetHeight(float x, float z, float* height) const {
  if (width_ < 2 || depth_ < 2) {
    if (height) *height = 0.0f;
    return false;
  }
  const float fx = x * kInverseSpacing;
  const float fz = z * kInverseSpacing;
  bool inside = true;
  const int32_t col = CellOf(fx, x, width_, &inside);
  const int32_t row = CellOf(fz, z, depth_, &inside);
  const float dx = fx - static_cast<float>(col);
  const float dz = fz - static_cast<float>(row);
  const float* s = &samples_[static_cast<size_t>(col) + static_cast<size_t>(width_) * static_cast<size_t>(row)];
  const float h00 = s[0];
  const float h10 = s[1];
  const float h01 = s[width_];
  const float h11 = s[width_ + 1];
  float h;
  // With h00 = 0, h10 = 10, h01 = 20, h11 = 40, dx = 0.2 and dz = 0.6 this gives 0.6 * 20 + 0.2 *
  // 20 = 16. On the diagonal both branches agree.
  if (dz > dx) {
    h = h00 + dz * (h01 - h00) + dx * (h11 - h01);
  } else {
    h = h00 + dx * (h10 - h00) + dz * (h11 - h10);
  }
  if (height) *height = h;
  return inside;
}
