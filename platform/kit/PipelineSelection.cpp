/*
 * Keeps the pipeline choice a model file makes for an atomic or a material in a small plug-in
 * block on that object. One set of callbacks serves both kinds, because they touch the object only
 * through the offset they are given. The getters return a copy of the block.
 */
#include "platform/kit/PipelineSelection.h"

#include "platform/kit/Chunk.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

void* ConstructSelection(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(RpPipelineSelection, object, offset) = RpPipelineSelection{FALSE, 0, 0};
  return object;
}

void* CopySelection(void* dst, const void* src, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(RpPipelineSelection, dst, offset) = *RWPLUGINOFFSETCONST(RpPipelineSelection, src, offset);
  return dst;
}

RwStream* ReadSelection(RwStream* stream, RwInt32 length, void* object, RwInt32 offset, RwInt32) {
  // A 4-byte chunk fills only words[0], so extra stays 0; an 8-byte chunk fills both.
  if (length != 4 && length != 8) {
    RwErrorRaise(static_cast<int32_t>(rwID_PIPEDS), E_RW_BADDATA, "pipeline selection of neither 4 nor 8 bytes");
    return nullptr;
  }
  RwInt32 words[2] = {0, 0};
  if (!RwStreamReadInt32(stream, words, static_cast<uint32_t>(length))) return nullptr;
  *RWPLUGINOFFSET(RpPipelineSelection, object, offset) =
      RpPipelineSelection{TRUE, static_cast<RwUInt32>(words[0]), words[1]};
  return stream;
}

RpPipelineSelection SelectionOf(const void* object, RwInt32 offset) {
  // A negative offset means the plug-in is not attached; the answer is then the same as for an
  // object without a selection.
  if (!object || offset < 0) return RpPipelineSelection{FALSE, 0, 0};
  return *RWPLUGINOFFSETCONST(RpPipelineSelection, object, offset);
}

}  // namespace

RwBool RpPipelineSelectionPluginAttach() {
  const RwInt32 size = sizeof(RpPipelineSelection);
  // The data blocks come first, because registering stream callbacks fails for an id without one.
  if (RpAtomicRegisterPlugin(size, rwID_PIPEDS, ConstructSelection, nullptr, CopySelection) < 0 ||
      RpMaterialRegisterPlugin(size, rwID_PIPEDS, ConstructSelection, nullptr, CopySelection) < 0) {
    return FALSE;
  }
  return RpAtomicRegisterPluginStream(rwID_PIPEDS, ReadSelection, nullptr, nullptr) >= 0 &&
                 RpMaterialRegisterPluginStream(rwID_PIPEDS, ReadSelection, nullptr, nullptr) >= 0
             ? TRUE
             : FALSE;
}

RpPipelineSelection RpAtomicGetPipelineSelection(const RpAtomic* atomic) {
  return SelectionOf(atomic, kit::AtomicRegistry().GetOffset(rwID_PIPEDS));
}

RpPipelineSelection RpMaterialGetPipelineSelection(const RpMaterial* material) {
  return SelectionOf(material, kit::MaterialRegistry().GetOffset(rwID_PIPEDS));
}
