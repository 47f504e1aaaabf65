/*
 * Builds a kit camera with its frame and rasters, passes the drawing calls on to it and takes it
 * apart again. The created flag is set only once every requested part is in place, and the kit
 * operations test it first, so before that they do nothing or return false. A frame clears, draws
 * between BeginUpdate and EndUpdate, and then shows the raster. The rasters are windows onto
 * full-size parents, so fitting the view moves the windows without allocating anything.
 */
#include "world/CameraClass.h"

#include "interface/Console.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/World.h"

namespace {

CameraStatisticsHooks g_statisticsHooks;

// Where the camera's fog starts.
constexpr float kCameraFogDistance = 420.0f;

// A 0 x 0 raster of `type` shown over the whole of a new width x height parent
// of the same type; null when the kit refuses either.
RwRaster* CreateSubRaster(int32_t width, int32_t height, int32_t type) {
  // The raster has no size of its own until it is tied to the parent below. If either step fails,
  // both are released, so the caller gets a complete pair or null.
  RwRaster* raster = RwRasterCreate(0, 0, 0, type);
  if (!raster) return nullptr;
  RwRaster* parent = RwRasterCreate(width, height, 0, type);
  const RwRect whole{0, 0, width, height};
  if (!parent || !RwRasterSubRaster(raster, parent, &whole)) {
    if (parent) RwRasterDestroy(parent);
    RwRasterDestroy(raster);
    return nullptr;
  }
  return raster;
}

// Destroys a sub-raster and then the parent it shows, when that is another raster.
void DestroySubRaster(RwRaster* raster) {
  if (!raster) return;
  // The parent is fetched first because the raster cannot be asked once it is destroyed. A raster
  // that is its own parent must not be destroyed twice.
  RwRaster* parent = RwRasterGetParent(raster);
  RwRasterDestroy(raster);
  if (parent && parent != raster) RwRasterDestroy(parent);
}

bool HasParent(RwRaster* raster) {
  RwRaster* parent = raster ? RwRasterGetParent(raster) : nullptr;
  return parent && parent != raster;
}

}  // namespace

void SetCameraStatisticsHooks(const CameraStatisticsHooks& hooks) { g_statisticsHooks = hooks; }

bool CameraClass::Create(int32_t width, int32_t height, bool withZBuffer) {
  if (created_ || camera_) Destroy();
  camera_ = RwCameraCreate();
  if (camera_) {
    if (RwFrame* frame = RwFrameCreate()) RwCameraSetFrame(camera_, frame);
    // A null raster is set like any other; the completeness check below reads everything back from
    // the camera and catches it.
    RwCameraSetRaster(camera_, CreateSubRaster(width, height, rwRASTERTYPECAMERA));
    if (withZBuffer) RwCameraSetZRaster(camera_, CreateSubRaster(width, height, rwRASTERTYPEZBUFFER));
    const bool complete = RwCameraGetFrame(camera_) && HasParent(RwCameraGetRaster(camera_)) &&
                          (!withZBuffer || HasParent(RwCameraGetZRaster(camera_)));
    if (complete) {
      created_ = true;
      RwCameraSetFogDistance(camera_, kCameraFogDistance);
      return true;
    }
  }
  // Every failure ends here. Destroy copes with a half-built camera because it tests or skips each
  // missing part.
  Destroy();
  return false;
}

bool CameraClass::Destroy() {
  // The vectors are zeroed even when there is no camera, so a failed Create resets them too.
  position_ = RwV3d{0, 0, 0};
  orientation_ = RwV3d{0, 0, 0};
  viewAngles_ = RwV3d{0, 0, 0};
  if (!camera_) return false;
  if (RwFrame* frame = RwCameraGetFrame(camera_)) {
    // The frame is detached before it is destroyed, so the camera does not keep a pointer to it;
    // the rasters are likewise unset before the camera goes.
    RwCameraSetFrame(camera_, nullptr);
    RwFrameDestroy(frame);
  }
  DestroySubRaster(RwCameraGetRaster(camera_));
  DestroySubRaster(RwCameraGetZRaster(camera_));
  RwCameraSetRaster(camera_, nullptr);
  RwCameraSetZRaster(camera_, nullptr);
  const bool result = RwCameraDestroy(camera_);
  camera_ = nullptr;
  created_ = false;
  return result;
}

bool CameraClass::Clear(const RwRGBA& colour) {
  return created_ && RwCameraClear(camera_, &colour, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
}

bool CameraClass::BeginUpdate() { return created_ && RwCameraBeginUpdate(camera_); }

bool CameraClass::EndUpdate() { return created_ && RwCameraEndUpdate(camera_); }

bool CameraClass::ShowRaster(HWND window, int32_t flags) {
  return created_ && RwCameraShowRaster(camera_, window, static_cast<RwUInt32>(flags));
}

bool CameraClass::DrawConsole() {
  // The push makes the frame buffer the target of the console's drawing. Only a successful push
  // reaches the pop, which keeps the context stack balanced.
  if (!created_ || !RwRasterPushContext(RwCameraGetRaster(camera_))) return false;
  RenderConsole();
  RwRasterPopContext();
  return true;
}

bool CameraClass::DrawStatistics() {
  if (!created_) return false;
  g_statisticsHooks.drawFrameRateLine(camera_);
  return true;
}

void CameraClass::SetNearClip(float distance) {
  if (created_) RwCameraSetNearClipPlane(camera_, distance);
}

bool CameraClass::SetFarClip(float distance) {
  if (!created_) return false;
  RwCameraSetFarClipPlane(camera_, distance);
  return true;
}

void CameraClass::SetViewWindow(const RwRect& rect, float size, float aspect) {
  if (!created_) return;
  RwVideoMode mode{};
  // A mode whose information cannot be read counts as not exclusive.
  const bool exclusive = RwEngineGetVideoModeInfo(&mode, RwEngineGetCurrentVideoMode()) != nullptr &&
                         (mode.flags & rwVIDEOMODEEXCLUSIVE) != 0;
  RwV2d window;
  if (exclusive) {
    // The rectangle's shape plays no part here: size 1 with aspect 1.25 gives 1 by 0.8.
    window = {size, size / aspect};
  } else if (rect.w > rect.h) {
    // With size 0.5, a rectangle of 800 by 600 gives 0.5 by 0.375.
    window = {size, size * static_cast<float>(rect.h) / static_cast<float>(rect.w)};
  } else {
    // A square rectangle also comes here and gets `size` both ways.
    window = {size * static_cast<float>(rect.w) / static_cast<float>(rect.h), size};
  }
  // Both rasters take the same rectangle so that image and depth stay aligned; a missing z buffer
  // is passed over.
  for (RwRaster* raster : {RwCameraGetRaster(camera_), RwCameraGetZRaster(camera_)}) {
    if (HasParent(raster)) RwRasterSubRaster(raster, RwRasterGetParent(raster), &rect);
  }
  RwCameraSetViewWindow(camera_, &window);
}

void CameraClass::SetWorld(RpWorld* world) {
  world_ = world;
  if (world) RpWorldSetFlags(world, RpWorldGetFlags(world) & ~static_cast<RwUInt32>(rpWORLDPRELIT));
}
