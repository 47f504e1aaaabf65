// While the battlefield loads the program draws nothing for a second or
// more, and the window keeps the frame it presented last: the task force
// with the loading box over it. The run takes that frame (TAVO_WINDOW_SHOTS)
// at the start and at the end of the world's load and finds the box in it:
// its picture in its place and the loading text in its field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/e2e/EndToEnd.h"
#include "platform/kit/Image.h"

namespace {

namespace fs = std::filesystem;

// The message box's window and its text field, in screen pixels.
constexpr int32_t kBoxLeft = 387;
constexpr int32_t kBoxTop = 309;
constexpr int32_t kBoxWidth = 250;
constexpr int32_t kBoxHeight = 150;
constexpr int32_t kTextLeft = 406;
constexpr int32_t kTextTop = 329;
constexpr int32_t kTextRight = 618;
constexpr int32_t kTextBottom = 414;
// The offered list's frame beneath the field begins here.
constexpr int32_t kListRightEdge = 600;

const RwUInt8* Pixel(const RwImage& image, int32_t x, int32_t y) {
  return image.cpPixels + y * image.stride + x * (image.depth / 8);
}

bool Near(const RwUInt8* a, const RwUInt8* b) {
  constexpr int kTolerance = 12;
  for (int c = 0; c < 3; ++c) {
    if (std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])) > kTolerance) return false;
  }
  return true;
}

struct BoxFound {
  double pictureShare = 0;  // of the window's pixels outside the text field, those of its picture
  int32_t textPixels = 0;   // dark pixels in the text field
};

// How much of the plain message box `frame` shows in the box's place. The
// box's inside has the colour of the list beneath it; its frame and its
// part over the screen's background do not.
BoxFound FindBox(const std::string& frame, const std::string& boxPicture) {
  BoxFound found;
  RwImage* shot = RtPNGImageRead(frame.c_str());
  RwImage* box = RtBMPImageRead(boxPicture.c_str());
  if (shot && box && box->width == kBoxWidth && box->height == kBoxHeight && box->depth == 32 && shot->depth == 32) {
    int32_t same = 0;
    int32_t compared = 0;
    for (int32_t y = 0; y < kBoxHeight; ++y) {
      for (int32_t x = 0; x < kBoxWidth; ++x) {
        const int32_t sx = kBoxLeft + x;
        const int32_t sy = kBoxTop + y;
        if (sx >= kTextLeft && sx < kTextRight && sy >= kTextTop && sy < kTextBottom) {
          // Left of the list's right edge, which lies under the field.
          const RwUInt8* p = Pixel(*shot, sx, sy);
          if (sx < kListRightEdge && p[0] + p[1] + p[2] < 240) ++found.textPixels;
          continue;
        }
        ++compared;
        if (Near(Pixel(*shot, sx, sy), Pixel(*box, x, y))) ++same;
      }
    }
    found.pictureShare = compared ? static_cast<double>(same) / compared : 0;
  }
  if (shot) RwImageDestroy(shot);
  if (box) RwImageDestroy(box);
  return found;
}

TEST(EndToEnd, TheLoadingBoxShowsWhileTheBattlefieldLoads) {
  const e2e::Install install;
  const std::string shots = e2e::PictureDir() + "/window/loading-box";
  std::error_code error;
  fs::remove_all(shots, error);
  e2e::RunOptions options;
  options.steps = 2000;
  options.environment = {"TAVO_WINDOW_SHOTS=" + shots};
  const testing_support::ProgramRun run =
      e2e::RunTavo(install, e2e::ScriptPath("loading-box.txt"), "loading-box", options);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_EQ(run.output.find("Step limit"), std::string::npos) << run.output;
  const std::string boxPicture = install.path() + "/menus/common/Plain_Window_TAVO.bmp";
  for (const char* moment : {"00-battlefield-load", "01-battlefield-loaded"}) {
    SCOPED_TRACE(moment);
    const std::string frame = shots + "/" + moment + ".png";
    ASSERT_TRUE(fs::exists(frame)) << run.output;
    const BoxFound found = FindBox(frame, boxPicture);
    EXPECT_GT(found.pictureShare, 0.97) << frame;
    // "Loading Battlefield..." in the box's field.
    EXPECT_GT(found.textPixels, 150) << frame;
  }
}

}  // namespace
