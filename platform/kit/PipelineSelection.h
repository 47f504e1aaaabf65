#pragma once
// Render-pipeline selection (plug-in chunk 0x1F on atomics and materials): a
// model file may name the plug-in that is to draw an atomic or a material,
// with an extra value. The kit has one drawing path, which skins a skinned
// atomic by itself, so the selection is read and kept, and changes nothing.
//
// Chunk body: int32 plug-in id; when the chunk is 8 bytes, an int32 extra
// value.
#include "platform/kit/Atomic.h"
#include "platform/kit/Material.h"

struct RpPipelineSelection {
  RwBool present;
  RwUInt32 pluginID;
  RwInt32 extra;
};

// Registers the plug-in on atomics and materials (the engine does this at
// RwEngineInit).
RwBool RpPipelineSelectionPluginAttach();
// What a file selected; present is FALSE when it selected nothing.
RpPipelineSelection RpAtomicGetPipelineSelection(const RpAtomic* atomic);
RpPipelineSelection RpMaterialGetPipelineSelection(const RpMaterial* material);
