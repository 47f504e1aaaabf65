#pragma once
// CameraClass: one camera of the rendering kit with the frame that places it
// and the rasters it draws into (a frame buffer and a z buffer, each a
// sub-raster of a full-size parent), the camera's position, orientation and
// effective view angles as plain vectors, and the few operations the frame
// sequence needs. The battle camera (CameraControllerClass) derives from it.
// It owns the kit camera, its frame and its four rasters. Every operation
// that touches the kit first checks that the camera is created, so the
// object is safe to use before start-up made it and after shutdown.
#include <cstdint>

#include "platform/kit/Camera.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Types.h"

struct RpWorld;

// What drawing the statistics needs from the program above: the frame-rate
// line. Filled by the program at start-up; the stand-in draws nothing.
struct CameraStatisticsHooks {
  int (*drawFrameRateLine)(RwCamera* camera) = [](RwCamera*) { return 0; };
};
void SetCameraStatisticsHooks(const CameraStatisticsHooks& hooks);

class CameraClass {
 public:
  CameraClass() = default;
  // Leaves the kit alone: at program exit the kit may already be gone, and
  // shutdown destroyed the camera before that.
  ~CameraClass() = default;
  CameraClass(const CameraClass&) = delete;
  CameraClass& operator=(const CameraClass&) = delete;

  // Builds the kit camera, its frame, a frame-buffer raster of width x height
  // and, when asked, a z buffer of the same size; sets the fog distance to
  // 420. Destroys an existing camera first. False (nothing left allocated)
  // when the kit refuses any part.
  bool Create(int32_t width, int32_t height, bool withZBuffer);
  // Zeroes position, orientation and view angles; releases frame, rasters
  // and camera. False when there was no camera.
  bool Destroy();
  bool IsCreated() const { return created_; }
  RwCamera* GetRwCamera() const { return camera_; }

  // Clears image and z buffer to the colour.
  bool Clear(const RwRGBA& colour);
  bool BeginUpdate();
  bool EndUpdate();
  bool ShowRaster(HWND window, int32_t flags);
  // Draws the developer console into the frame buffer (its context pushed).
  bool DrawConsole();
  // Draws the frame-rate line (CameraStatisticsHooks).
  bool DrawStatistics();
  void SetNearClip(float distance);
  bool SetFarClip(float distance);
  // Re-fits both rasters to the rectangle and sets the view window: in an
  // exclusive video mode (size, size / aspect); otherwise the longer side of
  // the rectangle gets `size` and the other follows its proportions.
  void SetViewWindow(const RwRect& rect, float size, float aspect);
  // The world this camera renders (not owned); its pre-lit flag is cleared.
  void SetWorld(RpWorld* world);
  RpWorld* GetWorld() const { return world_; }

  // The stored vectors, read and copied as they are: the position (x, y, z,
  // y up), the orientation (yaw, pitch, roll in radians) and the effective
  // view angles the battle camera works out each frame (yaw, pitch, roll).
  const RwV3d* GetPosition() const { return &position_; }
  void SetPositionVector(const RwV3d& position) { position_ = position; }
  const RwV3d* GetOrientation() const { return &orientation_; }
  void SetOrientationVector(const RwV3d& orientation) { orientation_ = orientation; }
  const RwV3d* GetViewAngles() const { return &viewAngles_; }
  void SetViewAngles(const RwV3d& viewAngles) { viewAngles_ = viewAngles; }

 private:
  bool created_ = false;
  RwCamera* camera_ = nullptr;
  RpWorld* world_ = nullptr;
  RwV3d position_{0, 0, 0};
  RwV3d orientation_{0, 0, 0};
  RwV3d viewAngles_{0, 0, 0};
};
