/*
 * Creates pixel stores and lets other rasters show rectangles of them. A top-level raster is its
 * own parent and may own pixels; a sub-raster owns none and points straight at the owner, so locks
 * and palette calls go through TopLevel to reach the shared store. Unlocking raises the owner's
 * generation, so a change made through a sub-raster is counted there too. A separate stack holds
 * the drawing contexts; the back end is asked before a push and told after a pop.
 */
#include "platform/kit/Raster.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/kit/RenderBackend.h"
#include "platform/kit/gl/TextureSource.h"
#include "platform/win32/Debug.h"

namespace kit {

ExtensionRegistry& RasterRegistry() {
  static ExtensionRegistry registry("raster", sizeof(RwRaster));
  return registry;
}

// The 24-bit formats answer 32 because their pixels take four bytes. Unassigned format values
// answer 0 like the default, and RwRasterCreate replaces both with a 32-bit format.
RwInt32 RasterFormatDepth(RwInt32 format) {
  switch (format & rwRASTERFORMATPIXELFORMATMASK) {
    case rwRASTERFORMAT1555:
    case rwRASTERFORMAT565:
    case rwRASTERFORMAT4444:
    case rwRASTERFORMAT555:
    case rwRASTERFORMAT16:
      return 16;
    case rwRASTERFORMATLUM8:
      return 8;
    case rwRASTERFORMAT8888:
    case rwRASTERFORMAT888:
    case rwRASTERFORMAT24:
    case rwRASTERFORMAT32:
      return 32;
    default:
      return 0;
  }
}

}  // namespace kit

namespace {

// Larger than any display or texture the game makes.
constexpr RwInt32 kMaxRasterSize = 8192;

std::vector<RwRaster*>& ContextStack() {
  static std::vector<RwRaster*> stack;
  return stack;
}

RwRaster* TopLevel(RwRaster* raster) {
  while (raster->parent && raster->parent != raster) raster = raster->parent;
  return raster;
}

// Takes a sub-raster out of its parent's list.
void Detach(RwRaster* raster) {
  RwRaster* parent = raster->parent;
  if (!parent || parent == raster) return;
  auto& subs = parent->subRasters;
  subs.erase(std::remove(subs.begin(), subs.end(), raster), subs.end());
  raster->parent = raster;
}

bool Refuse(const char* what, RwInt32 a, RwInt32 b, RwInt32 c) {
  char message[128];
  std::snprintf(message, sizeof message, "RwRasterCreate: refused %s (%d, %d, %d)\n", what, a, b, c);
  OutputDebugStringA(message);
  return false;
}

}  // namespace

RwRaster* RwRasterCreate(RwInt32 width, RwInt32 height, RwInt32 depth, RwInt32 flags) {
  // The limits keep the size arithmetic in range: at most 8192 x 4 = 32768 bytes a row, and 8192
  // such rows make 256 MiB.
  if (width < 0 || height < 0 || width > kMaxRasterSize || height > kMaxRasterSize) {
    Refuse("size", width, height, depth);
    return nullptr;
  }
  RwInt32 type = flags & rwRASTERTYPEMASK;
  RwInt32 format = flags & rwRASTERFORMATMASK;
  RwInt32 pixelDepth;
  RwInt32 bytesPerPixel;
  RwInt32 paletteSize = 0;
  // Palette flags win over the raster type and the pixel format. The store holds one index byte
  // per pixel even for PAL4, whose palette has 1 << 4 = 16 entries.
  if (format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) {
    if ((format & rwRASTERFORMATPAL4) && (format & rwRASTERFORMATPAL8)) {
      Refuse("two palette sizes", width, height, depth);
      return nullptr;
    }
    pixelDepth = (format & rwRASTERFORMATPAL4) ? 4 : 8;
    paletteSize = 1 << pixelDepth;
    bytesPerPixel = 1;
  } else if (type == rwRASTERTYPEZBUFFER) {
    pixelDepth = 32;
    bytesPerPixel = 4;
  } else {
    pixelDepth = kit::RasterFormatDepth(format);
    if (pixelDepth == 0) {
      // The default: a 32-bit raster (888, or 8888 for textures).
      format = (format & ~rwRASTERFORMATPIXELFORMATMASK) |
               (type == rwRASTERTYPETEXTURE ? rwRASTERFORMAT8888 : rwRASTERFORMAT888);
      pixelDepth = 32;
    }
    bytesPerPixel = pixelDepth / 8;
  }
  // The depth is only a cross-check: 888 with depth 24 is refused, because that format counts as
  // 32 bits.
  if (depth != 0 && depth != pixelDepth) {
    Refuse("a depth the format does not have", width, height, depth);
    return nullptr;
  }
  RwRaster* raster = kit::RasterRegistry().Create<RwRaster>();
  if (!raster) return nullptr;
  raster->parent = raster;
  raster->width = width;
  raster->height = height;
  raster->depth = pixelDepth;
  raster->type = type;
  raster->format = format;
  raster->stride = width * bytesPerPixel;
  if (!(flags & rwRASTERDONTALLOCATE)) {
    raster->pixels.assign(static_cast<size_t>(raster->stride) * static_cast<size_t>(height), 0);
    if (paletteSize) raster->palette.assign(static_cast<size_t>(paletteSize), RwRGBA{0, 0, 0, 255});
  }
  return raster;
}

RwBool RwRasterDestroy(RwRaster* raster) {
  if (!raster) return FALSE;
  auto& stack = ContextStack();
  // Removes every entry, as a raster can be pushed more than once and RwRasterGetCurrentContext
  // must not return a freed one.
  stack.erase(std::remove(stack.begin(), stack.end(), raster), stack.end());
  Detach(raster);
  // Sub-rasters outlive their parent. Size 0 makes RwRasterLock refuse them, and the self-parent
  // keeps TopLevel from following a freed pointer.
  for (RwRaster* sub : raster->subRasters) {
    sub->parent = sub;
    sub->width = sub->height = sub->stride = 0;
    sub->offsetX = sub->offsetY = 0;
  }
  raster->subRasters.clear();
  kit::RasterRegistry().Destroy(raster);
  return TRUE;
}

RwRaster* RwRasterSubRaster(RwRaster* raster, RwRaster* parent, const RwRect* rect) {
  if (!raster || !parent || !rect || raster == parent) return nullptr;
  RwRaster* top = TopLevel(parent);
  if (top == raster) {
    OutputDebugStringA("RwRasterSubRaster: refused, the raster is the parent's own parent\n");
    return nullptr;
  }
  // Clip the rectangle to the parent.
  RwInt32 x0 = std::clamp(rect->x, 0, parent->width);
  // The far edge is clamped no lower than the near one, so a rectangle outside the parent gives
  // size 0, not a negative size. With a parent 480 high, y = -10 and h = 100 give y0 = 0 and y1 =
  // 90.
  RwInt32 y0 = std::clamp(rect->y, 0, parent->height);
  RwInt32 x1 = std::clamp(rect->x + std::max(rect->w, 0), x0, parent->width);
  RwInt32 y1 = std::clamp(rect->y + std::max(rect->h, 0), y0, parent->height);
  // The offsets of those sub-rasters are measured in this raster's own store, which is about to be
  // dropped.
  if (!raster->subRasters.empty()) {
    OutputDebugStringA("RwRasterSubRaster: refused, the raster has sub-rasters of its own\n");
    return nullptr;
  }
  // Offsets count from the top-level store, so a parent that is itself a sub-raster adds its own:
  // parent at x = 100, rectangle at x = 20, result 120.
  RwInt32 offsetX = (parent == top ? 0 : parent->offsetX) + x0;
  RwInt32 offsetY = (parent == top ? 0 : parent->offsetY) + y0;
  // All refusals lie above, so a refused call changes nothing. Detach finds the old list through
  // the parent pointer and must run before that is overwritten.
  Detach(raster);
  raster->pixels.clear();
  raster->pixels.shrink_to_fit();
  raster->palette.clear();
  raster->parent = top;
  top->subRasters.push_back(raster);
  raster->offsetX = offsetX;
  raster->offsetY = offsetY;
  raster->width = x1 - x0;
  raster->height = y1 - y0;
  raster->depth = top->depth;
  raster->stride = top->stride;
  raster->format = top->format;
  return raster;
}

RwRaster* RwRasterGetParent(const RwRaster* raster) { return raster ? raster->parent : nullptr; }
RwInt32 RwRasterGetWidth(const RwRaster* raster) { return raster ? raster->width : 0; }
RwInt32 RwRasterGetHeight(const RwRaster* raster) { return raster ? raster->height : 0; }
RwInt32 RwRasterGetDepth(const RwRaster* raster) { return raster ? raster->depth : 0; }
RwInt32 RwRasterGetStride(const RwRaster* raster) { return raster ? raster->stride : 0; }
RwInt32 RwRasterGetType(const RwRaster* raster) { return raster ? raster->type : 0; }
RwInt32 RwRasterGetFormat(const RwRaster* raster) { return raster ? raster->format : 0; }

RwUInt8* RwRasterLock(RwRaster* raster, RwUInt8 level, RwInt32) {
  // The flag sits on this raster, not on the shared store, so RwRasterUnlock needs the same
  // raster.
  if (!raster || level != 0 || raster->locked) return nullptr;
  RwRaster* top = TopLevel(raster);
  if (top->pixels.empty() || raster->width == 0 || raster->height == 0) return nullptr;
  // Depth / 8 would give 0 for PAL4.
  RwInt32 bytesPerPixel = (top->format & (rwRASTERFORMATPAL4 | rwRASTERFORMATPAL8)) ? 1 : top->depth / 8;
  kitgl::BeforeTexturePixelsChange();
  raster->locked = true;
  // A sub-raster at (16, 8) in a 640-wide 32-bit owner starts at 8 x 2560 + 16 x 4 = 20544 bytes.
  size_t offset = static_cast<size_t>(raster->offsetY) * static_cast<size_t>(top->stride) +
                  static_cast<size_t>(raster->offsetX) * static_cast<size_t>(bytesPerPixel);
  return top->pixels.data() + offset;
}

RwRaster* RwRasterUnlock(RwRaster* raster) {
  if (!raster || !raster->locked) return nullptr;
  raster->locked = false;
  // Counted after a read-only lock too, as the lock mode is not kept.
  ++TopLevel(raster)->generation;
  return raster;
}

RwRGBA* RwRasterLockPalette(RwRaster* raster, RwInt32) {
  if (!raster || raster->paletteLocked) return nullptr;
  RwRaster* top = TopLevel(raster);
  if (top->palette.empty()) return nullptr;
  kitgl::BeforeTexturePixelsChange();
  raster->paletteLocked = true;
  return top->palette.data();
}

RwRaster* RwRasterUnlockPalette(RwRaster* raster) {
  if (!raster || !raster->paletteLocked) return nullptr;
  raster->paletteLocked = false;
  ++TopLevel(raster)->generation;
  return raster;
}

RwRaster* RwRasterPushContext(RwRaster* raster) {
  if (!raster || !kit::Backend().RasterPushContext(raster)) return nullptr;
  ContextStack().push_back(raster);
  return raster;
}

RwRaster* RwRasterPopContext() {
  auto& stack = ContextStack();
  if (stack.empty()) return nullptr;
  RwRaster* raster = stack.back();
  stack.pop_back();
  kit::Backend().RasterPopContext(raster);
  return raster;
}

RwRaster* RwRasterGetCurrentContext() {
  auto& stack = ContextStack();
  return stack.empty() ? nullptr : stack.back();
}

RwInt32 RwRasterRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                               RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::RasterRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RwRasterGetPluginOffset(RwUInt32 pluginID) { return kit::RasterRegistry().GetOffset(pluginID); }
