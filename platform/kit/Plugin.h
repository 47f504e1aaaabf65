#pragma once
// Stream side of the kit's plug-ins: for one kind of kit object (frame,
// geometry, atomic, clump, material, texture), the callbacks that read, write
// and size each plug-in's chunk inside the object's extension chunk
// (rwID_EXTENSION), and the reading and writing of that extension chunk.
// The plug-in's data block itself is registered with the kind's
// ExtensionRegistry (RwFrameRegisterPlugin ...); the stream callbacks are
// registered here under the same id and receive the block's offset.
//
// Extension chunks are outside input: each plug-in chunk is handed to its
// reader bounded to its own size (the stream refuses to read past it), chunks
// of unknown ids are skipped, and a chunk whose size runs past the extension
// fails the read.
#include <vector>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Stream.h"
#include "platform/kit/Types.h"

// Reads `binaryLength` bytes of the plug-in's chunk body; the stream is bounded
// to them. Null fails the object's read.
using RwPluginDataChunkReadCallBack = RwStream* (*)(RwStream* stream, RwInt32 binaryLength, void* object,
                                                    RwInt32 offsetInObject, RwInt32 sizeInObject);
// Writes exactly `binaryLength` bytes (what the size callback said).
using RwPluginDataChunkWriteCallBack = RwStream* (*)(RwStream* stream, RwInt32 binaryLength, const void* object,
                                                     RwInt32 offsetInObject, RwInt32 sizeInObject);
// Body size of the plug-in's chunk for this object; 0 or less writes no chunk.
using RwPluginDataChunkGetSizeCallBack = RwInt32 (*)(const void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);
// Completion step, run for every object after its extension chunk was read
// (whether or not the plug-in's chunk was in it). False fails the read.
using RwPluginDataChunkAlwaysCallBack = RwBool (*)(void* object, RwInt32 offsetInObject, RwInt32 sizeInObject);

class RwPluginStreamRegistry {
 public:
  // `blocks`: the kind's registry, which gives each plug-in's data offset.
  explicit RwPluginStreamRegistry(const ExtensionRegistry& blocks) : blocks_(blocks) {}

  // Offset of the plug-in's data, or -1 when the id has no data block
  // registered with the kind. Registering again replaces the callbacks.
  RwInt32 RegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                               RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
  RwInt32 SetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);
  RwBool HasStream(RwUInt32 pluginID) const { return Find(pluginID) != nullptr; }

  // Finds the next extension chunk and reads it into the object: each plug-in
  // chunk goes to the reader registered for its id, bounded to its size; others
  // are skipped. Then every completion step runs. False on any failure (the
  // object keeps what was read; its owner destroys it).
  RwBool ReadExtension(RwStream* stream, void* object) const;
  // Writes the object's extension chunk (present even when empty), plug-ins
  // in the order their callbacks were registered.
  RwBool WriteExtension(RwStream* stream, const void* object) const;
  // Bytes WriteExtension writes, header included.
  RwInt32 ExtensionChunkSize(const void* object) const;

  // Forgets every callback (engine shutdown).
  void Reset() { entries_.clear(); }

 private:
  struct Entry {
    RwUInt32 id;
    RwPluginDataChunkReadCallBack read;
    RwPluginDataChunkWriteCallBack write;
    RwPluginDataChunkGetSizeCallBack getSize;
    RwPluginDataChunkAlwaysCallBack always;
  };
  Entry* Find(RwUInt32 pluginID);
  const Entry* Find(RwUInt32 pluginID) const;
  RwInt32 ExtensionBodySize(const void* object) const;

  const ExtensionRegistry& blocks_;
  std::vector<Entry> entries_;
};

// Stream callbacks per kind of object. The data block must be registered first
// (RwFrameRegisterPlugin ...); these return its offset, -1 when it is not.
RwInt32 RwFrameRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                    RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RwFrameSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);
RwInt32 RpGeometryRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpGeometrySetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);
RwInt32 RpAtomicRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                     RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpAtomicSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);
RwInt32 RpClumpRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                    RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpClumpSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);
RwInt32 RpMaterialRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RpMaterialSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);
RwInt32 RwTextureRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                      RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize);
RwInt32 RwTextureSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always);

namespace kit {
// The extension readers and writers of each kind (the model reader and writer
// use them for every object they read or write).
RwPluginStreamRegistry& FramePluginStreams();
RwPluginStreamRegistry& GeometryPluginStreams();
RwPluginStreamRegistry& AtomicPluginStreams();
RwPluginStreamRegistry& ClumpPluginStreams();
RwPluginStreamRegistry& MaterialPluginStreams();
RwPluginStreamRegistry& TexturePluginStreams();
}  // namespace kit
