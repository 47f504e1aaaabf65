/*
 * Runs the engine through its states: terminated, initialised, opened, started, and back down one
 * step at a time. Each transition checks the current state first and, when called out of turn,
 * writes a debug message and returns false without changing anything. One Engine object holds the
 * state, the memory functions, the names of attached plug-ins and the chosen sub-system and video
 * mode. New plug-ins attach only while initialised, and sub-system and mode change only while
 * opened, before the start. Display work is passed on to the render backend.
 */
#include "platform/kit/Engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/Atomic.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Image.h"
#include "platform/kit/Light.h"
#include "platform/kit/Material.h"
#include "platform/kit/MeshPartition.h"
#include "platform/kit/PipelineSelection.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderBackend.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Texture.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"

namespace {

struct Engine {
  kit::EngineState state = kit::EngineState::kTerminated;
  // The C library's functions are in place from the beginning, so RwMalloc and its companions work
  // even before RwEngineInit.
  RwMemoryFunctions memory{std::malloc, std::free, std::realloc, std::calloc};
  std::vector<std::string> plugins;
  RwUInt32 arenaSize = 0;
  RwInt32 currentSubSystem = 0;
  RwInt32 currentMode = 0;
};

// Built on first use, so it is ready even when called while other static objects are being
// initialised.
Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// Returns false in each case, so a caller can report and fail in one return statement. Messages
// too long for the buffer are cut off.
bool RefuseStart(const char* what) {
  char message[128];
  std::snprintf(message, sizeof message, "Kit engine: %s\n", what);
  OutputDebugStringA(message);
  return false;
}

}  // namespace

namespace kit {

EngineState GetEngineState() { return TheEngine().state; }

bool EngineAttachPlugin(const char* name) {
  Engine& e = TheEngine();
  // Names already attached are looked for before the state is checked, so attaching one again
  // succeeds even once the engine is open. Only a new name needs the initialised state.
  for (const std::string& p : e.plugins) {
    if (p == name) return true;
  }
  if (e.state != EngineState::kInitialised) return RefuseStart("plug-ins attach between RwEngineInit and RwEngineOpen");
  e.plugins.emplace_back(name);
  return true;
}

RwInt32 GetNumAttachedPlugins() { return static_cast<RwInt32>(TheEngine().plugins.size()); }

// The pointer belongs to the plug-in list: a later attach may move the strings, and RwEngineInit
// and RwEngineTerm clear them. Copy the name to keep it.
const char* GetAttachedPlugin(RwInt32 index) {
  const auto& plugins = TheEngine().plugins;
  if (index < 0 || index >= static_cast<RwInt32>(plugins.size())) return nullptr;
  return plugins[static_cast<size_t>(index)].c_str();
}

}  // namespace kit

RwBool RwEngineInit(const RwMemoryFunctions* memoryFunctions, RwUInt32) {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kTerminated) return RefuseStart("RwEngineInit: already initialised");
  // A caller supplies all four functions or none, since a block from one allocator must not be
  // freed or resized by another.
  if (memoryFunctions) {
    if (!memoryFunctions->rwmalloc || !memoryFunctions->rwfree || !memoryFunctions->rwrealloc ||
        !memoryFunctions->rwcalloc) {
      return RefuseStart("RwEngineInit: incomplete memory functions");
    }
    // The table is copied, so the caller's structure need not outlive this call.
    e.memory = *memoryFunctions;
  } else {
    e.memory = {std::malloc, std::free, std::realloc, std::calloc};
  }
  e.plugins.clear();
  // Set before the attaches below, because EngineAttachPlugin takes new names only in this state.
  e.state = kit::EngineState::kInitialised;
  // Parts of the model format every engine reads, not plug-ins a program
  // chooses: refused only while objects of their kinds exist, which leaves
  // those objects as they are.
  RpMeshPluginAttach();
  RpPipelineSelectionPluginAttach();
  return TRUE;
}

RwBool RwEngineOpen(const RwEngineOpenParams* params) {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kInitialised) return RefuseStart("RwEngineOpen: not initialised, or already open");
  // Without parameters the backend is given a null display. When it fails the state stays
  // initialised, so the open can be tried again.
  if (!kit::Backend().Open(params ? params->displayID : nullptr)) return RefuseStart("RwEngineOpen: no display");
  e.currentSubSystem = 0;
  e.currentMode = 0;
  e.state = kit::EngineState::kOpened;
  return TRUE;
}

RwBool RwEngineStart() {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kOpened) return RefuseStart("RwEngineStart: not open, or already started");
  // Done at each start, so states set before a stop do not carry over into the next run.
  kit::ResetRenderStates();
  e.state = kit::EngineState::kStarted;
  return TRUE;
}

RwBool RwEngineStop() {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kStarted) return RefuseStart("RwEngineStop: not started");
  // Back to opened, not initialised: the display stays open, and a different video mode can be
  // chosen before starting again.
  e.state = kit::EngineState::kOpened;
  return TRUE;
}

RwBool RwEngineClose() {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kOpened) return RefuseStart("RwEngineClose: not open, or still started");
  kit::Backend().Close();
  e.state = kit::EngineState::kInitialised;
  return TRUE;
}

RwBool RwEngineTerm() {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kInitialised) return RefuseStart("RwEngineTerm: not initialised, or still open");
  // Registrations go with the engine; a kind whose objects still live keeps
  // its own (and says so), so those objects stay valid.
  kit::FrameRegistry().Reset();
  kit::AtomicRegistry().Reset();
  kit::ClumpRegistry().Reset();
  kit::GeometryRegistry().Reset();
  kit::MaterialRegistry().Reset();
  kit::TextureRegistry().Reset();
  kit::RasterRegistry().Reset();
  kit::CameraRegistry().Reset();
  kit::LightRegistry().Reset();
  kit::WorldRegistry().Reset();
  kit::ResetImageFormats();
  // Plug-ins have to be attached again after the next RwEngineInit. The memory functions are left
  // as they are, so blocks still held can be freed after this call.
  e.plugins.clear();
  e.arenaSize = 0;
  e.state = kit::EngineState::kTerminated;
  return TRUE;
}

RwInt32 RwEngineGetVersion() { return rwKITVERSION; }

RwInt32 RwEngineGetNumSubSystems() {
  kit::EngineState s = TheEngine().state;
  // There is one sub-system while the engine is open or started and none otherwise, so index 0 is
  // the only valid one, and only in those states.
  return s == kit::EngineState::kOpened || s == kit::EngineState::kStarted ? 1 : 0;
}

RwSubSystemInfo* RwEngineGetSubSystemInfo(RwSubSystemInfo* info, RwInt32 subSystemIndex) {
  if (!info || subSystemIndex < 0 || subSystemIndex >= RwEngineGetNumSubSystems()) return nullptr;
  std::snprintf(info->name, sizeof info->name, "%s", "OpenGL");
  return info;
}

RwInt32 RwEngineGetCurrentSubSystem() { return TheEngine().currentSubSystem; }

RwBool RwEngineSetSubSystem(RwInt32 subSystemIndex) {
  if (TheEngine().state != kit::EngineState::kOpened)
    return RefuseStart("RwEngineSetSubSystem: only between open and start");
  if (subSystemIndex < 0 || subSystemIndex >= RwEngineGetNumSubSystems())
    return RefuseStart("RwEngineSetSubSystem: no such");
  TheEngine().currentSubSystem = subSystemIndex;
  return TRUE;
}

RwInt32 RwEngineGetNumVideoModes() {
  kit::EngineState s = TheEngine().state;
  if (s != kit::EngineState::kOpened && s != kit::EngineState::kStarted) return 0;
  return kit::Backend().NumVideoModes();
}

RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeInfo, RwInt32 modeIndex) {
  // The count is 0 unless the engine is open or started, so this range check also refuses calls
  // made in the wrong state.
  if (!modeInfo || modeIndex < 0 || modeIndex >= RwEngineGetNumVideoModes()) return nullptr;
  return kit::Backend().GetVideoMode(modeIndex, modeInfo) ? modeInfo : nullptr;
}

RwInt32 RwEngineGetCurrentVideoMode() { return TheEngine().currentMode; }

RwBool RwEngineSetVideoMode(RwInt32 modeIndex) {
  Engine& e = TheEngine();
  if (e.state != kit::EngineState::kOpened) return RefuseStart("RwEngineSetVideoMode: only between open and start");
  if (modeIndex < 0 || modeIndex >= RwEngineGetNumVideoModes()) {
    char message[96];
    std::snprintf(message, sizeof message, "RwEngineSetVideoMode: no mode %d", modeIndex);
    return RefuseStart(message);
  }
  // The current mode is recorded only after the backend has accepted it, so a refusal leaves the
  // previous choice standing.
  if (!kit::Backend().SetVideoMode(modeIndex)) return RefuseStart("RwEngineSetVideoMode: the display refused the mode");
  e.currentMode = modeIndex;
  return TRUE;
}

RwBool RwResourcesSetArenaSize(RwUInt32 size) {
  // The size is only remembered, in whatever state the engine is; RwEngineTerm sets it back to 0.
  TheEngine().arenaSize = size;
  return TRUE;
}

RwUInt32 RwResourcesGetArenaSize() { return TheEngine().arenaSize; }

// These four use the functions installed at the time of the call. Free outstanding blocks before a
// new RwEngineInit installs a different set, or they would reach the wrong allocator.
void* RwMalloc(size_t size) { return TheEngine().memory.rwmalloc(size); }
void RwFree(void* memory) { TheEngine().memory.rwfree(memory); }
void* RwRealloc(void* memory, size_t size) { return TheEngine().memory.rwrealloc(memory, size); }
void* RwCalloc(size_t count, size_t size) { return TheEngine().memory.rwcalloc(count, size); }

// Only the name is recorded, so this follows the same rules as other attaches: the first call must
// come between RwEngineInit and RwEngineOpen, and repeats succeed.
RwBool RpRandomPluginAttach() { return kit::EngineAttachPlugin("random") ? TRUE : FALSE; }
