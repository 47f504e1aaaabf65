#pragma once
// Textures: a raster with a name, a mask name, a filter mode and addressing.
// Reference counted (RwTextureAddRef / RwTextureDestroy). Textures read by
// name live in a texture dictionary, so a second RwTextureRead of the same
// name and mask name shares the first one.
#include <vector>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"

struct RwRaster;
struct RwTexDictionary;

// Longest name, its terminating 0 included (model files allow 127 characters).
constexpr RwInt32 rwTEXTUREBASENAMELENGTH = 128;

enum RwTextureFilterMode : RwInt32 {
  rwFILTERNAFILTERMODE = 0,
  rwFILTERNEAREST = 1,
  rwFILTERLINEAR = 2,
  rwFILTERMIPNEAREST = 3,
  rwFILTERMIPLINEAR = 4,
  rwFILTERLINEARMIPNEAREST = 5,
  rwFILTERLINEARMIPLINEAR = 6,
};

enum RwTextureAddressMode : RwInt32 {
  rwTEXTUREADDRESSNATEXTUREADDRESS = 0,
  rwTEXTUREADDRESSWRAP = 1,
  rwTEXTUREADDRESSMIRROR = 2,
  rwTEXTUREADDRESSCLAMP = 3,
  rwTEXTUREADDRESSBORDER = 4,
};

struct RwTexture {
  RwRaster* raster = nullptr;  // owned
  RwTexDictionary* dict = nullptr;
  RwChar name[rwTEXTUREBASENAMELENGTH] = {};
  RwChar mask[rwTEXTUREBASENAMELENGTH] = {};
  RwInt32 filterMode = rwFILTERNEAREST;
  RwInt32 addressingU = rwTEXTUREADDRESSWRAP;
  RwInt32 addressingV = rwTEXTUREADDRESSWRAP;
  RwInt32 refCount = 1;
};

using RwTextureCallBack = RwTexture* (*)(RwTexture* texture, void* data);

struct RwTexDictionary {
  RwObject object;                   // type rwTEXDICTIONARY
  std::vector<RwTexture*> textures;  // not referenced: a texture leaves when destroyed
};

// A texture holding `raster` (ownership passes to the texture).
RwTexture* RwTextureCreate(RwRaster* raster);
// Drops one reference; the last one removes the texture from its dictionary
// and frees it with its raster.
RwBool RwTextureDestroy(RwTexture* texture);
RwTexture* RwTextureAddRef(RwTexture* texture);
RwInt32 RwTextureGetRefCount(const RwTexture* texture);

// Names longer than rwTEXTUREBASENAMELENGTH - 1 are cut (with a diagnostic).
RwTexture* RwTextureSetName(RwTexture* texture, const RwChar* name);
RwTexture* RwTextureSetMaskName(RwTexture* texture, const RwChar* maskName);
const RwChar* RwTextureGetName(const RwTexture* texture);
const RwChar* RwTextureGetMaskName(const RwTexture* texture);
RwRaster* RwTextureGetRaster(const RwTexture* texture);
RwTexture* RwTextureSetRaster(RwTexture* texture, RwRaster* raster);

// Modes outside 0-6 (filter) or 1-4 (addressing) are refused (null).
RwTexture* RwTextureSetFilterMode(RwTexture* texture, RwInt32 filtering);
RwInt32 RwTextureGetFilterMode(const RwTexture* texture);
RwTexture* RwTextureSetAddressing(RwTexture* texture, RwInt32 addressing);  // U and V
RwTexture* RwTextureSetAddressingU(RwTexture* texture, RwInt32 addressing);
RwTexture* RwTextureSetAddressingV(RwTexture* texture, RwInt32 addressing);
RwInt32 RwTextureGetAddressingU(const RwTexture* texture);
RwInt32 RwTextureGetAddressingV(const RwTexture* texture);

// Global switches read when a texture's raster is made: with mipmapping on,
// rasters get the MIPMAP format flag, with automatic mipmapping also
// AUTOMIPMAP (the drawing back end makes the levels).
RwBool RwTextureSetMipmapping(RwBool enable);
RwBool RwTextureGetMipmapping();
RwBool RwTextureSetAutoMipmapping(RwBool enable);
RwBool RwTextureGetAutoMipmapping();

// The texture named `name` with mask `maskName` (may be null or empty): one
// already in the current dictionary gets one more reference and is returned;
// otherwise the image (and mask) is read through the image search path, made
// into a raster and a texture that joins the current dictionary. Null (with a
// diagnostic) when the image cannot be read.
RwTexture* RwTextureRead(const RwChar* name, const RwChar* maskName);

RwTexDictionary* RwTexDictionaryCreate();
// Destroys the dictionary; its textures leave it and live on as long as
// their references do. The default dictionary cannot be destroyed.
RwBool RwTexDictionaryDestroy(RwTexDictionary* dict);
// The dictionary RwTextureRead uses; null selects the kit's default one.
RwTexDictionary* RwTexDictionarySetCurrent(RwTexDictionary* dict);
RwTexDictionary* RwTexDictionaryGetCurrent();
// Adds (moving it from another dictionary).
RwTexture* RwTexDictionaryAddTexture(RwTexDictionary* dict, RwTexture* texture);
RwTexture* RwTexDictionaryRemoveTexture(RwTexture* texture);
// Name compared without regard to letter case; the first added wins.
RwTexture* RwTexDictionaryFindNamedTexture(RwTexDictionary* dict, const RwChar* name);
const RwTexDictionary* RwTexDictionaryForAllTextures(const RwTexDictionary* dict, RwTextureCallBack callBack,
                                                     void* data);

RwInt32 RwTextureRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                                RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RwTextureGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& TextureRegistry();
}  // namespace kit
