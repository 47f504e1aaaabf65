/*
 * Manages reference-counted materials and the texture reference each one holds. A material starts
 * with one reference; RpMaterialAddRef adds to the count and RpMaterialDestroy takes from it,
 * releasing the texture and the memory when none is left. Every texture change here, including the
 * one made while cloning, goes through RpMaterialSetTexture so that the texture's count stays
 * right.
 */
#include "platform/kit/Material.h"

#include "platform/kit/Texture.h"
#include "platform/win32/Debug.h"

namespace kit {
ExtensionRegistry& MaterialRegistry() {
  static ExtensionRegistry registry("material", sizeof(RpMaterial));
  return registry;
}
}  // namespace kit

RpMaterial* RpMaterialCreate() { return kit::MaterialRegistry().Create<RpMaterial>(); }

RwBool RpMaterialDestroy(RpMaterial* material) {
  if (!material) return FALSE;
  // TRUE does not mean the material was freed: with two references the count falls to 1 and the
  // material lives on.
  if (--material->refCount > 0) return TRUE;
  if (material->texture) RwTextureDestroy(material->texture);
  material->texture = nullptr;
  kit::MaterialRegistry().Destroy(material);
  return TRUE;
}

RpMaterial* RpMaterialAddRef(RpMaterial* material) {
  if (material) ++material->refCount;
  return material;
}

RpMaterial* RpMaterialClone(RpMaterial* material) {
  if (!material) return nullptr;
  RpMaterial* copy = RpMaterialCreate();
  if (!copy) return nullptr;
  copy->color = material->color;
  copy->surfaceProps = material->surfaceProps;
  // The copy's texture starts null, so this only adds a reference. The copy also keeps its own
  // refCount of 1, whatever the source's count is.
  RpMaterialSetTexture(copy, material->texture);
  kit::MaterialRegistry().Copy(copy, material);
  return copy;
}

RpMaterial* RpMaterialSetTexture(RpMaterial* material, RwTexture* texture) {
  if (!material) return nullptr;
  // The new reference is taken before the old one is dropped. If both are the same texture with a
  // count of 1, it goes to 2 and back to 1; the other order would release it while still in use.
  if (texture) RwTextureAddRef(texture);
  if (material->texture) RwTextureDestroy(material->texture);
  material->texture = texture;
  return material;
}

// No reference is added, so a caller that keeps the texture must take its own.
RwTexture* RpMaterialGetTexture(const RpMaterial* material) { return material ? material->texture : nullptr; }

RpMaterial* RpMaterialSetColor(RpMaterial* material, const RwRGBA* color) {
  if (!material || !color) return nullptr;
  material->color = *color;
  return material;
}

const RwRGBA* RpMaterialGetColor(const RpMaterial* material) { return material ? &material->color : nullptr; }

RpMaterial* RpMaterialSetSurfaceProperties(RpMaterial* material, const RwSurfaceProperties* props) {
  if (!material || !props) return nullptr;
  material->surfaceProps = *props;
  return material;
}

const RwSurfaceProperties* RpMaterialGetSurfaceProperties(const RpMaterial* material) {
  return material ? &material->surfaceProps : nullptr;
}

RwInt32 RpMaterialRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                 RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::MaterialRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RpMaterialGetPluginOffset(RwUInt32 pluginID) { return kit::MaterialRegistry().GetOffset(pluginID); }
