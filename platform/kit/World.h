#pragma once
// The kit world: the scene the kit draws - clumps, lights and cameras added
// to it - inside a bounding box. This stand-in has no world sectors (the
// game's terrain is drawn by the game itself). The world's origin is
// (0, 0, 0): game coordinates and kit world coordinates are the same.
#include <vector>

#include "platform/kit/Camera.h"
#include "platform/kit/Clump.h"
#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Light.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"

// World flags (the geometry flags' bits, for the world's own geometry).
enum RpWorldFlag : RwUInt32 {
  rpWORLDTRISTRIP = 0x01,
  rpWORLDPOSITIONS = 0x02,
  rpWORLDTEXTURED = 0x04,
  rpWORLDPRELIT = 0x08,
  rpWORLDNORMALS = 0x10,
  rpWORLDLIGHT = 0x20,
  rpWORLDMODULATEMATERIALCOLOR = 0x40,
  rpWORLDTEXTURED2 = 0x80,
};

struct RpWorld {
  RwObject object;  // type rpWORLD
  RwUInt32 flags = rpWORLDPOSITIONS | rpWORLDPRELIT | rpWORLDNORMALS | rpWORLDLIGHT;
  RwBBox boundingBox{};
  RwV3d origin{0, 0, 0};
  std::vector<RpClump*> clumps;    // in the order added
  std::vector<RpLight*> lights;    // in the order added
  std::vector<RwCamera*> cameras;  // in the order added
};

// Attaches the world plug-in to the engine (between RwEngineInit and
// RwEngineOpen).
RwBool RpWorldPluginAttach();

// A world holding `boundingBox`. Null for a box whose inf exceeds its sup.
RpWorld* RpWorldCreate(const RwBBox* boundingBox);
// Takes every clump, light and camera out (they are not destroyed) and frees.
RwBool RpWorldDestroy(RpWorld* world);
const RwBBox* RpWorldGetBBox(const RpWorld* world);
const RwV3d* RpWorldGetOrigin(const RpWorld* world);
RpWorld* RpWorldSetFlags(RpWorld* world, RwUInt32 flags);
RwUInt32 RpWorldGetFlags(const RpWorld* world);

// Adding an object already in another world moves it; adding it twice to the
// same world changes nothing.
RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump);
RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light);
RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera);
RpWorld* RpWorldForAllClumps(RpWorld* world, RpClumpCallBack callBack, void* data);
RpWorld* RpWorldForAllLights(RpWorld* world, RpLightCallBack callBack, void* data);
RwInt32 RpWorldGetNumClumps(const RpWorld* world);

// Draws the world into the current camera (inside its update): each clump in
// the order added, each of its atomics in clump order whose render flag is
// set and whose world bounding sphere is not outside the camera's view
// volume, through the atomic's render callback. Null outside an update.
RpWorld* RpWorldRender(RpWorld* world);

RwInt32 RpWorldRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RpWorldGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& WorldRegistry();
}  // namespace kit
