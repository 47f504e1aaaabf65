/*
 * Brings the rendering kit up to a running engine with a camera and a world, and takes it down
 * again. StartRenderingKit drives the sequence, and a failure after the engine's initialisation
 * goes through StopRenderingKit, which asks the engine how far it got. The picked video mode
 * reaches the camera through App_ScreenWidth and App_ScreenHeight, so it has to be chosen before
 * the camera is created. The last step fills GameKitWorld and ties TheCamera to it.
 */
#include "app/RenderingKitStartup.h"

#include <algorithm>
#include <vector>

#include "app/RunRecords.h"
#include "core/AppWindow.h"
#include "interface/Console.h"
#include "platform/kit/Collision.h"
#include "platform/kit/FrameAnim.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Image.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Skin.h"
#include "platform/kit/Spline.h"
#include "platform/kit/UserData.h"
#include "world/AtomicTextPlugin.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

constexpr RwInt32 kWantedWidth = 1024;
constexpr RwInt32 kWantedHeight = 768;

}  // namespace

void StopRenderingKit() {
  // The state is read afresh before each call, because each call takes the engine down one level:
  // a started engine goes through all three, one that was only initialised is just terminated.
  if (kit::GetEngineState() == kit::EngineState::kStarted) RwEngineStop();
  if (kit::GetEngineState() == kit::EngineState::kOpened) RwEngineClose();
  if (kit::GetEngineState() == kit::EngineState::kInitialised) RwEngineTerm();
}

int AttachKitPlugins() {
  using Attach = RwBool (*)();
  static constexpr Attach kPlugins[] = {RpRandomPluginAttach,    RpWorldPluginAttach,     RpSplinePluginAttach,
                                        RpCollisionPluginAttach, RpAnimPluginAttach,      RpHAnimPluginAttach,
                                        RpSkinPluginAttach,      RpLODAtomicPluginAttach, RpUserDataPluginAttach};
  for (Attach attach : kPlugins) {
    if (!attach()) return 0;
  }
  // Model files carry the text; its attach result is not looked at.
  AtomicTextPlugin::Attach();
  return 1;
}

// Returns an index into the list, not a size. For 800 x 600 exclusive, a windowed mode and 1024 x
// 768 exclusive, in that order, the result is 2; without the last it is 1.
RwInt32 PickVideoMode(const RwVideoMode* modes, RwInt32 count) {
  for (RwInt32 i = 0; i < count; ++i) {
    if ((modes[i].flags & rwVIDEOMODEEXCLUSIVE) && modes[i].width == kWantedWidth && modes[i].height == kWantedHeight) {
      return i;
    }
  }
  // No exclusive 1024 x 768 mode: run in a window of that size instead of
  // handing the kit a mode index past its list.
  for (RwInt32 i = 0; i < count; ++i) {
    if (!(modes[i].flags & rwVIDEOMODEEXCLUSIVE)) return i;
  }
  return -1;
}

int ChooseVideoMode() {
  if (RwEngineGetNumSubSystems() == 0) return 0;
  const RwInt32 subSystem = RwEngineGetCurrentSubSystem();
  std::vector<RwVideoMode> modes(static_cast<size_t>(std::max<RwInt32>(RwEngineGetNumVideoModes(), 0)));
  for (size_t i = 0; i < modes.size(); ++i) {
    // A mode the kit cannot describe keeps its place as zeros, so that positions in the list
    // remain the kit's own mode numbers.
    if (!RwEngineGetVideoModeInfo(&modes[i], static_cast<RwInt32>(i))) modes[i] = RwVideoMode{0, 0, 0, 0};
  }
  const RwInt32 chosen = PickVideoMode(modes.data(), static_cast<RwInt32>(modes.size()));
  if (!RwEngineSetSubSystem(subSystem)) return 0;
  if (chosen < 0 || !RwEngineSetVideoMode(chosen)) return 0;
  RwVideoMode mode{};
  if (RwEngineGetVideoModeInfo(&mode, chosen) && (mode.flags & rwVIDEOMODEEXCLUSIVE)) {
    App_ScreenWidth = mode.width;
    App_ScreenHeight = mode.height;
    App_FullScreen = 1;
  }
  return 1;
}

int RegisterImageFormats() {
  if (!RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr)) return 0;
  if (!RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr)) return 0;
  return 1;
}

RpWorld* CreateEmptyWorld() {
  // A box around the point (0, 0, 0), extended by the point at the extent.
  RwBBox box;
  box.inf = RwV3d{0, 0, 0};
  box.sup = RwV3d{kStartupWorldExtent, kStartupWorldExtent, kStartupWorldExtent};
  return RpWorldCreate(&box);
}

int AddCameraToWorld(RpWorld* world, RwCamera* camera) {
  if (!world || !camera || !RwCameraGetFrame(camera)) return 0;
  if (!RpWorldAddCamera(world, camera)) return 0;
  RpLODAtomicSetCamera(camera);
  return 1;
}

int RemoveCameraFromWorld(RpWorld* world, RwCamera* camera) {
  if (!world || !camera) return 0;
  RpWorldRemoveCamera(world, camera);
  // The camera is about to go; the level-of-detail choice must not measure
  // from it afterwards.
  if (RpLODAtomicGetCamera() == camera) RpLODAtomicSetCamera(nullptr);
  return 1;
}

int CreateStartupWorld() {
  GameKitWorld = CreateEmptyWorld();
  if (!GameKitWorld) {
    TheCamera.Destroy();
    return 0;
  }
  AddCameraToWorld(GameKitWorld, TheCamera.GetRwCamera());
  TheCamera.SetWorld(GameKitWorld);
  return 1;
}

int StartRenderingKit(HWND window) {
  if (!RwEngineInit(nullptr, 0)) return 0;
  RwEngineOpenParams open{window};
  // The chain ends at the first failure and its order matters: plug-ins attach between init and
  // open, since they extend the kit's objects, and the video mode is set between open and start.
  const bool started =
      AttachKitPlugins() && RwEngineOpen(&open) && ChooseVideoMode() && RwEngineStart() && RegisterImageFormats();
  if (!started) {
    StopRenderingKit();
    return 0;
  }
  RwResourcesSetArenaSize(kKitResourceArenaSize);
  StartWindowShots();
  if (!TheCamera.Create(App_ScreenWidth, App_ScreenHeight, true) || !TheCamera.IsCreated()) {
    StopRenderingKit();
    return 0;
  }
  TheCamera.SetFarClip(kCameraFarClip);
  TheCamera.SetNearClip(kCameraNearClip);
  CreateConsole();
  // On failure CreateStartupWorld has already destroyed the camera, while the engine was still
  // running, so only the engine remains to be stopped here.
  if (!CreateStartupWorld()) {
    StopRenderingKit();
    return 0;
  }
  return 1;
}
