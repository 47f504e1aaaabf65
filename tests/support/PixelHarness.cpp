/*
 * Opens a window, the kit engine on the OpenGL back end and a camera in an empty world, so that a
 * test can draw a frame and examine its pixels. A drawing test calls Open, BeginFrame, its own
 * drawing, EndFrame and ReadBack, in that order. Pixel and the PNG writers then work on the copy
 * in pixels_, not on the live frame. The engine is shared by the whole process, so Open ends one
 * that is already running, and Close shuts its own and selects the null back end.
 */
#include "support/PixelHarness.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/d3d/KitDevice.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Image.h"
#include "platform/kit/Immediate.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Skin.h"
#include "platform/win32/Window.h"

namespace pixel_testing {

namespace {

constexpr const char* kClassName = "PixelHarnessWindow";

LRESULT QuietProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Each call takes the engine down one state and the state is read afresh every time, so a started
// engine passes through all three steps and an opened one through the last two.
void ShutEngine() {
  if (kit::GetEngineState() == kit::EngineState::kStarted) RwEngineStop();
  if (kit::GetEngineState() == kit::EngineState::kOpened) RwEngineClose();
  if (kit::GetEngineState() == kit::EngineState::kInitialised) RwEngineTerm();
}

}  // namespace

// Alpha is not compared, and the tolerance is inclusive: with 8, a channel of 200 matches 208 but
// not 209.
bool Near(const Rgba& got, const Rgba& want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

std::string Describe(const Rgba& c) {
  char text[64];
  std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
  return text;
}

PixelHarness::~PixelHarness() { Close(); }

bool PixelHarness::Open(std::string* whyNot) {
  Close();
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::SetWindowVideoEnabled(true);
  WNDCLASSA wc{};
  wc.lpfnWndProc = QuietProc;
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  window_ =
      CreateWindowExA(0, kClassName, "pixels", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  if (!window_) {
    *whyNot = "no window could be made";
    Close();
    return false;
  }
  ShutEngine();
  // Set before the engine is initialised, so that Close also shuts one that fails to open further
  // down.
  engineOwned_ = true;
  kit::UseGlBackend();
  RwEngineInit(nullptr, 0);
  // Plugins extend the kit's objects and must be attached between the engine's init and its open.
  RpWorldPluginAttach();
  RpSkinPluginAttach();
  RpLODAtomicPluginAttach();
  if (attachMorePlugins) attachMorePlugins();
  RwEngineOpenParams params{window_};
  if (!RwEngineOpen(&params)) {
    // The reason is fetched before Close, which shuts the engine and changes the back end.
    const std::string error = kit::GlBackendOpenError();
    *whyNot = error.empty() ? "the kit engine did not open" : error;
    Close();
    return false;
  }
  engineOpen_ = true;
  RwEngineStart();

  camera_ = RwCameraCreate();
  cameraFrame_ = RwFrameCreate();
  frameBuffer_ = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA);
  zBuffer_ = RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER);
  RwCameraSetFrame(camera_, cameraFrame_);
  RwCameraSetRaster(camera_, frameBuffer_);
  RwCameraSetZRaster(camera_, zBuffer_);
  // These are half sizes at distance 1. From the default eye, 10 units away, the plane through the
  // origin shows x from -7 to 7 and y from -5.25 to 5.25.
  RwV2d window{0.7f, 0.525f};
  RwCameraSetViewWindow(camera_, &window);
  RwCameraSetNearClipPlane(camera_, 0.5f);
  RwCameraSetFarClipPlane(camera_, 1000.0f);
  RwCameraSetFogDistance(camera_, 500.0f);
  // The upper corner comes first in an RwBBox, then the lower one.
  RwBBox box{{10000, 10000, 10000}, {-10000, -10000, -10000}};
  world_ = RpWorldCreate(&box);
  RpWorldAddCamera(world_, camera_);
  RpLODAtomicSetCamera(camera_);
  LookAt({0, 0, -10}, {0, 0, 0});
  return true;
}

void PixelHarness::Close() {
  // A harness that only reads back a frame the game drew leaves the game's
  // engine, camera and window alone: stopping them under the game would
  // strand what the game made with them.
  if (!engineOwned_ && !window_) return;
  // A test that failed between BeginFrame and EndFrame leaves the update open, and it has to end
  // before the camera is destroyed.
  if (RwCameraGetCurrentCamera()) RwCameraEndUpdate(RwCameraGetCurrentCamera());
  RpLODAtomicSetCamera(nullptr);
  if (world_) RpWorldDestroy(world_);
  if (camera_) RwCameraDestroy(camera_);
  if (cameraFrame_) RwFrameDestroy(cameraFrame_);
  if (frameBuffer_) RwRasterDestroy(frameBuffer_);
  if (zBuffer_) RwRasterDestroy(zBuffer_);
  // Cleared pointers and flags make a second Close, such as the destructor's, return at its first
  // check.
  world_ = nullptr;
  camera_ = nullptr;
  cameraFrame_ = nullptr;
  frameBuffer_ = zBuffer_ = nullptr;
  if (engineOwned_) {
    ShutEngine();
    kit::UseNullBackend();
  }
  engineOwned_ = false;
  engineOpen_ = false;
  if (window_) {
    DestroyWindow(window_);
    window_ = nullptr;
    MSG msg;
    // Messages left by the destroyed window are drained so that the next window does not receive
    // them.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::ResetMessageQueue();
  }
  UnregisterClassA(kClassName, nullptr);
}

IDirect3DDevice7* PixelHarness::device() const { return kit::GlBackendDevice(); }

void PixelHarness::LookAt(const RwV3d& eye, const RwV3d& target) { pixel_testing::LookAt(cameraFrame_, eye, target); }

// Builds the frame's axes from the view direction. From (0, 0, -10) to the origin, at is (0, 0,
// 1), right is (1, 0, 0) and up is (0, 1, 0).
void LookAt(RwFrame* frame, const RwV3d& eye, const RwV3d& target) {
  RwV3d at;
  RwV3dSub(&at, &target, &eye);
  RwV3dNormalize(&at, &at);
  RwV3d worldUp{0, 1, 0};
  // Within about 8 degrees of straight up or down the cross product with the y axis gets too short
  // to normalise well, so z serves as the up hint.
  if (std::fabs(RwV3dDotProduct(&at, &worldUp)) > 0.99f) worldUp = {0, 0, 1};
  // Frames are right-handed: right = up x at points to the screen's left.
  RwV3d right;
  RwV3dCrossProduct(&right, &worldUp, &at);
  RwV3dNormalize(&right, &right);
  RwV3d up;
  RwV3dCrossProduct(&up, &at, &right);
  RwMatrix* m = RwFrameGetMatrix(frame);
  m->right = right;
  m->up = up;
  m->at = at;
  m->pos = eye;
  // The fields were written directly, so the matrix must be told to refresh its flags, and the
  // frame that its attached objects need updating.
  RwMatrixUpdate(m);
  RwFrameUpdateObjects(frame);
}

bool PixelHarness::BeginFrame(const RwRGBA& colour) {
  if (!camera_) return false;
  RwCameraClear(camera_, &colour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  return RwCameraBeginUpdate(camera_) != nullptr;
}

void PixelHarness::EndFrame() {
  if (camera_) RwCameraEndUpdate(camera_);
}

bool PixelHarness::ReadBack() { return kit::ReadGlBackBuffer(0, 0, kWidth, kHeight, &pixels_); }

Rgba PixelHarness::Pixel(int32_t x, int32_t y) const {
  // The -1 channels cannot occur in a real pixel. They also answer a call made before a frame was
  // read back.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || pixels_.size() < static_cast<size_t>(kWidth) * kHeight * 4) {
    return {-1, -1, -1, -1};
  }
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::string PixelHarness::WritePng(const std::string& name) const {
  return WritePngPart(name, 0, 0, kWidth, kHeight, 1);
}

std::string PixelHarness::WritePngPart(const std::string& name, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom, int32_t zoom) const {
  left = std::clamp(left, 0, kWidth);
  // Clamping from left turns a reversed rectangle into an empty one: left 50 and right 20 give
  // right 50, and the function returns an empty path.
  right = std::clamp(right, left, kWidth);
  top = std::clamp(top, 0, kHeight);
  bottom = std::clamp(bottom, top, kHeight);
  zoom = std::max(zoom, 1);
  if (pixels_.empty() || right == left || bottom == top) return "";
  std::filesystem::path dir = std::filesystem::path(TAVO_DEMO_DIR).parent_path() / "pixel-tests";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  RwImage* image = RwImageCreate((right - left) * zoom, (bottom - top) * zoom, 32);
  if (!image || !RwImageAllocatePixels(image)) {
    if (image) RwImageDestroy(image);
    return "";
  }
  for (int32_t y = 0; y < (bottom - top) * zoom; ++y) {
    // The integer division repeats source rows: with zoom 3, output rows 0 to 2 read row top and
    // rows 3 to 5 read top + 1. Columns work the same way.
    const uint8_t* row = &pixels_[static_cast<size_t>(top + y / zoom) * kWidth * 4];
    // Rows are placed by the image's stride, which may be larger than the width times four.
    uint8_t* out = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (int32_t x = 0; x < (right - left) * zoom; ++x) {
      const uint8_t* in = row + static_cast<size_t>(left + x / zoom) * 4;
      out[x * 4 + 0] = in[0];
      out[x * 4 + 1] = in[1];
      out[x * 4 + 2] = in[2];
      // Alpha is forced to opaque so that the frame's own alpha does not make the picture
      // see-through.
      out[x * 4 + 3] = 255;
    }
  }
  std::string path = (dir / (name + ".png")).string();
  bool ok = RtPNGImageWrite(image, path.c_str()) != nullptr;
  RwImageDestroy(image);
  return ok ? path : "";
}

bool DrawScreenRectangle(float left, float top, float right, float bottom, const RwRGBA& colour, RwRaster* raster) {
  // A null raster draws the plain colour; otherwise the whole texture is stretched over the
  // rectangle.
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
  RwIm2DVertex v[4];
  const float xs[4] = {left, right, left, right};
  const float ys[4] = {top, top, bottom, bottom};
  for (int i = 0; i < 4; ++i) {
    RwIm2DVertexSetScreenX(&v[i], xs[i]);
    RwIm2DVertexSetScreenY(&v[i], ys[i]);
    // The near depth puts the rectangle in front of the scene.
    RwIm2DVertexSetScreenZ(&v[i], RwIm2DGetNearScreenZ());
    RwIm2DVertexSetRecipCameraZ(&v[i], 1.0f);
    RwIm2DVertexSetIntRGBA(&v[i], colour.red, colour.green, colour.blue, colour.alpha);
    RwIm2DVertexSetU(&v[i], i % 2 == 0 ? 0.0f : 1.0f, 1);
    RwIm2DVertexSetV(&v[i], i < 2 ? 0.0f : 1.0f, 1);
  }
  // The corners run top left, top right, bottom left, bottom right, and the two triangles share
  // the diagonal from 1 to 2.
  RwUInt16 indices[6] = {0, 1, 2, 2, 1, 3};
  return RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, v, 4, indices, 6);
}

}  // namespace pixel_testing
