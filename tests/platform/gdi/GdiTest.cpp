// The GDI stand-in behind the texture fonts: contexts, DIB sections, fonts
// through FreeType, metrics, extents and clipped opaque text drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace {

// Halves round away from zero: 3 * 1 / 2 is 1.5 and gives 2, and -3 gives -2. Other results go to
// the nearest, so 20 * 60 / 72 = 16.67 gives 17. A zero divisor or a result beyond 32 bits returns
// -1, but the product itself may exceed 32 bits: 0x7FFFFFFF * 2 / 2 comes back whole.
TEST(GdiMulDiv, RoundsToTheNearestAndRefusesZeroAndOverflow) {
  struct Case {
    int32_t n, num, den, want;
  } cases[] = {
      {20, 120, 72, 33},
      {20, 60, 72, 17},
      {5, 120, 72, 8},
      {-5, 120, 72, -8},
      {3, 1, 2, 2},
      {-3, 1, 2, -2},
      {1, 1, 0, -1},
      {3, -1, 2, -2},
      {0, 5, 7, 0},
      {0x7FFFFFFF, 2, 1, -1},
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.want) << c.n << "*" << c.num << "/" << c.den;
}

TEST(GdiFonts, TahomaMapsToItsOwnFaceAndEveryOtherFaceToDejaVu) {
  // The screens are laid out for Tahoma's metrics; the set-up script
  // installs the free face of that name.
  EXPECT_EQ(std::string(gdi::FontFileFor(u"Tahoma", FW_NORMAL)), "/usr/share/wine/fonts/tahoma.ttf");
  // The face name is matched without regard to case.
  EXPECT_EQ(std::string(gdi::FontFileFor(u"TAHOMA", FW_NORMAL)), "/usr/share/wine/fonts/tahoma.ttf");
  EXPECT_EQ(std::string(gdi::FontFileFor(u"Tahoma", FW_BOLD)), "/usr/share/wine/fonts/tahomabd.ttf");
  // Weights below FW_BOLD can already select the bold file. These checks put the change somewhere
  // above 400 and no higher than 600.
  EXPECT_EQ(std::string(gdi::FontFileFor(u"Tahoma", 600)), "/usr/share/wine/fonts/tahomabd.ttf");
  const char* regular = gdi::FontFileFor(u"Arial", FW_NORMAL);
  const char* bold = gdi::FontFileFor(u"Arial", FW_BOLD);
  EXPECT_EQ(std::string(regular), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(std::string(bold), "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  // The whole name has to match, so a longer name that merely begins with Tahoma gets the
  // fallback, as does a null name.
  EXPECT_EQ(std::string(gdi::FontFileFor(u"Tahomas", FW_NORMAL)), std::string(regular));
  EXPECT_EQ(std::string(gdi::FontFileFor(nullptr, FW_NORMAL)), std::string(regular));
  // The other checks compare only path strings. This one needs the fonts to be installed on the
  // machine that runs the tests.
  for (const char* file :
       {gdi::FontFileFor(u"Tahoma", FW_NORMAL), gdi::FontFileFor(u"Tahoma", FW_BOLD), regular, bold}) {
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
}

// A context with a top-down w x h DIB section and a Tahoma font of `pixels`.
class GdiCanvas : public ::testing::Test {
 protected:
  // Tests call this themselves because each needs its own bitmap and font size. The objects
  // selected before are kept, as TearDown has to put them back.
  void Open(int32_t w, int32_t h, int32_t pixels, int32_t weight = FW_NORMAL) {
    width_ = w;
    height_ = h;
    dc_ = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc_, nullptr);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down: row 0 is the first in memory, which Pixel
    // relies on.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    dib_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib_, nullptr);
    // The pixel memory belongs to the DIB section, so bits_ is valid only until dib_ is deleted
    // and is never freed by itself.
    bits_ = static_cast<uint8_t*>(bits);
    oldBitmap_ = SelectObject(dc_, dib_);
    ASSERT_NE(oldBitmap_, nullptr);
    // A negative height asks for the size of the characters themselves; a positive one would mean
    // the whole cell with its internal leading.
    font_ = CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, u"Tahoma");
    ASSERT_NE(font_, nullptr);
    oldFont_ = SelectObject(dc_, font_);
    ASSERT_NE(oldFont_, nullptr);
    // SetMapMode returns the mode that was set before, so this also checks that a new context
    // starts in MM_TEXT.
    EXPECT_EQ(SetMapMode(dc_, MM_TEXT), MM_TEXT);
    SetTextColor(dc_, RGB(255, 255, 255));
    SetBkColor(dc_, RGB(0, 0, 0));
    EXPECT_NE(SetTextAlign(dc_, TA_LEFT | TA_TOP), GDI_ERROR);
  }
  void TearDown() override {
    if (dc_) {
      // An object still selected in a context cannot be deleted. The old font and bitmap therefore
      // go back first, and the context is deleted last.
      SelectObject(dc_, oldFont_);
      SelectObject(dc_, oldBitmap_);
      EXPECT_TRUE(DeleteObject(font_));
      EXPECT_TRUE(DeleteObject(dib_));
      EXPECT_TRUE(DeleteDC(dc_));
    }
  }
  // Pixels take four bytes and rows have no padding. In a bitmap 64 wide, pixel (9, 10) is at byte
  // (10 * 64 + 9) * 4 = 2596.
  const uint8_t* Pixel(int32_t x, int32_t y) const { return bits_ + (static_cast<size_t>(y) * width_ + x) * 4; }
  // Counts pixels that are not black, with right and bottom left out. Reading one channel is
  // enough because the text is white on black, which makes all three colour channels equal.
  int32_t Lit(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    int32_t n = 0;
    for (int32_t y = top; y < bottom; ++y) {
      for (int32_t x = left; x < right; ++x) n += Pixel(x, y)[0] > 0 ? 1 : 0;
    }
    return n;
  }

  HDC dc_ = nullptr;
  HBITMAP dib_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  uint8_t* bits_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

TEST_F(GdiCanvas, MetricsFollowThePixelHeight) {
  Open(64, 64, 33);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // The cell holds ascent and descent, so it may be taller than the 33 pixels asked for, by up to
  // a third here.
  EXPECT_GE(tm.tmHeight, 33);
  EXPECT_LE(tm.tmHeight, 44);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  HFONT small = CreateFontW(-8, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, u"Tahoma");
  ASSERT_NE(small, nullptr);
  HGDIOBJ big = SelectObject(dc_, small);
  EXPECT_EQ(big, font_);
  TEXTMETRICW smallTm{};
  ASSERT_TRUE(GetTextMetricsW(dc_, &smallTm));
  EXPECT_LT(smallTm.tmHeight, tm.tmHeight);
  EXPECT_GE(smallTm.tmHeight, 8);
  // The small font must leave the context before it can be deleted, and TearDown expects to find
  // font_ selected or at least free to delete.
  SelectObject(dc_, font_);
  EXPECT_TRUE(DeleteObject(small));
}

TEST_F(GdiCanvas, ExtentsAddTheCharactersAdvances) {
  Open(64, 64, 20);
  SIZE a{}, b{}, ab{}, none{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"A", 1, &a));
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"B", 1, &b));
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"AB", 2, &ab));
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, u"", 0, &none));
  EXPECT_GT(a.cx, 0);
  // There is no kerning between the pair, so the width of a string can be found by adding up those
  // of its characters.
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc_, &tm);
  EXPECT_EQ(a.cy, tm.tmHeight);
  EXPECT_EQ(none.cx, 0);
  // An empty string is measured as zero wide, but a negative count is an error.
  EXPECT_FALSE(GetTextExtentPoint32W(dc_, u"A", -1, &a));
  // Digits share one advance: tables of numbers line up.
  SIZE one{}, eight{};
  GetTextExtentPoint32W(dc_, u"1", 1, &one);
  GetTextExtentPoint32W(dc_, u"8", 1, &eight);
  EXPECT_EQ(one.cx, eight.cx);
}

TEST_F(GdiCanvas, BoldIsWiderThanRegular) {
  // Open selects the bold font; the regular one of the same size takes its place only for the
  // second measurement.
  Open(64, 64, 20, FW_BOLD);
  SIZE bold{};
  GetTextExtentPoint32W(dc_, u"mmmm", 4, &bold);
  HFONT regular = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, u"Tahoma");
  SelectObject(dc_, regular);
  SIZE plain{};
  GetTextExtentPoint32W(dc_, u"mmmm", 4, &plain);
  SelectObject(dc_, font_);
  DeleteObject(regular);
  EXPECT_GT(bold.cx, plain.cx);
}

TEST_F(GdiCanvas, OpaqueClippedTextStaysInsideItsCell) {
  Open(64, 48, 33);
  // A grey that is neither the black background nor full white marks the pixels no drawing has
  // touched.
  std::fill(bits_, bits_ + 64 * 48 * 4, 0x55);
  SIZE w{};
  GetTextExtentPoint32W(dc_, u"W", 1, &w);
  // The cell is exactly the measured extent, so this also checks that the glyph and the
  // measurement agree.
  RECT cell{10, 5, 10 + w.cx, 5 + w.cy};
  ASSERT_TRUE(ExtTextOutW(dc_, 10, 5, ETO_OPAQUE | ETO_CLIPPED, &cell, u"W", 1, nullptr));
  // Inside: the background was filled, then the glyph drawn white.
  EXPECT_GT(Lit(cell.left, cell.top, cell.right, cell.bottom), 30);
  int32_t white = 0;
  for (int32_t y = cell.top; y < cell.bottom; ++y) {
    for (int32_t x = cell.left; x < cell.right; ++x) {
      const uint8_t* p = Pixel(x, y);
      EXPECT_EQ(p[0], p[1]);  // grey levels of white on black
      EXPECT_EQ(p[1], p[2]);
      EXPECT_NE(p[0], 0x55);  // nothing of the old contents left
      // Only fully covered pixels reach 255. Smoothed edges stay below it, so the count shows that
      // the strokes have a solid core.
      white += p[0] == 255 ? 1 : 0;
    }
  }
  EXPECT_GT(white, 5);
  // Outside: untouched.
  EXPECT_EQ(Pixel(9, 10)[0], 0x55);
  // The right and bottom edges are not part of the rectangle, so cell.right and cell.bottom are
  // the first pixels beyond it. Likewise 9 and 4 lie just before the left edge at 10 and the top
  // at 5.
  EXPECT_EQ(Pixel(cell.right, 10)[0], 0x55);
  EXPECT_EQ(Pixel(12, 4)[0], 0x55);
  EXPECT_EQ(Pixel(12, cell.bottom)[0], 0x55);
}

TEST_F(GdiCanvas, TextIsNeverDrawnOutsideTheBitmap) {
  Open(16, 16, 40);
  // The clip rectangle is far larger than the 16 x 16 bitmap, so it gives no protection: the
  // drawing has to respect the bitmap's own bounds.
  RECT everywhere{-1000, -1000, 1000, 1000};
  const WCHAR text[] = u"WWWgjy\u00C5";
  // The positions put the text across each edge and wholly beyond it. Each is drawn with the
  // opaque fill and then without a rectangle, where nothing but the bitmap limits the glyphs.
  for (int32_t x : {-30, -5, 0, 8, 15, 200}) {
    for (int32_t y : {-40, -8, 0, 10, 300}) {
      EXPECT_TRUE(ExtTextOutW(dc_, x, y, ETO_OPAQUE | ETO_CLIPPED, &everywhere, text, 7, nullptr));
      EXPECT_TRUE(ExtTextOutW(dc_, x, y, 0, nullptr, text, 7, nullptr));
    }
  }
  // The last opaque fill left the bitmap black; a glyph reaching in from
  // above still shows its lower part.
  EXPECT_EQ(Lit(0, 0, 16, 16), 0);
  // The text starts 20 rows above the bitmap, and a 40-pixel W is tall enough to reach into it.
  EXPECT_TRUE(ExtTextOutW(dc_, -3, -20, 0, nullptr, u"W", 1, nullptr));
  EXPECT_GT(Lit(0, 0, 16, 16), 0);
}

// Code page 1252 from 0x80 to 0x9F (0: no character there); the rest is
// Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A face without a character draws a substitute glyph, which would pass a plain test for ink. Each
// picture is therefore also compared with that of a character known to be absent.
TEST_F(GdiCanvas, EveryCodePageCharacterHasAGlyphInBothWeightsAndSizes) {
  Open(48, 48, 33);
  // The opaque fill wipes the previous character first. The result is a copy because the next call
  // draws over the same pixels.
  auto draw = [&](char16_t c) {
    RECT all{0, 0, 48, 48};
    ExtTextOutW(dc_, 4, 2, ETO_OPAQUE | ETO_CLIPPED, &all, &c, 1, nullptr);
    return std::vector<uint8_t>(bits_, bits_ + 48 * 48 * 4);
  };
  // The game's small and large fonts: 8 and 33 pixels.
  for (int32_t weight : {FW_NORMAL, FW_BOLD}) {
    for (int32_t pixels : {8, 33}) {
      HFONT font = CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, u"Tahoma");
      ASSERT_NE(font, nullptr);
      SelectObject(dc_, font);
      // Taken anew for each font, since the substitute glyph differs with weight and size.
      const std::vector<uint8_t> missing = draw(u'\uE000');  // no face has this one
      for (int32_t code = 32; code <= 255; ++code) {
        // Codes 0x80 to 0x9F go through the table, so 0x80 becomes 0x20AC; the others are their
        // own Unicode value, so 0xE9 stays 0xE9.
        const char16_t c = code >= 0x80 && code < 0xA0 ? kCp1252High[code - 0x80] : static_cast<char16_t>(code);
        if (c == 0 || c == 0x7F) continue;  // no character, and the delete control
        const std::vector<uint8_t> got = draw(c);
        // Lit reads the live bitmap, which still holds the character just drawn. Another draw in
        // between would change the answer.
        const bool blank = Lit(0, 0, 48, 48) == 0;
        // The space and the no-break space are the two characters that must leave no ink.
        if (c == u' ' || c == u'\u00A0') {
          EXPECT_TRUE(blank) << "weight " << weight << ", " << pixels << " pixels, code " << code;
        } else {
          EXPECT_FALSE(blank || got == missing) << "weight " << weight << ", " << pixels << " pixels, code " << code;
        }
      }
      SelectObject(dc_, font_);
      EXPECT_TRUE(DeleteObject(font));
    }
  }
}

TEST(GdiObjects, SelectionRulesAndStaleHandles) {
  HDC a = CreateCompatibleDC(nullptr);
  HDC b = CreateCompatibleDC(nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CreateCompatibleDC(a), nullptr);  // screen-compatible contexts only
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(a, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  // A new context already has a bitmap selected. It is kept here because selecting it again is the
  // way to free the DIB section.
  HGDIOBJ stock = SelectObject(a, dib);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(b, dib), nullptr);  // one context at a time
  EXPECT_FALSE(DeleteObject(dib));           // still selected
  TEXTMETRICW tm{};
  EXPECT_FALSE(GetTextMetricsW(a, &tm));  // no font selected
  // Selecting the earlier bitmap returns the DIB section and releases it from the context, so the
  // deletion refused above now succeeds.
  EXPECT_EQ(SelectObject(a, stock), dib);
  EXPECT_TRUE(DeleteObject(dib));
  EXPECT_FALSE(DeleteObject(dib));           // already gone
  EXPECT_EQ(SelectObject(a, dib), nullptr);  // a stale handle is refused
  EXPECT_EQ(SetMapMode(a, 8), 0);            // only the text mode
  EXPECT_EQ(SetTextAlign(a, 6), GDI_ERROR);  // only top-left
  EXPECT_TRUE(DeleteDC(a));
  EXPECT_TRUE(DeleteDC(b));
  EXPECT_FALSE(DeleteDC(a));
  // A deleted context is refused like a deleted object, and each call reports it with its own
  // failure value.
  EXPECT_EQ(SetTextColor(a, 0), CLR_INVALID);
}

// Each case breaks one rule and keeps the others: colour depth, compression, zero width or height,
// too large a size, or negative width. A negative height is allowed in itself, so -9000 is refused
// for its magnitude.
TEST(GdiObjects, OnlyThirtyTwoBitDibSectionsOfSaneSize) {
  struct Case {
    LONG w, h;
    WORD bits;
    DWORD compression;
  } cases[] = {{4, 4, 24, BI_RGB},    {4, 4, 32, 1},          {0, 4, 32, BI_RGB}, {4, 0, 32, BI_RGB},
               {9000, 4, 32, BI_RGB}, {4, -9000, 32, BI_RGB}, {-4, 4, 32, BI_RGB}};
  for (const Case& c : cases) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), c.w, c.h, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
    // A marker that is not null and is never read through. It shows that a failed call clears the
    // pointer instead of leaving it as it was.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.w << "x" << c.h;
    EXPECT_EQ(bits, nullptr);
  }
}

}  // namespace
