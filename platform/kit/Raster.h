#pragma once
// Rasters: blocks of pixels the kit draws into or from - camera frame
// buffers, z buffers and textures. A sub-raster shares its parent's pixels
// over a rectangle (the camera draws into a sub-raster of a full-size
// parent).
//
// Raster types and formats are plain integers: callers combine a type and
// format flags with |.
//
// Pixels in memory (what RwRasterLock hands out): formats 8888 and 888 hold
// four bytes per pixel in the order red, green, blue, alpha (888 keeps alpha
// 255); the 16-bit formats hold one little-endian 16-bit word per pixel with
// the channels as their names say, highest first (1555: alpha in bit 15);
// paletted rasters hold one byte per pixel (an index) and a palette of 16 or
// 256 RwRGBA entries. The z buffer holds one 32-bit float per pixel.
#include <vector>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Math.h"

using RwRasterType = RwInt32;
constexpr RwInt32 rwRASTERTYPENORMAL = 0x00;
constexpr RwInt32 rwRASTERTYPEZBUFFER = 0x01;
constexpr RwInt32 rwRASTERTYPECAMERA = 0x02;
constexpr RwInt32 rwRASTERTYPETEXTURE = 0x04;
constexpr RwInt32 rwRASTERTYPECAMERATEXTURE = 0x05;
constexpr RwInt32 rwRASTERTYPEMASK = 0x07;
constexpr RwInt32 rwRASTERDONTALLOCATE = 0x80;

using RwRasterFormat = RwInt32;
constexpr RwInt32 rwRASTERFORMATDEFAULT = 0x0000;
constexpr RwInt32 rwRASTERFORMAT1555 = 0x0100;
constexpr RwInt32 rwRASTERFORMAT565 = 0x0200;
constexpr RwInt32 rwRASTERFORMAT4444 = 0x0300;
constexpr RwInt32 rwRASTERFORMATLUM8 = 0x0400;
constexpr RwInt32 rwRASTERFORMAT8888 = 0x0500;
constexpr RwInt32 rwRASTERFORMAT888 = 0x0600;
constexpr RwInt32 rwRASTERFORMAT16 = 0x0700;
constexpr RwInt32 rwRASTERFORMAT24 = 0x0800;
constexpr RwInt32 rwRASTERFORMAT32 = 0x0900;
constexpr RwInt32 rwRASTERFORMAT555 = 0x0A00;
constexpr RwInt32 rwRASTERFORMATAUTOMIPMAP = 0x1000;
constexpr RwInt32 rwRASTERFORMATPAL8 = 0x2000;
constexpr RwInt32 rwRASTERFORMATPAL4 = 0x4000;
constexpr RwInt32 rwRASTERFORMATMIPMAP = 0x8000;
constexpr RwInt32 rwRASTERFORMATPIXELFORMATMASK = 0x0F00;
constexpr RwInt32 rwRASTERFORMATMASK = 0xFF00;

enum RwRasterLockMode : RwInt32 {
  rwRASTERLOCKWRITE = 0x01,
  rwRASTERLOCKREAD = 0x02,
  rwRASTERLOCKNOFETCH = 0x04,
  rwRASTERLOCKREADWRITE = 0x03,
};

struct RwRect {
  RwInt32 x;
  RwInt32 y;
  RwInt32 w;
  RwInt32 h;
};

struct RwRaster {
  RwRaster* parent = nullptr;  // the raster whose pixels this one shows; itself for a top-level raster
  RwInt32 width = 0;
  RwInt32 height = 0;
  RwInt32 depth = 0;    // bits per pixel as the format says (4, 8, 16, 32)
  RwInt32 stride = 0;   // bytes per row of the pixel store
  RwInt32 offsetX = 0;  // of a sub-raster inside its top-level parent
  RwInt32 offsetY = 0;
  RwInt32 type = rwRASTERTYPENORMAL;
  RwInt32 format = rwRASTERFORMATDEFAULT;  // pixel format | PAL4/PAL8 | MIPMAP/AUTOMIPMAP
  std::vector<RwUInt8> pixels;             // the top-level raster's store (empty in sub-rasters)
  std::vector<RwRGBA> palette;             // 16 or 256 entries for paletted rasters
  std::vector<RwRaster*> subRasters;       // rasters showing this one's pixels
  bool locked = false;
  bool paletteLocked = false;
  // Counts changes of the pixels (unlock, set from image), so a drawing back
  // end knows when to upload again.
  RwUInt32 generation = 0;
};

// Depth 0 picks the format's own depth. A raster of size 0 x 0 owns no pixels
// and becomes useful as a sub-raster. Refused (null + diagnostic) for
// negative or oversized dimensions and for depths that do not fit the format.
RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags);
// A destroyed parent leaves its sub-rasters empty (0 x 0, their own parent).
RwBool RwRasterDestroy(RwRaster* raster);
// Makes `raster` show `parent` over `rect` (clipped to the parent). The
// sub-raster's own pixels, if any, are dropped.
RwRaster* RwRasterSubRaster(RwRaster* raster, RwRaster* parent, const RwRect* rect);
RwRaster* RwRasterGetParent(const RwRaster* raster);
RwInt32 RwRasterGetWidth(const RwRaster* raster);
RwInt32 RwRasterGetHeight(const RwRaster* raster);
RwInt32 RwRasterGetDepth(const RwRaster* raster);
RwInt32 RwRasterGetStride(const RwRaster* raster);
RwInt32 RwRasterGetType(const RwRaster* raster);
RwInt32 RwRasterGetFormat(const RwRaster* raster);
// Pixels of the raster's top-left pixel (inside the parent's store for a
// sub-raster); rows are `stride` bytes apart. Level must be 0 (mip levels are
// made by the drawing back end). Null when already locked or without pixels.
RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32 lockMode);
RwRaster* RwRasterUnlock(RwRaster* raster);
RwRGBA* RwRasterLockPalette(RwRaster* raster, RwInt32 lockMode);
RwRaster* RwRasterUnlockPalette(RwRaster* raster);
// Drawing into a raster (the console draws into the camera's frame buffer).
RwRaster* RwRasterPushContext(RwRaster* raster);
RwRaster* RwRasterPopContext();
RwRaster* RwRasterGetCurrentContext();

RwInt32 RwRasterRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                               RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RwRasterGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& RasterRegistry();
// Bits per pixel of a pixel format (16 or 32; 0 for the default).
RwInt32 RasterFormatDepth(RwInt32 format);
}  // namespace kit
