#pragma once
// Test helper for pixel tests: a hidden 1024 x 768 window (SDL's offscreen
// driver when no other is chosen: no X server needed), the kit engine opened
// on it with the OpenGL back end, a camera with frame and z buffers in a kit
// world, and the frame read back after drawing. Tests check chosen pixels
// with a tolerance (never whole images); WritePng leaves the frame under the
// build directory for a person to look at.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "platform/kit/World.h"
#include "platform/win32/Types.h"

namespace pixel_testing {

struct Rgba {
  int r, g, b, a;
};

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;

class PixelHarness {
 public:
  PixelHarness() = default;
  ~PixelHarness();
  PixelHarness(const PixelHarness&) = delete;
  PixelHarness& operator=(const PixelHarness&) = delete;

  // False (and why) when no window or GL context can be had.
  bool Open(std::string* whyNot);
  // Called while Open attaches the kit's plug-ins, after the world,
  // skinning and level-of-detail ones (tests that read models attach the
  // rest here).
  std::function<void()> attachMorePlugins;
  void Close();

  RwCamera* camera() const { return camera_; }
  RwFrame* cameraFrame() const { return cameraFrame_; }
  RpWorld* world() const { return world_; }
  // The kit's device (valid while the harness is open).
  IDirect3DDevice7* device() const;

  // Places the camera at `eye` looking at `target` with +y up.
  void LookAt(const RwV3d& eye, const RwV3d& target);
  // Clears to `colour` (and z) and begins the camera update.
  bool BeginFrame(const RwRGBA& colour);
  void EndFrame();
  // Reads what was drawn (before presenting).
  bool ReadBack();

  Rgba Pixel(int32_t x, int32_t y) const;
  // The whole frame read back: RGBA bytes, rows from the top (empty before
  // the first read).
  const std::vector<uint8_t>& Bytes() const { return pixels_; }
  // Writes the frame read back to <build>/pixel-tests/<name>.png; returns the
  // path ("" when it could not be written).
  std::string WritePng(const std::string& name) const;
  // Writes the part (left, top, right, bottom) of the frame, each pixel
  // `zoom` pixels square, likewise: small things for a person to look at.
  std::string WritePngPart(const std::string& name, int32_t left, int32_t top, int32_t right, int32_t bottom,
                           int32_t zoom) const;

 private:
  HWND window_ = nullptr;
  bool engineOpen_ = false;
  bool engineOwned_ = false;  // this harness started the engine (Open)
  RwCamera* camera_ = nullptr;
  RwFrame* cameraFrame_ = nullptr;
  RwRaster* frameBuffer_ = nullptr;
  RwRaster* zBuffer_ = nullptr;
  RpWorld* world_ = nullptr;
  std::vector<uint8_t> pixels_;  // RGBA rows from the top
};

// Places a camera's frame at `eye` looking at `target` with +y up.
void LookAt(RwFrame* frame, const RwV3d& eye, const RwV3d& target);

// Draws, through immediate 2-D, the screen-space rectangle whose corners'
// vertices lie at (left, top) and (right, bottom), in `colour`, textured with
// `raster` once across it (none: untextured).
bool DrawScreenRectangle(float left, float top, float right, float bottom, const RwRGBA& colour,
                         RwRaster* raster = nullptr);

// Each channel within `tolerance` of the wanted one (alpha not compared).
bool Near(const Rgba& got, const Rgba& want, int tolerance);
std::string Describe(const Rgba& c);

}  // namespace pixel_testing

// Opens the harness or skips the test, saying why.
#define OPEN_PIXEL_HARNESS_OR_SKIP(harness)                                                   \
  do {                                                                                        \
    std::string why_not_;                                                                     \
    if (!(harness).Open(&why_not_)) GTEST_SKIP() << "no GL display to draw on: " << why_not_; \
  } while (0)

// Expects the pixel at (x, y) to be near `want`.
#define EXPECT_PIXEL_NEAR(harness, x, y, want, tolerance)                             \
  EXPECT_PRED3(::pixel_testing::Near, (harness).Pixel((x), (y)), (want), (tolerance)) \
      << "pixel (" << (x) << ", " << (y) << ") is " << ::pixel_testing::Describe((harness).Pixel((x), (y)))
