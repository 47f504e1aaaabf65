#include "world/SceneSettingsClass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Camera.h"
#include "platform/win32/Debug.h"
#include "world/EnvironmentSystem.h"
#include "world/LightSystemClass.h"
#include "world/SkyClass.h"
#include "world/WorldFileStream.h"

namespace {

// Offsets of the fields in the chunk's body.
constexpr int32_t kAmbientAt = 0;
constexpr int32_t kSunColourAt = 12;
constexpr int32_t kSunDirectionXAt = 24;
constexpr int32_t kSunDirectionZAt = 32;
constexpr int32_t kFogColourAt = 36;
constexpr int32_t kFogStartAt = 48;
constexpr int32_t kCloudAt = 52;
constexpr int32_t kBackgroundAt = 132;
constexpr int32_t kHorizonAt = 212;
constexpr int32_t kValueBAt = 292;
constexpr int32_t kValueAAt = 296;
constexpr int32_t kFogEndAt = 316;

bool NameAt(const uint8_t* body, int32_t offset, char (&name)[SceneSettingsClass::kNameSize]) {
  const void* end = std::memchr(body + offset, 0, SceneSettingsClass::kNameSize);
  if (!end) return false;
  std::memcpy(name, body + offset, SceneSettingsClass::kNameSize);
  return true;
}

DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

SceneSettingsClass::SceneSettingsClass() {
  sunLight.dltType = D3DLIGHT_DIRECTIONAL;
  sunLight.dcvDiffuse = {0.3f, 0.3f, 0.3f, 1.0f};
  sunLight.dvDirection = {0.5f, -1.0f, 0.5f};
  sunLight.dvRange = 2000.0f;
}

bool SceneSettingsClass::ReadChunk(WorldFileStream* stream) {
  static uint8_t body[kChunkSize];
  if (!stream || !stream->Read(body, sizeof body)) {
    OutputDebugStringA("SceneSettingsClass::ReadChunk() - The scene chunk is cut short.\n");
    return false;
  }
  ChunkValues read = values_;
  for (int32_t k = 0; k < 3; ++k) {
    read.ambient[k] = FloatAt(body, kAmbientAt + 4 * k);
    read.sunColour[k] = FloatAt(body, kSunColourAt + 4 * k);
    read.fogColour[k] = std::clamp(Int32At(body, kFogColourAt + 4 * k), 0, 255);
  }
  read.sunDirectionX = FloatAt(body, kSunDirectionXAt);
  read.sunDirectionZ = FloatAt(body, kSunDirectionZAt);
  read.fogStart = FloatAt(body, kFogStartAt);
  read.valueB = FloatAt(body, kValueBAt);
  read.valueA = FloatAt(body, kValueAAt);
  read.fogEnd = FloatAt(body, kFogEndAt);
  const float numbers[] = {read.ambient[0],   read.ambient[1],   read.ambient[2],    read.sunColour[0],
                           read.sunColour[1], read.sunColour[2], read.sunDirectionX, read.sunDirectionZ,
                           read.fogStart,     read.valueB,       read.valueA,        read.fogEnd};
  for (float n : numbers) {
    if (!std::isfinite(n)) {
      OutputDebugStringA("SceneSettingsClass::ReadChunk() - Refused a number that is not finite.\n");
      return false;
    }
  }
  if (!NameAt(body, kCloudAt, read.cloudTexture) || !NameAt(body, kBackgroundAt, read.backgroundTexture) ||
      !NameAt(body, kHorizonAt, read.horizonTexture)) {
    OutputDebugStringA("SceneSettingsClass::ReadChunk() - Refused a sky texture name without its end in 80 bytes.\n");
    return false;
  }
  values_ = read;
  return true;
}

void SceneSettingsClass::OnLoaded() {
  if (EnvLib_Camera) {
    RwCameraSetFogDistance(EnvLib_Camera, RwCameraGetFarClipPlane(EnvLib_Camera) * values_.fogStart);
  }
  // The environment may run without a sky.
  if (EnvLib_Sky) {
    EnvLib_Sky->SetBackgroundTexture(values_.backgroundTexture);
    EnvLib_Sky->SetCloudTexture(values_.cloudTexture);
    EnvLib_Sky->SetHorizonTexture(values_.horizonTexture);
  }
}

D3DCOLOR SceneSettingsClass::FogColour() const {
  constexpr float kInverse = 1.0f / 255.0f;
  DWORD channel[3];
  for (int32_t k = 0; k < 3; ++k) {
    channel[k] = static_cast<DWORD>(static_cast<float>(values_.fogColour[k]) * kInverse * 255.0f);
  }
  return RGBA_MAKE(channel[0], channel[1], channel[2], 255);
}

void SceneSettingsClass::ApplyFog() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  device->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRENDERSTATE_FOGCOLOR, FogColour());
  device->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(values_.fogStart * kFogRange));
  device->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(values_.fogEnd * kFogRange));
}

void SceneSettingsClass::ApplyDeviceLights() {
  if (EnvLib_LightSystem) EnvLib_LightSystem->ApplyDeviceLights();
}

void SceneSettingsClass::RestoreDeviceLights() {
  if (EnvLib_LightSystem) EnvLib_LightSystem->RestoreDeviceLights();
}
