#pragma once
// The environment system: the world singletons that draw and answer for the
// battlefield, owned through the EnvLib_ globals below and handed out by
// these free functions. InitEnvironmentSystem runs once at program start-up,
// after the kit, its main camera and the start-up world exist; it takes the
// kit's Direct3D 7 device, which the kit hands out only inside a camera
// update, and keeps it for everyone who draws or makes textures outside one
// (the texture and font managers, the video player, the bitmaps).
//
// NOT YET CONNECTED: the singletons themselves (texture manager, scene
// settings, sky, lights, land, line pools, element map, effect controllers,
// sound player) are created and deleted here by the work that builds them;
// until then their globals do not exist and the system is only its device,
// camera, world and viewer position.
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Camera.h"
#include "platform/kit/World.h"

// The argument of InitEnvironmentSystem, in order.
struct EnvironmentSetup {
  bool sky = false;  // create the sky
  RwCamera* camera = nullptr;
  RpWorld* world = nullptr;
};

extern RpWorld* EnvLib_World;            // the kit world the environment draws into
extern IDirect3DDevice7* EnvLib_Device;  // the kit's Direct3D 7 device
extern RwCamera* EnvLib_Camera;          // the kit camera
extern float EnvLib_ViewerPosition[3];   // x, y, z; (0, 0, 0) at start

// Keeps the camera and the world, then takes the device inside one update of
// the camera. False when the kit refuses the update or has no device; then
// nothing has been created and start-up fails.
bool InitEnvironmentSystem(const EnvironmentSetup* setup);
// Deletes what the system made and clears the device. Always true.
bool ShutdownEnvironmentSystem();
// Once a frame, with the battle camera's position.
void SetViewerPosition(float x, float y, float z);
