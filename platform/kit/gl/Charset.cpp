/*
 * Turns a 5 x 7 bitmap font into one texture and prints text with it as screen-space quads. The
 * charset handle is the raster itself, so destroying the charset destroys that raster. Printing
 * first builds vertices and indices for the whole string, then saves the render states it needs,
 * draws in batches and puts the states back, so the caller's settings outlive a print.
 */
#include "platform/kit/Charset.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "platform/kit/Immediate.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Debug.h"

namespace {

// Glyph cells in the raster: 16 a row, 6 rows (characters 32 .. 127).
constexpr RwInt32 kColumns = 16;
constexpr RwInt32 kRows = 6;
// With 8 x 14 cells the raster is 16 * 8 = 128 pixels wide and 6 * 14 = 84 high.
constexpr RwInt32 kRasterWidth = kColumns * kit::kCharsetCellWidth;
constexpr RwInt32 kRasterHeight = kRows * kit::kCharsetCellHeight;
// Where the 5 x 7 glyph sits in its 8 x 14 cell.
constexpr RwInt32 kGlyphLeft = 1;
// Seven glyph rows from row 4 leave four blank rows above and three below; five columns from
// column 1 leave one blank on the left and two on the right.
constexpr RwInt32 kGlyphTop = 4;
// Characters per draw (16-bit indices, 4 vertices each).
constexpr size_t kBatch = 4096;

// The kit states a print changes, saved and put back around it.
constexpr RwRenderState kSaved[] = {rwRENDERSTATEVERTEXALPHAENABLE, rwRENDERSTATEZTESTENABLE, rwRENDERSTATEZWRITEENABLE,
                                    rwRENDERSTATETEXTUREFILTER,     rwRENDERSTATESRCBLEND,    rwRENDERSTATEDESTBLEND,
                                    rwRENDERSTATETEXTUREADDRESS};

// Render states travel as void*, so plain numbers are widened to pointer size before the cast.
void* AsState(uintptr_t v) { return reinterpret_cast<void*>(v); }

}  // namespace

RtCharset* RtCharsetCreate(const RwRGBA* foreground, const RwRGBA* background) {
  if (!foreground || !background) return nullptr;
  RwRaster* raster = RwRasterCreate(kRasterWidth, kRasterHeight, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  if (!raster) {
    OutputDebugStringA("RtCharsetCreate: no raster for the characters\n");
    return nullptr;
  }
  RwUInt8* pixels = RwRasterLock(raster, 0, rwRASTERLOCKWRITE);
  if (!pixels) {
    // The raster is not yet in the caller's hands, so a failed lock has to free it here.
    RwRasterDestroy(raster);
    return nullptr;
  }
  RwInt32 stride = RwRasterGetStride(raster);
  for (RwInt32 y = 0; y < kRasterHeight; ++y) {
    for (RwInt32 x = 0; x < kRasterWidth; ++x) {
      // Cells count along a row, then down: pixel (8, 28) is in column 1 of row 2, which is cell
      // 33, the letter A.
      RwInt32 cell = (y / kit::kCharsetCellHeight) * kColumns + x / kit::kCharsetCellWidth;
      const RwUInt8* glyph = kit::CharsetGlyph(kit::kCharsetFirst + cell);
      RwInt32 gx = x % kit::kCharsetCellWidth - kGlyphLeft;
      RwInt32 gy = y % kit::kCharsetCellHeight - kGlyphTop;
      // The range tests come first, so glyph[gy] is read only for rows 0 to 6. Bit 4 is the
      // leftmost column: a row of binary 10001 sets columns 0 and 4.
      bool on = gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && ((glyph[gy] >> (4 - gx)) & 1);
      const RwRGBA& c = on ? *foreground : *background;
      // Rows are stepped by the raster's stride, which need not equal width * 4.
      RwUInt8* p = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4;
      p[0] = c.red;
      p[1] = c.green;
      p[2] = c.blue;
      p[3] = c.alpha;
    }
  }
  RwRasterUnlock(raster);
  return raster;
}

RwBool RtCharsetDestroy(RtCharset* charset) { return charset ? RwRasterDestroy(charset) : FALSE; }

RtCharset* RtCharsetGetDesc(RtCharset* charset, RtCharsetDesc* desc) {
  if (!charset || !desc) return nullptr;
  desc->width = kit::kCharsetCellWidth;
  desc->height = kit::kCharsetCellHeight;
  desc->count = kit::kCharsetCount;
  return charset;
}

RtCharset* RtCharsetPrint(RtCharset* charset, const RwChar* string, RwInt32 x, RwInt32 y) {
  if (!charset || !string) return nullptr;
  std::vector<RwIm2DVertex> vertices;
  std::vector<RwUInt16> indices;
  RwInt32 penX = x;
  RwInt32 penY = y;
  const RwReal z = RwIm2DGetNearScreenZ();
  for (const RwChar* c = string; *c; ++c) {
    // Through a signed char, codes above 127 would turn negative; the cast keeps them as 128 to
    // 255, which then fall to the blank cell.
    unsigned char ch = static_cast<unsigned char>(*c);
    if (ch == '\n') {
      penX = x;
      penY += kit::kCharsetCellHeight;
      continue;
    }
    // Characters without a glyph show as blank cells.
    RwInt32 cell =
        (ch >= kit::kCharsetFirst && ch < kit::kCharsetFirst + kit::kCharsetCount) ? ch - kit::kCharsetFirst : 0;
    // For the letter A, cell 33, u0 is 8 / 128 = 0.0625 and v0 is 28 / 84, a third of the way
    // down.
    RwReal u0 = static_cast<RwReal>((cell % kColumns) * kit::kCharsetCellWidth) / kRasterWidth;
    RwReal v0 = static_cast<RwReal>((cell / kColumns) * kit::kCharsetCellHeight) / kRasterHeight;
    RwReal u1 = u0 + static_cast<RwReal>(kit::kCharsetCellWidth) / kRasterWidth;
    RwReal v1 = v0 + static_cast<RwReal>(kit::kCharsetCellHeight) / kRasterHeight;
    // Corners half a pixel up and left: screen pixel centres lie on whole
    // numbers, so each texel lands on one pixel.
    RwReal left = static_cast<RwReal>(penX) - 0.5f;
    RwReal top = static_cast<RwReal>(penY) - 0.5f;
    RwReal right = left + kit::kCharsetCellWidth;
    RwReal bottom = top + kit::kCharsetCellHeight;
    // Indices restart with each batch because the draw below passes a pointer to the batch's first
    // vertex. Character 4096 starts at vertex 16384 and gets index 0 again, so no index exceeds
    // 16383.
    auto first = static_cast<RwUInt16>(vertices.size() % (kBatch * 4));
    vertices.push_back({left, top, z, 1.0f, 0xFFFFFFFFu, u0, v0});
    vertices.push_back({right, top, z, 1.0f, 0xFFFFFFFFu, u1, v0});
    vertices.push_back({left, bottom, z, 1.0f, 0xFFFFFFFFu, u0, v1});
    vertices.push_back({right, bottom, z, 1.0f, 0xFFFFFFFFu, u1, v1});
    // Both triangles wind the same way and share the edge between corners 1 and 2.
    for (RwUInt16 i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<RwUInt16>(first + i));
    penX += kit::kCharsetCellWidth;
  }
  // An empty string, or one of newlines alone, returns before any render state is touched.
  if (vertices.empty()) return charset;

  void* savedRaster = nullptr;
  // The raster is a pointer and may not fit the 32-bit slots of the saved array, so it is kept
  // apart.
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &savedRaster);
  RwUInt32 saved[std::size(kSaved)];
  for (size_t i = 0; i < std::size(kSaved); ++i) RwRenderStateGet(kSaved[i], &saved[i]);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, charset);
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, AsState(TRUE));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, AsState(FALSE));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, AsState(FALSE));
  RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, AsState(rwFILTERNEAREST));
  RwRenderStateSet(rwRENDERSTATESRCBLEND, AsState(rwBLENDSRCALPHA));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, AsState(rwBLENDINVSRCALPHA));
  RwRenderStateSet(rwRENDERSTATETEXTUREADDRESS, AsState(rwTEXTUREADDRESSCLAMP));
  for (size_t start = 0; start < vertices.size(); start += kBatch * 4) {
    size_t count = std::min(vertices.size() - start, kBatch * 4);
    // Four vertices go with six indices: the second batch starts at vertex 16384 and at index
    // 16384 / 4 * 6 = 24576.
    RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, vertices.data() + start, static_cast<RwInt32>(count),
                                 indices.data() + start / 4 * 6, static_cast<RwInt32>(count / 4 * 6));
  }
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, savedRaster);
  for (size_t i = 0; i < std::size(kSaved); ++i) RwRenderStateSet(kSaved[i], AsState(saved[i]));
  return charset;
}
