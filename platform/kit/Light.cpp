/*
 * Creates, edits and destroys the kit's lights, all allocated from one registry that also takes
 * plug-in registrations. Setters write straight into the light and return it, or return null when
 * the light is null; getters answer null with a null or zero value. RpLightSetFrame keeps the
 * light's parent pointer and the frame's attachment in step, and RpLightDestroy undoes the world,
 * clump and frame links before the memory is released.
 */
#include "platform/kit/Light.h"

#include <cstdio>

#include "platform/kit/Clump.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"

namespace kit {
// The function-local static is built on the first call, so other static initialisers can use the
// registry whatever the order source files are initialised in.
ExtensionRegistry& LightRegistry() {
  static ExtensionRegistry registry("light", sizeof(RpLight));
  return registry;
}
}  // namespace kit

RpLight* RpLightCreate(RwInt32 type) {
  switch (type) {
    case rpLIGHTDIRECTIONAL:
    case rpLIGHTAMBIENT:
    case rpLIGHTPOINT:
    case rpLIGHTSPOT:
    case rpLIGHTSPOTSOFT:
      break;
    // rpNALIGHTTYPE (0) lands here too, so a light cannot be created without a real type.
    default: {
      char message[64];
      std::snprintf(message, sizeof message, "RpLightCreate: unknown light type %d\n", type);
      OutputDebugStringA(message);
      return nullptr;
    }
  }
  RpLight* light = kit::LightRegistry().Create<RpLight>();
  if (!light) return nullptr;
  light->object.object.type = rpLIGHT;
  light->object.object.subType = static_cast<RwUInt8>(type);
  light->object.object.flags = rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD;
  return light;
}

RwBool RpLightDestroy(RpLight* light) {
  if (!light) return FALSE;
  if (light->world) RpWorldRemoveLight(light->world, light);
  if (light->clump) RpClumpRemoveLight(light->clump, light);
  // Must come before the registry's Destroy, or the frame would stay attached to freed memory. The
  // frame itself is only detached.
  RpLightSetFrame(light, nullptr);
  kit::LightRegistry().Destroy(light);
  return TRUE;
}

RwInt32 RpLightGetType(const RpLight* light) {
  if (!light) return rpNALIGHTTYPE;
  // subType holds the low byte; the point/spot family has bit 7 set.
  return light->object.object.subType;
}

RpLight* RpLightSetFrame(RpLight* light, RwFrame* frame) {
  if (!light) return nullptr;
  RwFrame* old = static_cast<RwFrame*>(light->object.object.parent);
  // Setting the current frame again changes nothing, which avoids a needless detach and attach.
  if (old == frame) return light;
  if (old) RwFrameDetachObject(old, &light->object);
  light->object.object.parent = frame;
  if (frame) RwFrameAttachObject(frame, &light->object);
  return light;
}

RwFrame* RpLightGetFrame(const RpLight* light) {
  return light ? static_cast<RwFrame*>(light->object.object.parent) : nullptr;
}

RpLight* RpLightSetColor(RpLight* light, const RwRGBAReal* color) {
  if (!light || !color) return nullptr;
  light->color = *color;
  return light;
}

const RwRGBAReal* RpLightGetColor(const RpLight* light) { return light ? &light->color : nullptr; }

RpLight* RpLightSetRadius(RpLight* light, RwReal radius) {
  if (!light) return nullptr;
  light->radius = radius;
  return light;
}

RwReal RpLightGetRadius(const RpLight* light) { return light ? light->radius : 0; }

// Stored unchanged in radians, whereas RwMatrixRotate takes degrees: a 45 degree half-angle is
// passed as about 0.785.
RpLight* RpLightSetConeAngle(RpLight* light, RwReal angle) {
  if (!light) return nullptr;
  light->coneAngle = angle;
  return light;
}

RwReal RpLightGetConeAngle(const RpLight* light) { return light ? light->coneAngle : 0; }

RpLight* RpLightSetFlags(RpLight* light, RwUInt32 flags) {
  if (!light) return nullptr;
  // Replaces the whole flag set and keeps the low eight bits, so 0x103 is stored as 0x03.
  light->object.object.flags = static_cast<RwUInt8>(flags);
  return light;
}

RwUInt32 RpLightGetFlags(const RpLight* light) { return light ? light->object.object.flags : 0; }

RpWorld* RpLightGetWorld(const RpLight* light) { return light ? light->world : nullptr; }

RwInt32 RpLightRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::LightRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RpLightGetPluginOffset(RwUInt32 pluginID) { return kit::LightRegistry().GetOffset(pluginID); }
