/*
 * Gives the rest of the program access to the current GL back end without handling its classes.
 * Two functions save pixels as PNG files, one from the frame being drawn and one from the frame
 * the context reports as presented; the others forward a request to the back end's context or
 * renderer. The back end is looked up anew in each call, and when it or the needed part is absent
 * the call does nothing or returns an empty result.
 */
#include <cstring>
#include <vector>

#include "platform/kit/Backends.h"
#include "platform/kit/Image.h"
#include "platform/kit/gl/GlBackend.h"
#include "platform/win32/Debug.h"

namespace kit {

namespace {

// Writes RGBA rows from the top as an opaque PNG.
bool WriteRgbaPng(const char* path, int32_t width, int32_t height, const std::vector<uint8_t>& pixels) {
  RwImage* image = RwImageCreate(width, height, 32);
  if (!image || !RwImageAllocatePixels(image)) {
    // The image may exist without pixels at this point, so it is freed before giving up.
    if (image) RwImageDestroy(image);
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int32_t y = 0; y < height; ++y) {
    // Source rows are packed at width * 4 bytes while image rows follow the image's stride, so the
    // copy goes row by row.
    uint8_t* out = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    std::memcpy(out, &pixels[static_cast<size_t>(y) * rowBytes], rowBytes);
    // Whatever alpha drawing left behind is replaced: a pixel of 10, 20, 30, 0 is stored as 10,
    // 20, 30, 255.
    for (int32_t x = 0; x < width; ++x) out[x * 4 + 3] = 255;  // the frame is opaque
  }
  const bool written = RtPNGImageWrite(image, path) != nullptr;
  RwImageDestroy(image);
  return written;
}

}  // namespace

bool WriteFramePng(const char* path, int32_t width, int32_t height) {
  GlBackend* backend = CurrentGlBackend();
  std::vector<uint8_t> pixels;
  // The order matters: the back end and context are tested before ReadPixels uses them, and the
  // size is checked after it has filled the vector. A 640 x 480 frame needs 1,228,800 bytes.
  if (!path || width <= 0 || height <= 0 || !backend || !backend->context() ||
      !backend->context()->ReadPixels(0, 0, width, height, &pixels) ||
      pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    OutputDebugStringA("WriteFramePng: no frame to read\n");
    return false;
  }
  const bool written = WriteRgbaPng(path, width, height, pixels);
  if (!written) OutputDebugStringA("WriteFramePng: the file could not be written\n");
  return written;
}

void KeepPresentedFrames(bool keep) {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->context()) backend->context()->KeepPresentedFrames(keep);
}

bool WritePresentedFramePng(const char* path) {
  GlBackend* backend = CurrentGlBackend();
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  // PresentedFrame fills in width and height, so they can be tested only after it has succeeded.
  if (!path || !backend || !backend->context() || !backend->context()->PresentedFrame(&width, &height, &pixels) ||
      width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    OutputDebugStringA("WritePresentedFramePng: no frame was presented\n");
    return false;
  }
  const bool written = WriteRgbaPng(path, width, height, pixels);
  if (!written) OutputDebugStringA("WritePresentedFramePng: the file could not be written\n");
  return written;
}

// The text is also empty when there is no back end, so an empty result alone does not show that
// opening worked.
std::string GlBackendOpenError() {
  GlBackend* backend = CurrentGlBackend();
  return backend ? backend->openError() : std::string();
}

std::string GlBackendRenderer() {
  GlBackend* backend = CurrentGlBackend();
  return backend && backend->context() ? backend->context()->renderer() : std::string();
}

IDirect3DDevice7* GlBackendDevice() {
  GlBackend* backend = CurrentGlBackend();
  return backend ? backend->device() : nullptr;
}

// Unlike WriteFramePng, this can start at any corner and leaves the bytes with the caller. False
// also covers a null rgba.
bool ReadGlBackBuffer(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<uint8_t>* rgba) {
  GlBackend* backend = CurrentGlBackend();
  if (!backend || !backend->context() || !rgba) return false;
  return backend->context()->ReadPixels(x, y, width, height, rgba);
}

void FinishGlDrawing() {
  GlBackend* backend = CurrentGlBackend();
  // glFinish waits until GL has completed the commands issued so far, so calling this often stalls
  // the program.
  if (backend && backend->context()) backend->context()->gl().Finish();
}

void SetDrawingDiscarded(bool discarded) {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->DiscardDraws(discarded);
}

void LimitDrawing(int32_t x, int32_t y, int32_t width, int32_t height) {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->LimitDraws(x, y, width, height);
}

// Ends the rectangle set by LimitDrawing.
void EndDrawingLimit() {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->EndDrawLimit();
}

void BeginBackdrop() {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->BeginBackdrop();
}

void EndBackdrop() {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->EndBackdrop();
}

void BeginBackdropCover() {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->BeginBackdropCover();
}

void EndBackdropCover() {
  GlBackend* backend = CurrentGlBackend();
  if (backend && backend->renderer()) backend->renderer()->EndBackdropCover();
}

int64_t GlFramesUnchanged() {
  GlBackend* backend = CurrentGlBackend();
  // The -1 keeps "no renderer" apart from a real count of 0.
  return backend && backend->renderer() ? backend->renderer()->FramesUnchanged() : -1;
}

}  // namespace kit
