/*
 * Draws and measures text in memory through a small part of the GDI interface, with FreeType
 * making the glyphs. A context starts with stock objects; SelectObject puts a DIB section and a
 * font in their place, and the text calls work on those two. Handles are plain pointers, entered
 * in one set when made and taken out when deleted, and calls consult that set before following
 * one. The set, the FreeType library and the stock objects are shared by all contexts without a
 * lock, so calls must not overlap between threads.
 */
#include "platform/gdi/Gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>
#include <set>
#include <string_view>
#include <vector>

#include "platform/win32/Debug.h"

// Every GDI object behind a handle. `selections` counts the contexts it is
// selected into.
struct HGDIOBJ__ {
  enum class Kind { kStockBitmap, kStockFont, kDib, kFont };
  explicit HGDIOBJ__(Kind k) : kind(k) {}
  // DeleteObject deletes through this base, so the destructor must be virtual for a font to give
  // back its faces and a DIB its pixels.
  virtual ~HGDIOBJ__() = default;
  Kind kind;
  int32_t selections = 0;
};

namespace {

// The screens' fields and boxes are laid out for Tahoma: the free face of
// that name and metrics (fonts-wine) draws it. Every other face, and Tahoma
// when that package is missing, falls back to DejaVu Sans
// (fonts-dejavu-core), which is taller and whose digits are about a sixth
// wider. Both carry every character of code page 1252.
constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";
constexpr const char* kTahomaBoldFile = "/usr/share/wine/fonts/tahomabd.ttf";
constexpr const char* kRegularFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int32_t kBoldWeight = 600;
constexpr int32_t kDefaultHeight = 12;
// Limits each side of a DIB, so the largest takes 8192 * 8192 * 4 = 268435456 bytes, and also the
// em size of a font.
constexpr int32_t kMaxDibSide = 8192;

struct DibSection : HGDIOBJ__ {
  DibSection(int32_t w, int32_t h, bool down) : HGDIOBJ__(Kind::kDib), width(w), height(h), topDown(down) {
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  }
  // The 4 bytes of pixel (x, y), counted from the top.
  uint8_t* At(int32_t x, int32_t y) {
    // A bottom-up DIB stores its last row first: with height 10, y = 0 is stored row 9. There is
    // no bounds check here, so callers clip x and y beforehand.
    int32_t row = topDown ? y : height - 1 - y;
    return &pixels[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  }
  int32_t width;
  int32_t height;
  bool topDown;
  std::vector<uint8_t> pixels;
};

struct Font : HGDIOBJ__ {
  Font() : HGDIOBJ__(Kind::kFont) {}
  ~Font() override {
    if (face) FT_Done_Face(face);
    if (fallback) FT_Done_Face(fallback);
  }
  FT_Face face = nullptr;
  FT_Face fallback = nullptr;  // DejaVu at the same size, for characters the face lacks
  bool italic = false;
  bool antialiased = true;
  int32_t weight = FW_NORMAL;
  int32_t emPixels = 0;
  TEXTMETRICW metrics{};
};

// Stand-ins for the context's initial bitmap (1 x 1, nothing drawn) and font
// (the system font: no glyphs here). They are never deleted.
HGDIOBJ__ g_stockBitmap(HGDIOBJ__::Kind::kStockBitmap);
HGDIOBJ__ g_stockFont(HGDIOBJ__::Kind::kStockFont);

// Live handles, so that a stale or foreign one is refused instead of used.
std::set<const void*>& LiveHandles() {
  static std::set<const void*> live;
  return live;
}
// The address is only compared, not followed, so a pointer to an object already deleted can be
// asked about.
bool IsLive(const void* handle) { return handle && LiveHandles().count(handle) > 0; }

FT_Library Library() {
  static FT_Library library = nullptr;
  // One attempt is made per run: after a failure later calls return null at once, and the message
  // is written a single time.
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      OutputDebugStringA("GDI: the font engine (FreeType) could not start\n");
    }
  }
  return library;
}

int32_t CeilPixels(double value) { return static_cast<int32_t>(std::ceil(value - 1e-6)); }

// Loads the glyph of `c`, outline hinted, slanted for an italic font, from
// the font's face or, when the face has none, from its fallback; rendered to
// a coverage bitmap when `render` is set. Returns the slot that holds it
// (null on failure).
FT_GlyphSlot LoadGlyph(const Font& font, WCHAR c, bool render) {
  // The slot returned belongs to the face and the next load from that face overwrites it, so a
  // caller must finish with one character before asking for another.
  FT_Face face = font.face;
  FT_UInt index = FT_Get_Char_Index(face, c);
  // Index 0 is the face's missing-character glyph. When the fallback lacks the character too, that
  // glyph of the first face is what gets loaded.
  if (index == 0 && font.fallback) {
    if (FT_UInt other = FT_Get_Char_Index(font.fallback, c)) {
      face = font.fallback;
      index = other;
    }
  }
  // Embedded bitmaps are skipped so that the slot holds an outline: the slant below works on
  // outlines, and has to come before rendering turns the outline into pixels.
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (font.italic) FT_GlyphSlot_Oblique(slot);
  if (!render) return slot;
  if (FT_Render_Glyph(slot, font.antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return nullptr;
  return slot;
}

int32_t Advance(const Font& font, WCHAR c) {
  FT_GlyphSlot slot = LoadGlyph(font, c, false);
  // FreeType counts advances in 1/64 pixel; adding 32 rounds to the nearest pixel: 430 becomes 462
  // >> 6 = 7. ExtTextOutW rounds its pen steps the same way, so measured and drawn widths agree.
  return slot ? static_cast<int32_t>((slot->advance.x + 32) >> 6) : 0;
}

// What is selected is held twice: as the handle that SelectObject gives back, and as a typed
// pointer for the text calls. SelectObject must change both together.
struct DcState {
  DibSection* dib = nullptr;  // null while the stock bitmap is selected
  Font* font = nullptr;       // null while the stock font is selected
  HGDIOBJ bitmapObject = &g_stockBitmap;
  HGDIOBJ fontObject = &g_stockFont;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF backColour = RGB(255, 255, 255);
  int32_t mapMode = MM_TEXT;
  UINT align = TA_LEFT | TA_TOP;
};

}  // namespace

struct HDC__ {
  DcState state;
};

namespace {

HDC__* LiveDc(HDC dc) { return IsLive(dc) ? dc : nullptr; }

void Blend(uint8_t* pixel, COLORREF colour, uint32_t coverage) {
  // A COLORREF has red in its low byte, but a 32-bit DIB pixel starts with blue, hence the
  // reversed order.
  const uint8_t want[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  for (int k = 0; k < 3; ++k) {
    int32_t d = pixel[k];
    pixel[k] =
        static_cast<uint8_t>(d + ((static_cast<int32_t>(want[k]) - d) * static_cast<int32_t>(coverage) + 127) / 255);
  }
  pixel[3] = 0;
}

// Face names compare without regard to case, as GDI's do.
bool IsTahoma(const WCHAR* faceName) {
  static constexpr char16_t kTahoma[] = u"tahoma";
  if (!faceName) return false;
  size_t i = 0;
  for (; kTahoma[i] != 0; ++i) {
    char16_t c = faceName[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    // A shorter name ends in a zero that matches no letter, so the loop stops there and does not
    // read past the end.
    if (c != kTahoma[i]) return false;
  }
  // All six letters matched; a longer name such as "Tahoma Bold" is turned down here.
  return faceName[i] == 0;
}

}  // namespace

namespace gdi {
const char* FontFileFor(const WCHAR* faceName, int32_t weight) {
  const bool bold = weight >= kBoldWeight;
  if (IsTahoma(faceName)) {
    const char* tahoma = bold ? kTahomaBoldFile : kTahomaFile;
    std::error_code error;
    // The error_code form reports trouble with the path as false instead of throwing, so a file
    // that cannot be examined leads to DejaVu as a missing one does.
    if (std::filesystem::is_regular_file(tahoma, error)) return tahoma;
  }
  return bold ? kBoldFontFile : kRegularFontFile;
}
}  // namespace gdi

HDC CreateCompatibleDC(HDC dc) {
  if (dc) return nullptr;  // only screen-compatible memory contexts
  HDC__* made = new (std::nothrow) HDC__;
  if (made) LiveHandles().insert(made);
  return made;
}

BOOL DeleteDC(HDC dc) {
  HDC__* d = LiveDc(dc);
  if (!d) return FALSE;
  // The context gives up its hold on the bitmap and the font but does not delete them; without
  // this DeleteObject would refuse them for good.
  d->state.bitmapObject->selections--;
  d->state.fontObject->selections--;
  LiveHandles().erase(d);
  delete d;
  return TRUE;
}

HBITMAP CreateDIBSection(HDC /*dc*/, const BITMAPINFO* info, UINT usage, void** bits, HANDLE /*section*/,
                         DWORD /*offset*/) {
  // Cleared before any check, so every refusal below leaves the caller with a null pointer.
  if (bits) *bits = nullptr;
  if (!info || !bits || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // A larger biSize is accepted because the later header versions begin with these same fields.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biPlanes != 1) {
    OutputDebugStringA("GDI: only 32-bit uncompressed DIB sections are made\n");
    return nullptr;
  }
  // A negative height asks for top-down rows: -64 makes 64 rows with the top one first. The range
  // is checked before std::abs, which cannot represent the result for the lowest int32_t.
  if (h.biWidth < 1 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight < -kMaxDibSide ||
      h.biHeight > kMaxDibSide) {
    OutputDebugStringA("GDI: refused a DIB section size\n");
    return nullptr;
  }
  DibSection* dib = new (std::nothrow) DibSection(h.biWidth, std::abs(h.biHeight), h.biHeight < 0);
  if (!dib) return nullptr;
  // The caller draws straight into the vector's storage. Nothing resizes that vector, so the
  // pointer holds until the DIB is deleted.
  LiveHandles().insert(dib);
  *bits = dib->pixels.data();
  return dib;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  HDC__* d = LiveDc(dc);
  if (!d || !object) return nullptr;
  bool stock = object == &g_stockBitmap || object == &g_stockFont;
  // The stock objects are not in the live set, so they are recognised by address before this test.
  if (!stock && !IsLive(object)) return nullptr;
  DcState& s = d->state;
  HGDIOBJ previous = nullptr;
  switch (object->kind) {
    case HGDIOBJ__::Kind::kStockBitmap:
    case HGDIOBJ__::Kind::kDib:
      // This must precede the one-context rule: a bitmap already selected here has a count of 1
      // and would be refused by it.
      if (object == s.bitmapObject) return object;
      // A bitmap can be selected into one context at a time.
      if (object->kind == HGDIOBJ__::Kind::kDib && object->selections > 0) return nullptr;
      previous = s.bitmapObject;
      previous->selections--;
      s.bitmapObject = object;
      s.dib = object->kind == HGDIOBJ__::Kind::kDib ? static_cast<DibSection*>(object) : nullptr;
      break;
    case HGDIOBJ__::Kind::kStockFont:
    case HGDIOBJ__::Kind::kFont:
      // A font may be in several contexts at once. Selecting the same one again lowers its count
      // here and raises it below, so it ends unchanged.
      previous = s.fontObject;
      previous->selections--;
      s.fontObject = object;
      s.font = object->kind == HGDIOBJ__::Kind::kFont ? static_cast<Font*>(object) : nullptr;
      break;
  }
  object->selections++;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (object == &g_stockBitmap || object == &g_stockFont) return TRUE;
  // Contexts keep raw pointers to what is selected, so an object must be selected out, or its
  // context deleted, before it can go.
  if (!IsLive(object) || object->selections > 0) return FALSE;
  LiveHandles().erase(object);
  delete object;
  return TRUE;
}

int32_t SetMapMode(HDC dc, int32_t mode) {
  HDC__* d = LiveDc(dc);
  // The other calls take coordinates as pixels without converting them, which holds only for
  // MM_TEXT, so other modes are refused.
  if (!d || mode != MM_TEXT) return 0;
  int32_t previous = d->state.mapMode;
  d->state.mapMode = mode;
  return previous;
}

// Opens the face, works out its em size, sets it, and only then fills in the metrics, which depend
// on that size. A failure with the main face or its size returns null; the fallback is optional.
HFONT CreateFontW(int32_t height, int32_t /*width*/, int32_t /*escapement*/, int32_t /*orientation*/, int32_t weight,
                  DWORD italic, DWORD /*underline*/, DWORD /*strikeOut*/, DWORD /*charSet*/, DWORD /*outPrecision*/,
                  DWORD /*clipPrecision*/, DWORD quality, DWORD /*pitchAndFamily*/, const WCHAR* faceName) {
  FT_Library library = Library();
  if (!library) return nullptr;
  const char* file = gdi::FontFileFor(faceName, weight);
  Font* font = new (std::nothrow) Font;
  if (!font) return nullptr;
  if (FT_New_Face(library, file, 0, &font->face) != 0) {
    font->face = nullptr;
    delete font;
    char text[300];
    std::snprintf(text, sizeof text, "GDI: cannot read the font file %s\n", file);
    OutputDebugStringA(text);
    return nullptr;
  }
  FT_Face face = font->face;
  font->italic = italic != 0;
  font->antialiased = quality != NONANTIALIASED_QUALITY;
  font->weight = weight == FW_DONTCARE ? FW_NORMAL : weight;

  // The face's line extent: the Windows ascent and descent when the font
  // has them (GDI's cell), else the typographic ones.
  double ascentUnits = face->ascender;
  // FreeType gives the descender as a negative number below the baseline; the sign is turned to
  // make it a distance.
  double descentUnits = -face->descender;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      ascentUnits = os2->usWinAscent;
      descentUnits = os2->usWinDescent;
    }
  }
  const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
  int32_t em = kDefaultHeight;
  // A negative height is the em size itself; a positive one is the whole cell, ascent plus
  // descent, and is scaled down to an em. With 2048 units per em, ascent 2000 and descent 472,
  // height 16 gives 16 * 2048 / 2472, rounded to 13. The lowest int32_t has no positive
  // counterpart, so it takes the limit directly.
  if (height < 0) {
    em = height == std::numeric_limits<int32_t>::min() ? kMaxDibSide : -height;
  } else if (height > 0) {
    em = static_cast<int32_t>(std::lround(height * unitsPerEm / std::max(1.0, ascentUnits + descentUnits)));
  }
  em = std::clamp(em, 1, kMaxDibSide);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
    delete font;
    OutputDebugStringA("GDI: the font cannot be set to that size\n");
    return nullptr;
  }
  font->emPixels = em;
  // A face short of a few characters borrows them from DejaVu.
  const char* fallbackFile = weight >= kBoldWeight ? kBoldFontFile : kRegularFontFile;
  // Comparing the text of the paths avoids opening DejaVu a second time when it is already the
  // main face.
  if (std::string_view(file) != fallbackFile) {
    if (FT_New_Face(library, fallbackFile, 0, &font->fallback) != 0 ||
        FT_Set_Pixel_Sizes(font->fallback, 0, static_cast<FT_UInt>(em)) != 0) {
      // The face may have opened and then refused the size, so it is released here. The font stays
      // usable without it.
      if (font->fallback) FT_Done_Face(font->fallback);
      font->fallback = nullptr;
    }
  }

  TEXTMETRICW& tm = font->metrics;
  const double scale = em / unitsPerEm;
  // Ascent and descent are rounded up separately so that neither cuts off pixels. Continuing the
  // example above, em 13 gives 12.7 and 3.0 (just under), so 13 + 3 = 16, the height asked for,
  // with 3 pixels of internal leading.
  tm.tmAscent = CeilPixels(ascentUnits * scale);
  tm.tmDescent = CeilPixels(descentUnits * scale);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
  tm.tmExternalLeading = 0;
  tm.tmWeight = font->weight;
  tm.tmMaxCharWidth = CeilPixels((face->bbox.xMax - face->bbox.xMin) * scale);
  // Needs the pixel size set above. It stands only when the face's OS/2 table gives no average
  // width.
  int32_t average = Advance(*font, u'x');
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    if (os2->xAvgCharWidth > 0) average = static_cast<int32_t>(std::lround(os2->xAvgCharWidth * scale));
  }
  tm.tmAveCharWidth = average;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 32;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = font->italic ? 1 : 0;
  tm.tmPitchAndFamily = static_cast<BYTE>(VARIABLE_PITCH | 0x06);  // TMPF_VECTOR | TMPF_TRUETYPE
  tm.tmCharSet = 0;
  // Entered last, so the failure paths above can delete the font without leaving its address in
  // the set.
  LiveHandles().insert(font);
  return font;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  HDC__* d = LiveDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->state.textColour;
  // Dropping the top byte also keeps a stored colour distinct from CLR_INVALID when it is returned
  // as the previous one.
  d->state.textColour = colour & 0x00FFFFFF;
  return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  HDC__* d = LiveDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->state.backColour;
  d->state.backColour = colour & 0x00FFFFFF;
  return previous;
}

UINT SetTextAlign(HDC dc, UINT align) {
  HDC__* d = LiveDc(dc);
  // ExtTextOutW reads x and y as the top left of the text and does not store the pen afterwards,
  // so this is the one alignment accepted.
  if (!d || align != (TA_LEFT | TA_TOP | TA_NOUPDATECP)) return GDI_ERROR;
  UINT previous = d->state.align;
  d->state.align = align;
  return previous;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
  HDC__* d = LiveDc(dc);
  if (!d || !metrics || !d->state.font) return FALSE;
  *metrics = d->state.font->metrics;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int32_t count, SIZE* size) {
  HDC__* d = LiveDc(dc);
  if (!d || !size || count < 0 || (count > 0 && !text) || !d->state.font) return FALSE;
  // Summed in 64 bits and capped at the end, so a very long text cannot overflow. An empty text
  // has width 0 but still the full line height.
  int64_t width = 0;
  for (int32_t i = 0; i < count; ++i) width += Advance(*d->state.font, text[i]);
  size->cx = static_cast<LONG>(std::min<int64_t>(width, std::numeric_limits<LONG>::max()));
  size->cy = d->state.font->metrics.tmHeight;
  return TRUE;
}

BOOL ExtTextOutW(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* dx) {
  HDC__* d = LiveDc(dc);
  if (!d || dx || (count > 0 && !text)) return FALSE;
  DibSection* dib = d->state.dib;
  if (!dib) return TRUE;  // the stock 1 x 1 bitmap shows nothing
  // Everything drawn stays inside the DIB, and inside `rect` when clipped.
  int64_t clipLeft = 0;
  int64_t clipTop = 0;
  int64_t clipRight = dib->width;
  int64_t clipBottom = dib->height;
  if (rect && (options & ETO_CLIPPED)) {
    clipLeft = std::max<int64_t>(clipLeft, rect->left);
    clipTop = std::max<int64_t>(clipTop, rect->top);
    clipRight = std::min<int64_t>(clipRight, rect->right);
    clipBottom = std::min<int64_t>(clipBottom, rect->bottom);
  }
  // The fill comes before the glyphs and needs neither text nor font, so a call with count 0 can
  // be used to paint a rectangle. A rectangle outside the DIB leaves the loops with nothing to do.
  if (rect && (options & ETO_OPAQUE)) {
    int64_t left = std::max<int64_t>(0, rect->left);
    int64_t top = std::max<int64_t>(0, rect->top);
    int64_t right = std::min<int64_t>(dib->width, rect->right);
    int64_t bottom = std::min<int64_t>(dib->height, rect->bottom);
    COLORREF bk = d->state.backColour;
    for (int64_t py = top; py < bottom; ++py) {
      for (int64_t px = left; px < right; ++px) {
        uint8_t* p = dib->At(static_cast<int32_t>(px), static_cast<int32_t>(py));
        p[0] = GetBValue(bk);
        p[1] = GetGValue(bk);
        p[2] = GetRValue(bk);
        p[3] = 0;
      }
    }
  }
  const Font* font = d->state.font;
  if (!font || clipLeft >= clipRight || clipTop >= clipBottom) return TRUE;
  int64_t pen = x;
  // y is the top of the line, and glyphs are placed from the baseline: y = 10 with ascent 13 puts
  // it at 23, and a glyph whose bitmap_top is 9 starts at row 14.
  const int64_t baseline = static_cast<int64_t>(y) + font->metrics.tmAscent;
  for (UINT i = 0; i < count; ++i) {
    FT_GlyphSlot slot = LoadGlyph(*font, text[i], true);
    if (!slot) continue;
    const FT_Bitmap& bm = slot->bitmap;
    const int64_t left = pen + slot->bitmap_left;
    const int64_t top = baseline - slot->bitmap_top;
    for (uint32_t row = 0; row < bm.rows; ++row) {
      int64_t py = top + row;
      if (py < clipTop || py >= clipBottom) continue;
      // Rows are `pitch` bytes apart, which can be more than the width needs. The cast keeps the
      // product signed, as pitch is.
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      for (uint32_t col = 0; col < bm.width; ++col) {
        int64_t px = left + col;
        if (px < clipLeft || px >= clipRight) continue;
        // Monochrome glyphs pack eight pixels to a byte, leftmost in the high bit: column 10 is
        // bit 5 of byte 1. The bit becomes 0 or 255 to match the grey coverage.
        uint32_t coverage =
            bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1) * 255u : src[col];
        if (coverage == 0) continue;
        Blend(dib->At(static_cast<int32_t>(px), static_cast<int32_t>(py)), d->state.textColour, coverage);
      }
    }
    pen += (slot->advance.x + 32) >> 6;
  }
  return TRUE;
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  int64_t product = static_cast<int64_t>(number) * numerator;
  int64_t d = denominator;
  if (d < 0) {
    // Moving the sign to the product leaves a positive divisor for the rounding below. In 64 bits
    // even the lowest int32_t can be negated.
    d = -d;
    product = -product;
  }
  // Adding half the divisor to the magnitude rounds halves away from zero: 7 * 3 / 2 gives (21 +
  // 1) / 2 = 11, and -7 * 3 / 2 gives -11.
  int64_t result = product >= 0 ? (product + d / 2) / d : -((-product + d / 2) / d);
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(result);
}
