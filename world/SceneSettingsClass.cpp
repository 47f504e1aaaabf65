/*
 * Turns the scene chunk of a world file into fog and sky settings. ReadChunk checks the body and
 * fills the stored values, OnLoaded then hands them to the camera and the sky, and ApplyFog reads
 * them again whenever it puts fog on the device. A new chunk therefore reaches the camera and sky
 * only if OnLoaded follows the read. Device light switching is passed straight to the light
 * system.
 */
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
// The four bytes at 28, between the two direction values, are not read.
constexpr int32_t kSunDirectionZAt = 32;
constexpr int32_t kFogColourAt = 36;
constexpr int32_t kFogStartAt = 48;
constexpr int32_t kCloudAt = 52;
constexpr int32_t kBackgroundAt = 132;
// Each name takes 80 bytes, so the three start at 52, 132 and 212 and the next value follows at
// 292.
constexpr int32_t kHorizonAt = 212;
constexpr int32_t kValueBAt = 292;
constexpr int32_t kValueAAt = 296;
constexpr int32_t kFogEndAt = 316;

// Whether the 80-byte name field at `offset` holds its terminator.
bool NameEnds(const uint8_t* body, int32_t offset) {
  return std::memchr(body + offset, 0, SceneSettingsClass::kNameSize) != nullptr;
}

// Direct3D takes the fog distances as DWORD render states holding a float's bit pattern. A plain
// cast would convert the number instead: 1.0f must arrive as 0x3F800000, not as 1.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

SceneSettingsClass::SceneSettingsClass() {
  // ReadChunk does not copy the chunk's sun colour or direction into this light.
  sunLight.dltType = D3DLIGHT_DIRECTIONAL;
  sunLight.dcvDiffuse = {0.3f, 0.3f, 0.3f, 1.0f};
  sunLight.dvDirection = {0.5f, -1.0f, 0.5f};
  sunLight.dvRange = 2000.0f;
}

bool SceneSettingsClass::ReadChunk(WorldFileStream* stream) {
  static uint8_t body[kChunkSize];
  // The full 2364 bytes are read although the last value taken, the fog end at 316, stops at byte
  // 320.
  if (!stream || !stream->Read(body, sizeof body)) {
    OutputDebugStringA("SceneSettingsClass::ReadChunk() - The scene chunk is cut short.\n");
    return false;
  }
  // The whole chunk is checked before any value is taken, and the values
  // go straight into the settings. Filled piece by piece in a local copy,
  // the fog start was lost on the way when gcc 12 built this with -O2, and
  // a world kept the fog of the one before it.
  constexpr int32_t kFloatsAt[] = {kAmbientAt,       kAmbientAt + 4,   kAmbientAt + 8,   kSunColourAt,
                                   kSunColourAt + 4, kSunColourAt + 8, kSunDirectionXAt, kSunDirectionZAt,
                                   kFogStartAt,      kValueBAt,        kValueAAt,        kFogEndAt};
  // The fog colour is missing from this list because it is stored as integers, which are clamped
  // below instead.
  for (const int32_t at : kFloatsAt) {
    if (!std::isfinite(FloatAt(body, at))) {
      OutputDebugStringA("SceneSettingsClass::ReadChunk() - Refused a number that is not finite.\n");
      return false;
    }
  }
  if (!NameEnds(body, kCloudAt) || !NameEnds(body, kBackgroundAt) || !NameEnds(body, kHorizonAt)) {
    OutputDebugStringA("SceneSettingsClass::ReadChunk() - Refused a sky texture name without its end in 80 bytes.\n");
    return false;
  }
  // Only three components come from the chunk; the fourth of ambient and sunColour keeps its
  // earlier value.
  for (int32_t k = 0; k < 3; ++k) {
    values_.ambient[k] = FloatAt(body, kAmbientAt + 4 * k);
    values_.sunColour[k] = FloatAt(body, kSunColourAt + 4 * k);
    values_.fogColour[k] = std::clamp(Int32At(body, kFogColourAt + 4 * k), 0, 255);
  }
  values_.sunDirectionX = FloatAt(body, kSunDirectionXAt);
  values_.sunDirectionZ = FloatAt(body, kSunDirectionZAt);
  values_.fogStart = FloatAt(body, kFogStartAt);
  values_.valueB = FloatAt(body, kValueBAt);
  values_.valueA = FloatAt(body, kValueAAt);
  values_.fogEnd = FloatAt(body, kFogEndAt);
  std::memcpy(values_.cloudTexture, body + kCloudAt, kNameSize);
  std::memcpy(values_.backgroundTexture, body + kBackgroundAt, kNameSize);
  std::memcpy(values_.horizonTexture, body + kHorizonAt, kNameSize);
  return true;
}

void SceneSettingsClass::OnLoaded() {
  if (EnvLib_Camera) {
    // The start fraction scales the camera's own far clip here, while ApplyFog scales it by
    // kFogRange: with 0.8 and a far clip of 1000 the camera gets 800, the device 1280.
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
    // Needs channels within 0..255, since a negative float has no defined conversion to DWORD.
    // ReadChunk clamps them; SetValues stores what it is given.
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
  // With the default fractions 0.8 and 0.99, fog begins at 1280 and is complete at 1584.
  device->SetRenderState(D3DRENDERSTATE_FOGSTART, FloatBits(values_.fogStart * kFogRange));
  device->SetRenderState(D3DRENDERSTATE_FOGEND, FloatBits(values_.fogEnd * kFogRange));
}

void SceneSettingsClass::ApplyDeviceLights() {
  if (EnvLib_LightSystem) EnvLib_LightSystem->ApplyDeviceLights();
}

void SceneSettingsClass::RestoreDeviceLights() {
  if (EnvLib_LightSystem) EnvLib_LightSystem->RestoreDeviceLights();
}
