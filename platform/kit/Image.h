#pragma once
// Images: pixels in main memory, as read from image files and turned into
// rasters for textures. Depth 32 images hold red, green, blue, alpha bytes
// per pixel; depth 4 and 8 images hold one palette index byte per pixel and a
// palette of 16 or 256 RwRGBA entries.
//
// Image files are found through the image search path (RwImageSetPath: game
// folders separated by ';') and read by the reader registered for the file's
// extension (RwImageRegisterImageFormat). See README.md for how names are
// resolved and how masks are combined.
#include "platform/kit/Math.h"

struct RwRaster;

struct RwImage {
  RwInt32 flags = 0;  // rwIMAGEALLOCATED when the image owns its pixels
  RwInt32 width = 0;
  RwInt32 height = 0;
  RwInt32 depth = 0;
  RwInt32 stride = 0;
  RwUInt8* cpPixels = nullptr;
  RwRGBA* palette = nullptr;
};

enum RwImageFlag : RwInt32 {
  rwIMAGEALLOCATED = 0x1,
};

using RwImageCallBackRead = RwImage* (*)(const RwChar* imageName);
using RwImageCallBackWrite = RwImage* (*)(RwImage* image, const RwChar* imageName);

// An image header: depth 4, 8 or 32 and a size from 1 x 1 to 8192 x 8192;
// null (with a diagnostic) otherwise. No pixels yet.
RwImage* RwImageCreate(RwInt32 width, RwInt32 height, RwInt32 depth);
RwBool RwImageDestroy(RwImage* image);
// Allocates zeroed pixels (and a palette for depth 4/8: 16/256 entries).
RwImage* RwImageAllocatePixels(RwImage* image);
RwImage* RwImageFreePixels(RwImage* image);
RwInt32 RwImageGetWidth(const RwImage* image);
RwInt32 RwImageGetHeight(const RwImage* image);
RwInt32 RwImageGetDepth(const RwImage* image);
RwInt32 RwImageGetStride(const RwImage* image);
RwUInt8* RwImageGetPixels(const RwImage* image);
RwRGBA* RwImageGetPalette(const RwImage* image);
// Converts a depth 4/8 image to depth 32 in place.
RwImage* RwImageConvertTo32(RwImage* image);
// Fills the image (whose size must match the raster's) from the raster's
// pixels: a 32-bit image from any format, a paletted one only from a
// paletted raster of the same depth. Null on mismatch.
RwImage* RwImageSetFromRaster(RwImage* image, RwRaster* raster);
// Fills the raster from the image (sizes must match); converts to the
// raster's format.
RwRaster* RwRasterSetFromImage(RwRaster* raster, RwImage* image);
// The raster size, depth and format an image of this kind becomes (see
// README.md); type is the raster type wanted (texture).
RwImage* RwImageFindRasterFormat(RwImage* image, RwInt32 rasterType, RwInt32* width, RwInt32* height, RwInt32* depth,
                                 RwInt32* format);
// Puts the mask's red channel into the image's alpha (the image becomes
// depth 32). The mask must have the same size; null otherwise.
RwImage* RwImageApplyMask(RwImage* image, const RwImage* mask);

// Search path: folders (game paths, '\' or '/' separated, any case) joined by
// ';'. Empty entries are skipped.
const RwChar* RwImageSetPath(const RwChar* path);
const RwChar* RwImageGetPath();
// Registers a reader/writer for a file extension (without the dot, any
// case). Registering an extension again replaces its callbacks.
RwBool RwImageRegisterImageFormat(const RwChar* extension, RwImageCallBackRead readCallBack,
                                  RwImageCallBackWrite writeCallBack);
// Reads an image found through the search path. Null (with a diagnostic)
// when no file is found or the reader refuses it.
RwImage* RwImageRead(const RwChar* imageName);
// Reads the image and, when maskName is not empty, the mask, and combines
// them (RwImageApplyMask).
RwImage* RwImageReadMaskedImage(const RwChar* imageName, const RwChar* maskName);
// Writes through the writer registered for the name's extension.
RwImage* RwImageWrite(RwImage* image, const RwChar* imageName);

// The kit's BMP and PNG readers and writers (file names are host or game
// paths, resolved as given - the search path is RwImageRead's business).
// The BMP reader (SDL's, behind our own header checks) takes 4 and 8-bit
// palette files, uncompressed or run-length coded, 16-bit files, 24-bit
// files and 32-bit files, uncompressed or with colour masks; the writer
// writes 4/8-bit paletted files for depth 4/8 images and 24-bit files for
// depth 32 (alpha dropped). The PNG writer writes RGBA.
RwImage* RtBMPImageRead(const RwChar* imageName);
RwImage* RtBMPImageWrite(RwImage* image, const RwChar* imageName);
RwImage* RtPNGImageRead(const RwChar* imageName);
RwImage* RtPNGImageWrite(RwImage* image, const RwChar* imageName);

namespace kit {
// Drops the registered image formats (engine termination).
void ResetImageFormats();
}  // namespace kit
