#pragma once
// CameraControllerClass: the one battle camera. It is a CameraClass (the kit
// camera the frame clears, draws into and presents) and adds the control
// that flies it over the battlefield. One static object, TheCamera; start-up
// creates its kit camera and shutdown destroys it.
#include "world/CameraClass.h"

class CameraControllerClass : public CameraClass {
 public:
  // Once per frame between the two passes of the update list, unless the
  // session is stalled, or paused without camera control.
  void Update(float seconds);
};

// The main camera.
extern CameraControllerClass TheCamera;
