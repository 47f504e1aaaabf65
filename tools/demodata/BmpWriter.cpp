/*
 * Turns an opaque RGB pixel callback into the RGBA one that WritePicture takes, and returns its
 * result unchanged.
 */
#include "tools/demodata/BmpWriter.h"

#include "tools/demodata/ModelPictures.h"

namespace demodata {

bool WriteBmp(const InstallDir& dir, const std::string& relative, int32_t width, int32_t height,
              const std::function<Rgb(int32_t, int32_t)>& pixel) {
  // Borrows `pixel` by reference, so this wrapper must not outlive the call.
  return WritePicture(dir, relative, width, height, [&pixel](int32_t x, int32_t y) {
    const Rgb c = pixel(x, y);
    return Rgba{c.r, c.g, c.b, 255};
  });
}

}  // namespace demodata
