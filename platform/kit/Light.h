#pragma once
// Lights of the kit world: ambient, directional, point and spot. A light's
// frame places it; directional and spot lights shine along the frame's at
// axis.
#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"

struct RpWorld;
struct RpClump;

enum RpLightType : RwInt32 {
  rpNALIGHTTYPE = 0,
  rpLIGHTDIRECTIONAL = 1,
  rpLIGHTAMBIENT = 2,
  rpLIGHTPOINT = 0x80,
  rpLIGHTSPOT = 0x81,
  rpLIGHTSPOTSOFT = 0x82,
};

enum RpLightFlag : RwUInt8 {
  rpLIGHTLIGHTATOMICS = 0x01,
  rpLIGHTLIGHTWORLD = 0x02,
};

struct RpLight {
  RwObjectHasFrame object;  // type rpLIGHT, subType = RpLightType, flags = RpLightFlag bits
  RwReal radius = 0;
  RwRGBAReal color{1, 1, 1, 1};
  RwReal coneAngle = 0;  // radians, half-angle of a spot light's cone
  RpWorld* world = nullptr;
  RpClump* clump = nullptr;
};

using RpLightCallBack = RpLight* (*)(RpLight* light, void* data);

// Null (with a diagnostic) for an unknown type.
RpLight* RpLightCreate(RwInt32 type);
// Leaves its world, clump and frame, then frees.
RwBool RpLightDestroy(RpLight* light);
RwInt32 RpLightGetType(const RpLight* light);
RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame);
RwFrame* RpLightGetFrame(const RpLight* light);
RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color);
const RwRGBAReal* RpLightGetColor(const RpLight* light);
RpLight* RpLightSetRadius(RpLight* light, RwReal radius);
RwReal RpLightGetRadius(const RpLight* light);
// Radians.
RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle);
RwReal RpLightGetConeAngle(const RpLight* light);
RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags);
RwUInt32 RpLightGetFlags(const RpLight* light);
RpWorld* RpLightGetWorld(const RpLight* light);

RwInt32 RpLightRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RpLightGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& LightRegistry();
}  // namespace kit
