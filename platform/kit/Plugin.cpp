/*
 * Carries plug-in data between model streams and kit objects. A registry per kind of object pairs
 * plug-in ids with callbacks and asks the kind's block registry for the data offset at the time of
 * use. Data blocks must be registered first, then the stream callbacks, then an optional
 * completion step. Reading dispatches each chunk by its id and runs the completion steps
 * afterwards; writing first sums the sizes, then emits the chunks in registration order. The
 * public functions below only forward to the registry of their kind.
 */
#include "platform/kit/Plugin.h"

#include <cstdio>

#include "platform/kit/Atomic.h"
#include "platform/kit/Chunk.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Material.h"
#include "platform/kit/StreamError.h"
#include "platform/kit/Texture.h"

namespace {

// The kinds' registries do not hand out block sizes; no plug-in's stream
// callback needs one.
constexpr RwInt32 kUnknownBlockSize = 0;

}  // namespace

// The pointer goes into entries_, so adding an entry may invalidate it.
RwPluginStreamRegistry::Entry* RwPluginStreamRegistry::Find(RwUInt32 pluginID) {
  for (Entry& e : entries_) {
    if (e.id == pluginID) return &e;
  }
  return nullptr;
}

const RwPluginStreamRegistry::Entry* RwPluginStreamRegistry::Find(RwUInt32 pluginID) const {
  for (const Entry& e : entries_) {
    if (e.id == pluginID) return &e;
  }
  return nullptr;
}

RwInt32 RwPluginStreamRegistry::RegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                                     RwPluginDataChunkWriteCallBack write,
                                                     RwPluginDataChunkGetSizeCallBack getSize) {
  // The offset is only checked and returned, not stored in the entry: a block may be dropped and
  // registered again later, so the users of the entry look it up afresh.
  RwInt32 offset = blocks_.GetOffset(pluginID);
  if (offset < 0) {
    RwErrorRaise(static_cast<int32_t>(pluginID), E_RW_BADPARAM, "stream callbacks for a plug-in without data");
    return -1;
  }
  Entry* e = Find(pluginID);
  if (!e) {
    entries_.push_back(Entry{pluginID, nullptr, nullptr, nullptr, nullptr});
    e = &entries_.back();
  }
  // Registering an id again keeps its place in the writing order and its completion step; only
  // these three callbacks change.
  e->read = read;
  e->write = write;
  e->getSize = getSize;
  return offset;
}

// Works only after RegisterPluginStream has made an entry for the id, and returns -1 otherwise. A
// plug-in that needs just a completion step can register null stream callbacks first.
RwInt32 RwPluginStreamRegistry::SetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  RwInt32 offset = blocks_.GetOffset(pluginID);
  Entry* e = Find(pluginID);
  if (offset < 0 || !e) return -1;
  e->always = always;
  return offset;
}

RwBool RwPluginStreamRegistry::ReadExtension(RwStream* stream, void* object) const {
  uint32_t length = 0;
  if (!RwStreamFindChunk(stream, rwID_EXTENSION, &length, nullptr)) {
    RwErrorRaise(0, E_RW_READ, "extension chunk missing");
    return FALSE;
  }
  // Entering the chunk makes the remaining count refer to the extension alone, which is what ends
  // the loop below.
  if (!RwStreamEnterChunk(stream, length)) return FALSE;
  RwBool ok = TRUE;
  char what[128];
  while (ok && RwStreamRemaining(stream) > 0) {
    RwChunkHeaderInfo info;
    if (!RwStreamReadChunkHeaderInfo(stream, &info)) {
      RwErrorRaise(0, E_RW_READ, "extension ends inside a plug-in chunk header");
      ok = FALSE;
      break;
    }
    // The second limit is there because readers take a signed length: 0x80000000 would reach them
    // as a negative number. For the first, a chunk claiming 24 bytes with 20 left in the extension
    // fails.
    if (info.length > RwStreamRemaining(stream) || info.length > 0x7FFFFFFFu) {
      std::snprintf(what, sizeof what, "plug-in chunk 0x%X of %u bytes runs past its extension", info.type,
                    info.length);
      RwErrorRaise(0, E_RW_READ, what);
      ok = FALSE;
      break;
    }
    const Entry* e = Find(info.type);
    // Callbacks whose data block was dropped (engine restarted) are stale.
    if (!e || !e->read || blocks_.GetOffset(e->id) < 0) {
      RwStreamSkip(stream, info.length);  // unknown plug-ins are not ours to read
      continue;
    }
    if (!RwStreamEnterChunk(stream, info.length)) {
      ok = FALSE;
      break;
    }
    // The raised error names the plug-in id, in addition to whatever error the reader raised
    // itself.
    if (!e->read(stream, static_cast<RwInt32>(info.length), object, blocks_.GetOffset(e->id), kUnknownBlockSize)) {
      std::snprintf(what, sizeof what, "plug-in chunk 0x%X could not be read", info.type);
      RwErrorRaise(static_cast<int32_t>(info.type), E_RW_BADDATA, what);
      ok = FALSE;
    }
    // Left even when the reader failed, so that each chunk entered is matched by one leave and the
    // stream's bounds are restored for the caller. The breaks above happen before the inner chunk
    // is entered and need only the outer leave.
    if (!RwStreamLeaveChunk(stream)) ok = FALSE;
  }
  if (!RwStreamLeaveChunk(stream)) ok = FALSE;
  if (!ok) return FALSE;
  // Completion steps wait until the whole extension is read, so a step can rely on the data of
  // other plug-ins whatever the order of their chunks. They run in registration order, and the
  // first failure stops the rest.
  for (const Entry& e : entries_) {
    if (e.always && blocks_.GetOffset(e.id) >= 0 && !e.always(object, blocks_.GetOffset(e.id), kUnknownBlockSize)) {
      RwErrorRaise(static_cast<int32_t>(e.id), E_RW_BADDATA, "plug-in completion step failed");
      return FALSE;
    }
  }
  return TRUE;
}

RwInt32 RwPluginStreamRegistry::ExtensionBodySize(const void* object) const {
  RwInt32 body = 0;
  for (const Entry& e : entries_) {
    // A plug-in needs both a size and a write callback to be written. This test must stay the same
    // as the one in WriteExtension, or the announced length would not match the chunks that
    // follow.
    if (!e.getSize || !e.write || blocks_.GetOffset(e.id) < 0) continue;
    RwInt32 n = e.getSize(object, blocks_.GetOffset(e.id), kUnknownBlockSize);
    // Sizes of 20, 0 and 8 give 28 bytes plus two chunk headers, as the middle plug-in writes
    // nothing.
    if (n > 0) body += static_cast<RwInt32>(kRwChunkHeaderSize) + n;
  }
  return body;
}

// Adds the extension's own header, so an object without plug-in data still takes up one header.
RwInt32 RwPluginStreamRegistry::ExtensionChunkSize(const void* object) const {
  return static_cast<RwInt32>(kRwChunkHeaderSize) + ExtensionBodySize(object);
}

RwBool RwPluginStreamRegistry::WriteExtension(RwStream* stream, const void* object) const {
  // The length goes out ahead of the contents, so it is computed in a first pass. The size
  // callbacks are asked again below and must give the same answers for an unchanged object.
  RwInt32 body = ExtensionBodySize(object);
  if (!RwStreamWriteChunkHeader(stream, rwID_EXTENSION, static_cast<uint32_t>(body))) return FALSE;
  for (const Entry& e : entries_) {
    if (!e.getSize || !e.write || blocks_.GetOffset(e.id) < 0) continue;
    RwInt32 n = e.getSize(object, blocks_.GetOffset(e.id), kUnknownBlockSize);
    if (n <= 0) continue;
    if (!RwStreamWriteChunkHeader(stream, e.id, static_cast<uint32_t>(n))) return FALSE;
    // Taken after the chunk header, so the difference counts only the body the plug-in wrote.
    uint32_t before = RwStreamTell(stream);
    if (!e.write(stream, n, object, blocks_.GetOffset(e.id), kUnknownBlockSize)) return FALSE;
    if (RwStreamTell(stream) - before != static_cast<uint32_t>(n)) {
      // A writer that does not keep to its size would corrupt every chunk after it.
      RwErrorRaise(static_cast<int32_t>(e.id), E_RW_WRITE, "plug-in wrote a different size than it announced");
      return FALSE;
    }
  }
  return TRUE;
}

RwInt32 RwFrameRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                    RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize) {
  return kit::FramePluginStreams().RegisterPluginStream(pluginID, read, write, getSize);
}

RwInt32 RwFrameSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  return kit::FramePluginStreams().SetStreamAlwaysCallBack(pluginID, always);
}

RwInt32 RpGeometryRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize) {
  return kit::GeometryPluginStreams().RegisterPluginStream(pluginID, read, write, getSize);
}

RwInt32 RpGeometrySetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  return kit::GeometryPluginStreams().SetStreamAlwaysCallBack(pluginID, always);
}

// Atomics and materials have separate registries, so one id can be registered with both, as
// rwID_PIPEDS is.
RwInt32 RpAtomicRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                     RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize) {
  return kit::AtomicPluginStreams().RegisterPluginStream(pluginID, read, write, getSize);
}

RwInt32 RpAtomicSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  return kit::AtomicPluginStreams().SetStreamAlwaysCallBack(pluginID, always);
}

RwInt32 RpClumpRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                    RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize) {
  return kit::ClumpPluginStreams().RegisterPluginStream(pluginID, read, write, getSize);
}

RwInt32 RpClumpSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  return kit::ClumpPluginStreams().SetStreamAlwaysCallBack(pluginID, always);
}

RwInt32 RpMaterialRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                       RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize) {
  return kit::MaterialPluginStreams().RegisterPluginStream(pluginID, read, write, getSize);
}

RwInt32 RpMaterialSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  return kit::MaterialPluginStreams().SetStreamAlwaysCallBack(pluginID, always);
}

RwInt32 RwTextureRegisterPluginStream(RwUInt32 pluginID, RwPluginDataChunkReadCallBack read,
                                      RwPluginDataChunkWriteCallBack write, RwPluginDataChunkGetSizeCallBack getSize) {
  return kit::TexturePluginStreams().RegisterPluginStream(pluginID, read, write, getSize);
}

RwInt32 RwTextureSetStreamAlwaysCallBack(RwUInt32 pluginID, RwPluginDataChunkAlwaysCallBack always) {
  return kit::TexturePluginStreams().SetStreamAlwaysCallBack(pluginID, always);
}

namespace kit {

// The registry is built on first use and keeps a reference to the frame block registry, which
// avoids depending on the order in which static objects of different source files are initialised.
// The functions below do the same for their kinds.
RwPluginStreamRegistry& FramePluginStreams() {
  static RwPluginStreamRegistry registry(FrameRegistry());
  return registry;
}

RwPluginStreamRegistry& GeometryPluginStreams() {
  static RwPluginStreamRegistry registry(GeometryRegistry());
  return registry;
}

RwPluginStreamRegistry& AtomicPluginStreams() {
  static RwPluginStreamRegistry registry(AtomicRegistry());
  return registry;
}

RwPluginStreamRegistry& ClumpPluginStreams() {
  static RwPluginStreamRegistry registry(ClumpRegistry());
  return registry;
}

RwPluginStreamRegistry& MaterialPluginStreams() {
  static RwPluginStreamRegistry registry(MaterialRegistry());
  return registry;
}

// Like the others, this registry lives until the program ends, so its callbacks stay registered
// until Reset, even if their data blocks are dropped earlier. That is why reading and writing
// check the offset again before using an entry.
RwPluginStreamRegistry& TexturePluginStreams() {
  static RwPluginStreamRegistry registry(TextureRegistry());
  return registry;
}

}  // namespace kit
