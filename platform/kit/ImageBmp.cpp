// The kit's BMP reader and writer. Files are outside input: every size and
// offset is checked against the data before SDL decodes the pixels.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kit/ImageCodecs.h"
#include "platform/win32/Debug.h"

namespace {

// The two sizes add up to 54 bytes, the smallest header block DecodeBMP accepts and the one
// EncodeBMP writes.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
// Applies to each side. It is checked before anything is allocated, so a tiny file cannot ask for
// an enormous picture.
constexpr int32_t kMaxBmpDimension = 8192;
constexpr uint32_t kOs2InfoHeaderSize = 64;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// BMP fields are little-endian at any alignment, so they are put together byte by byte instead of
// through a cast pointer.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The bytes 36 04 00 00 read as 0x436, or 1078. Each byte is widened first, since shifting a
// promoted int by 24 could reach its sign bit.
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
// Low half first, so 1078 goes out as 36 04 00 00, the order U32 reads back.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Lets a check report and leave in one statement. It frees nothing, so a caller already holding a
// surface or an image must release it first.
RwImage* Fail(const char* what, const char* name) {
  kit::ImageDiagnostic(what, name);
  return nullptr;
}

}  // namespace

namespace kit {

// Checks the header fields in the order later steps depend on them, lets SDL decode, then copies
// the surface into a new image that the caller owns. 4- and 8-bit files keep their palette; deeper
// ones become 32-bit RGBA.
RwImage* DecodeBMP(const uint8_t* data, size_t size, const char* name) {
  // With 54 bytes present, the fixed fields read below, the last ending at info + 36, lie inside
  // the data.
  if (!data || size < kFileHeaderSize + kInfoHeaderSize) return Fail("BMP: file too short", name);
  if (data[0] != 'B' || data[1] != 'M') return Fail("BMP: not a BMP file", name);
  // The limit also keeps the size within an int, which the cast for SDL_RWFromConstMem needs.
  if (size > kMaxImageFileSize) return Fail("BMP: file too large", name);
  uint32_t pixelOffset = U32(data + 10);
  const uint8_t* info = data + kFileHeaderSize;
  uint32_t infoSize = U32(info);
  // 64 bytes is the OS/2 header, whose compression numbers mean other things.
  if (infoSize < kInfoHeaderSize || infoSize == kOs2InfoHeaderSize || infoSize > size - kFileHeaderSize) {
    return Fail("BMP: unsupported header", name);
  }
  int32_t width = I32(info + 4);
  int32_t height = I32(info + 8);
  uint16_t bits = U16(info + 14);
  uint32_t compression = U32(info + 16);
  uint32_t colorsUsed = U32(info + 32);
  // INT32_MIN has no positive counterpart, so it must be refused before the height is negated
  // below.
  if (width <= 0 || height == 0 || height == INT32_MIN) return Fail("BMP: zero or negative size", name);
  // A negative height is the top-down form of the format.
  bool topDown = height < 0;
  int32_t rows = topDown ? -height : height;
  if (width > kMaxBmpDimension || rows > kMaxBmpDimension) return Fail("BMP: image too large", name);
  if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return Fail("BMP: unsupported bit depth", name);
  const bool runLength = compression == kBiRle8 || compression == kBiRle4;
  switch (compression) {
    case kBiRgb:
      break;
    case kBiRle8:
    case kBiRle4:
      // Each run-length code belongs to one depth: kBiRle8 to 8 bits, kBiRle4 to 4.
      if (bits != (compression == kBiRle8 ? 8 : 4)) return Fail("BMP: run-length coding of another bit depth", name);
      if (topDown) return Fail("BMP: run-length coded files cannot be top-down", name);
      break;
    case kBiBitfields: {
      if (bits != 16 && bits != 32) return Fail("BMP: colour masks on a palette file", name);
      // The masks follow a 40-byte header, or are part of a longer one.
      const uint64_t masksEnd = kFileHeaderSize + kInfoHeaderSize + 12ull;
      // With a 40-byte header the masks end at 14 + 40 + 12 = 66, so a pixel offset of 54 would
      // make them overlap the pixels. A header of 52 bytes or more contains them and was already
      // checked against the file size.
      if (infoSize < kInfoHeaderSize + 12 && (masksEnd > size || masksEnd > pixelOffset)) {
        return Fail("BMP: truncated colour masks", name);
      }
      const uint32_t red = U32(info + 40), green = U32(info + 44), blue = U32(info + 48);
      // Each channel needs bits of its own: an empty mask gives no colour, and a shared bit would
      // feed two channels.
      if (red == 0 || green == 0 || blue == 0 || (red & green) || (red & blue) || (green & blue)) {
        return Fail("BMP: unusable colour masks", name);
      }
      break;
    }
    default:
      return Fail("BMP: compression of this kind is not supported", name);
  }

  int32_t depth = bits <= 8 ? bits : 32;
  uint32_t paletteEntries = 0;
  if (bits <= 8) {
    uint32_t most = 1u << bits;
    // Zero means a full table: 16 entries for 4 bits, 256 for 8.
    paletteEntries = colorsUsed == 0 ? most : colorsUsed;
    if (paletteEntries > most) return Fail("BMP: palette larger than the bit depth allows", name);
    // Added up in 64 bits so that it cannot wrap. A 40-byte header with 256 entries ends at 14 +
    // 40 + 1024 = 1078, the lowest pixel offset allowed then.
    uint64_t paletteEnd = kFileHeaderSize + static_cast<uint64_t>(infoSize) + paletteEntries * 4ull;
    if (paletteEnd > size || paletteEnd > pixelOffset) return Fail("BMP: truncated palette", name);
  }
  // Run-length data has no size of its own to check; SDL stops at the end.
  uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
  // Run-length files need only one byte to exist at the pixel offset.
  uint64_t pixelEnd = static_cast<uint64_t>(pixelOffset) + (runLength ? 1 : stride * static_cast<uint64_t>(rows));
  if (pixelOffset < kFileHeaderSize + infoSize || pixelEnd > size) return Fail("BMP: truncated pixel data", name);

  // The final 1 makes SDL close the memory stream itself, whether or not decoding succeeds.
  SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  if (!surface) return Fail((std::string("BMP: cannot decode (") + SDL_GetError() + ")").c_str(), name);
  // The copy loops run on the header's width and rows and, up to 8 bits, follow the palette
  // pointer. A surface of another shape would be read out of bounds.
  if (surface->w != width || surface->h != rows || (bits <= 8) != (surface->format->palette != nullptr)) {
    SDL_FreeSurface(surface);
    return Fail("BMP: decoded to another shape", name);
  }
  RwImage* image = RwImageCreate(width, rows, depth);
  if (!image || !RwImageAllocatePixels(image)) {
    RwImageDestroy(image);
    SDL_FreeSurface(surface);
    return Fail("BMP: no memory for the image", name);
  }
  bool copied = false;
  if (bits <= 8) {
    const SDL_Palette* palette = surface->format->palette;
    // Bounded by both tables, so neither the file's count nor SDL's can carry the loop past the
    // other.
    const uint32_t entries = std::min<uint32_t>(paletteEntries, static_cast<uint32_t>(palette->ncolors));
    for (uint32_t i = 0; i < entries; ++i) {
      image->palette[i] = {palette->colors[i].r, palette->colors[i].g, palette->colors[i].b, 255};
    }
    // SDL spreads 4-bit files to a byte a pixel; run-length data may name
    // entries past the palette, which read as entry 0.
    for (int32_t y = 0; y < rows; ++y) {
      // Rows are found through each side's own pitch or stride, which may be wider than the
      // pixels.
      const uint8_t* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
      uint8_t* dst = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (int32_t x = 0; x < width; ++x) dst[x] = src[x] < entries ? src[x] : 0;
    }
    copied = true;
  } else if (surface->format->BytesPerPixel >= 2 && surface->format->BytesPerPixel <= 4) {
    // Pixel by pixel through the surface's format: SDL's 16-bit blitters
    // bring a full 6-bit channel only to 254.
    const SDL_PixelFormat* format = surface->format;
    const int32_t bytes = format->BytesPerPixel;
    // The fourth byte of an uncompressed 32-bit file carries no alpha; only
    // colour masks name an alpha channel.
    const bool opaque = compression == kBiRgb;
    for (int32_t y = 0; y < rows; ++y) {
      const uint8_t* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
      uint8_t* dst = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (int32_t x = 0; x < width; ++x, src += bytes, dst += 4) {
        // Cleared first because a 16- or 24-bit pixel fills only part of it.
        Uint32 pixel = 0;
        std::memcpy(&pixel, src, static_cast<size_t>(bytes));  // SDL keeps pixels in host order
        // On a big-endian host the copied bytes land at the top of the word; a 3-byte pixel is
        // moved down by 8 bits.
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN) pixel >>= 8 * (4 - bytes);
        SDL_GetRGBA(pixel, format, &dst[0], &dst[1], &dst[2], &dst[3]);
        if (opaque) dst[3] = 255;
      }
    }
    copied = true;
  }
  SDL_FreeSurface(surface);
  if (!copied) {
    RwImageDestroy(image);
    return Fail("BMP: no conversion for the pixel format", name);
  }
  return image;
}

// Writes an uncompressed bottom-up file into `out`, replacing what was there. A 32-bit image is
// stored as 24-bit colour, so its alpha is lost. Refusals are silent; RtBMPImageWrite reports
// them.
bool EncodeBMP(const RwImage* image, std::vector<uint8_t>& out) {
  if (!image || !image->cpPixels || image->width < 1 || image->height < 1) return false;
  uint32_t bits = image->depth == 32 ? 24 : static_cast<uint32_t>(image->depth);
  uint32_t paletteEntries = bits <= 8 ? (1u << bits) : 0;
  uint32_t stride = ((static_cast<uint32_t>(image->width) * bits + 31) / 32) * 4;
  uint32_t pixelOffset = static_cast<uint32_t>(kFileHeaderSize) + kInfoHeaderSize + paletteEntries * 4;
  // A 5 x 2 image of depth 32 has a 16-byte stride and no palette: 54 + 16 * 2 = 86 bytes.
  uint32_t fileSize = pixelOffset + stride * static_cast<uint32_t>(image->height);
  out.clear();
  out.reserve(fileSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, fileSize);
  Put32(out, 0);
  Put32(out, pixelOffset);
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(image->width));
  // A positive height declares the rows bottom-up, which the row loop below must match.
  Put32(out, static_cast<uint32_t>(image->height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, kBiRgb);
  Put32(out, stride * static_cast<uint32_t>(image->height));
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, paletteEntries);
  Put32(out, 0);
  // Palette entries are stored blue, green, red and a zero byte, so palette alpha is not kept.
  for (uint32_t i = 0; i < paletteEntries; ++i) {
    const RwRGBA& c = image->palette[i];
    out.push_back(c.blue);
    out.push_back(c.green);
    out.push_back(c.red);
    out.push_back(0);
  }
  std::vector<uint8_t> row(stride);
  for (int32_t y = image->height - 1; y >= 0; --y) {
    // The 4-bit case ORs into the row, so the previous row must be wiped; this also zeroes the
    // padding.
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* src = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    for (int32_t x = 0; x < image->width; ++x) {
      switch (bits) {
        case 4:
          // The left pixel of a pair takes the high half: indices 0xA and 0x5 become the byte
          // 0xA5.
          row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((src[x] & 0x0F) << ((x & 1) ? 0 : 4));
          break;
        case 8:
          row[static_cast<size_t>(x)] = src[x];
          break;
        default:
          // Memory holds red, green, blue, alpha; the file wants blue, green, red.
          row[static_cast<size_t>(x) * 3 + 0] = src[x * 4 + 2];
          row[static_cast<size_t>(x) * 3 + 1] = src[x * 4 + 1];
          row[static_cast<size_t>(x) * 3 + 2] = src[x * 4 + 0];
          break;
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return true;
}

}  // namespace kit

RwImage* RtBMPImageRead(const RwChar* imageName) {
  std::vector<uint8_t> data;
  if (!imageName || !kit::ReadWholeFile(imageName, data, kit::kMaxImageFileSize)) return nullptr;
  return kit::DecodeBMP(data.data(), data.size(), imageName);
}

// Encodes completely before touching the file, so an image that cannot be encoded leaves an
// existing file alone. Success returns the caller's own image, not a copy.
RwImage* RtBMPImageWrite(RwImage* image, const RwChar* imageName) {
  std::vector<uint8_t> data;
  if (!imageName || !kit::EncodeBMP(image, data)) {
    kit::ImageDiagnostic("BMP: nothing to write", imageName);
    return nullptr;
  }
  return kit::WriteWholeFile(imageName, data) ? image : nullptr;
}
