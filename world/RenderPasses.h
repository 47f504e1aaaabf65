#pragma once
// The frame's two passes over the Renderable list (core/Renderable.h) and
// the device state bracket around each, with the small device helpers the
// drawing code shares. They draw with the environment's Direct3D 7 device
// (EnvLib_Device) and do nothing without one.
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Texture.h"

// Pass 1: the enabled renderables of negative priority, inside the device
// state bracket. Pass 2: those of priority 0 and above.
void RenderPassBeforeWorld();
void RenderPassAfterWorld();

// The bracket around each pass: saves the device states the renderables
// change and sets the known starting state; RestoreDeviceState puts back
// what was saved. Nothing without a device.
void SaveDeviceState();
void RestoreDeviceState();

// Device helpers of the drawing code: the default material (white diffuse,
// ambient and specular, no emission, power 0); the identity world
// transform; a kit texture's surface on stage 0 (null: no texture).
void SetDefaultMaterial();
// The blend states and the kit's depth-write and depth-test states that the
// water and the weather globe change around their draws and put back.
struct SavedBlendStates {
  DWORD srcBlend = 0, destBlend = 0, blending = 0;
  RwInt32 zWrite = 0, zTest = 0;
  void Save(IDirect3DDevice7* device);
  void Restore(IDirect3DDevice7* device) const;
};
void SetWorldTransformIdentity();
void SetDeviceTexture(RwTexture* texture);
