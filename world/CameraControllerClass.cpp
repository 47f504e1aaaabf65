#include "world/CameraControllerClass.h"

CameraControllerClass TheCamera;

// Stand-in until the camera control is built: the camera stays where it is.
void CameraControllerClass::Update(float) {}
