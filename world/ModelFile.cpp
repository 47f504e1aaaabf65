/*
 * Reads clumps and animations out of kit streams, opened on a file or on a block in memory. Both
 * clump readers share ReadFirstClump and close the stream themselves, whether or not the read
 * succeeded.
 */
#include "world/ModelFile.h"

#include <cstdlib>
#include <string>

#include "core/LogText.h"
#include "platform/kit/Chunk.h"
#include "platform/kit/StreamError.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {

RpClump* ReadFirstClump(RwStream* stream) {
  uint32_t length = 0;
  if (!RwStreamFindChunk(stream, rwID_CLUMP, &length, nullptr)) return nullptr;
  if (!RwStreamEnterChunk(stream, length)) return nullptr;
  RpClump* clump = RpClumpStreamRead(stream);
  // The limit set on entering the chunk is taken off even when the clump could not be read.
  RwStreamPopLimit(stream);
  return clump;
}

}  // namespace

RpClump* ReadClumpFromFile(const char* path, int32_t* size) {
  // Set first, so that every early return leaves 0 behind.
  if (size) *size = 0;
  if (!path) return nullptr;
  OutputDebugStringA(("Attempting to read dff file: " + LogText(path) + "\n").c_str());
  // Model names come from world files too: nothing outside the install
  // directory is opened.
  if (const char* why = platform::WhyUnsafeGamePath(path)) {
    RwErrorRaise(0, E_RW_BADPARAM, (std::string("model path ") + why).c_str());
    return nullptr;
  }
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path);
  if (!stream) return nullptr;
  RpClump* clump = ReadFirstClump(stream);
  if (clump && size) *size = static_cast<int32_t>(RpClumpStreamGetSize(clump));
  RwStreamClose(stream, nullptr);
  return clump;
}

RpClump* ReadClumpFromMemory(RwMemory* block, bool keep) {
  if (!block) return nullptr;
  RpClump* clump = nullptr;
  if (block->start && block->length > 0) {
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, block);
    if (stream) {
      clump = ReadFirstClump(stream);
      RwStreamClose(stream, nullptr);
    }
  }
  // The data is freed only after the stream reading from it is closed, and also when no stream
  // could be opened. The RwMemory record itself stays with the caller.
  if (!keep) {
    std::free(block->start);
    block->start = nullptr;
    block->length = 0;
  }
  return clump;
}

RpHAnimAnimation* ReadAnimationFromMemory(const RwMemory* block, bool* found) {
  if (found) *found = false;
  if (!block || !block->start || block->length == 0) return nullptr;
  // The stream gets its own copy of the pointer and length, so the caller's const record is not
  // handed to it; the data is shared, not copied.
  RwMemory view = *block;
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &view);
  if (!stream) return nullptr;
  RpHAnimAnimation* animation = nullptr;
  uint32_t length = 0;
  if (RwStreamFindChunk(stream, rwID_HANIMANIMATION, &length, nullptr)) {
    // Set before the chunk is read, so a null result with `found` true means an animation chunk
    // was there but could not be read.
    if (found) *found = true;
    if (RwStreamEnterChunk(stream, length)) {
      animation = RpHAnimAnimationStreamRead(stream);
      RwStreamLeaveChunk(stream);
    }
  }
  RwStreamClose(stream, nullptr);
  return animation;
}
