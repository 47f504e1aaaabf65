#pragma once
// GDI as the texture fonts use it: a memory device context, a 32-bit DIB
// section selected into it, a font made with CreateFontW and selected, text
// colours and alignment, the font's text metrics, the extent of a string and
// ExtTextOutW drawing antialiased text opaquely into the DIB's pixels.
//
// Glyphs are rasterised by FreeType from a font file installed with the
// system's packages; every face name maps to that font (README.md). Only the
// text mapping mode (MM_TEXT, one unit = one pixel) and top-left alignment are
// supported, since nothing else is used. Handles are our own objects; like
// GDI, an object selected into a context cannot be deleted.
#include <cstdint>

#include "platform/win32/Types.h"

using COLORREF = DWORD;  // 0x00BBGGRR
using INT = int32_t;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative: rows run from the top down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct TEXTMETRICW {
  LONG tmHeight;  // ascent + descent: the height of a line of text
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// Font creation values.
constexpr int32_t FW_DONTCARE = 0;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD DEFAULT_QUALITY = 0;
constexpr DWORD NONANTIALIASED_QUALITY = 3;
constexpr DWORD ANTIALIASED_QUALITY = 4;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FIXED_PITCH = 1;
constexpr DWORD VARIABLE_PITCH = 2;

// Mapping modes, text alignment, ExtTextOut options.
constexpr int32_t MM_TEXT = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
constexpr UINT ETO_OPAQUE = 0x2;
constexpr UINT ETO_CLIPPED = 0x4;

// A memory device context (the argument must be null: the screen). It holds
// a 1 x 1 monochrome bitmap until a DIB section is selected, and no font.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// A 32-bit BI_RGB DIB section (bytes blue, green, red, unused), zeroed;
// *bits receives its pixels. Other depths, compressions and sizes beyond
// 8192 a side give null. `dc`, `section` and `offset` are not used.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Selects a DIB section or a font into the context; returns the one it
// replaces, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// False for an object still selected into a context.
BOOL DeleteObject(HGDIOBJ object);
// Only MM_TEXT is kept; returns the previous mode, 0 on failure.
int32_t SetMapMode(HDC dc, int32_t mode);
// A font of `height` pixels: negative = the character (em) height, positive =
// the cell height (ascent + descent), 0 = a default of 12. Weights of 600 and
// more choose the bold face; `italic` slants the glyphs. Null (with a
// diagnostic) when the font file cannot be read.
HFONT CreateFontW(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const WCHAR* faceName);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
// TA_LEFT | TA_TOP only; GDI_ERROR for anything else.
UINT SetTextAlign(HDC dc, UINT align);
// The metrics of the selected font; false without one.
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Width = the sum of the characters' advances, height = tmHeight.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int32_t count, SIZE* size);
// Draws `count` characters with their top-left cell corner at (x, y) into
// the selected DIB section: ETO_OPAQUE first fills `rect` with the
// background colour, ETO_CLIPPED keeps every pixel inside `rect`; nothing is
// ever written outside the DIB. `dx` (character spacing) must be null.
BOOL ExtTextOutW(HDC dc, int32_t x, int32_t y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* dx);

// number * numerator / denominator rounded to the nearest integer (halves
// away from zero); -1 when the denominator is 0 or the result overflows.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

namespace gdi {
// The font file a face name and weight map to (for tests and the README).
const char* FontFileFor(const WCHAR* faceName, int32_t weight);
}  // namespace gdi
