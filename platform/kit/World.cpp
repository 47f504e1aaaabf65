/*
 * Keeps the links between a world and the clumps, lights and cameras in it, and draws its clumps
 * through the current camera. Membership is held twice, as an entry in the world's list and as the
 * object's own world pointer, and adding, removing and destroying change both sides together.
 * Rendering reads the clump list, culls atomics against the camera's frustum and hands the rest to
 * RpAtomicRender, between the back end's DrawWorldBegin and DrawWorldEnd.
 */
#include "platform/kit/World.h"

#include <algorithm>

#include "platform/kit/Engine.h"
#include "platform/kit/RenderBackend.h"
#include "platform/win32/Debug.h"

namespace kit {
// A function-local static is built on the first call, so plug-in registration does not depend on
// the order in which source files initialise their globals.
ExtensionRegistry& WorldRegistry() {
  static ExtensionRegistry registry("world", sizeof(RpWorld));
  return registry;
}
}  // namespace kit

namespace {

template <typename T>
void EraseFromWorld(std::vector<T*>& list, T* item) {
  // Erasing shifts the later entries down and keeps their order, which is also the draw order of
  // clumps. An item that is not in the list changes nothing.
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

RwBool RpWorldPluginAttach() { return kit::EngineAttachPlugin("world") ? TRUE : FALSE; }

RpWorld* RpWorldCreate(const RwBBox* boundingBox) {
  // Only inf above sup is refused; equal values pass, so a flat or single-point box is accepted.
  if (!boundingBox || boundingBox->inf.x > boundingBox->sup.x || boundingBox->inf.y > boundingBox->sup.y ||
      boundingBox->inf.z > boundingBox->sup.z) {
    OutputDebugStringA("RpWorldCreate: refused a bounding box whose inf exceeds its sup\n");
    return nullptr;
  }
  RpWorld* world = kit::WorldRegistry().Create<RpWorld>();
  if (!world) return nullptr;
  world->object.type = rpWORLD;
  world->boundingBox = *boundingBox;
  return world;
}

RwBool RpWorldDestroy(RpWorld* world) {
  if (!world) return FALSE;
  // The back pointers must be cleared before the world is freed. Otherwise a later RpWorldAddClump
  // would see a non-null clump->world and call RpWorldRemoveClump on freed memory.
  for (RpClump* c : world->clumps) c->world = nullptr;
  for (RpLight* l : world->lights) l->world = nullptr;
  for (RwCamera* c : world->cameras) c->world = nullptr;
  kit::WorldRegistry().Destroy(world);
  return TRUE;
}

const RwBBox* RpWorldGetBBox(const RpWorld* world) { return world ? &world->boundingBox : nullptr; }
const RwV3d* RpWorldGetOrigin(const RpWorld* world) { return world ? &world->origin : nullptr; }

RpWorld* RpWorldSetFlags(RpWorld* world, RwUInt32 flags) {
  if (!world) return nullptr;
  world->flags = flags;
  return world;
}

RwUInt32 RpWorldGetFlags(const RpWorld* world) { return world ? world->flags : 0; }

RpWorld* RpWorldAddClump(RpWorld* world, RpClump* clump) {
  if (!world || !clump) return nullptr;
  if (clump->world == world) return world;
  // The old world has to let go first, while clump->world still names it: RpWorldRemoveClump
  // refuses a clump whose pointer names another world.
  if (clump->world) RpWorldRemoveClump(clump->world, clump);
  world->clumps.push_back(clump);
  clump->world = world;
  return world;
}

RpWorld* RpWorldRemoveClump(RpWorld* world, RpClump* clump) {
  if (!world || !clump || clump->world != world) return nullptr;
  EraseFromWorld(world->clumps, clump);
  clump->world = nullptr;
  return world;
}

RpWorld* RpWorldAddLight(RpWorld* world, RpLight* light) {
  if (!world || !light) return nullptr;
  if (light->world == world) return world;
  if (light->world) RpWorldRemoveLight(light->world, light);
  world->lights.push_back(light);
  light->world = world;
  return world;
}

RpWorld* RpWorldRemoveLight(RpWorld* world, RpLight* light) {
  if (!world || !light || light->world != world) return nullptr;
  EraseFromWorld(world->lights, light);
  light->world = nullptr;
  return world;
}

RpWorld* RpWorldAddCamera(RpWorld* world, RwCamera* camera) {
  if (!world || !camera) return nullptr;
  if (camera->world == world) return world;
  if (camera->world) RpWorldRemoveCamera(camera->world, camera);
  world->cameras.push_back(camera);
  camera->world = world;
  return world;
}

RpWorld* RpWorldRemoveCamera(RpWorld* world, RwCamera* camera) {
  if (!world || !camera || camera->world != world) return nullptr;
  EraseFromWorld(world->cameras, camera);
  camera->world = nullptr;
  return world;
}

RpWorld* RpWorldForAllClumps(RpWorld* world, RpClumpCallBack callBack, void* data) {
  if (!world || !callBack) return world;
  // The walk uses a copy, so a callback may add or remove clumps without upsetting the loop. A
  // clump added meanwhile is not visited; one removed meanwhile still is.
  std::vector<RpClump*> clumps = world->clumps;
  for (RpClump* c : clumps) {
    if (!callBack(c, data)) break;
  }
  return world;
}

RpWorld* RpWorldForAllLights(RpWorld* world, RpLightCallBack callBack, void* data) {
  if (!world || !callBack) return world;
  std::vector<RpLight*> lights = world->lights;
  for (RpLight* l : lights) {
    if (!callBack(l, data)) break;
  }
  return world;
}

RwInt32 RpWorldGetNumClumps(const RpWorld* world) { return world ? static_cast<RwInt32>(world->clumps.size()) : 0; }

RpWorld* RpWorldRender(RpWorld* world) {
  RwCamera* camera = RwCameraGetCurrentCamera();
  if (!world || !camera) {
    OutputDebugStringA("RpWorldRender: no world, or not inside a camera update\n");
    return nullptr;
  }
  // The planes are refreshed before any atomic is tested, since the culling loop below reads
  // camera->frustumPlanes directly.
  RwCameraUpdateFrustum(camera);
  kit::Backend().DrawWorldBegin(world, camera);
  // Copies: a render callback may take atomics or clumps out of the world.
  std::vector<RpClump*> clumps = world->clumps;
  // Declared outside the loop so that its storage is reused from clump to clump.
  std::vector<RpAtomic*> atomics;
  for (RpClump* clump : clumps) {
    atomics = clump->atomics;
    for (RpAtomic* atomic : atomics) {
      if (!(RpAtomicGetFlags(atomic) & rpATOMICRENDER) || !atomic->geometry) continue;
      const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
      bool outside = false;
      for (const RwFrustumPlane& fp : camera->frustumPlanes) {
        // The plane normals point out of the view volume. With plane distance 10 and a centre 13
        // along the normal, the gap is 3: a radius of 2 is culled, while a radius of 3 just
        // touches and is drawn.
        if (RwV3dDotProduct(&fp.plane.normal, &sphere->center) - fp.plane.distance > sphere->radius) {
          outside = true;
          break;
        }
      }
      if (!outside) RpAtomicRender(atomic);
    }
  }
  kit::Backend().DrawWorldEnd(world, camera);
  return world;
}

RwInt32 RpWorldRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::WorldRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RpWorldGetPluginOffset(RwUInt32 pluginID) { return kit::WorldRegistry().GetOffset(pluginID); }
