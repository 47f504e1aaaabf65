#pragma once
// Where the game takes its Direct3D 7 device and a kit texture's surface
// from: the rendering kit draws with Direct3D, and the game draws beside it
// with the same device.
#include "platform/d3d/Direct3DDevice.h"

struct RwCamera;
struct RwRaster;

// The Direct3D 7 device of the kit's current driver: valid inside a camera
// update (null outside one). With the kit's OpenGL back end it is the device
// drawing into the window; with the null back end a recording device.
IDirect3DDevice7* GetKitD3DDevice();

// The Direct3D surface of a kit raster (a texture's raster), for binding to
// a texture stage. It shows the raster's pixels and lives as long as the
// raster does (no reference is handed out). Null for a null raster, or when
// the kit has no room for the link (rasters made before the first device).
IDirectDrawSurface7* GetRasterSurface(RwRaster* raster);

namespace d3d {

class RecordingDevice;

// The view and projection matrices (row vectors, as the device takes them)
// a kit camera gives the Direct3D device: the view is the inverse of the
// camera's world matrix, the projection follows its view window, offset and
// clip planes.
void CameraDeviceMatrices(RwCamera* camera, float view[16], float projection[16]);

// Platform side: the GL back end names its device while the kit is open
// (null when it closes).
void SetKitDevice(IDirect3DDevice7* device);
// The recording device GetKitD3DDevice hands out when no GL device is set.
RecordingDevice& KitRecordingDevice();
// Makes sure rasters can carry their surface link; true when they can.
// Possible only while no raster exists, so the back end calls it on open.
bool PrepareRasterSurfaces();

}  // namespace d3d
