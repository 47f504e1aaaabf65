/*
 * Keeps animation data read from a stream on frames, as an owned pointer, and one integer on
 * clumps. RpAnimPluginAttach registers the blocks first and their stream readers afterwards.
 * ReadFrame parses into a separate object and puts it in the frame's slot only once everything has
 * been read, so a failed read leaves the earlier data in place. The getters look up the offset on
 * each call and give null or 0 when the plug-in is not registered.
 */
#include "platform/kit/FrameAnim.h"

#include "platform/kit/Chunk.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 AnimFrameOffset() { return kit::FrameRegistry().GetOffset(rwID_ANIMPLUGIN); }
// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 ClumpOffset() { return kit::ClumpRegistry().GetOffset(rwID_ANIMPLUGIN); }

RpFrameAnimData*& FrameSlot(void* object, RwInt32 offset) { return *RWPLUGINOFFSET(RpFrameAnimData*, object, offset); }

void* ConstructFrame(void* object, RwInt32 offset, RwInt32) {
  FrameSlot(object, offset) = nullptr;
  return object;
}

void* DestructFrame(void* object, RwInt32 offset, RwInt32) {
  delete FrameSlot(object, offset);
  FrameSlot(object, offset) = nullptr;
  return object;
}

void* ConstructClump(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(RwInt32, object, offset) = 0;
  return object;
}

void* CopyClump(void* dst, const void* src, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(RwInt32, dst, offset) = *reinterpret_cast<const RwInt32*>(static_cast<const RwUInt8*>(src) + offset);
  return dst;
}

void RefuseAnim(const char* what) { RwErrorRaise(static_cast<int32_t>(rwID_ANIMPLUGIN), E_RW_BADDATA, what); }

// Reads in stream order: name length, name, kind, key count, time count, keys, times. Each count
// is checked against the bytes remaining before memory is sized from it. On false the record may
// be half filled, and ReadFrame throws the whole data object away.
bool ReadRecord(RwStream* stream, RpFrameAnimRecord* record) {
  RwInt32 nameLength;
  if (!RwStreamReadInt32Value(stream, &nameLength)) return false;
  if (nameLength < 0 || static_cast<uint32_t>(nameLength) > RwStreamRemaining(stream)) return false;
  std::string name(static_cast<size_t>(nameLength), '\0');
  if (nameLength > 0 &&
      RwStreamRead(stream, name.data(), static_cast<uint32_t>(nameLength)) != static_cast<uint32_t>(nameLength)) {
    return false;
  }
  // The stored length includes the NUL; keep the text up to the first one.
  record->name = name.c_str();
  RwInt32 head[3];
  if (!RwStreamReadInt32(stream, head, sizeof head)) return false;
  const RwInt32 kind = head[0], numKeys = head[1], numTimes = head[2];
  if (kind != 1 && kind != 2) return false;
  // A key takes 12 bytes for kind 1 and 16 for kind 2. The product is made in 64 bits because
  // 300,000,000 keys of kind 2 need 4,800,000,000 bytes, more than 32 bits hold. A negative count
  // is taken as 0 here and refused just below.
  const uint64_t keyBytes =
      static_cast<uint64_t>(kind == 1 ? 12 : 16) * static_cast<uint64_t>(numKeys < 0 ? 0 : numKeys);
  // A time entry is two integers and a real, 12 bytes: 10 keys of kind 1 and 5 times need 120 + 60
  // = 180 bytes still in the stream.
  if (numKeys < 0 || numTimes < 0 || keyBytes + static_cast<uint64_t>(numTimes) * 12 > RwStreamRemaining(stream)) {
    return false;
  }
  record->keyKind = kind;
  record->numKeys = numKeys;
  record->keys.resize(static_cast<size_t>(keyBytes));
  if (keyBytes > 0 && RwStreamRead(stream, record->keys.data(), static_cast<uint32_t>(keyBytes)) != keyBytes) {
    return false;
  }
  record->times.resize(numTimes);
  for (RpFrameAnimTimeEntry& t : record->times) {
    RwInt32 ab[2];
    if (!RwStreamReadInt32(stream, ab, sizeof ab) || !RwStreamReadRealValue(stream, &t.time)) return false;
    t.a = ab[0];
    t.b = ab[1];
  }
  return true;
}

RwStream* ReadFrame(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  RwInt32 head[2];
  if (!RwStreamReadInt32(stream, head, sizeof head)) return nullptr;
  if (head[1] != 0 && head[1] != 1) {
    RefuseAnim("frame animation flag is neither 0 nor 1");
    return nullptr;
  }
  auto* data = new RpFrameAnimData{};
  data->kept0 = head[0];
  bool ok = true;
  // With flag 0 nothing more is read, yet the data object is still stored: the getter then returns
  // a non-null result without records.
  if (head[1] == 1) {
    RwInt32 counts[3];
    ok = RwStreamReadInt32(stream, counts, sizeof counts) != nullptr;
    // A record takes at least 16 bytes.
    ok = ok && counts[1] >= 0 && counts[2] >= 0 &&
         (static_cast<uint64_t>(counts[1]) + static_cast<uint64_t>(counts[2])) * 16 <= RwStreamRemaining(stream);
    if (ok) {
      data->kept1 = counts[0];
      data->countA = counts[1];
      data->countC = counts[2];
      // One list holds the records of both counts in stream order: counts of 2 and 3 give five
      // records, for which at least 80 bytes had to remain.
      data->records.resize(static_cast<size_t>(counts[1]) + static_cast<size_t>(counts[2]));
      for (RpFrameAnimRecord& r : data->records) {
        // The assignment is intended: it carries the failure out of the loop to the shared cleanup
        // below.
        if (!(ok = ReadRecord(stream, &r))) break;
      }
    }
  }
  if (!ok) {
    RefuseAnim("frame animation data out of range");
    delete data;
    return nullptr;
  }
  // A frame may already hold data from an earlier read, which it owns and must release before
  // taking the new object.
  delete FrameSlot(object, offset);
  FrameSlot(object, offset) = data;
  return stream;
}

RwStream* ReadClump(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  return RwStreamReadInt32Value(stream, RWPLUGINOFFSET(RwInt32, object, offset)) ? stream : nullptr;
}

}  // namespace

RwBool RpAnimPluginAttach() {
  // Refused outside the engine's attach window (after RwEngineInit, before
  // RwEngineOpen).
  if (!kit::EngineAttachPlugin("frame animation")) return FALSE;
  // Frames get no copy step, so a cloned frame keeps the null pointer from ConstructFrame. Copying
  // the bare pointer would make two frames delete the same data.
  const RwInt32 frameOffset =
      RwFrameRegisterPlugin(sizeof(RpFrameAnimData*), rwID_ANIMPLUGIN, ConstructFrame, DestructFrame, nullptr);
  const RwInt32 clumpOffset =
      RpClumpRegisterPlugin(sizeof(RwInt32), rwID_ANIMPLUGIN, ConstructClump, nullptr, CopyClump);
  if (frameOffset < 0 || clumpOffset < 0) return FALSE;
  // Read and kept: nothing writes frame animations.
  if (RwFrameRegisterPluginStream(rwID_ANIMPLUGIN, ReadFrame, nullptr, nullptr) < 0) return FALSE;
  return RpClumpRegisterPluginStream(rwID_ANIMPLUGIN, ReadClump, nullptr, nullptr) >= 0 ? TRUE : FALSE;
}

const RpFrameAnimData* RpAnimFrameGetAnimation(const RwFrame* frame) {
  // An offset of -1 has to stop here, or the read would start before the frame. The data returned
  // still belongs to the frame and goes when the frame is destroyed or read again.
  if (!frame || AnimFrameOffset() < 0) return nullptr;
  return *reinterpret_cast<RpFrameAnimData* const*>(reinterpret_cast<const RwUInt8*>(frame) + AnimFrameOffset());
}

RwInt32 RpAnimClumpGetFlag(const RpClump* clump) {
  // A result of 0 can also be the stored value, so callers cannot tell it from a missing clump or
  // registration.
  if (!clump || ClumpOffset() < 0) return 0;
  return *reinterpret_cast<const RwInt32*>(reinterpret_cast<const RwUInt8*>(clump) + ClumpOffset());
}
