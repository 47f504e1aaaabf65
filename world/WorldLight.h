#pragma once
// One world light of the light system: a point, spot or directional light
// as the world file's lights chunk describes it, with the kit light that
// lights the kit world and the Direct3D light the direct-drawing passes put
// on the device.
#include <cstdint>

#include "platform/d3d/D3DTypes.h"
#include "platform/kit/Light.h"

struct WorldLight {
  static constexpr int32_t kNameSize = 20;
  // Light kinds; any other value is a directional light.
  static constexpr int32_t kPoint = 1;
  static constexpr int32_t kSpot = 2;

  char name[kNameSize + 1] = "UnNamed";
  bool enabled = false;
  int32_t kind = 0;
  int32_t reserved = 0;
  float range = 0.0f;
  float diffuse[4] = {};
  float specular[4] = {};
  float ambient[4] = {};
  float attenuation[3] = {};
  float falloff = 1.0f;
  float position[3] = {0.0f, 0.0f, 0.0f};
  float direction[3] = {0.0f, -1.0f, 0.0f};
  float theta = 0.2617994f;  // inner cone, radians (15 degrees)
  float phi = 0.4363323f;    // outer cone, radians (25 degrees)
  uint8_t reservedBytes[52] = {};
  RpLight* kitLight = nullptr;  // owned, with its frame
  D3DLIGHT7 deviceLight{};
  bool dirty = false;
  bool inWorld = false;  // in the kit world and enabled on the device
};
