#pragma once
// The kit engine's lifecycle: Init (plug-ins may then attach), Open (with the
// window as display), video mode choice, Start, and back through Stop,
// Close and Term. Also the kit's memory functions, its resource arena size
// and its version number.
#include <cstddef>

#include "platform/kit/Types.h"

struct RwMemoryFunctions {
  void* (*rwmalloc)(size_t size);
  void (*rwfree)(void* memory);
  void* (*rwrealloc)(void* memory, size_t size);
  void* (*rwcalloc)(size_t count, size_t size);
};

struct RwEngineOpenParams {
  void* displayID;  // the window
};

enum RwVideoModeFlag : RwUInt32 {
  rwVIDEOMODEEXCLUSIVE = 0x1,  // full screen
  rwVIDEOMODEINTERLACE = 0x2,
  rwVIDEOMODEFFINTERLACE = 0x4,
};

struct RwVideoMode {
  RwInt32 width;
  RwInt32 height;
  RwInt32 depth;
  RwUInt32 flags;
};

struct RwSubSystemInfo {
  RwChar name[80];
};

// The version RwEngineGetVersion reports: 3.1.0 packed as 0x310.
constexpr RwInt32 rwKITVERSION = 0x310;

// Null memory functions select the C library's.
RwBool RwEngineInit(const RwMemoryFunctions* memoryFunctions, RwUInt32 initFlags);
// Opens the drawing back end on the display. Only after Init.
RwBool RwEngineOpen(const RwEngineOpenParams* params);
// Only after Open (and a video mode choice, or the first mode).
RwBool RwEngineStart();
RwBool RwEngineStop();
RwBool RwEngineClose();
// Ends the engine: plug-in registrations and image formats are dropped, so
// the next Init starts clean. Kit objects still alive are reported.
RwBool RwEngineTerm();
RwInt32 RwEngineGetVersion();

// Display drivers ("subsystems"): one. Valid after Open.
RwInt32 RwEngineGetNumSubSystems();
RwSubSystemInfo* RwEngineGetSubSystemInfo(RwSubSystemInfo* info, RwInt32 subSystemIndex);
RwInt32 RwEngineGetCurrentSubSystem();
RwBool RwEngineSetSubSystem(RwInt32 subSystemIndex);
// Video modes of the back end's display; valid after Open.
RwInt32 RwEngineGetNumVideoModes();
// Null for an index outside the list.
RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* modeInfo, RwInt32 modeIndex);
RwInt32 RwEngineGetCurrentVideoMode();
// Between Open and Start; false for an index outside the list.
RwBool RwEngineSetVideoMode(RwInt32 modeIndex);

// The size of the kit's arena for instanced data (kept; this stand-in needs
// no arena).
RwBool RwResourcesSetArenaSize(RwUInt32 size);
RwUInt32 RwResourcesGetArenaSize();

// The kit's allocator (the memory functions given to RwEngineInit).
void* RwMalloc(size_t size);
void RwFree(void* memory);
void* RwRealloc(void* memory, size_t size);
void* RwCalloc(size_t count, size_t size);

// The random-number plug-in (platform/kit/Random.h) is attached like the
// others.
RwBool RpRandomPluginAttach();

namespace kit {

enum class EngineState { kTerminated, kInitialised, kOpened, kStarted };
EngineState GetEngineState();
// Records a plug-in's attachment; false unless the engine is initialised and
// not yet opened (or when the plug-in is already attached, which is fine and
// gives true).
bool EngineAttachPlugin(const char* name);
// Names of the attached plug-ins in attachment order.
RwInt32 GetNumAttachedPlugins();
const char* GetAttachedPlugin(RwInt32 index);

}  // namespace kit
