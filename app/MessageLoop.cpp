#include "app/MessageLoop.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/FrameUpdate.h"
#include "app/RenderingKitStartup.h"
#include "app/RunRecords.h"
#include "app/StepLog.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/Cp1252.h"
#include "core/MouseWheelState.h"
#include "core/PerformanceTimer.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/SoundPlayer.h"
#include "interface/Texture.h"
#include "net/NetSystem.h"
#include "net/Session.h"
#include "platform/kit/Frame.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "world/CameraControllerClass.h"

namespace {

// While the application is inactive the picture is cleared through clip
// planes so close that practically nothing is drawn.
constexpr float kInactiveFarClip = 0.1f;
constexpr float kInactiveNearClip = 0.05f;

// Steps run since start, for the quit-after-steps test hook.
int64_t g_stepsRun = 0;

void SetCameraFrameMatrix(const RwMatrix& matrix) {
  RwFrame* frame = RwCameraGetFrame(TheCamera.GetRwCamera());
  if (frame) RwFrameTransform(frame, &matrix, rwCOMBINEREPLACE);
}

// The application comes back: textures, the saved camera position, music.
void OnApplicationActivated() {
  TQ_Util::Texture::EvictManagedTextures();
  if (RwFrame* frame = RwCameraGetFrame(TheCamera.GetRwCamera())) {
    // The orientation stays as deactivation left it; the camera's next update
    // rewrites it.
    RwMatrix matrix = *RwFrameGetMatrix(frame);
    matrix.pos = App_SavedCameraPosition;
    SetCameraFrameMatrix(matrix);
  }
  SoundPlayer::PlayActivationMusic();
}

// The application loses the focus: the picture is blanked and the sound stops.
void OnApplicationDeactivated() {
  App_SavedCameraPosition = *TheCamera.GetPosition();
  // Looking along the heading-0 direction (0, 0, -1) from the origin: right is
  // that direction turned by -pi/2, up is at x right.
  RwMatrix matrix{};
  matrix.right = RwV3d{-1, 0, 0};
  matrix.up = RwV3d{0, 1, 0};
  matrix.at = RwV3d{0, 0, -1};
  matrix.pos = RwV3d{0, 0, 0};
  matrix.flags = rwMATRIXTYPEORTHONORMAL;
  SetCameraFrameMatrix(matrix);
  TheCamera.SetFarClip(kInactiveFarClip);
  TheCamera.SetNearClip(kInactiveNearClip);
  Render();
  TheCamera.SetFarClip(kCameraFarClip);
  TheCamera.SetNearClip(kCameraNearClip);
  if (App_NotMinimised) SoundPlayer::StopAll();
}

}  // namespace

void ResetMessageLoopState() {
  App_WindowActive = true;
  App_Minimised = false;
  App_NotMinimised = true;
  App_LastSampleMs = 0;
  App_FrameDeltaMs = 0;
  App_BattleTimeMs = 0;
  App_StepAccumulatorMs = 0;
  App_SkipFirstActivation = true;
  App_SavedCameraPosition = RwV3d{0, 0, 0};
  MouseWheelState = MouseWheelStateRecord{};
  ResetTakeElapsedMs();
  g_stepsRun = 0;
}

int32_t StepLengthMs(int32_t phase, int32_t turnLengthMs) {
  return phase == kPhaseDeployment || phase == kPhaseBattle ? turnLengthMs : kDefaultStepMs;
}

void SampleFrameTime() {
  const uint32_t previous = App_LastSampleMs;
  App_LastSampleMs = GetTimeMs();
  App_FrameDeltaMs = static_cast<int32_t>(App_LastSampleMs - previous);
  if (App_Minimised || !App_WindowActive) {
    App_FrameDeltaMs = 0;
    return;
  }
  const bool paused = Net_Session && Net_Session->paused;
  if (!paused && CurrentScreenId == kBattleScreenId) {
    App_BattleTimeMs += static_cast<uint32_t>(App_FrameDeltaMs);
  }
}

int32_t CurrentStepMs() {
  // Without a session the step is the default one.
  return Net_Session ? StepLengthMs(Net_Session->phase, Net_Session->turnLength) : kDefaultStepMs;
}

int32_t IdleWaitMs() {
  const int32_t step = CurrentStepMs();
  // Inactive: nothing happens until a message activates the window again.
  if (!App_WindowActive) return step;
  // The step is due once the accumulator reaches it. The clock counts whole
  // milliseconds, so the wait ends one millisecond early and the passes find
  // the step in the millisecond it falls due, as without waiting.
  const int64_t left = static_cast<int64_t>(step) - App_StepAccumulatorMs;
  return left > 1 ? static_cast<int32_t>(left - 1) : 0;
}

bool RunLoopPass() {
  SampleFrameTime();
  if (App_FrameDeltaMs == 0) return false;
  App_StepAccumulatorMs += TakeElapsedMs();
  const int32_t step = CurrentStepMs();
  if (App_StepAccumulatorMs < step) return false;

  UpdateFrame(step);
  App_StepAccumulatorMs = 0;
  app::LogStep("UpdateNetSystem");
  UpdateNetSystem();
  const bool lastFrame =
      !App_LastFramePath.empty() && (App_QuitFlag || (App_QuitAfterSteps > 0 && g_stepsRun + 1 == App_QuitAfterSteps));
  const std::string screenShot = ScreenShotPathForThisFrame();
  App_CapturePath = lastFrame ? App_LastFramePath : screenShot;
  Render();
  App_CapturePath.clear();

  ++g_stepsRun;
  if (App_QuitAfterSteps > 0 && g_stepsRun == App_QuitAfterSteps) {
    char line[96];
    std::snprintf(line, sizeof(line), "Step limit of %lld reached, quitting.\n",
                  static_cast<long long>(App_QuitAfterSteps));
    OutputDebugStringA(line);
    PostQuitMessage(0);
  }
  return true;
}

int RunMessageLoop() {
  MSG msg{};
  while (!App_QuitFlag) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    if (!App_NotMinimised) {
      WaitMessage();
      continue;
    }
    if (RunLoopPass()) continue;
    // Nothing was due: sleep until a message comes or the next step is near,
    // rather than spin a whole core between steps.
    if (const int32_t wait = IdleWaitMs(); wait > 0) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait), QS_ALLINPUT);
    }
  }
  // Ended by the quit flag (the console, the closing screen): a clean end,
  // whatever message came last.
  return 0;
}

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      ClipCursor(nullptr);
      PostQuitMessage(0);
      return 0;

    case WM_ACTIVATE:
      App_WindowActive = LOWORD(wParam) != 0;
      App_Minimised = HIWORD(wParam) != 0;
      App_NotMinimised = !App_Minimised;
      return 0;

    case WM_ACTIVATEAPP:
      if (App_SkipFirstActivation) {
        App_SkipFirstActivation = false;
        return 0;
      }
      if (!App_QuitFlag) {
        if (wParam != 0) {
          OnApplicationActivated();
        } else {
          OnApplicationDeactivated();
        }
      }
      break;

    case WM_CHAR:
      // The window's characters are code page 1252 bytes.
      if (TheInput && TheInput->GetKeyboardState()) {
        TheInput->GetKeyboardState()->AddTypedChar(cp1252::ToUnicode(static_cast<uint8_t>(wParam)));
      }
      break;

    case WM_SYSCOMMAND:
      if (wParam == SC_CLOSE) PostMessageA(window, WM_QUIT, 0, 0);
      break;

    case WM_MBUTTONDOWN:
      MouseWheelState.middleHeld = true;
      break;

    case WM_MBUTTONUP:
      if (MouseWheelState.middleHeld) MouseWheelState.middleReleased = true;
      MouseWheelState.middleHeld = false;
      break;

    case WM_MOUSEWHEEL:
      MouseWheelState.wheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
      MouseWheelState.middleHeld = (GET_KEYSTATE_WPARAM(wParam) & MK_MBUTTON) != 0;
      if (MouseWheelState.middleHeld) MouseWheelState.middleWheelDelta = GET_WHEEL_DELTA_WPARAM(wParam);
      break;

    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
