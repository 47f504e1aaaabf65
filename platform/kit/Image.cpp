/*
 * Keeps images in main memory, moves pixels between them and rasters, and finds, reads and writes
 * image files through registered callbacks. Two process-wide values are shared: the format list,
 * which must be filled before RwImageRead or RwImageWrite can succeed, and the search path, which
 * only reading uses. An image starts as a bare header, gains pixels from RwImageAllocatePixels or
 * a conversion, and ends in RwImageDestroy. Transfers to and from a raster work on the store of
 * its topmost parent, one RGBA colour at a time, or by copying index bytes when both sides are
 * paletted.
 */
#include "platform/kit/Image.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kit/ImageCodecs.h"
#include "platform/kit/Raster.h"
#include "platform/kit/gl/TextureSource.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {

// Limit per side. At the largest size a depth 32 image takes 8192 * 4 * 8192 = 268435456 bytes,
// which still fits a signed 32-bit integer.
constexpr RwInt32 kMaxImageSize = 8192;

// One registered extension. Either callback may be null, though not both, so callers test the one
// they need first.
struct ImageFormat {
  std::string extension;  // lower case, no dot
  RwImageCallBackRead read;
  RwImageCallBackWrite write;
};

// Built on first use, so registering also works from static initialisers in other source files.
// The order counts: RwImageRead tries extensions as they stand here.
std::vector<ImageFormat>& Formats() {
  static std::vector<ImageFormat> formats;
  return formats;
}

// Holds the text as it was set; PathEntries splits it anew for each read, so a changed path takes
// effect at the next RwImageRead.
std::string& SearchPath() {
  static std::string path;
  return path;
}

// Changes ASCII letters only, independent of the locale; other bytes pass through untouched.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The extension of the last path component, lower case, "" when none.
std::string ExtensionOf(const std::string& name) {
  size_t slash = name.find_last_of("\\/");
  size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "old.art\tree" gives "", as does "tree.",
  // while "art\tree.BMP" gives "bmp".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size()) return "";
  return Lower(name.substr(dot + 1));
}

// Expects a lower-case extension, as ExtensionOf returns. The pointer goes into the vector, so it
// is good only until a format is added or the list is cleared.
const ImageFormat* FindFormat(const std::string& extension) {
  for (const ImageFormat& f : Formats()) {
    if (f.extension == extension) return &f;
  }
  return nullptr;
}

// Accepts regular files only, so a folder that happens to bear an image's name does not stop the
// search.
bool IsFile(const std::string& gamePath) {
  struct stat st;
  return ::stat(platform::ResolveGamePath(gamePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Splits the search path into folders that end in a separator, ready to have a name appended:
// "models;;art/" gives "models\" and "art/".
std::vector<std::string> PathEntries() {
  std::vector<std::string> entries;
  const std::string& path = SearchPath();
  size_t start = 0;
  // The last entry has no ';', so end becomes the text's size and start then passes it, which ends
  // the loop; an empty path yields one empty entry, which is dropped.
  while (start <= path.size()) {
    size_t end = path.find(';', start);
    if (end == std::string::npos) end = path.size();
    std::string entry = path.substr(start, end - start);
    if (!entry.empty()) {
      char last = entry.back();
      if (last != '\\' && last != '/') entry += '\\';
      entries.push_back(entry);
    }
    start = end + 1;
  }
  return entries;
}

// True when at least one alpha is below 255. The image must have pixels, and a palette at depth 4
// or 8.
bool HasAlpha(const RwImage* image) {
  if (image->depth == 32) {
    for (RwInt32 y = 0; y < image->height; ++y) {
      const RwUInt8* row = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
      for (RwInt32 x = 0; x < image->width; ++x) {
        if (row[x * 4 + 3] != 255) return true;
      }
    }
    return false;
  }
  // Paletted images are judged by the whole palette, so a translucent entry counts even if no
  // pixel uses it.
  RwInt32 entries = 1 << image->depth;
  for (RwInt32 i = 0; i < entries; ++i) {
    if (image->palette[i].alpha != 255) return true;
  }
  return false;
}

// The colour of pixel (x, y) of a raster's store, as RGBA.
RwRGBA ReadRasterPixel(const RwRaster* top, const RwUInt8* p) {
  if (top->format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) {
    // Both palette formats keep one index per byte here; an index past the palette's end reads as
    // opaque black.
    size_t index = *p;
    return index < top->palette.size() ? top->palette[index] : RwRGBA{0, 0, 0, 255};
  }
  switch (top->format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT8888:
      return {p[0], p[1], p[2], p[3]};
    case rwRASTERFORMAT888:
    case rwRASTERFORMAT24:
    case rwRASTERFORMAT32:
      return {p[0], p[1], p[2], 255};
    case rwRASTERFORMATLUM8:
      return {p[0], p[0], p[0], 255};
    default:
      break;
  }
  // The remaining formats are 16 bits wide, stored low byte first whatever the host's byte order.
  RwUInt16 w = static_cast<RwUInt16>(p[0] | (p[1] << 8));
  auto expand = [](unsigned v, unsigned bits) {
    // Scales to 0..255 with rounding, so the highest value becomes exactly 255. For 5 bits, 16
    // gives (16 * 255 + 15) / 31 = 132, and WriteRasterPixel's 132 >> 3 gives 16 back.
    return static_cast<RwUInt8>((v * 255u + ((1u << bits) - 1) / 2) / ((1u << bits) - 1));
  };
  switch (top->format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT1555:
      return {expand((w >> 10) & 31, 5), expand((w >> 5) & 31, 5), expand(w & 31, 5),
              static_cast<RwUInt8>((w & 0x8000) ? 255 : 0)};
    case rwRASTERFORMAT4444:
      return {expand((w >> 8) & 15, 4), expand((w >> 4) & 15, 4), expand(w & 15, 4), expand((w >> 12) & 15, 4)};
    case rwRASTERFORMAT555:
      return {expand((w >> 10) & 31, 5), expand((w >> 5) & 31, 5), expand(w & 31, 5), 255};
    default:  // 565 and 16
      return {expand((w >> 11) & 31, 5), expand((w >> 5) & 63, 6), expand(w & 31, 5), 255};
  }
}

// The reverse of ReadRasterPixel for formats without a palette; RwRasterSetFromImage copies
// indices itself and does not come here for paletted rasters.
void WriteRasterPixel(const RwRaster* top, RwUInt8* p, RwRGBA c) {
  switch (top->format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT8888:
      p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = c.alpha;
      return;
    case rwRASTERFORMAT888:
    case rwRASTERFORMAT24:
    case rwRASTERFORMAT32:
      p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
      return;
    case rwRASTERFORMATLUM8:
      // The weights add up to 256, so the shift keeps white at 255; pure red becomes 255 * 77 >> 8
      // = 76.
      p[0] = static_cast<RwUInt8>((c.red * 77 + c.green * 150 + c.blue * 29) >> 8);
      return;
    default:
      break;
  }
  RwUInt16 w;
  switch (top->format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT1555:
      // One bit of alpha is kept: 128 and above reads back as 255, 127 and below as 0.
      w = static_cast<RwUInt16>(((c.alpha >= 128) << 15) | ((c.red >> 3) << 10) | ((c.green >> 3) << 5) |
                                (c.blue >> 3));
      break;
    case rwRASTERFORMAT4444:
      w = static_cast<RwUInt16>(((c.alpha >> 4) << 12) | ((c.red >> 4) << 8) | ((c.green >> 4) << 4) | (c.blue >> 4));
      break;
    case rwRASTERFORMAT555:
      w = static_cast<RwUInt16>(((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
      break;
    default:
      w = static_cast<RwUInt16>(((c.red >> 3) << 11) | ((c.green >> 2) << 5) | (c.blue >> 3));
      break;
  }
  p[0] = static_cast<RwUInt8>(w & 0xFF);
  p[1] = static_cast<RwUInt8>(w >> 8);
}

bool IsPaletted(const RwRaster* r) { return (r->format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) != 0; }

// Climbs to the raster that holds the pixels and palette. A raster that is its own parent also
// counts as the top, which the second test needs to end the loop.
const RwRaster* TopOf(const RwRaster* r) {
  while (r->parent && r->parent != r) r = r->parent;
  return r;
}

}  // namespace

namespace kit {

// Leaves the search path as it is. Afterwards reads and writes find no format until one is
// registered again.
void ResetImageFormats() { Formats().clear(); }

void ImageDiagnostic(const char* what, const char* name) {
  std::string message = std::string(what) + ": " + (name ? name : "(null)") + "\n";
  OutputDebugStringA(message.c_str());
}

// Reads in chunks until the end of the file, replacing what out held. On a failure after opening,
// out may hold part of the file, so use it only when the result is true.
bool ReadWholeFile(const char* path, std::vector<uint8_t>& out, size_t maxSize) {
  FILE* f = platform::OpenGameFile(path, "rb");
  if (!f) {
    ImageDiagnostic("Image file not found", path);
    return false;
  }
  out.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    // Tested before appending, so out does not grow past maxSize; a file of exactly maxSize bytes
    // is accepted.
    if (out.size() + n > maxSize) {
      std::fclose(f);
      ImageDiagnostic("Image file too large", path);
      return false;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before the file is closed.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    ImageDiagnostic("Image file could not be read", path);
    return false;
  }
  return true;
}

bool WriteWholeFile(const char* path, const std::vector<uint8_t>& data) {
  FILE* f = platform::OpenGameFile(path, "wb");
  if (!f) {
    ImageDiagnostic("Image file could not be created", path);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands first in
  // the && so that the file is closed even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) ImageDiagnostic("Image file could not be written", path);
  return ok;
}

}  // namespace kit

RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth) {
  if (width < 1 || height < 1 || width > kMaxImageSize || height > kMaxImageSize ||
      (depth != 4 && depth != 8 && depth != 32)) {
    char message[96];
    std::snprintf(message, sizeof message, "RwImageCreate: refused %d x %d, depth %d\n", width, height, depth);
    OutputDebugStringA(message);
    return nullptr;
  }
  RwImage* image = new RwImage;
  image->width = width;
  image->height = height;
  image->depth = depth;
  // Depth 4 images also use a whole byte per pixel, so their stride is the width, not half of it.
  image->stride = depth == 32 ? width * 4 : width;
  return image;
}

RwBool RwImageDestroy(RwImage* image) {
  if (!image) return FALSE;
  RwImageFreePixels(image);
  delete image;
  return TRUE;
}

// Releases earlier pixels first, so a second call starts again from blank ones. The size comes
// from stride and height, which must be set already.
RwImage* RwImageAllocatePixels(RwImage* image) {
  if (!image) return nullptr;
  RwImageFreePixels(image);
  size_t bytes = static_cast<size_t>(image->stride) * static_cast<size_t>(image->height);
  image->cpPixels = new RwUInt8[bytes]();
  if (image->depth != 32) {
    size_t entries = size_t{1} << image->depth;
    image->palette = new RwRGBA[entries];
    // Entries start as opaque black, so a fresh paletted image does not count as having alpha.
    for (size_t i = 0; i < entries; ++i) image->palette[i] = {0, 0, 0, 255};
  }
  image->flags |= rwIMAGEALLOCATED;
  return image;
}

// Deletes the buffers only when the image owns them; pixels supplied from outside are merely
// forgotten and stay their owner's to free. The header remains usable for a new allocation.
RwImage* RwImageFreePixels(RwImage* image) {
  if (!image) return nullptr;
  if (image->flags & rwIMAGEALLOCATED) {
    delete[] image->cpPixels;
    delete[] image->palette;
  }
  image->cpPixels = nullptr;
  image->palette = nullptr;
  image->flags &= ~rwIMAGEALLOCATED;
  return image;
}

// These getters accept null and answer 0 or null for it.
RwInt32 RwImageGetWidth(const RwImage* image) { return image ? image->width : 0; }
RwInt32 RwImageGetHeight(const RwImage* image) { return image ? image->height : 0; }
RwInt32 RwImageGetDepth(const RwImage* image) { return image ? image->depth : 0; }
RwInt32 RwImageGetStride(const RwImage* image) { return image ? image->stride : 0; }
RwUInt8* RwImageGetPixels(const RwImage* image) { return image ? image->cpPixels : nullptr; }
RwRGBA* RwImageGetPalette(const RwImage* image) { return image ? image->palette : nullptr; }

// A depth 32 image comes back unchanged. Otherwise the pixel buffer is replaced and the palette
// goes, so pointers fetched earlier from the getters must not be used afterwards.
RwImage* RwImageConvertTo32(RwImage* image) {
  if (!image || !image->cpPixels) return nullptr;
  if (image->depth == 32) return image;
  RwInt32 stride = image->width * 4;
  RwUInt8* pixels = new RwUInt8[static_cast<size_t>(stride) * static_cast<size_t>(image->height)];
  RwInt32 entries = 1 << image->depth;
  for (RwInt32 y = 0; y < image->height; ++y) {
    const RwUInt8* src = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    RwUInt8* dst = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (RwInt32 x = 0; x < image->width; ++x) {
      // A byte can exceed a 16-entry palette: at depth 4 an index of 20 falls back to entry 0
      // instead of reading past the end.
      RwInt32 index = src[x] < entries ? src[x] : 0;
      RwRGBA c = image->palette[index];
      dst[x * 4 + 0] = c.red;
      dst[x * 4 + 1] = c.green;
      dst[x * 4 + 2] = c.blue;
      dst[x * 4 + 3] = c.alpha;
    }
  }
  // Must follow the loop, which still reads the old pixels and palette, and precede the
  // assignments, since it clears the pointers and the ownership flag. The image owns the new
  // buffer even if it did not own the old one.
  RwImageFreePixels(image);
  image->cpPixels = pixels;
  image->depth = 32;
  image->stride = stride;
  image->flags |= rwIMAGEALLOCATED;
  return image;
}

RwImage* RwImageSetFromRaster(RwImage* image, RwRaster* raster) {
  if (!image || !raster || !image->cpPixels) return nullptr;
  const RwRaster* top = TopOf(raster);
  if (image->width != raster->width || image->height != raster->height || top->pixels.empty() ||
      raster->type == rwRASTERTYPEZBUFFER) {
    OutputDebugStringA("RwImageSetFromRaster: sizes or kinds differ\n");
    return nullptr;
  }
  bool paletted = IsPaletted(top);
  // Colours are not matched to a palette, so a paletted image can only take over indices from a
  // palette of equal size.
  if (image->depth != 32 && (!paletted || image->depth != top->depth)) {
    OutputDebugStringA("RwImageSetFromRaster: a paletted image needs a raster with the same palette size\n");
    return nullptr;
  }
  RwInt32 bytesPerPixel = paletted ? 1 : top->depth / 8;
  for (RwInt32 y = 0; y < raster->height; ++y) {
    // A sub-raster's offsets count from the top raster's corner. With offsets x 8 and y 2, a
    // stride of 256 and 4 bytes per pixel, row 0 starts at 2 * 256 + 8 * 4 = 544.
    const RwUInt8* src = top->pixels.data() +
                         static_cast<size_t>(raster->offsetY + y) * static_cast<size_t>(top->stride) +
                         static_cast<size_t>(raster->offsetX) * static_cast<size_t>(bytesPerPixel);
    RwUInt8* dst = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    if (image->depth != 32) {
      std::memcpy(dst, src, static_cast<size_t>(raster->width));
      continue;
    }
    for (RwInt32 x = 0; x < raster->width; ++x) {
      RwRGBA c = ReadRasterPixel(top, src + x * bytesPerPixel);
      dst[x * 4 + 0] = c.red;
      dst[x * 4 + 1] = c.green;
      dst[x * 4 + 2] = c.blue;
      dst[x * 4 + 3] = c.alpha;
    }
  }
  if (image->depth != 32) {
    size_t entries = size_t{1} << image->depth;
    // The image's palette has a fixed size, so entries the raster lacks are filled with opaque
    // black.
    for (size_t i = 0; i < entries; ++i)
      image->palette[i] = i < top->palette.size() ? top->palette[i] : RwRGBA{0, 0, 0, 255};
  }
  return image;
}

// Checks everything before touching the raster, so a refused call leaves it unchanged. A raster
// without a palette takes images of any depth; a paletted one takes only matching indices.
RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image) {
  if (!raster || !image || !image->cpPixels) return nullptr;
  RwRaster* top = const_cast<RwRaster*>(TopOf(raster));
  if (image->width != raster->width || image->height != raster->height || top->pixels.empty() ||
      raster->type == rwRASTERTYPEZBUFFER) {
    OutputDebugStringA("RwRasterSetFromImage: sizes or kinds differ\n");
    return nullptr;
  }
  bool paletted = IsPaletted(top);
  if (paletted && image->depth != top->depth) {
    OutputDebugStringA("RwRasterSetFromImage: a paletted raster needs an image with the same palette size\n");
    return nullptr;
  }
  // Called after the last refusal and before the first byte is written; keep it ahead of the loop.
  kitgl::BeforeTexturePixelsChange();
  RwInt32 bytesPerPixel = paletted ? 1 : top->depth / 8;
  RwInt32 entries = image->depth == 32 ? 0 : 1 << image->depth;
  for (RwInt32 y = 0; y < image->height; ++y) {
    const RwUInt8* src = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    RwUInt8* dst = top->pixels.data() + static_cast<size_t>(raster->offsetY + y) * static_cast<size_t>(top->stride) +
                   static_cast<size_t>(raster->offsetX) * static_cast<size_t>(bytesPerPixel);
    if (paletted) {
      std::memcpy(dst, src, static_cast<size_t>(image->width));
      continue;
    }
    for (RwInt32 x = 0; x < image->width; ++x) {
      RwRGBA c;
      if (image->depth == 32) {
        c = {src[x * 4], src[x * 4 + 1], src[x * 4 + 2], src[x * 4 + 3]};
      } else {
        c = image->palette[src[x] < entries ? src[x] : 0];
      }
      WriteRasterPixel(top, dst + x * bytesPerPixel, c);
    }
  }
  if (paletted) {
    // The palette belongs to the top raster, so filling a sub-raster replaces the colours for the
    // whole store.
    top->palette.assign(image->palette, image->palette + entries);
  }
  // Marks the store as changed, and on the top raster because that is where the pixels lie.
  ++top->generation;
  return raster;
}

RwImage* RwImageFindRasterFormat(RwImage* image, RwInt32 rasterType, RwInt32* width, RwInt32* height, RwInt32* depth,
                                 RwInt32* format) {
  if (!image || !image->cpPixels || !width || !height || !depth || !format) return nullptr;
  *width = image->width;
  *height = image->height;
  // An opaque image gets the format without alpha. An opaque depth 8 image thus yields depth 8 and
  // 888 combined with PAL8 and the type bits.
  RwInt32 pixelFormat = HasAlpha(image) ? rwRASTERFORMAT8888 : rwRASTERFORMAT888;
  if (image->depth == 32) {
    *depth = 32;
    *format = (rasterType & rwRASTERTYPEMASK) | pixelFormat;
  } else {
    *depth = image->depth;
    *format =
        (rasterType & rwRASTERTYPEMASK) | pixelFormat | (image->depth == 4 ? rwRASTERFORMATPAL4 : rwRASTERFORMATPAL8);
  }
  return image;
}

RwImage* RwImageApplyMask(RwImage* image, const RwImage* mask) {
  if (!image || !mask || !image->cpPixels || !mask->cpPixels) return nullptr;
  if (image->width != mask->width || image->height != mask->height) {
    char message[128];
    std::snprintf(message, sizeof message, "RwImageApplyMask: mask is %d x %d, image %d x %d\n", mask->width,
                  mask->height, image->width, image->height);
    OutputDebugStringA(message);
    return nullptr;
  }
  // Comes after the size check, so a mask that does not fit leaves the image in its old depth and
  // palette.
  if (!RwImageConvertTo32(image)) return nullptr;
  RwInt32 entries = mask->depth == 32 ? 0 : 1 << mask->depth;
  for (RwInt32 y = 0; y < image->height; ++y) {
    RwUInt8* dst = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride);
    const RwUInt8* src = mask->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(mask->stride);
    for (RwInt32 x = 0; x < image->width; ++x) {
      // A paletted mask is looked up first, so its colour counts and not its index: an index whose
      // entry has red 200 gives alpha 200.
      RwUInt8 red = mask->depth == 32 ? src[x * 4] : mask->palette[src[x] < entries ? src[x] : 0].red;
      dst[x * 4 + 3] = red;
    }
  }
  return image;
}

// Null clears the path. The returned pointer goes into the shared string and may become invalid
// when the path is set again.
const RwChar* RwImageSetPath(const RwChar* path) {
  SearchPath() = path ? path : "";
  return SearchPath().c_str();
}

const RwChar* RwImageGetPath() { return SearchPath().c_str(); }

RwBool RwImageRegisterImageFormat(const RwChar* extension, RwImageCallBackRead readCallBack,
                                  RwImageCallBackWrite writeCallBack) {
  if (!extension || !*extension || (!readCallBack && !writeCallBack)) return FALSE;
  std::string ext = Lower(extension[0] == '.' ? extension + 1 : extension);
  for (ImageFormat& f : Formats()) {
    if (f.extension == ext) {
      // Both callbacks are replaced, so registering only a writer drops an earlier reader. The
      // entry keeps its place, and with it its turn in RwImageRead's search.
      f.read = readCallBack;
      f.write = writeCallBack;
      return TRUE;
    }
  }
  Formats().push_back({ext, readCallBack, writeCallBack});
  return TRUE;
}

RwImage* RwImageRead(const RwChar* imageName) {
  if (!imageName || !*imageName) {
    OutputDebugStringA("RwImageRead: no name\n");
    return nullptr;
  }
  std::string name(imageName);
  std::string ext = ExtensionOf(name);
  // Names to try in each folder: the name itself when its extension has a
  // reader, else the name with each registered extension in registration order.
  std::vector<std::pair<std::string, const ImageFormat*>> candidates;
  // An unknown extension is treated as part of the name: "tree.v2" is then looked for as
  // "tree.v2.bmp" if bmp is registered.
  if (const ImageFormat* f = FindFormat(ext); f && f->read) {
    candidates.push_back({name, f});
  } else {
    for (const ImageFormat& f : Formats()) {
      if (f.read) candidates.push_back({name + "." + f.extension, &f});
    }
  }
  std::vector<std::string> folders = PathEntries();
  folders.push_back("");  // then the name as given, relative to the install directory
  // Folders are the outer loop, so an earlier folder wins over an earlier extension. With path
  // "a;b", formats bmp and png and the name "tree", a\tree.bmp and a\tree.png are tried before
  // b\tree.bmp.
  for (const std::string& folder : folders) {
    for (const auto& [candidate, format] : candidates) {
      std::string path = folder + candidate;
      // The first file that exists decides. If its reader returns null, so does this call, without
      // trying later folders or extensions.
      if (IsFile(path)) return format->read(path.c_str());
    }
  }
  kit::ImageDiagnostic(candidates.empty() ? "RwImageRead: no reader for the image" : "RwImageRead: image not found",
                       imageName);
  return nullptr;
}

// The caller gets one image to destroy, or null with nothing left to free. Without a mask name the
// image keeps the depth it was read in.
RwImage* RwImageReadMaskedImage(const RwChar* imageName, const RwChar* maskName) {
  RwImage* image = RwImageRead(imageName);
  if (!image || !maskName || !*maskName) return image;
  RwImage* mask = RwImageRead(maskName);
  if (!mask) {
    RwImageDestroy(image);
    return nullptr;
  }
  RwImage* result = RwImageApplyMask(image, mask);
  // The mask's values are already copied into the alpha bytes, so it is released whether or not it
  // fitted.
  RwImageDestroy(mask);
  if (!result) {
    kit::ImageDiagnostic("RwImageReadMaskedImage: mask does not fit the image", imageName);
    RwImageDestroy(image);
    return nullptr;
  }
  return image;
}

// The extension alone picks the writer, and the name goes to it as given, without the search path.
// What the writer returns is passed on.
RwImage* RwImageWrite(RwImage* image, const RwChar* imageName) {
  if (!image || !imageName) return nullptr;
  const ImageFormat* f = FindFormat(ExtensionOf(imageName));
  if (!f || !f->write) {
    kit::ImageDiagnostic("RwImageWrite: no writer for the image", imageName);
    return nullptr;
  }
  return f->write(image, imageName);
}
