/*
 * Keeps a camera's settings and works out its view geometry, passing clearing, update brackets and
 * presenting on to the drawing back end. A frame and a frame buffer must be set before
 * RwCameraBeginUpdate, and RwCameraEndUpdate must close that update before another camera can open
 * one; a file-wide pointer remembers whose update is open. The frustum planes, the sphere test and
 * pixel rays are built in camera space from the view window, offset and clip distances, then
 * carried to world space by the frame's matrix.
 */
#include "platform/kit/Camera.h"

#include <cmath>

#include "platform/kit/Clump.h"
#include "platform/kit/RenderBackend.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"

namespace kit {
ExtensionRegistry& CameraRegistry() {
  // The registry is built on the first call, so a plug-in may register before anything else here
  // has run.
  static ExtensionRegistry registry("camera", sizeof(RwCamera));
  return registry;
}
}  // namespace kit

namespace {

// Null while no update is open. It is set once the back end has accepted the begin, and cleared by
// the matching end or by destroying that camera.
RwCamera* g_currentCamera = nullptr;

// The distance is taken with the normalised vector, so that dot(n, p) - distance is a true length.
// For normal (0, 0, 2) and point (0, 0, 5), n is (0, 0, 1) and the distance 5, not 10.
RwPlane MakePlane(const RwV3d& normal, const RwV3d& point) {
  RwV3d n;
  RwV3dNormalize(&n, &normal);
  return {n, RwV3dDotProduct(&n, &point)};
}

}  // namespace

RwCamera* RwCameraCreate() {
  RwCamera* camera = kit::CameraRegistry().Create<RwCamera>();
  if (camera) camera->object.object.type = rwCAMERA;
  return camera;
}

RwBool RwCameraDestroy(RwCamera* camera) {
  if (!camera) return FALSE;
  // All links to the camera are undone before its memory goes: the current-camera pointer, then
  // world, clump and frame. Freeing first would leave them pointing at a dead camera.
  if (g_currentCamera == camera) g_currentCamera = nullptr;
  if (camera->world) RpWorldRemoveCamera(camera->world, camera);
  if (camera->clump) RpClumpRemoveCamera(camera->clump, camera);
  RwCameraSetFrame(camera, nullptr);
  kit::CameraRegistry().Destroy(camera);
  return TRUE;
}

RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame) {
  if (!camera) return nullptr;
  RwFrame* old = static_cast<RwFrame*>(camera->object.object.parent);
  // Setting the same frame again must not attach the camera a second time. A null frame just
  // detaches it from the old one.
  if (old == frame) return camera;
  if (old) RwFrameDetachObject(old, &camera->object);
  camera->object.object.parent = frame;
  if (frame) RwFrameAttachObject(frame, &camera->object);
  return camera;
}

RwFrame* RwCameraGetFrame(const RwCamera* camera) {
  return camera ? static_cast<RwFrame*>(camera->object.object.parent) : nullptr;
}

RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster) {
  if (!camera) return nullptr;
  camera->frameBuffer = raster;
  return camera;
}

RwRaster* RwCameraGetRaster(const RwCamera* camera) { return camera ? camera->frameBuffer : nullptr; }

RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster) {
  if (!camera) return nullptr;
  camera->zBuffer = zRaster;
  return camera;
}

RwRaster* RwCameraGetZRaster(const RwCamera* camera) { return camera ? camera->zBuffer : nullptr; }

RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow) {
  if (!camera || !viewWindow) return nullptr;
  // Written as !(x > 0) rather than x <= 0 so that a NaN, for which every comparison is false, is
  // refused too. The old window stays in place on refusal.
  if (!(viewWindow->x > 0) || !(viewWindow->y > 0) || !std::isfinite(viewWindow->x) || !std::isfinite(viewWindow->y)) {
    OutputDebugStringA("RwCameraSetViewWindow: refused a view window that is not positive\n");
    return nullptr;
  }
  camera->viewWindow = *viewWindow;
  return camera;
}

const RwV2d* RwCameraGetViewWindow(const RwCamera* camera) { return camera ? &camera->viewWindow : nullptr; }

RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset) {
  if (!camera || !offset) return nullptr;
  camera->viewOffset = *offset;
  return camera;
}

const RwV2d* RwCameraGetViewOffset(const RwCamera* camera) { return camera ? &camera->viewOffset : nullptr; }

namespace {

// The camera's frame in the world, identity without a frame.
RwMatrix CameraToWorld(RwCamera* camera) {
  RwMatrix m;
  if (RwFrame* frame = RwCameraGetFrame(camera)) {
    m = *RwFrameGetLTM(frame);
  } else {
    RwMatrixSetIdentity(&m);
  }
  return m;
}

// A clip plane's distance must be a positive, finite number.
RwCamera* SetClipPlane(RwCamera* camera, RwReal distance, RwReal RwCamera::*plane, const char* refusal) {
  if (!camera) return nullptr;
  // The negated test also catches NaN. The plane to store is passed as a member pointer, so near
  // and far share one rule and differ in their message.
  if (!(distance > 0) || !std::isfinite(distance)) {
    OutputDebugStringA(refusal);
    return nullptr;
  }
  camera->*plane = distance;
  return camera;
}

}  // namespace

RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearClip) {
  return SetClipPlane(camera, nearClip, &RwCamera::nearPlane,
                      "RwCameraSetNearClipPlane: refused a near clip that is not positive\n");
}

RwReal RwCameraGetNearClipPlane(const RwCamera* camera) { return camera ? camera->nearPlane : 0; }

RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farClip) {
  return SetClipPlane(camera, farClip, &RwCamera::farPlane,
                      "RwCameraSetFarClipPlane: refused a far clip that is not positive\n");
}

RwReal RwCameraGetFarClipPlane(const RwCamera* camera) { return camera ? camera->farPlane : 0; }

RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance) {
  if (!camera) return nullptr;
  camera->fogPlane = fogDistance;
  return camera;
}

RwReal RwCameraGetFogDistance(const RwCamera* camera) { return camera ? camera->fogPlane : 0; }

RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection) {
  if (!camera) return nullptr;
  // rwNACAMERAPROJECTION is refused here, since the geometry code below treats whatever is not
  // parallel as perspective.
  if (projection != rwPERSPECTIVE && projection != rwPARALLEL) return nullptr;
  camera->projection = projection;
  return camera;
}

RwCameraProjection RwCameraGetProjection(const RwCamera* camera) {
  return camera ? camera->projection : rwNACAMERAPROJECTION;
}

RpWorld* RwCameraGetWorld(const RwCamera* camera) { return camera ? camera->world : nullptr; }

RwCamera* RwCameraClear(RwCamera* camera, const RwRGBA* colour, RwInt32 clearMode) {
  if (!camera || !camera->frameBuffer) return nullptr;
  RwRGBA c = colour ? *colour : RwRGBA{0, 0, 0, 0};
  return kit::Backend().CameraClear(camera, c, clearMode) ? camera : nullptr;
}

RwCamera* RwCameraBeginUpdate(RwCamera* camera) {
  if (!camera || !camera->frameBuffer || !RwCameraGetFrame(camera)) return nullptr;
  // This also refuses a second begin on the same camera; updates do not nest.
  if (g_currentCamera) {
    OutputDebugStringA("RwCameraBeginUpdate: another camera's update is open\n");
    return nullptr;
  }
  // The planes are brought up to date before the back end begins, and the camera becomes current
  // last, so a begin the back end refuses leaves no update open.
  RwCameraUpdateFrustum(camera);
  if (!kit::Backend().CameraBeginUpdate(camera)) return nullptr;
  g_currentCamera = camera;
  return camera;
}

RwCamera* RwCameraEndUpdate(RwCamera* camera) {
  // An end from a camera that is not current is refused without reaching the back end, so it
  // cannot close another camera's update.
  if (!camera || g_currentCamera != camera) return nullptr;
  kit::Backend().CameraEndUpdate(camera);
  g_currentCamera = nullptr;
  return camera;
}

RwCamera* RwCameraShowRaster(RwCamera* camera, void* window, RwUInt32 flags) {
  if (!camera || !camera->frameBuffer) return nullptr;
  return kit::Backend().CameraShowRaster(camera, window, flags) ? camera : nullptr;
}

RwCamera* RwCameraGetCurrentCamera() { return g_currentCamera; }

RwCamera* RwCameraUpdateFrustum(RwCamera* camera) {
  if (!camera) return nullptr;
  const RwMatrix m = CameraToWorld(camera);
  // Camera space: x along right, y along up, z along at (the view direction).
  const RwReal wx = camera->viewWindow.x;
  const RwReal wy = camera->viewWindow.y;
  const RwReal ox = camera->viewOffset.x;
  const RwReal oy = camera->viewOffset.y;
  RwV3d normals[6];
  RwV3d points[6];
  normals[0] = {0, 0, -1};
  points[0] = {0, 0, camera->nearPlane};
  normals[1] = {0, 0, 1};
  points[1] = {0, 0, camera->farPlane};
  // In a parallel view the sides do not spread with depth: the window is the half-size at any
  // distance, so the planes stand upright at offset plus or minus window.
  if (camera->projection == rwPARALLEL) {
    normals[2] = {1, 0, 0};
    points[2] = {ox + wx, 0, 0};
    normals[3] = {-1, 0, 0};
    points[3] = {ox - wx, 0, 0};
    normals[4] = {0, 1, 0};
    points[4] = {0, oy + wy, 0};
    normals[5] = {0, -1, 0};
    points[5] = {0, oy - wy, 0};
  } else {
    // The side planes pass through the eye and the view window's edges at
    // distance 1; each normal is perpendicular to its edge and points out.
    normals[2] = {1, 0, -(ox + wx)};
    // With window 1 and offset 0 this normal is (-1, 0, -1). At depth 2 the point x = -2 gives 2 -
    // 2 = 0, on the plane, while x = -3 gives 1, outside.
    normals[3] = {-1, 0, ox - wx};
    normals[4] = {0, 1, -(oy + wy)};
    normals[5] = {0, -1, oy - wy};
    for (int i = 2; i < 6; ++i) points[i] = {0, 0, 0};
  }
  for (int i = 0; i < 6; ++i) {
    RwV3d n;
    RwV3d p;
    // Normals are turned without the frame's translation, points with it. MakePlane then makes the
    // normals unit length again, which the sphere test relies on when it compares distances with a
    // radius.
    RwV3dTransformVectors(&n, &normals[i], 1, &m);
    RwV3dTransformPoints(&p, &points[i], 1, &m);
    camera->frustumPlanes[i].plane = MakePlane(n, p);
  }
  return camera;
}

RwLine* RwCameraCalcPixelRay(RwCamera* camera, RwLine* line, const RwV2d* pixel) {
  if (!camera || !line || !pixel || !camera->frameBuffer) return nullptr;
  RwInt32 w = RwRasterGetWidth(camera->frameBuffer);
  RwInt32 h = RwRasterGetHeight(camera->frameBuffer);
  // Both sizes are divisors below, so an empty raster is turned away first.
  if (w <= 0 || h <= 0) return nullptr;
  // Screen x grows along -right and screen y along -up.
  RwReal sx = camera->viewOffset.x + (1.0f - 2.0f * pixel->x / static_cast<RwReal>(w)) * camera->viewWindow.x;
  // Maps the pixel row to the view window at distance 1: the top row edge gives +window, the
  // bottom edge -window. With height 480, window 0.75 and no offset, y = 120 gives (1 - 0.5) *
  // 0.75 = 0.375.
  RwReal sy = camera->viewOffset.y + (1.0f - 2.0f * pixel->y / static_cast<RwReal>(h)) * camera->viewWindow.y;
  RwV3d ends[2];
  if (camera->projection == rwPARALLEL) {
    ends[0] = {sx, sy, camera->nearPlane};
    ends[1] = {sx, sy, camera->farPlane};
  } else {
    // The window position holds at distance 1, so it grows with depth in perspective. For sx =
    // 0.5, near 0.05 and far 10, x runs from 0.025 to 5.
    ends[0] = {sx * camera->nearPlane, sy * camera->nearPlane, camera->nearPlane};
    ends[1] = {sx * camera->farPlane, sy * camera->farPlane, camera->farPlane};
  }
  const RwMatrix m = CameraToWorld(camera);
  RwV3dTransformPoints(ends, ends, 2, &m);
  line->start = ends[0];
  line->end = ends[1];
  return line;
}

RwFrustumTestResult RwCameraFrustumTestSphere(RwCamera* camera, const RwSphere* sphere) {
  if (!camera || !sphere) return rwSPHEREOUTSIDE;
  // The planes are worked out afresh on each call, so a frame or setting changed since the last
  // test is taken into account.
  RwCameraUpdateFrustum(camera);
  RwFrustumTestResult result = rwSPHEREINSIDE;
  for (const RwFrustumPlane& fp : camera->frustumPlanes) {
    // Signed distance of the centre, positive outside the plane. With radius 2, d = 3 is outside,
    // d = 1 is on the boundary and d = -3 is inside this plane. A later plane can still turn a
    // boundary result into outside, but never back to inside. A sphere off a corner, beyond no
    // single plane by its full radius, counts as boundary.
    RwReal d = RwV3dDotProduct(&fp.plane.normal, &sphere->center) - fp.plane.distance;
    if (d > sphere->radius) return rwSPHEREOUTSIDE;
    if (d > -sphere->radius) result = rwSPHEREBOUNDARY;
  }
  return result;
}

RwInt32 RwCameraRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                               RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::CameraRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RwCameraGetPluginOffset(RwUInt32 pluginID) { return kit::CameraRegistry().GetOffset(pluginID); }
