// The height field: samples read from a world file's land chunk and the
// height between them on the two triangles of each cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world/HeightFieldClass.h"
#include "world/WorldFileStream.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::WorldTest;

class HeightField : public WorldTest {
 protected:
  // Reads a field block of width x depth with `samples` (x fastest).
  bool ReadField(int32_t width, int32_t depth, const std::vector<float>& samples, size_t cutAt = SIZE_MAX) {
    // Width and depth are written as given, even when they do not match the number of samples, so
    // a test can make a header that promises more than follows.
    demodata::WorldFileWriter w;
    w.Int32(width);
    w.Int32(depth);
    for (float s : samples) w.Float(s);
    std::vector<uint8_t> bytes = w.Bytes();
    // Only ever shortens: the default cutAt is larger than any file and leaves the bytes whole.
    if (cutAt < bytes.size()) bytes.resize(cutAt);
    WorldFileStream stream(WriteFile("field.bin", bytes).c_str(), "rb");
    return field_.Read(&stream);
  }
  HeightFieldClass field_;
};

// `inside` is the expected return value; `height` is expected even where that is false.
struct HeightCase {
  const char* what;
  float x, z;
  float height;
  bool inside;
};

TEST_F(HeightField, HeightsOfATableOfPoints) {
  // Rows z = 0, 10, 20 of samples at x = 0, 10, 20.
  ASSERT_TRUE(ReadField(3, 3, {0, 10, 20, 5, 15, 40, 10, 30, 50}));
  // Worked example for (7, 3), with fractions 0.7 and 0.3: 0 + 0.7 * (10 - 0) + 0.3 * (15 - 10) =
  // 8.5. For (3, 7) the other triangle gives 0 + 0.7 * (5 - 0) + 0.3 * (15 - 5) = 6.5.
  const HeightCase cases[] = {
      {"sample (0, 0)", 0, 0, 0, true},
      {"sample (1, 0)", 10, 0, 10, true},
      {"sample (0, 1)", 0, 10, 5, true},
      {"sample (1, 1)", 10, 10, 15, true},
      {"sample (1, 2)", 10, 20, 30, false},  // on the last row: outside
      {"along row 0, linear in x", 2.5f, 0, 2.5f, true},
      {"along row 1, linear in x", 12.5f, 10, 21.25f, true},
      {"the triangle with corner (col + 1, row)", 7, 3, 8.5f, true},
      {"the triangle with corner (col, row + 1)", 3, 7, 6.5f, true},
      {"on the diagonal", 5, 5, 7.5f, true},
      {"in the second cell", 15, 12, 29.5f, true},
      {"just before the last sample column", 19.9f, 0, 19.9f, true},
      {"on the last sample column", 20, 0, 20, false},
      {"past the end: the edge cell's plane goes on", 25, 0, 25, false},
      {"before the start in x", -5, 0, -5, false},
      {"before the start in z", 5, -10, 0, false},
      {"far outside", 1.0e9f, -1.0e9f, 0, false},
  };
  for (const HeightCase& c : cases) {
    float h = -999;
    EXPECT_EQ(field_.GetHeight(c.x, c.z, &h), c.inside) << c.what;
    // For the far point only the return value is checked; its listed height is a filler.
    if (std::fabs(c.x) < 1.0e6f) {
      EXPECT_NEAR(h, c.height, 1e-4f) << c.what;
    }
  }
}

TEST_F(HeightField, TheDiagonalIsOneHeightFromBothTriangles) {
  // h00 3, h10 -7, h01 11, h11 2: the two triangles slope very differently.
  ASSERT_TRUE(ReadField(2, 2, {3, -7, 11, 2}));
  // Stops short of 1 because the last row and column count as outside.
  for (float t = 0.0f; t < 1.0f; t += 0.125f) {
    float on, below, above;
    EXPECT_TRUE(field_.GetHeight(10 * t, 10 * t, &on));
    // Along the diagonal the height runs straight from h00 to h11...
    EXPECT_NEAR(on, 3.0f + t * (2.0f - 3.0f), 1e-4f) << t;
    // ...and each triangle meets it there.
    field_.GetHeight(10 * t + 0.001f, 10 * t, &below);
    field_.GetHeight(10 * t, 10 * t + 0.001f, &above);
    // 0.001 is a ten-thousandth of a cell, and the corners differ by at most 10 along an edge, so
    // the height may move by about 0.001; a gap between the triangles would exceed 0.01.
    EXPECT_NEAR(below, on, 0.01f) << t;
    EXPECT_NEAR(above, on, 0.01f) << t;
  }
}

TEST_F(HeightField, SamplesAreClampedIntoTheField) {
  ASSERT_TRUE(ReadField(3, 2, {1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(*field_.GetSample(0, 0), 1);
  EXPECT_EQ(*field_.GetSample(2, 1), 6);
  // Each index is clamped by itself: (-4, 0) becomes (0, 0) and (9, 9) becomes (2, 1).
  EXPECT_EQ(*field_.GetSample(-4, 0), 1);
  EXPECT_EQ(*field_.GetSample(9, 9), 6);
  EXPECT_EQ(field_.SampleCount(), 6);
  field_.Unload();
  EXPECT_EQ(field_.GetSample(0, 0), nullptr);
  // Preset to 5 to show that a field without samples still writes 0.
  float h = 5;
  EXPECT_FALSE(field_.GetHeight(1, 1, &h));
  EXPECT_EQ(h, 0.0f);
}

TEST_F(HeightField, RefusesFieldsOfAbsurdSizeCutShortOrNotANumber) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(ReadField(0, 0, {}));  // no land, no samples
  EXPECT_EQ(field_.SampleCount(), 0);
  EXPECT_FALSE(ReadField(1, 4, {1, 2, 3, 4}));
  EXPECT_FALSE(ReadField(-2, -2, {1, 2, 3, 4}));
  // One sample over the limit with its data complete, so only the size can be the reason; 301 a
  // side is accepted below.
  EXPECT_FALSE(ReadField(302, 2, std::vector<float>(604, 0.0f)));
  EXPECT_FALSE(ReadField(100000, 100000, {}));
  EXPECT_TRUE(Logged("Refused a height field of 100000 x 100000 samples (2 to 301 a side)"));
  EXPECT_FALSE(ReadField(2, 2, {1, 2, 3}));
  EXPECT_TRUE(Logged("The height samples are cut short"));
  EXPECT_FALSE(ReadField(2, 2, {1, nan, 3, 4}));
  EXPECT_FALSE(ReadField(2, 2, {1, 2, inf, 4}));
  EXPECT_TRUE(Logged("not a finite number"));
  // Six bytes end the file in the middle of the depth.
  EXPECT_FALSE(ReadField(2, 2, {1, 2, 3, 4}, 6));
  EXPECT_EQ(field_.SampleCount(), 0);
  EXPECT_TRUE(ReadField(301, 301, std::vector<float>(301 * 301, 1.5f)));
  EXPECT_EQ(field_.SampleCount(), 301 * 301);
}

}  // namespace
