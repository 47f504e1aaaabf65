/*
 * Sequential byte streams over a file or a memory block, with helpers that keep 16- and 32-bit
 * values little-endian in the stream. RwStreamOpen picks the backing store, and the typed helpers
 * all funnel into RwStreamRead or RwStreamWrite, which move the shared position. Reading can be
 * fenced by nested limits, which RwStreamRead, RwStreamSkip and RwStreamRemaining respect.
 * RwStreamClose releases the stream and, for a memory write, can hand the finished block to the
 * caller.
 */
#include "platform/kit/Stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/StreamError.h"
#include "platform/win32/Files.h"

struct RwStream {
  RwStreamType type = rwNASTREAM;
  RwStreamAccessType access = rwNASTREAMACCESS;
  FILE* file = nullptr;
  // Memory read: borrowed bytes. Memory write: owned, grown with realloc.
  const uint8_t* readData = nullptr;
  uint8_t* writeData = nullptr;
  uint32_t capacity = 0;
  uint32_t length = 0;           // total bytes of a read stream; bytes written so far
  uint32_t position = 0;         // bytes read or written so far
  std::vector<uint32_t> limits;  // end offsets, innermost last
};

namespace {

// Records a bare code through RwErrorSet, with no message text, unlike the RwErrorRaise calls in
// RwStreamOpen.
void QuietError(RwErrorCode code) {
  RwError e = {0, code};
  RwErrorSet(&e);
}

// The innermost limit alone is enough: RwStreamPushLimit refuses one reaching past the current
// end, so an inner limit never lies beyond an outer one.
uint32_t ReadEnd(const RwStream* s) { return s->limits.empty() ? s->length : s->limits.back(); }

bool IsReading(const RwStream* s) { return s && s->access == rwSTREAMREAD; }

// Capacity starts at 256 and doubles: a need of 1000 bytes goes 256, 512, 1024. On failure the old
// block is still owned by the stream and its contents are intact.
bool GrowTo(RwStream* s, uint32_t needed) {
  if (needed <= s->capacity) return true;
  // 64-bit so that doubling past 0x80000000 gives 0x100000000 instead of wrapping to 0 and looping
  // forever; the clamp below then still covers any 32-bit need.
  uint64_t cap = s->capacity ? s->capacity : 256;
  while (cap < needed) cap *= 2;
  if (cap > 0xFFFFFFFFull) cap = 0xFFFFFFFFull;
  auto* grown = static_cast<uint8_t*>(std::realloc(s->writeData, static_cast<size_t>(cap)));
  if (!grown) return false;
  s->writeData = grown;
  s->capacity = static_cast<uint32_t>(cap);
  return true;
}

// Bytes 78 56 34 12 give 0x12345678 on any host. Each byte is widened to unsigned first, since
// shifting a promoted int by 24 could run into its sign bit.
uint32_t LoadLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void StoreLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// Reads `numBytes` of 4-byte little-endian words into `out` (host order).
template <typename T>
RwStream* Read32(RwStream* stream, T* out, uint32_t numBytes) {
  static_assert(sizeof(T) == 4);
  // The size is in bytes, not elements, and must be whole words; a bad size is refused before the
  // stream moves.
  if (!out || numBytes % 4 != 0) return nullptr;
  // A short read still consumes what was there and leaves those bytes in `out` unconverted, so the
  // caller must not use them after null.
  if (RwStreamRead(stream, out, numBytes) != numBytes) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(out);
  for (uint32_t i = 0; i < numBytes; i += 4) {
    uint32_t v = LoadLE32(bytes + i);
    std::memcpy(bytes + i, &v, 4);
  }
  return stream;
}

// The input is const, so words are converted in a small local buffer and written piece by piece:
// 600 bytes go out as 256, 256 and 88. The buffer size is a multiple of 4, so no word is split. If
// a later piece fails, the earlier ones stay written.
template <typename T>
RwStream* Write32(RwStream* stream, const T* in, uint32_t numBytes) {
  static_assert(sizeof(T) == 4);
  if (!in || numBytes % 4 != 0) return nullptr;
  uint8_t chunk[256];
  const auto* src = reinterpret_cast<const uint8_t*>(in);
  for (uint32_t done = 0; done < numBytes;) {
    uint32_t n = numBytes - done < sizeof chunk ? numBytes - done : static_cast<uint32_t>(sizeof chunk);
    for (uint32_t i = 0; i < n; i += 4) {
      uint32_t v;
      std::memcpy(&v, src + done + i, 4);
      StoreLE32(chunk + i, v);
    }
    if (!RwStreamWrite(stream, chunk, n)) return nullptr;
    done += n;
  }
  return stream;
}

}  // namespace

RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType access, const void* data) {
  if (access != rwSTREAMREAD && access != rwSTREAMWRITE && access != rwSTREAMAPPEND) {
    RwErrorRaise(0, E_RW_BADPARAM, "stream access type not supported");
    return nullptr;
  }
  auto* s = new RwStream;
  s->type = type;
  s->access = access;
  if (type == rwSTREAMFILENAME) {
    const char* name = static_cast<const char*>(data);
    if (!name) {
      delete s;
      RwErrorRaise(0, E_RW_BADPARAM, "stream open without a file name");
      return nullptr;
    }
    // Appending leaves the position at 0, so RwStreamTell counts bytes written since opening, not
    // the offset in the file.
    const char* mode = access == rwSTREAMREAD ? "rb" : access == rwSTREAMWRITE ? "wb" : "ab";
    s->file = platform::OpenGameFile(name, mode);
    if (!s->file) {
      delete s;
      std::string what = std::string("cannot open file ") + name;
      RwErrorRaise(0, E_RW_BADOPEN, what.c_str());
      return nullptr;
    }
    if (access == rwSTREAMREAD) {
      // Stays -1 if the seek to the end fails, so one test below catches a failed seek, a failed
      // tell and a size too big for 32 bits. The same test rewinds the file for the first read.
      long size = -1;
      if (std::fseek(s->file, 0, SEEK_END) == 0) size = std::ftell(s->file);
      if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFFFul || std::fseek(s->file, 0, SEEK_SET) != 0) {
        std::fclose(s->file);
        delete s;
        std::string what = std::string("cannot size file ") + name;
        RwErrorRaise(0, E_RW_BADOPEN, what.c_str());
        return nullptr;
      }
      s->length = static_cast<uint32_t>(size);
    }
    return s;
  }
  if (type == rwSTREAMMEMORY) {
    const auto* mem = static_cast<const RwMemory*>(data);
    if (access == rwSTREAMREAD) {
      // A null start is accepted only for an empty block. The bytes are borrowed, not copied, so
      // the block must outlive the stream.
      if (!mem || (!mem->start && mem->length != 0)) {
        delete s;
        RwErrorRaise(0, E_RW_BADPARAM, "memory stream without a block");
        return nullptr;
      }
      s->readData = mem->start;
      s->length = mem->length;
      return s;
    }
    if (access == rwSTREAMWRITE) return s;
    // Appending to a block is not needed by anything: writers build new blocks.
  }
  delete s;
  RwErrorRaise(0, E_RW_BADPARAM, "stream type not supported");
  return nullptr;
}

// For a memory write, a non-null `data` receives the block, which the caller must then release
// with free; with null it is freed here. If nothing was written, the start is null and the length
// 0. False also reports a failed fclose, where buffered output may not have reached the file.
RwBool RwStreamClose(RwStream* stream, void* data) {
  if (!stream) return false;
  bool ok = true;
  if (stream->file) ok = std::fclose(stream->file) == 0;
  if (stream->type == rwSTREAMMEMORY && stream->access != rwSTREAMREAD) {
    auto* out = static_cast<RwMemory*>(data);
    if (out) {
      out->start = stream->writeData;
      out->length = stream->length;
      // Ownership has passed to the caller; clearing the pointer turns the free below into a
      // no-op.
      stream->writeData = nullptr;
    }
    std::free(stream->writeData);
  }
  delete stream;
  return ok;
}

// Returns the count actually read, cut at the innermost limit. A short read sets E_RW_READ but
// still delivers its bytes and advances by that count.
uint32_t RwStreamRead(RwStream* stream, void* buffer, uint32_t length) {
  if (!IsReading(stream) || (!buffer && length)) {
    QuietError(E_RW_READ);
    return 0;
  }
  uint32_t end = ReadEnd(stream);
  uint32_t available = end > stream->position ? end - stream->position : 0;
  uint32_t n = length < available ? length : available;
  uint32_t got = 0;
  if (n) {
    if (stream->file) {
      got = static_cast<uint32_t>(std::fread(buffer, 1, n, stream->file));
    } else {
      std::memcpy(buffer, stream->readData + stream->position, n);
      got = n;
    }
  }
  stream->position += got;
  if (got < length) QuietError(E_RW_READ);
  return got;
}

RwStream* RwStreamWrite(RwStream* stream, const void* buffer, uint32_t length) {
  if (!stream || stream->access == rwSTREAMREAD || (!buffer && length)) {
    QuietError(E_RW_WRITE);
    return nullptr;
  }
  if (length == 0) return stream;
  // Keeps the position within 32 bits without overflowing in the test itself: at 0xFFFFFFF0 only
  // 15 more bytes fit, so 16 are refused.
  if (0xFFFFFFFFu - stream->position < length) {
    QuietError(E_RW_WRITE);
    return nullptr;
  }
  if (stream->file) {
    if (std::fwrite(buffer, 1, length, stream->file) != length) {
      QuietError(E_RW_WRITE);
      return nullptr;
    }
  } else {
    if (!GrowTo(stream, stream->position + length)) {
      QuietError(E_RW_NOMEM);
      return nullptr;
    }
    std::memcpy(stream->writeData + stream->position, buffer, length);
    stream->length = stream->position + length;
  }
  stream->position += length;
  return stream;
}

// Moves forward only. Unlike RwStreamRead, a skip past the end or limit is refused whole, with the
// position unchanged.
RwStream* RwStreamSkip(RwStream* stream, uint32_t offset) {
  if (!IsReading(stream)) {
    QuietError(E_RW_READ);
    return nullptr;
  }
  if (offset > RwStreamRemaining(stream)) {
    QuietError(E_RW_READ);
    return nullptr;
  }
  if (stream->file && offset && std::fseek(stream->file, static_cast<long>(offset), SEEK_CUR) != 0) {
    QuietError(E_RW_READ);
    return nullptr;
  }
  stream->position += offset;
  return stream;
}

uint32_t RwStreamTell(const RwStream* stream) { return stream ? stream->position : 0; }

uint32_t RwStreamRemaining(const RwStream* stream) {
  if (!IsReading(stream)) return 0;
  uint32_t end = ReadEnd(stream);
  return end > stream->position ? end - stream->position : 0;
}

// Stores an absolute end: at position 12 a length of 20 puts the limit at 32. A length beyond what
// remains is refused and nothing is pushed, so the caller must not pop in that case.
RwBool RwStreamPushLimit(RwStream* stream, uint32_t length) {
  if (!IsReading(stream) || length > RwStreamRemaining(stream)) {
    QuietError(E_RW_READ);
    return false;
  }
  stream->limits.push_back(stream->position + length);
  return true;
}

// Leaves the position where it is; to resume after the fenced range, skip RwStreamRemaining bytes
// before popping. With no limit set it does nothing.
void RwStreamPopLimit(RwStream* stream) {
  if (stream && !stream->limits.empty()) stream->limits.pop_back();
}

RwStream* RwStreamReadInt32(RwStream* stream, int32_t* ints, uint32_t numBytes) {
  return Read32(stream, ints, numBytes);
}
RwStream* RwStreamReadUInt32(RwStream* stream, uint32_t* ints, uint32_t numBytes) {
  return Read32(stream, ints, numBytes);
}
RwStream* RwStreamReadReal(RwStream* stream, float* reals, uint32_t numBytes) {
  return Read32(stream, reals, numBytes);
}
RwStream* RwStreamWriteInt32(RwStream* stream, const int32_t* ints, uint32_t numBytes) {
  return Write32(stream, ints, numBytes);
}
RwStream* RwStreamWriteUInt32(RwStream* stream, const uint32_t* ints, uint32_t numBytes) {
  return Write32(stream, ints, numBytes);
}
RwStream* RwStreamWriteReal(RwStream* stream, const float* reals, uint32_t numBytes) {
  return Write32(stream, reals, numBytes);
}

RwStream* RwStreamReadInt16(RwStream* stream, uint16_t* ints, uint32_t numBytes) {
  if (!ints || numBytes % 2 != 0) return nullptr;
  if (RwStreamRead(stream, ints, numBytes) != numBytes) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(ints);
  // Converts in place, low byte first: 34 12 becomes 0x1234.
  for (uint32_t i = 0; i < numBytes; i += 2) {
    uint16_t v = static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8));
    std::memcpy(bytes + i, &v, 2);
  }
  return stream;
}

// Writes value by value, so after a failure the values before it are already in the stream.
RwStream* RwStreamWriteInt16(RwStream* stream, const uint16_t* ints, uint32_t numBytes) {
  if (!ints || numBytes % 2 != 0) return nullptr;
  for (uint32_t i = 0; i < numBytes / 2; ++i) {
    uint8_t b[2] = {static_cast<uint8_t>(ints[i]), static_cast<uint8_t>(ints[i] >> 8)};
    if (!RwStreamWrite(stream, b, 2)) return nullptr;
  }
  return stream;
}
