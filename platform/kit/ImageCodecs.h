#pragma once
// Platform-internal: the BMP and PNG codecs on memory blocks, behind the
// kit's file readers and writers (and reachable by tests and fuzzers).
// Decoders refuse bad input with a diagnostic naming `name` and return null.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/Image.h"

namespace kit {

// Largest image file the readers take (the game's largest pictures are
// 1024 x 768 x 32 bits).
constexpr size_t kMaxImageFileSize = 64u << 20;

// Reads a whole file (game or host path); false with a diagnostic when it
// cannot be opened or is larger than maxSize.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out, size_t maxSize);
bool WriteWholeFile(const char* path, const std::vector<uint8_t>& data);

RwImage* DecodeBMP(const uint8_t* data, size_t size, const char* name);
bool EncodeBMP(const RwImage* image, std::vector<uint8_t>& out);
RwImage* DecodePNG(const uint8_t* data, size_t size, const char* name);
bool EncodePNG(const RwImage* image, std::vector<uint8_t>& out);

// A report "<what>: <name>" to the debugger output.
void ImageDiagnostic(const char* what, const char* name);

}  // namespace kit
