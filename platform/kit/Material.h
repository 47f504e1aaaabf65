#pragma once
// Materials: the colour, texture and lighting factors a geometry's triangles
// are drawn with. Reference counted: a geometry's material list holds one
// reference per entry; RpMaterialDestroy drops one and frees at zero.
#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Math.h"
#include "platform/kit/Stream.h"

struct RwTexture;

struct RwSurfaceProperties {
  RwReal ambient;
  RwReal specular;
  RwReal diffuse;
};

struct RpMaterial {
  RwTexture* texture = nullptr;  // one reference held
  RwRGBA color{255, 255, 255, 255};
  RwSurfaceProperties surfaceProps{1.0f, 1.0f, 1.0f};
  RwInt16 refCount = 1;
};

using RpMaterialCallBack = RpMaterial* (*)(RpMaterial* material, void* data);

RpMaterial* RpMaterialCreate();
// Drops one reference; the last one frees the material and its texture
// reference.
RwBool RpMaterialDestroy(RpMaterial* material);
RpMaterial* RpMaterialAddRef(RpMaterial* material);
// A new material with the same colour, texture (one more reference) and
// plug-in data copied.
RpMaterial* RpMaterialClone(RpMaterial* material);

// Takes a reference to the new texture (may be null) and drops the old one.
RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture);
RwTexture* RpMaterialGetTexture(const RpMaterial* material);
RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color);
const RwRGBA* RpMaterialGetColor(const RpMaterial* material);
RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* props);
const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material);

// Reads a material chunk's body (bounded, like a geometry's): its struct, its
// texture (found by name through the texture dictionary and the image search
// path) and its extension. A 16-byte struct takes the lighting factors of
// the geometry being read (`geometryFactors`, may be null for 1, 1, 1). A
// texture whose image cannot be found leaves the material untextured.
RpMaterial* RpMaterialStreamRead(RwStream* stream, const RwSurfaceProperties* geometryFactors);

RwInt32 RpMaterialRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                 RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RpMaterialGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& MaterialRegistry();
}  // namespace kit
