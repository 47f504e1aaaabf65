#pragma once
// The kit's raster character set: a small built-in bitmap font in a texture
// raster, in the two colours asked for (characters and background), printed
// into the current camera's frame buffer at pixel positions through the
// kit's immediate mode. Every character cell is 8 x 14 pixels (the console
// lays its text out on that grid); the glyphs cover the printable ASCII
// characters, others print as blank cells.
#include "platform/kit/Math.h"
#include "platform/kit/Raster.h"

using RtCharset = RwRaster;

struct RtCharsetDesc {
  RwInt32 width;   // of one character cell, in pixels
  RwInt32 height;  // of one character cell
  RwInt32 count;   // characters with a glyph
};

// Null (with a diagnostic) when the raster cannot be made.
RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background);
RwBool RtCharsetDestroy(RtCharset* charset);
RtCharset* RtCharsetGetDesc(RtCharset* charset, RtCharsetDesc* desc);
// Prints the text with its first cell's top-left corner at (x, y) pixels of
// the camera's frame buffer (or of the raster context pushed); a line feed
// starts a new line below. The kit's render states are as before afterwards.
// Null for a null charset or text.
RtCharset* RtCharsetPrint(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y);

namespace kit {
constexpr RwInt32 kCharsetCellWidth = 8;
constexpr RwInt32 kCharsetCellHeight = 14;
constexpr RwInt32 kCharsetFirst = 32;
constexpr RwInt32 kCharsetCount = 95;  // 32 .. 126
// Rows of a glyph (5 x 7, bit 4 the leftmost column); zeros for characters
// without one.
const RwUInt8* CharsetGlyph(RwInt32 character);
}  // namespace kit
