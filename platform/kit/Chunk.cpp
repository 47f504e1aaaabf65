/*
 * Reads and writes the 12-byte headers (type, length, version stamp) that introduce chunks in a
 * stream, and walks from chunk to chunk. A reader finds a chunk, which leaves the stream at its
 * body, enters it so that reads are limited to its length, and leaves it again, which skips
 * whatever was not read. Enter and leave must be paired, because each entry pushes a limit that
 * the leave pops.
 */
#include "platform/kit/Chunk.h"

#include <cstdio>

#include "platform/kit/StreamError.h"

uint32_t RwChunkPackStamp(uint32_t version, uint32_t build) {
  // Version 0x34003 with build 0xFFFF gives 0x40 << 22, 3 << 16 and 0xFFFF, together 0x1003FFFF.
  // Bits 6 and 7 of the version have no place in the stamp and are lost.
  return (((version - 0x30000u) >> 8) << 22) | ((version & 0x3Fu) << 16) | (build & 0xFFFFu);
}

uint32_t RwChunkOldStamp(uint32_t version) { return version >> 8; }

void RwChunkUnpackStamp(uint32_t stamp, uint32_t* version, uint32_t* build) {
  uint32_t v;
  uint32_t b;
  // An old stamp is the version shifted down by 8 and fits in 16 bits; anything larger is the
  // packed form. So 0x310 reads as version 0x31000 with build 0.
  if (stamp > 0xFFFFu) {
    v = 0x30000u + ((stamp >> 22) << 8) + ((stamp >> 16) & 0x3Fu);
    b = stamp & 0xFFFFu;
  } else {
    v = stamp << 8;
    b = 0;
  }
  if (version) *version = v;
  if (build) *build = b;
}

RwBool RwChunkVersionAccepted(uint32_t version) {
  return version >= kRwChunkVersionMin && version <= kRwChunkVersionMax;
}

RwBool RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info) {
  uint32_t words[3];
  if (!info || !RwStreamReadUInt32(stream, words, sizeof words)) return false;
  info->type = words[0];
  info->length = words[1];
  RwChunkUnpackStamp(words[2], &info->version, &info->buildNum);
  // Strings and structs hold plain data; other types are taken to hold further chunks.
  info->isComplex = info->type != rwID_STRUCT && info->type != rwID_STRING && info->type != rwID_UNICODESTRING;
  return true;
}

RwBool RwStreamFindChunk(RwStream* stream, uint32_t type, uint32_t* lengthOut, uint32_t* versionOut) {
  RwChunkHeaderInfo info;
  char what[160];
  for (;;) {
    if (!RwStreamReadChunkHeaderInfo(stream, &info)) {
      // Running out of chunks is how a search ends without a find; the caller
      // reports what it was looking for.
      RwError e = {0, E_RW_READ};
      RwErrorSet(&e);
      return false;
    }
    // Checked before the type, so that a damaged length is reported for a skipped chunk as well as
    // for the one wanted.
    if (info.length > RwStreamRemaining(stream)) {
      std::snprintf(what, sizeof what, "chunk 0x%X of %u bytes runs past the end of its parent (%u bytes left)",
                    info.type, info.length, RwStreamRemaining(stream));
      RwErrorRaise(0, E_RW_READ, what);
      return false;
    }
    if (info.type == type) break;
    if (!RwStreamSkip(stream, info.length)) {
      RwErrorRaise(0, E_RW_READ, "cannot skip a chunk");
      return false;
    }
  }
  // The version is checked on the chunk found, not on those skipped, so an unknown version in a
  // passed-over chunk does no harm.
  if (!RwChunkVersionAccepted(info.version)) {
    std::snprintf(what, sizeof what, "chunk 0x%X has version 0x%X, outside 0x%X..0x%X", info.type, info.version,
                  kRwChunkVersionMin, kRwChunkVersionMax);
    RwErrorRaise(0, E_RW_BADVERSION, what);
    return false;
  }
  if (lengthOut) *lengthOut = info.length;
  if (versionOut) *versionOut = info.version;
  return true;
}

RwStream* RwStreamWriteChunkHeaderStamp(RwStream* stream, uint32_t type, uint32_t size, uint32_t stamp) {
  uint32_t words[3] = {type, size, stamp};
  return RwStreamWriteUInt32(stream, words, sizeof words);
}

RwStream* RwStreamWriteVersionedChunkHeader(RwStream* stream, uint32_t type, uint32_t size, uint32_t version,
                                            uint32_t build) {
  return RwStreamWriteChunkHeaderStamp(stream, type, size, RwChunkPackStamp(version, build));
}

RwStream* RwStreamWriteChunkHeader(RwStream* stream, uint32_t type, uint32_t size) {
  return RwStreamWriteVersionedChunkHeader(stream, type, size, kRwLibraryVersion, kRwLibraryBuild);
}

RwBool RwStreamEnterChunk(RwStream* stream, uint32_t length) {
  if (!RwStreamPushLimit(stream, length)) {
    RwErrorRaise(0, E_RW_READ, "chunk runs past the end of its parent");
    return false;
  }
  return true;
}

RwBool RwStreamLeaveChunk(RwStream* stream) {
  uint32_t rest = RwStreamRemaining(stream);
  bool ok = rest == 0 || RwStreamSkip(stream, rest) != nullptr;
  // The limit is popped even when the skip fails, to keep the parent's limit in force for the
  // caller.
  RwStreamPopLimit(stream);
  return ok;
}

namespace kit {

bool EnterNextChunk(RwStream* stream, uint32_t type, const char* what, uint32_t* length, uint32_t* version) {
  uint32_t l = 0, v = 0;
  if (!RwStreamFindChunk(stream, type, &l, &v)) {
    RwError e;
    RwErrorGet(&e);
    // A version error says more than "no chunk", so it is set again unchanged; other failures are
    // replaced by a message naming what was wanted.
    if (e.errorCode == E_RW_BADVERSION) {
      RwErrorSet(&e);
    } else {
      char message[96];
      std::snprintf(message, sizeof message, "no %s chunk where one must be", what);
      RwErrorRaise(0, E_RW_READ, message);
    }
    return false;
  }
  if (!RwStreamEnterChunk(stream, l)) return false;
  if (length) *length = l;
  if (version) *version = v;
  return true;
}

}  // namespace kit
