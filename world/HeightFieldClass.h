#pragma once
// The terrain's heights: a regular grid of samples 10 world units apart,
// sample (col, row) standing at x = 10 col, z = 10 row. Read from the land
// chunk of the world file and owned by the terrain; GetHeight is the one
// height query of the game. Main thread only; read-only once loaded.
#include <cstdint>
#include <memory>

class WorldFileStream;

class HeightFieldClass {
 public:
  // Sample spacing in world units.
  static constexpr float kSampleSpacing = 10.0f;
  // A field covers at most the kit world's 3000 units along each axis.
  static constexpr int32_t kMaxSamplesPerSide = 301;

  // Reads int32 width, int32 depth and width x depth float heights, x
  // fastest. Replaces what was there. False (with a diagnostic, the field
  // left empty) when the block is cut short, a side is not 0 or 2 to 301
  // samples, or a height is not a finite number.
  bool Read(WorldFileStream* stream);
  // Frees the samples; width, depth and count 0.
  void Unload();

  // The sample at (col, row), each clamped into the field; null without samples.
  float* GetSample(int32_t col, int32_t row);
  // The ground height at (x, z): exact at the samples, linear across the two
  // triangles of each cell (split from (col, row) to (col + 1, row + 1)).
  // False when the point lies outside the field; the height then continues
  // the nearest edge cell's planes. Without 2 x 2 samples: false and 0.
  bool GetHeight(float x, float z, float* height) const;

  int32_t Width() const { return width_; }
  int32_t Depth() const { return depth_; }
  int32_t SampleCount() const { return count_; }
  const float* Samples() const { return samples_.get(); }

 private:
  int32_t width_ = 0;
  int32_t depth_ = 0;
  int32_t count_ = 0;
  std::unique_ptr<float[]> samples_;
};
