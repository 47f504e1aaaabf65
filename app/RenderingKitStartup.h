#pragma once
// Starting and stopping the rendering kit for the whole run: the engine, its
// plug-ins in the order the game's files need them, the video mode, the
// image readers, the main camera and the empty start-up world.
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/World.h"
#include "platform/win32/Types.h"

// The kit's arena for instanced data.
inline constexpr RwUInt32 kKitResourceArenaSize = 10240000;
// The main camera's clip planes.
inline constexpr float kCameraFarClip = 1200.0f;
inline constexpr float kCameraNearClip = 0.5f;
// The start-up world's extent on each axis.
inline constexpr float kStartupWorldExtent = 3000.0f;

// Starts everything above on `window`. 1 on success; 0 when any step fails,
// with the engine terminated again and the camera destroyed, so nothing of
// the kit is left half started.
int StartRenderingKit(HWND window);
// The kit's plug-ins, stopping with 0 at the first that fails: random
// numbers, world, splines, collision, frame animation, hierarchical
// animation, skinning, LOD atomics, user data; then the program's atomic text
// extension. 1 when all attached.
int AttachKitPlugins();

// The mode ChooseVideoMode picks from a list: the first exclusive 1024 x 768
// mode; without one, the first non-exclusive mode (the game then runs in a
// 1024 x 768 window); -1 when there is neither.
RwInt32 PickVideoMode(const RwVideoMode* modes, RwInt32 count);
// Selects the current display driver and the picked mode. When that mode is
// exclusive, App_ScreenWidth/Height take its size and App_FullScreen becomes
// 1. 0 when there is no driver, no usable mode, or the kit refuses.
int ChooseVideoMode();
// The BMP reader for "bmp", then the PNG reader for "png"; no writers.
int RegisterImageFormats();
// GameKitWorld = an empty world of the start-up extent. When the kit cannot
// make one the camera is destroyed again and 0 is returned: the frame and the
// environment need that world. Otherwise the camera joins it and 1 is
// returned.
int CreateStartupWorld();

// A world whose box runs from (0, 0, 0) to the start-up extent.
RpWorld* CreateEmptyWorld();
// 0 when the camera has no frame or the kit refuses; otherwise the camera is
// also the kit's camera for choosing levels of detail, and 1.
int AddCameraToWorld(RpWorld* world, RwCamera* camera);
// 0 when either is null; else the kit removes the camera, and 1.
int RemoveCameraFromWorld(RpWorld* world, RwCamera* camera);

// Stops, closes and terminates the engine, from whatever state it is in.
void StopRenderingKit();
