#pragma once
// Cameras: a frame that places the eye, a view window, clip planes, fog
// distance and projection, and the rasters drawn into (frame buffer and z
// buffer). Drawing happens between RwCameraBeginUpdate and RwCameraEndUpdate;
// the camera between them is the current camera.
//
// Conventions (README.md): the camera looks along its frame's at axis with up
// as the screen's up; screen x grows along -right (the kit's frames are
// right-handed, so "right" points to the screen's left). The view window is
// the half-width and half-height of the view at distance 1.
#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"
#include "platform/kit/Raster.h"

struct RpWorld;
struct RpClump;

enum RwCameraProjection : RwInt32 {
  rwNACAMERAPROJECTION = 0,
  rwPERSPECTIVE = 1,
  rwPARALLEL = 2,
};

enum RwCameraClearMode : RwInt32 {
  rwCAMERACLEARIMAGE = 0x1,
  rwCAMERACLEARZ = 0x2,
  rwCAMERACLEARSTENCIL = 0x4,
};

enum RwFrustumTestResult : RwInt32 {
  rwSPHEREOUTSIDE = 0,
  rwSPHEREBOUNDARY = 1,
  rwSPHEREINSIDE = 2,
};

// A plane: points p with dot(normal, p) = distance.
struct RwPlane {
  RwV3d normal;
  RwReal distance;
};

// World-space clip planes of the camera, normals pointing out of the view
// volume: 0 near, 1 far, 2 left, 3 right, 4 top, 5 bottom.
struct RwFrustumPlane {
  RwPlane plane;
};

struct RwLine {
  RwV3d start;
  RwV3d end;
};

struct RwCamera {
  RwObjectHasFrame object;  // type rwCAMERA; parent = frame
  RwCameraProjection projection = rwPERSPECTIVE;
  RwV2d viewWindow{1, 1};
  RwV2d viewOffset{0, 0};
  RwReal nearPlane = 0.05f;
  RwReal farPlane = 10.0f;
  RwReal fogPlane = 5.0f;
  RwRaster* frameBuffer = nullptr;  // not owned
  RwRaster* zBuffer = nullptr;      // not owned
  RwFrustumPlane frustumPlanes[6] = {};
  RpWorld* world = nullptr;
  RpClump* clump = nullptr;
};

RwCamera* RwCameraCreate();
// Leaves its world and clump and frees; the frame and rasters are the
// caller's.
RwBool RwCameraDestroy(RwCamera* camera);
RwCamera* RwCameraSetFrame(RwCamera* camera, RwFrame* frame);
RwFrame* RwCameraGetFrame(const RwCamera* camera);
RwCamera* RwCameraSetRaster(RwCamera* camera, RwRaster* raster);
RwRaster* RwCameraGetRaster(const RwCamera* camera);
RwCamera* RwCameraSetZRaster(RwCamera* camera, RwRaster* zRaster);
RwRaster* RwCameraGetZRaster(const RwCamera* camera);
// Half-width and half-height at distance 1; both must be above 0.
RwCamera* RwCameraSetViewWindow(RwCamera* camera, const RwV2d* viewWindow);
const RwV2d* RwCameraGetViewWindow(const RwCamera* camera);
RwCamera* RwCameraSetViewOffset(RwCamera* camera, const RwV2d* offset);
const RwV2d* RwCameraGetViewOffset(const RwCamera* camera);
// Clip distances must be above 0 (others are refused). Near and far are not
// checked against each other: the game moves both, one after the other.
RwCamera* RwCameraSetNearClipPlane(RwCamera* camera, RwReal nearClip);
RwReal RwCameraGetNearClipPlane(const RwCamera* camera);
RwCamera* RwCameraSetFarClipPlane(RwCamera* camera, RwReal farClip);
RwReal RwCameraGetFarClipPlane(const RwCamera* camera);
// Distance from the camera where fog starts.
RwCamera* RwCameraSetFogDistance(RwCamera* camera, RwReal fogDistance);
RwReal RwCameraGetFogDistance(const RwCamera* camera);
RwCamera* RwCameraSetProjection(RwCamera* camera, RwCameraProjection projection);
RwCameraProjection RwCameraGetProjection(const RwCamera* camera);
RpWorld* RwCameraGetWorld(const RwCamera* camera);

// Clears the camera's frame buffer (image) and/or z buffer. False without a
// frame buffer or when the back end fails.
RwCamera* RwCameraClear(RwCamera* camera, const RwRGBA* colour, RwInt32 clearMode);
// Null when the camera has no frame or frame buffer, or another camera's
// update is open.
RwCamera* RwCameraBeginUpdate(RwCamera* camera);
RwCamera* RwCameraEndUpdate(RwCamera* camera);
// Presents the frame buffer in the window.
RwCamera* RwCameraShowRaster(RwCamera* camera, void* window, RwUInt32 flags);
RwCamera* RwCameraGetCurrentCamera();

// The line through a pixel of the frame buffer (x right, y down from the
// top-left, pixel centres at +0.5), from the near to the far clip plane, in
// world space. Null without a frame buffer of non-zero size.
RwLine* RwCameraCalcPixelRay(RwCamera* camera, RwLine* line, const RwV2d* pixel);

// Works the frustum planes out from the frame's world matrix (the test below
// does this itself).
RwCamera* RwCameraUpdateFrustum(RwCamera* camera);
// Where the sphere (world space) lies against the view volume: outside when
// it is wholly beyond one plane, inside when wholly within all six, else on
// the boundary.
RwFrustumTestResult RwCameraFrustumTestSphere(RwCamera* camera, const RwSphere* sphere);

RwInt32 RwCameraRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                               RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RwCameraGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& CameraRegistry();
}  // namespace kit
