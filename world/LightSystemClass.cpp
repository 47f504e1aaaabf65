/*
 * Turns the lights chunk into two parallel sets of lights and keeps them in step. ReadChunk parses
 * and checks the records before it stores them in lights_, and BuildDeviceLight and BuildKitLight
 * derive both forms from each enabled record. From then on the kit frame leads: Update copies its
 * place and direction back into the record and derives both forms again. ApplyDeviceLights sends
 * the prepared descriptions to the device and RestoreDeviceLights ends that stretch, with applied_
 * pairing the two calls.
 */
#include "world/LightSystemClass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Geometry.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "world/EnvironmentSystem.h"
#include "world/SessionFlagHooks.h"
#include "world/WorldFileStream.h"

namespace {

constexpr const char* kLightSystemName = "Light System";
// Where the records start in the chunk's body: the kept value and the ambient colour.
constexpr int32_t kRecordsAt = 20;

void FloatsAt(const uint8_t* p, int32_t offset, float* out, int32_t count) {
  for (int32_t k = 0; k < count; ++k) out[k] = FloatAt(p, offset + 4 * k);
}

// One 182-byte record of the chunk.
WorldLight ParseRecord(const uint8_t* p) {
  // Fields are picked out by byte offset because the record is packed: the kind, for one, sits at
  // 22, which is not a multiple of four.
  WorldLight light;
  light.inWorld = p[0] != 0;
  light.enabled = p[1] != 0;
  std::memcpy(light.name, p + 2, WorldLight::kNameSize);
  // The name may fill all its bytes in the file without a terminator, so one is added behind it.
  light.name[WorldLight::kNameSize] = '\0';
  light.kind = Int32At(p, 22);
  light.reserved = Int32At(p, 26);
  light.range = FloatAt(p, 30);
  FloatsAt(p, 34, light.diffuse, 4);
  FloatsAt(p, 50, light.specular, 4);
  FloatsAt(p, 66, light.ambient, 4);
  FloatsAt(p, 82, light.attenuation, 3);
  light.falloff = FloatAt(p, 94);
  FloatsAt(p, 98, light.position, 3);
  FloatsAt(p, 110, light.direction, 3);
  light.theta = FloatAt(p, 122);
  light.phi = FloatAt(p, 126);
  std::memcpy(light.reservedBytes, p + 130, sizeof light.reservedBytes);
  return light;
}

bool AllFinite(const float* values, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    if (!std::isfinite(values[k])) return false;
  }
  return true;
}

// Every number of a record that reaches a light.
bool RecordFinite(const WorldLight& l) {
  const float single[] = {l.range, l.falloff, l.theta, l.phi};
  return AllFinite(single, 4) && AllFinite(l.diffuse, 4) && AllFinite(l.specular, 4) && AllFinite(l.ambient, 4) &&
         AllFinite(l.attenuation, 3) && AllFinite(l.position, 3) && AllFinite(l.direction, 3);
}

DWORD ColourChannel(float value) {
  // Clamping keeps a channel within its byte when RGBA_MAKE shifts it into place, and the fraction
  // is cut off: 0.5 gives 127.5 and so 127, while 1.5 gives 255.
  const float scaled = value * 255.0f;
  return static_cast<DWORD>(std::clamp(scaled, 0.0f, 255.0f));
}

D3DCOLORVALUE ColourValue(const float* c) { return D3DCOLORVALUE{c[0], c[1], c[2], c[3]}; }

RwInt32 KitKind(int32_t kind) {
  if (kind == WorldLight::kPoint) return rpLIGHTPOINT;
  if (kind == WorldLight::kSpot) return rpLIGHTSPOT;
  // Any other kind counts as directional, as in BuildDeviceLight; the two choices must agree or
  // the kit world and the device would be lit differently.
  return rpLIGHTDIRECTIONAL;
}

}  // namespace

LightSystemClass::LightSystemClass() : Updateable(kUpdatePriority, kLightSystemName) {
  SetAmbient(ambient_[0], ambient_[1], ambient_[2], ambient_[3]);
}

LightSystemClass::~LightSystemClass() {
  if (ambientLight_) {
    if (RpWorld* world = RpLightGetWorld(ambientLight_)) RpWorldRemoveLight(world, ambientLight_);
    RpLightDestroy(ambientLight_);
    ambientLight_ = nullptr;
  }
  for (WorldLight& light : lights_) DestroyKitLight(&light);
}

void LightSystemClass::DestroyKitLight(WorldLight* light) {
  if (!light->kitLight) return;
  if (RpWorld* world = RpLightGetWorld(light->kitLight)) RpWorldRemoveLight(world, light->kitLight);
  // The frame must be fetched while the light still exists. BuildKitLight made it for this light
  // alone, so it is destroyed here too, after the light that refers to it.
  RwFrame* frame = RpLightGetFrame(light->kitLight);
  RpLightDestroy(light->kitLight);
  if (frame) RwFrameDestroy(frame);
  light->kitLight = nullptr;
}

bool LightSystemClass::ReadChunk(WorldFileStream* stream) {
  static uint8_t body[kChunkSize];
  if (!stream || !stream->Read(body, sizeof body)) {
    OutputDebugStringA("LightSystemClass::ReadChunk() - The lights chunk is cut short.\n");
    return false;
  }
  // Records are parsed into this side array first, so a bad number in a late record leaves
  // lights_, the ambient colour and the kept value untouched. Being static, it is shared by all
  // calls.
  static WorldLight read[kLightCount];
  float ambient[4];
  FloatsAt(body, 4, ambient, 4);
  bool finite = AllFinite(ambient, 4);
  for (int32_t i = 0; i < kLightCount && finite; ++i) {
    // Record 1 starts at 20 + 182 = 202, and record 63 at 11486, ending at 11668, exactly the
    // chunk size.
    read[i] = ParseRecord(body + kRecordsAt + i * kRecordSize);
    finite = RecordFinite(read[i]);
  }
  if (!finite) {
    OutputDebugStringA("LightSystemClass::ReadChunk() - Refused a light number that is not finite.\n");
    return false;
  }
  chunkValue_ = Int32At(body, 0);
  for (int32_t i = 0; i < kLightCount; ++i) {
    WorldLight& light = lights_[i];
    // The parsed record knows nothing of the kit light this slot already has. Carrying the pointer
    // over the assignment lets BuildKitLight reuse or replace that light instead of losing it.
    RpLight* kitLight = light.kitLight;
    light = read[i];
    light.kitLight = kitLight;
    BuildDeviceLight(&light);
    BuildKitLight(&light);
    light.dirty = true;
  }
  SetAmbient(ambient[0], ambient[1], ambient[2], ambient[3]);
  return true;
}

void LightSystemClass::BuildDeviceLight(WorldLight* light) {
  // A disabled record keeps its previous description, which does no harm because ApplyDeviceLights
  // skips such records.
  if (!light->enabled) return;
  D3DLIGHT7& d = light->deviceLight;
  d = D3DLIGHT7{};
  d.dltType = light->kind == WorldLight::kPoint  ? D3DLIGHT_POINT
              : light->kind == WorldLight::kSpot ? D3DLIGHT_SPOT
                                                 : D3DLIGHT_DIRECTIONAL;
  d.dcvDiffuse = ColourValue(light->diffuse);
  d.dcvSpecular = ColourValue(light->specular);
  d.dcvAmbient = ColourValue(light->ambient);
  d.dvPosition = D3DVECTOR{light->position[0], light->position[1], light->position[2]};
  d.dvDirection = D3DVECTOR{light->direction[0], light->direction[1], light->direction[2]};
  d.dvRange = light->range;
  d.dvFalloff = light->falloff;
  d.dvAttenuation0 = light->attenuation[0];
  d.dvAttenuation1 = light->attenuation[1];
  d.dvAttenuation2 = light->attenuation[2];
  d.dvTheta = light->theta;
  d.dvPhi = light->phi;
}

void LightSystemClass::BuildKitLight(WorldLight* light) {
  if (!light->enabled) return;
  const RwInt32 kind = KitKind(light->kind);
  // A light's type is given when it is created, so a record whose kind has changed needs a new kit
  // light.
  if (light->kitLight && RpLightGetType(light->kitLight) != kind) DestroyKitLight(light);
  if (!light->kitLight) {
    light->kitLight = RpLightCreate(kind);
    if (!light->kitLight) return;
    RwFrame* frame = RwFrameCreate();
    RpLightSetFrame(light->kitLight, frame);
  }
  if (RwFrame* frame = RpLightGetFrame(light->kitLight)) {
    RwMatrix* m = RwFrameGetMatrix(frame);
    MatrixFromDirection(m, RwV3d{light->direction[0], light->direction[1], light->direction[2]});
    m->pos = RwV3d{light->position[0], light->position[1], light->position[2]};
    // The matrix was written directly, so the kit has to be told about it before the frame's world
    // matrix, which Update reads back, can follow.
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(frame);
  }
  const RwRGBAReal colour{light->diffuse[0], light->diffuse[1], light->diffuse[2], light->diffuse[3]};
  RpLightSetColor(light->kitLight, &colour);
  RpLightSetRadius(light->kitLight, light->range);
  RpLightSetConeAngle(light->kitLight, light->theta);
  // Membership is compared with the record's wish first, so repeated calls neither add a light
  // twice nor remove one that is in no world.
  RpWorld* world = RpLightGetWorld(light->kitLight);
  if (light->inWorld) {
    if (!world && EnvLib_World) RpWorldAddLight(EnvLib_World, light->kitLight);
  } else if (world) {
    RpWorldRemoveLight(world, light->kitLight);
  }
}

void LightSystemClass::SetAmbient(float r, float g, float b, float a) {
  ambient_[0] = r;
  ambient_[1] = g;
  ambient_[2] = b;
  ambient_[3] = a;
  if (!ambientLight_) {
    ambientLight_ = RpLightCreate(rpLIGHTAMBIENT);
    if (ambientLight_ && EnvLib_World) RpWorldAddLight(EnvLib_World, ambientLight_);
  }
  if (ambientLight_) {
    const RwRGBAReal colour{r, g, b, a};
    RpLightSetColor(ambientLight_, &colour);
  }
}

void LightSystemClass::RemoveLight(int32_t index) {
  if (index < 0 || index >= kLightCount) return;
  // Only the record changes here; the next Update that is not held up takes the kit light out of
  // its world and destroys it.
  lights_[index].enabled = false;
  lights_[index].dirty = true;
}

void LightSystemClass::Clear() {
  for (int32_t i = 0; i < kLightCount; ++i) {
    if (lights_[i].kitLight && RpLightGetWorld(lights_[i].kitLight)) RemoveLight(i);
  }
  Update(0.0f);
  chunkValue_ = 0;
}

void LightSystemClass::Update(float /*seconds*/) {
  if (SessionStalledOrPaused()) return;
  for (WorldLight& light : lights_) {
    RwFrame* frame = light.kitLight ? RpLightGetFrame(light.kitLight) : nullptr;
    // A light with a frame is handled on every step, since the frame may have been moved without
    // setting dirty. The flag decides only for records without one.
    if (!light.dirty && !frame) continue;
    if (frame) {
      // The world matrix is used rather than the frame's own, so a light whose frame hangs under
      // another follows its parent.
      const RwMatrix* ltm = RwFrameGetLTM(frame);
      light.position[0] = ltm->pos.x;
      light.position[1] = ltm->pos.y;
      light.position[2] = ltm->pos.z;
      light.direction[0] = ltm->at.x;
      light.direction[1] = ltm->at.y;
      light.direction[2] = ltm->at.z;
    }
    // This has to happen here because BuildKitLight returns at once for a disabled record and
    // would leave its light shining.
    if (!light.enabled && light.kitLight && RpLightGetWorld(light.kitLight)) DestroyKitLight(&light);
    BuildDeviceLight(&light);
    BuildKitLight(&light);
    light.dirty = false;
  }
}

void LightSystemClass::ApplyDeviceLights() {
  IDirect3DDevice7* device = EnvLib_Device;
  // Without the applied_ test a second call would save the ambient state set by the first, and the
  // device's own value would be lost.
  if (applied_ || !device) return;
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
  device->GetRenderState(D3DRENDERSTATE_AMBIENT, &savedAmbient_);
  device->SetRenderState(D3DRENDERSTATE_AMBIENT, RGBA_MAKE(ColourChannel(ambient_[0]), ColourChannel(ambient_[1]),
                                                           ColourChannel(ambient_[2]), ColourChannel(ambient_[3])));
  deviceLightCount_ = 0;
  for (WorldLight& light : lights_) {
    // Slots are packed: if records 0, 2 and 5 are enabled they take slots 0, 1 and 2. An enabled
    // record that is not in the world still takes a slot, but that slot is switched off.
    if (!light.enabled || deviceLightCount_ >= kLightCount) continue;
    device->SetLight(static_cast<DWORD>(deviceLightCount_), &light.deviceLight);
    device->LightEnable(static_cast<DWORD>(deviceLightCount_), light.inWorld ? TRUE : FALSE);
    ++deviceLightCount_;
  }
  applied_ = true;
}

void LightSystemClass::RestoreDeviceLights() {
  if (!applied_) return;
  if (EnvLib_Device) EnvLib_Device->SetRenderState(D3DRENDERSTATE_AMBIENT, savedAmbient_);
  deviceLightCount_ = 0;
  applied_ = false;
  // When the kit ambient light could not be made earlier, this tries again with the stored colour.
  if (!ambientLight_) SetAmbient(ambient_[0], ambient_[1], ambient_[2], ambient_[3]);
}
