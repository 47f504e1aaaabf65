/*
 * Picks rain, snow or nothing from the battle's weather, loads one globe mesh and its run of
 * pictures, and draws that mesh around the viewer with blending and a tilt set by the wind. The
 * constructor does all the loading, so Render only reads what it left in meshes_ and frames_ and
 * moves currentFrame_ on. Render borrows the device: it notes blend, alpha-stage and
 * world-transform values first and puts them back at the end, so a return between those two points
 * would leak its states into later drawing.
 */
#include "world/WeatherGlobeClass.h"

#include <cmath>
#include <string>

#include "core/Geometry.h"
#include "interface/Texture.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/RenderState.h"
#include "world/EnvironmentSystem.h"
#include "world/ModelFile.h"
#include "world/RenderPasses.h"
#include "world/SceneSettingsClass.h"
#include "world/TreeSettings.h"
#include "world/WeatherGlobeHooks.h"

WeatherGlobeClass* TheWeatherGlobe = nullptr;
float WeatherGlobeScale = 1.0f;
bool WeatherGlobeActive = false;
bool WeatherGlobeShown = true;

namespace {

constexpr const char* kGlobeName = "WGlobe";
constexpr const char* kGlobeModel = "models\\World\\weather_globe_rain_0.dff";
constexpr const char* kRainFrames = "Textures\\weatherGlobe\\globe_rain_";
constexpr const char* kSnowFrames = "Textures\\weatherGlobe\\globe_snow_";
// The frames take their alpha from their MASK companions.
constexpr int32_t kGlobeFrameFlags = TQ_Util::TextureFlagTile | TQ_Util::TextureFlagMask;
constexpr int32_t kWeatherRain = 1;
constexpr int32_t kWeatherSnow = 5;
// Describes a 32-byte vertex: three floats of position, three of normal and two of texture
// coordinates. The vertices of a MeshCopy must lie exactly so, because DrawIndexedPrimitive steps
// through them by this format.
constexpr DWORD kGlobeVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr float kGlobeDegree = 0.017453292f;
constexpr float kQuarterPi = 0.78539816f;

// RwRenderStateSet takes its value as a void pointer, so plain numbers are cast rather than
// pointed to.
void* GlobeStateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

}  // namespace

WeatherGlobeClass::WeatherGlobeClass() : Renderable(kRenderPriority, kGlobeName) {
  WeatherGlobeScale = 1.0f;
  WeatherGlobeActive = false;
  WeatherGlobeShown = true;
  const int32_t weather = GetWeatherGlobeHooks().scenarioWeather();
  if (weather == kWeatherRain) {
    kind_ = kRain;
  } else if (weather == kWeatherSnow) {
    kind_ = kSnow;
  } else if (weather >= 0 && weather < kWeatherSnow) {
    // Reached for 0, 2, 3 and 4, since 1 was taken above. A value outside 0 to 5 matches no branch
    // and leaves kind_ at its initial kNone.
    kind_ = kNone;
  }
  // Turning this switch on later in a battle without rain or snow still draws nothing, because the
  // return below comes before a mesh is loaded.
  WeatherGlobeActive = kind_ != kNone;
  if (kind_ == kNone) return;

  // Snow falls on the rain globe too.
  if (RpClump* clump = ReadClumpFromFile(kGlobeModel, nullptr)) {
    // The mesh is a copy, so the clump can be destroyed at once. If the model cannot be read, the
    // slot stays null and Render passes over it.
    meshes_[0] = CopyClumpMesh(clump);
    RpClumpDestroy(clump);
  }
  const std::string stem = kind_ == kRain ? kRainFrames : kSnowFrames;
  // The slots hold 20 frames; more files are not looked for.
  while (frameCount_ < kMaxFrames) {
    // Numbers are not padded and a gap ends the run: with files 0 to 4 and 6 present, number 5
    // fails to load and frameCount_ stays 5.
    const std::string name = stem + std::to_string(frameCount_) + ".bmp";
    TQ_Util::Texture* frame = TQ_Util::Texture::Load(String(name.c_str()), kGlobeFrameFlags, String());
    if (!frame) break;
    frames_[frameCount_].AssignPointer(frame);
    ++frameCount_;
  }
}

WeatherGlobeClass::~WeatherGlobeClass() {
  for (MeshCopy*& mesh : meshes_) {
    if (mesh) {
      mesh->Free();
      delete mesh;
      mesh = nullptr;
    }
  }
  // The check keeps a newer globe's pointer intact when an older one is deleted after it.
  if (TheWeatherGlobe == this) TheWeatherGlobe = nullptr;
}

void WeatherGlobeClass::Render() {
  if (!WeatherGlobeActive || !GetWeatherGlobeHooks().weatherGlobeOption() || !WeatherGlobeShown) return;
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;

  SavedBlendStates states;
  states.Save(device);
  DWORD alphaOp = 0, alphaArg1 = 0, alphaArg2 = 0;
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
  device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg1);
  device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &alphaArg2);

  if (EnvLib_SceneSettings) {
    EnvLib_SceneSettings->ApplyDeviceLights();
    EnvLib_SceneSettings->ApplyFog();
  }
  if (WeatherGlobeScale == 1.0f) {
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  } else {
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  }
  // Without depth writes the globe, which surrounds the viewer, cannot hide what is drawn after
  // it.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, GlobeStateValue(0));
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);

  D3DMATRIX saved{};
  device->GetTransform(D3DTRANSFORMSTATE_WORLD, &saved);
  const float wind = static_cast<float>(TreeWindDirection) * kGlobeDegree;
  float scale[16], turn[16], move[16], world[16];
  MatrixScaling(scale, WeatherGlobeScale, WeatherGlobeScale, WeatherGlobeScale);
  // The wind direction is the yaw and also splits a 45 degree tilt between pitch and roll: at 0
  // degrees pitch is 0 and roll -45, at 90 degrees pitch is 45 and roll 0.
  MatrixRotationYawPitchRoll(turn, wind, std::sin(wind) * kQuarterPi, -std::cos(wind) * kQuarterPi);
  MatrixTranslation(move, EnvLib_ViewerPosition[0], EnvLib_ViewerPosition[1], EnvLib_ViewerPosition[2]);
  // The order matters: the globe is scaled and turned about its own origin and only then moved to
  // the viewer. Moving first would swing it around the world's origin.
  MatrixMultiply(world, scale, turn);
  MatrixMultiply(world, world, move);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<D3DMATRIX*>(world));

  for (MeshCopy* mesh : meshes_) {
    if (!mesh) continue;
    if (frameCount_ > 0) {
      auto* frame = static_cast<TQ_Util::Texture*>(frames_[currentFrame_].Get());
      device->SetTexture(0, frame ? frame->surface() : nullptr);
      // The step is per drawn frame, not per time, so the cycle runs faster at higher frame rates.
      // Three pictures go 0, 1, 2, 0.
      if (++currentFrame_ >= frameCount_) currentFrame_ = 0;
    }
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    if (mesh->groupCount < 1 || mesh->groups[0].indexCount < 3) continue;
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kGlobeVertexFormat, mesh->vertices,
                                 static_cast<DWORD>(mesh->vertexCount), mesh->groups[0].indices,
                                 static_cast<DWORD>(mesh->groups[0].indexCount), 0);
  }

  if (EnvLib_SceneSettings) EnvLib_SceneSettings->RestoreDeviceLights();
  states.Restore(device);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, alphaArg1);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &saved);
}
