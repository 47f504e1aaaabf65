#pragma once
// Chunk framing of the kit's binary files (models, animations): every chunk is
// a 12-byte header - uint32 type, uint32 size of the body (nested chunks
// included), uint32 library stamp - followed by its body. The stamp carries
// the library version that wrote the chunk, either as an old plain number
// (stamp <= 0xFFFF: version = stamp << 8) or packed with a build number.
// Readers accept versions from kRwChunkVersionMin to kRwChunkVersionMax; our
// writers stamp kRwLibraryVersion in the packed form.
#include <cstdint>

#include "platform/kit/Stream.h"

// Chunk types.
constexpr uint32_t rwID_STRUCT = 0x1;
constexpr uint32_t rwID_STRING = 0x2;
constexpr uint32_t rwID_EXTENSION = 0x3;
constexpr uint32_t rwID_TEXTURE = 0x6;
constexpr uint32_t rwID_MATERIAL = 0x7;
constexpr uint32_t rwID_MATLIST = 0x8;
constexpr uint32_t rwID_FRAMELIST = 0xE;
constexpr uint32_t rwID_GEOMETRY = 0xF;
constexpr uint32_t rwID_CLUMP = 0x10;
constexpr uint32_t rwID_UNICODESTRING = 0x13;
constexpr uint32_t rwID_ATOMIC = 0x14;
constexpr uint32_t rwID_GEOMETRYLIST = 0x1A;
constexpr uint32_t rwID_HANIMANIMATION = 0x1B;
// Plug-in chunk ids (also the plug-ins' registration ids).
constexpr uint32_t rwID_PIPEDS = 0x1F;
constexpr uint32_t rwID_ANIMPLUGIN = 0x108;
constexpr uint32_t rwID_LODATMPLUGIN = 0x112;
constexpr uint32_t rwID_SKINPLUGIN = 0x116;
constexpr uint32_t rwID_COLLISPLUGIN = 0x11D;
constexpr uint32_t rwID_HANIMPLUGIN = 0x11E;
constexpr uint32_t rwID_USERDATAPLUGIN = 0x11F;
constexpr uint32_t rwID_ATOMICTEXTPLUGIN = 0x1FF;
constexpr uint32_t rwID_BINMESHPLUGIN = 0x50E;
constexpr uint32_t rwID_NATIVEDATAPLUGIN = 0x510;

constexpr uint32_t kRwChunkHeaderSize = 12;
constexpr uint32_t kRwChunkVersionMin = 0x30100;
constexpr uint32_t kRwChunkVersionMax = 0x31001;
// What our writers stamp: the newest accepted version, packed, build 0.
constexpr uint32_t kRwLibraryVersion = 0x31001;
constexpr uint32_t kRwLibraryBuild = 0;

struct RwChunkHeaderInfo {
  uint32_t type;
  uint32_t length;    // body bytes
  uint32_t version;   // unpacked library version
  uint32_t buildNum;  // 0 for an old stamp
  RwBool isComplex;   // the body is itself a sequence of chunks (not struct/string)
};

// Stamp <-> version. Packing keeps versions 0x30000..0x3FF3F whose low byte is
// at most 0x3F; old stamps hold versions whose low byte is 0.
uint32_t RwChunkPackStamp(uint32_t version, uint32_t build);
uint32_t RwChunkOldStamp(uint32_t version);
void RwChunkUnpackStamp(uint32_t stamp, uint32_t* version, uint32_t* build);
RwBool RwChunkVersionAccepted(uint32_t version);

// Reads the next chunk header. False (read error) on a short read.
RwBool RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info);

// Reads headers, skipping each non-matching chunk by its size, until one of
// `type` comes; the stream is then at its body. False when the stream (or the
// current limit) ends first or a chunk's size runs past it (read error), or
// when the found chunk's version is outside the window (bad-version error).
RwBool RwStreamFindChunk(RwStream* stream, uint32_t type, uint32_t* lengthOut, uint32_t* versionOut);

// Writers. The plain form stamps kRwLibraryVersion / kRwLibraryBuild.
RwStream* RwStreamWriteChunkHeader(RwStream* stream, uint32_t type, uint32_t size);
RwStream* RwStreamWriteVersionedChunkHeader(RwStream* stream, uint32_t type, uint32_t size, uint32_t version,
                                            uint32_t build);
RwStream* RwStreamWriteChunkHeaderStamp(RwStream* stream, uint32_t type, uint32_t size, uint32_t stamp);

// Enters the body of a chunk just found: bounds the stream to its `length`
// bytes (read error when they run past the enclosing bound). Pair with
// RwStreamLeaveChunk, which skips whatever the reader left unread and drops
// the bound; false when that skip fails.
RwBool RwStreamEnterChunk(RwStream* stream, uint32_t length);
RwBool RwStreamLeaveChunk(RwStream* stream);

namespace kit {
// Finds the next chunk of `type` (skipping others) and enters it. A chunk
// outside the version window keeps the bad-version error; when none comes,
// the read error names `what`, the chunk the format puts there.
bool EnterNextChunk(RwStream* stream, uint32_t type, const char* what, uint32_t* length, uint32_t* version);
}  // namespace kit
