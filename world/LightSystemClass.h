#pragma once
// LightSystemClass: the world lights of the world file's lights chunk - an
// ambient colour and 64 light records. Each enabled record becomes a kit
// light, which lights the kit world, and a Direct3D light, which the
// direct-drawing passes put on the device; the ambient colour lives in a kit
// ambient light and in the device's ambient render state. One instance
// (EnvLib_LightSystem); the world unload clears it. Main thread only.
#include <cstdint>

#include "core/Updateable.h"
#include "world/WorldLight.h"

class WorldFileStream;

class LightSystemClass : public Updateable {
 public:
  static constexpr int32_t kUpdatePriority = -50;
  static constexpr int32_t kLightCount = 64;
  // Bytes of the lights chunk's body and of one record in it.
  static constexpr int32_t kChunkSize = 11668;
  static constexpr int32_t kRecordSize = 182;

  LightSystemClass();
  ~LightSystemClass() override;

  // Reads the chunk's body: a value that is kept, the ambient colour and 64
  // records, each made into its device light and kit light. False (with a
  // diagnostic, nothing changed) when it is cut short or a number is not finite.
  bool ReadChunk(WorldFileStream* stream);
  // Stores the ambient colour in the kit ambient light (made when missing).
  void SetAmbient(float r, float g, float b, float a);
  // Switches record 0..63 off (other indices are ignored).
  void RemoveLight(int32_t index);
  // World unload: the lights in the kit world are switched off and, at once
  // unless the session is held up, taken out of it and destroyed.
  void Clear();
  // Follows each light's kit frame and rebuilds what changed; nothing while
  // the session is stalled or paused.
  void Update(float seconds) override;
  // Puts the lighting, the ambient colour and the enabled records' lights on
  // the device, one slot per enabled record in record order; a second call
  // before RestoreDeviceLights does nothing.
  void ApplyDeviceLights();
  // Puts the device's ambient state back (the light slots stay as they are).
  void RestoreDeviceLights();

  const WorldLight& Light(int32_t index) const { return lights_[index]; }
  const float* Ambient() const { return ambient_; }
  RpLight* AmbientLight() const { return ambientLight_; }
  int32_t DeviceLightCount() const { return deviceLightCount_; }
  int32_t ChunkValue() const { return chunkValue_; }
  bool DeviceLightsApplied() const { return applied_; }

 private:
  void BuildDeviceLight(WorldLight* light);
  void BuildKitLight(WorldLight* light);
  static void DestroyKitLight(WorldLight* light);

  float ambient_[4] = {0.6f, 0.6f, 0.6f, 0.6f};
  int32_t deviceLightCount_ = 0;
  DWORD savedAmbient_ = 0;
  WorldLight lights_[kLightCount];
  int32_t chunkValue_ = 0;
  bool applied_ = false;
  RpLight* ambientLight_ = nullptr;
};
