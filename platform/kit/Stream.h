#pragma once
// The rendering kit's streams: a sequential byte source or sink over a file
// (named by a game path) or a memory block, which every chunk reader and
// writer of the kit works on. Numbers in streams are little-endian whatever
// the host; the Int32/Real/Int16 helpers convert.
//
// Outside input is bounded twice: a read stream knows its length, and a
// reader that enters a chunk pushes a limit (the chunk's end) so that nothing
// read inside the chunk - by the kit or by a plug-in - can run past it. A read
// or skip past the innermost limit reads nothing, sets the kit's read error
// and fails.
#include <cstdint>

#include "platform/kit/Types.h"

enum RwStreamType : int32_t {
  rwNASTREAM = 0,
  rwSTREAMFILE = 1,      // not supported: the game opens files by name
  rwSTREAMFILENAME = 2,  // data: const char* game path ("\" separators, any case)
  rwSTREAMMEMORY = 3,    // data: RwMemory* (read: the block; write: may be null)
};

enum RwStreamAccessType : int32_t {
  rwNASTREAMACCESS = 0,
  rwSTREAMREAD = 1,
  rwSTREAMWRITE = 2,
  rwSTREAMAPPEND = 3,
};

// A block of bytes. A memory read stream only borrows it. A memory write
// stream hands its block over at close time: allocated with std::malloc, the
// receiver frees it with std::free.
struct RwMemory {
  uint8_t* start;
  uint32_t length;
};

struct RwStream;

// Opens a stream; null (with the kit's open error and a diagnostic) when the
// file cannot be opened or the arguments do not fit the type.
RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType access, const void* data);
// Closes and frees the stream. For a memory write stream `data` may point to an
// RwMemory that receives the written block; with null the block is freed.
RwBool RwStreamClose(RwStream* stream, void* data);

// Reads up to `length` bytes; returns the number read. Fewer than asked (end of
// stream or of the current limit) sets the kit's read error.
uint32_t RwStreamRead(RwStream* stream, void* buffer, uint32_t length);
// Writes `length` bytes; null on failure.
RwStream* RwStreamWrite(RwStream* stream, const void* buffer, uint32_t length);
// Skips `offset` bytes forward; null (read error) when that passes the end of
// the stream or of the current limit.
RwStream* RwStreamSkip(RwStream* stream, uint32_t offset);
// Bytes read or written since the stream was opened.
uint32_t RwStreamTell(const RwStream* stream);
// Bytes a read stream can still give before the current limit (or its end).
uint32_t RwStreamRemaining(const RwStream* stream);

// Bounds the next `length` bytes: until the matching pop, reads stop there.
// False (read error) when `length` is more than what remains.
RwBool RwStreamPushLimit(RwStream* stream, uint32_t length);
// Ends the innermost bound.
void RwStreamPopLimit(RwStream* stream);

// Little-endian numbers; `numBytes` is the size of the whole array in bytes
// (a multiple of the element size). Null on a short read or a failed write.
RwStream* RwStreamReadInt32(RwStream* stream, int32_t* ints, uint32_t numBytes);
RwStream* RwStreamReadUInt32(RwStream* stream, uint32_t* ints, uint32_t numBytes);
RwStream* RwStreamReadInt16(RwStream* stream, uint16_t* ints, uint32_t numBytes);
RwStream* RwStreamReadReal(RwStream* stream, float* reals, uint32_t numBytes);
RwStream* RwStreamWriteInt32(RwStream* stream, const int32_t* ints, uint32_t numBytes);
RwStream* RwStreamWriteUInt32(RwStream* stream, const uint32_t* ints, uint32_t numBytes);
RwStream* RwStreamWriteInt16(RwStream* stream, const uint16_t* ints, uint32_t numBytes);
RwStream* RwStreamWriteReal(RwStream* stream, const float* reals, uint32_t numBytes);

// One value at a time: the common case of the readers.
inline RwBool RwStreamReadInt32Value(RwStream* stream, int32_t* value) {
  return RwStreamReadInt32(stream, value, sizeof(int32_t)) != nullptr;
}
inline RwBool RwStreamReadRealValue(RwStream* stream, float* value) {
  return RwStreamReadReal(stream, value, sizeof(float)) != nullptr;
}
inline RwBool RwStreamWriteInt32Value(RwStream* stream, int32_t value) {
  return RwStreamWriteInt32(stream, &value, sizeof(int32_t)) != nullptr;
}
inline RwBool RwStreamWriteRealValue(RwStream* stream, float value) {
  return RwStreamWriteReal(stream, &value, sizeof(float)) != nullptr;
}
