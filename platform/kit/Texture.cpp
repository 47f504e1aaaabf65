/*
 * Makes textures from image files or given rasters, shares them by reference count and finds them
 * by name in dictionaries. A read searches the current dictionary first and only on a miss goes
 * from image to raster to texture, which then joins that dictionary. Texture and dictionary point
 * at each other, so adding, removing and destroying keep the texture's `dict` and the dictionary's
 * list in step. The list counts as no reference, which is why the last release takes the texture
 * out before freeing it.
 */
#include "platform/kit/Texture.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kit/Image.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"

namespace kit {
// The function-local static is built on the first call, so callers do not depend on the order in
// which globals of different files are initialised.
ExtensionRegistry& TextureRegistry() {
  static ExtensionRegistry registry("texture", sizeof(RwTexture));
  return registry;
}
}  // namespace kit

namespace {

bool g_mipmapping = false;
// Consulted only when g_mipmapping is set too, so on its own it changes nothing.
bool g_autoMipmapping = false;
RwTexDictionary* g_currentDictionary = nullptr;

// Stands in whenever no dictionary is selected. It is a static object, not one made with new, so
// RwTexDictionaryDestroy has to refuse it.
RwTexDictionary* DefaultDictionary() {
  static RwTexDictionary dictionary;
  dictionary.object.type = rwTEXDICTIONARY;
  return &dictionary;
}

void CopyName(RwChar* dst, const RwChar* src, const char* what) {
  if (!src) src = "";
  size_t n = std::strlen(src);
  // A 130-character name keeps its first 127 characters and the 0 lands in dst[127], the last byte
  // of the field. A name of exactly 127 characters fits uncut.
  if (n >= static_cast<size_t>(rwTEXTUREBASENAMELENGTH)) {
    char message[96];
    std::snprintf(message, sizeof message, "RwTexture: %s longer than %d characters cut\n", what,
                  rwTEXTUREBASENAMELENGTH - 1);
    OutputDebugStringA(message);
    n = rwTEXTUREBASENAMELENGTH - 1;
  }
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

bool ValidAddressing(RwInt32 a) { return a >= rwTEXTUREADDRESSWRAP && a <= rwTEXTUREADDRESSBORDER; }

}  // namespace

RwTexture* RwTextureCreate(RwRaster* raster) {
  RwTexture* texture = kit::TextureRegistry().Create<RwTexture>();
  if (texture) texture->raster = raster;
  return texture;
}

RwBool RwTextureDestroy(RwTexture* texture) {
  if (!texture) return FALSE;
  // A new texture starts at 1, so after one RwTextureAddRef the first call goes from 2 to 1 and
  // returns, and the second frees.
  if (--texture->refCount > 0) return TRUE;
  // Has to run while the texture is still alive, or the dictionary would keep a pointer to freed
  // memory that the next search by name follows.
  RwTexDictionaryRemoveTexture(texture);
  if (texture->raster) RwRasterDestroy(texture->raster);
  texture->raster = nullptr;
  kit::TextureRegistry().Destroy(texture);
  return TRUE;
}

RwTexture* RwTextureAddRef(RwTexture* texture) {
  if (texture) ++texture->refCount;
  return texture;
}

RwInt32 RwTextureGetRefCount(const RwTexture* texture) { return texture ? texture->refCount : 0; }

RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name) {
  if (!texture) return nullptr;
  CopyName(texture->name, name, "name");
  return texture;
}

RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName) {
  if (!texture) return nullptr;
  CopyName(texture->mask, maskName, "mask name");
  return texture;
}

const RwChar* RwTextureGetName(const RwTexture* texture) { return texture ? texture->name : nullptr; }
const RwChar* RwTextureGetMaskName(const RwTexture* texture) { return texture ? texture->mask : nullptr; }
RwRaster* RwTextureGetRaster(const RwTexture* texture) { return texture ? texture->raster : nullptr; }

RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster) {
  if (!texture) return nullptr;
  // Setting the raster the texture already holds must not destroy it. A null raster frees the old
  // one and leaves the texture without any.
  if (texture->raster && texture->raster != raster) RwRasterDestroy(texture->raster);
  texture->raster = raster;
  return texture;
}

RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwInt32 filtering) {
  if (!texture || filtering < rwFILTERNAFILTERMODE || filtering > rwFILTERLINEARMIPLINEAR) return nullptr;
  texture->filterMode = filtering;
  return texture;
}

RwInt32 RwTextureGetFilterMode(const RwTexture* texture) { return texture ? texture->filterMode : 0; }

RwTexture* RwTextureSetAddressing(RwTexture* texture, RwInt32 addressing) {
  if (!texture || !ValidAddressing(addressing)) return nullptr;
  texture->addressingU = texture->addressingV = addressing;
  return texture;
}

RwTexture* RwTextureSetAddressingU(RwTexture* texture, RwInt32 addressing) {
  if (!texture || !ValidAddressing(addressing)) return nullptr;
  texture->addressingU = addressing;
  return texture;
}

RwTexture* RwTextureSetAddressingV(RwTexture* texture, RwInt32 addressing) {
  if (!texture || !ValidAddressing(addressing)) return nullptr;
  texture->addressingV = addressing;
  return texture;
}

RwInt32 RwTextureGetAddressingU(const RwTexture* texture) { return texture ? texture->addressingU : 0; }
RwInt32 RwTextureGetAddressingV(const RwTexture* texture) { return texture ? texture->addressingV : 0; }

RwBool RwTextureSetMipmapping(RwBool enable) {
  g_mipmapping = enable != 0;
  return TRUE;
}

RwBool RwTextureGetMipmapping() { return g_mipmapping ? TRUE : FALSE; }

RwBool RwTextureSetAutoMipmapping(RwBool enable) {
  g_autoMipmapping = enable != 0;
  return TRUE;
}

RwBool RwTextureGetAutoMipmapping() { return g_autoMipmapping ? TRUE : FALSE; }

RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName) {
  if (!name || !*name) {
    OutputDebugStringA("RwTextureRead: no name\n");
    return nullptr;
  }
  if (!maskName) maskName = "";
  RwTexDictionary* dict = RwTexDictionaryGetCurrent();
  for (RwTexture* t : dict->textures) {
    // Both names have to match, so one image read with two different masks gives two textures. The
    // caller releases the added reference with RwTextureDestroy.
    if (::strcasecmp(t->name, name) == 0 && ::strcasecmp(t->mask, maskName) == 0) return RwTextureAddRef(t);
  }
  RwImage* image = RwImageReadMaskedImage(name, maskName);
  if (!image) {
    char message[320];
    std::snprintf(message, sizeof message, "RwTextureRead: cannot read texture '%s' (mask '%s')\n", name, maskName);
    OutputDebugStringA(message);
    return nullptr;
  }
  RwInt32 width = 0;
  RwInt32 height = 0;
  RwInt32 depth = 0;
  RwInt32 format = 0;
  RwImageFindRasterFormat(image, rwRASTERTYPETEXTURE, &width, &height, &depth, &format);
  // The flags must be in `format` before RwRasterCreate receives it below.
  if (g_mipmapping) {
    format |= rwRASTERFORMATMIPMAP;
    if (g_autoMipmapping) format |= rwRASTERFORMATAUTOMIPMAP;
  }
  RwRaster* raster = RwRasterCreate(width, height, depth, format);
  if (!raster || !RwRasterSetFromImage(raster, image)) {
    RwRasterDestroy(raster);
    RwImageDestroy(image);
    return nullptr;
  }
  // The image has served its purpose, so from here on a failure has only the raster to release.
  RwImageDestroy(image);
  RwTexture* texture = RwTextureCreate(raster);
  if (!texture) {
    RwRasterDestroy(raster);
    return nullptr;
  }
  RwTextureSetName(texture, name);
  RwTextureSetMaskName(texture, maskName);
  // Filtering follows the mipmapping switch the texture was read under.
  texture->filterMode = g_mipmapping ? rwFILTERLINEARMIPLINEAR : rwFILTERLINEAR;
  // The caller receives the single reference the texture was created with. The dictionary adds
  // none, so the texture leaves it when the last user lets go.
  RwTexDictionaryAddTexture(dict, texture);
  return texture;
}

RwTexDictionary* RwTexDictionaryCreate() {
  RwTexDictionary* dict = new RwTexDictionary;
  dict->object.type = rwTEXDICTIONARY;
  return dict;
}

RwBool RwTexDictionaryDestroy(RwTexDictionary* dict) {
  if (!dict || dict == DefaultDictionary()) return FALSE;
  // The dictionary holds no references: its textures live on with the ones
  // their users hold and are freed when those are dropped.
  for (RwTexture* t : dict->textures) t->dict = nullptr;
  // With `dict` already null, a surviving texture's later RwTextureDestroy skips the removal and
  // does not touch the deleted list.
  dict->textures.clear();
  // Without this reset RwTexDictionaryGetCurrent would hand out the deleted dictionary; null makes
  // it fall back to the default one.
  if (g_currentDictionary == dict) g_currentDictionary = nullptr;
  delete dict;
  return TRUE;
}

RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict) {
  // Null is stored as it is and turned into the default by the getter, so the result is the
  // dictionary now in use, not the previous one.
  g_currentDictionary = dict;
  return RwTexDictionaryGetCurrent();
}

RwTexDictionary* RwTexDictionaryGetCurrent() { return g_currentDictionary ? g_currentDictionary : DefaultDictionary(); }

RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture) {
  if (!dict || !texture) return nullptr;
  // Adding again neither duplicates the entry nor changes its place in the search order.
  if (texture->dict == dict) return texture;
  RwTexDictionaryRemoveTexture(texture);
  dict->textures.push_back(texture);
  texture->dict = dict;
  return texture;
}

RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture) {
  if (!texture || !texture->dict) return texture;
  auto& list = texture->dict->textures;
  // std::remove keeps the others in order, which matters because a search by name returns the
  // first match.
  list.erase(std::remove(list.begin(), list.end(), texture), list.end());
  texture->dict = nullptr;
  return texture;
}

RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name) {
  if (!dict || !name) return nullptr;
  for (RwTexture* t : dict->textures) {
    if (::strcasecmp(t->name, name) == 0) return t;
  }
  return nullptr;
}

const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dict, RwTextureCallBack callBack,
                                                     void* data) {
  if (!dict || !callBack) return dict;
  // The loop walks a copy, so the callback may remove or destroy the texture it is handed without
  // invalidating the iteration. A null result from it ends the walk early.
  std::vector<RwTexture*> textures = dict->textures;
  for (RwTexture* t : textures) {
    if (!callBack(t, data)) break;
  }
  return dict;
}

RwInt32 RwTextureRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::TextureRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RwTextureGetPluginOffset(RwUInt32 pluginID) { return kit::TextureRegistry().GetOffset(pluginID); }
