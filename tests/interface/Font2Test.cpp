// Texture fonts: keys and sharing, the glyph atlas, measuring, line cutting
// and the draw calls on a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "TextureTestSupport.h"
#include "core/ObjectRef.h"
#include "interface/Font2.h"
#include "support/CapturedLog.h"

namespace {

using TQ_Util::Font2;
using namespace texture_test;

// Matches the vertex format checked in the drawing test: transformed position, diffuse colour, one
// texture coordinate pair. Recorded bytes are copied straight into it, so the field order and the
// 28-byte size must stay as they are.
struct TextVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

class Font2Test : public ::testing::Test {
 protected:
  // Takes the counted reference that keeps a font alive, as Get itself leaves none. Tests check
  // the pointer for null only after this call.
  Font2* Hold(Font2* f) {
    held_.emplace_back(f);
    return f;
  }
  // One character's advance at scale 1.
  static float Advance(const Font2& f, char16_t c) {
    // A character without a glyph gives equal left and right edges, so its advance is 0.
    const Font2::Glyph& g = f.GlyphOf(c);
    // Glyph edges are fractions of the atlas; multiplying by the texture width turns them into
    // texels, which are pixels at scale 1.
    return (g.right - g.left) * static_cast<float>(f.textureWidth());
  }
  std::vector<const d3d::RecordedCall*> Draws() { return scope_.recorder().Draws(); }
  static std::vector<TextVertex> Vertices(const d3d::RecordedCall& call) {
    std::vector<TextVertex> v(call.numVertices);
    // Copied rather than cast because the recorder keeps plain bytes. The call must have used the
    // font's vertex format, or the copy would not line up.
    std::memcpy(v.data(), call.vertices.data(), v.size() * sizeof(TextVertex));
    return v;
  }
  // The box covered by every vertex drawn.
  struct Box {
    // Starts inside out, so the first vertex sets all four sides. With nothing drawn it stays that
    // way, and comparisons against it fail plainly.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  };
  Box Covered() {
    Box b;
    for (const d3d::RecordedCall* call : Draws()) {
      for (const TextVertex& v : Vertices(*call)) {
        b.left = std::min(b.left, v.x);
        b.top = std::min(b.top, v.y);
        b.right = std::max(b.right, v.x);
        b.bottom = std::max(b.bottom, v.y);
      }
    }
    return b;
  }

  RecordingScope scope_;
  // Declared after scope_ and so destroyed before it: the fonts are released while the recording
  // device still exists.
  std::vector<ObjectRef> held_;
};

TEST(Font2Names, KeysNameFaceSizeAndStyles) {
  EXPECT_EQ(Font2::MakeKey("Tahoma", 20, TQ_Util::Font2StyleBold), String("Tahoma20 Bold"));
  EXPECT_EQ(Font2::MakeKey("Tahoma", 5, 0), String("Tahoma5"));
  // All three style bits together give the fixed suffix order Bold, Italic, Z-Enable. The key
  // identifies a shared font, so the same styles must always spell the same key.
  EXPECT_EQ(Font2::MakeKey("Tahoma", 5, 0x7), String("Tahoma5 Bold Italic Z-Enable"));
  EXPECT_EQ(Font2::MakeKey("Tahoma", 12, TQ_Util::Font2StyleZEnable), String("Tahoma12 Z-Enable"));
}

// The atlas is at most 1024 on a side, and the scale is its share of that: 512 / 1024 = 0.5.
TEST(Font2Atlas, SmallerDevicesGetASmallerScaledAtlas) {
  Font2::AtlasSize full = Font2::AtlasFor(4096);
  EXPECT_EQ(full.width, 1024);
  EXPECT_EQ(full.height, 1024);
  EXPECT_FLOAT_EQ(full.scale, 1.0f);
  Font2::AtlasSize half = Font2::AtlasFor(512);
  EXPECT_EQ(half.width, 512);
  EXPECT_EQ(half.height, 512);
  EXPECT_FLOAT_EQ(half.scale, 0.5f);
  // The three heights fit size times 5/3 times scale, rounded to the nearest: 20 gives 33.3 and so
  // 33, at half scale 16.7 and so 17, and 5 gives 8.3 and so 8.
  EXPECT_EQ(Font2::PixelHeight(20, half.scale), 17);
  EXPECT_EQ(Font2::PixelHeight(20, 1.0f), 33);
  EXPECT_EQ(Font2::PixelHeight(5, 1.0f), 8);
}

TEST(Font2Atlas, GlyphsArePlacedInRowsOnePixelApart) {
  // penX and penY are carried from call to call by reference, so the steps below depend on each
  // other. x and y start at -1 to show that they are written.
  int32_t penX = 0, penY = 0, x = -1, y = -1;
  ASSERT_TRUE(Font2::PlaceGlyph(penX, penY, 10, 12, 32, 40, x, y));
  EXPECT_EQ(x, 0);
  // The pen moves by the glyph's width and one blank pixel: 0 + 10 + 1.
  EXPECT_EQ(penX, 11);
  ASSERT_TRUE(Font2::PlaceGlyph(penX, penY, 10, 12, 32, 40, x, y));
  EXPECT_EQ(x, 11);
  EXPECT_EQ(penX, 22);
  // 22 + 10 + 1 passes 32: a new row one pixel below.
  ASSERT_TRUE(Font2::PlaceGlyph(penX, penY, 10, 12, 32, 40, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 13);
  // From pen 11, 11 + 21 + 1 = 33 passes 32, so this glyph opens the third row at 13 + 12 + 1 =
  // 26.
  ASSERT_TRUE(Font2::PlaceGlyph(penX, penY, 21, 12, 32, 40, x, y));
  EXPECT_EQ(y, 26);
  // The next row would pass the bottom: no place, the pen stays.
  EXPECT_FALSE(Font2::PlaceGlyph(penX, penY, 20, 12, 32, 40, x, y));
  // The pen stood at 22, and 20 more would need a row at 39, whose foot at 51 lies below 40.
  // Refusing without moving the pen leaves the last row usable for a narrower glyph.
  EXPECT_EQ(penY, 26);
  EXPECT_FALSE(Font2::PlaceGlyph(penX, penY, 40, 1, 32, 40, x, y));  // wider than the atlas
}

TEST_F(Font2Test, TheSameKeyIsOneSharedFont) {
  Font2* a = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(a, nullptr) << scope_.capture_.text();
  EXPECT_EQ(a->GetReferenceCount(), 1);  // ours only: the list holds none
  // This second Get is not held. If it had added a reference, the font would outlive held_.clear()
  // and the last count would not be 0.
  EXPECT_EQ(Font2::Get("Tahoma", 20, 0), a);
  Font2* bold = Hold(Font2::Get("Tahoma", 20, TQ_Util::Font2StyleBold));
  ASSERT_NE(bold, nullptr);
  EXPECT_NE(bold, a);
  EXPECT_EQ(bold->key(), String("Tahoma20 Bold"));
  EXPECT_EQ(a->key(), String("Tahoma20"));
  EXPECT_EQ(a->faceName(), String("Tahoma"));
  EXPECT_EQ(a->size(), 20);
  EXPECT_EQ(a->colour, 0xFFFFFFFFu);
  EXPECT_EQ(a->textureWidth(), 1024);
  EXPECT_FLOAT_EQ(a->scale(), 1.0f);
  EXPECT_EQ(font2_testing::LiveFontCount(), 2);
  // The live list does not own its fonts: dropping the last reference removes them from it.
  held_.clear();
  EXPECT_EQ(font2_testing::LiveFontCount(), 0);
}

TEST_F(Font2Test, TheAtlasHoldsEveryCharacterWithoutOverlap) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  // Keyed by the character: the code page's 0x80 is the euro sign.
  EXPECT_EQ(f->glyphs().size(), 224u);
  EXPECT_GT(Advance(*f, u'\u20AC'), 0.0f);
  EXPECT_GT(Advance(*f, u'\u00E9'), 0.0f);
  // U+0080 is not the character behind byte 0x80, and U+4E00 is outside the code page; both read
  // as zero width instead of failing.
  EXPECT_EQ(Advance(*f, u'\u0080'), 0.0f);
  EXPECT_EQ(Advance(*f, u'\u4E00'), 0.0f);
  struct Cell {
    int32_t l, t, r, b;
  };
  std::vector<Cell> cells;
  for (const auto& [c, g] : f->glyphs()) {
    // A whole texel position divided by 1024 is exact in a float, so the cast gets it back without
    // rounding.
    Cell cell{static_cast<int32_t>(g.left * 1024), static_cast<int32_t>(g.top * 1024),
              static_cast<int32_t>(g.right * 1024), static_cast<int32_t>(g.bottom * 1024)};
    EXPECT_GE(cell.l, 0);
    EXPECT_LE(cell.r, 1024);
    EXPECT_LE(cell.b, 1024);
    EXPECT_LE(cell.l, cell.r);
    // Comparing with the earlier cells alone covers each pair once.
    for (const Cell& o : cells) {
      // Right and bottom edges are exclusive, so cells may touch: one ending at 11 is apart from
      // one starting at 11, since 11 < 12, but one ending at 12 is not.
      const bool apart = cell.r < o.l + 1 || o.r < cell.l + 1 || cell.b < o.t + 1 || o.b < cell.t + 1;
      EXPECT_TRUE(apart) << "glyph " << static_cast<int>(c);
    }
    cells.push_back(cell);
  }
  // White texels whose alpha is the coverage; blank outside the glyphs.
  std::vector<uint16_t> texels = Texels16(f->texture());
  ASSERT_EQ(texels.size(), 1024u * 1024u);
  int32_t lit = 0;
  for (uint16_t t : texels) {
    if (t == 0) continue;
    // Alpha sits in the top four bits of these 16-bit texels, so the low twelve being set means
    // full red, green and blue.
    EXPECT_EQ(t & 0x0FFF, 0x0FFF);
    ++lit;
  }
  // Guards the loop above, which would also pass on a completely blank texture.
  EXPECT_GT(lit, 1000);
  EXPECT_EQ(texels[1023 * 1024 + 1023], 0);
}

TEST_F(Font2Test, TheGlyphsOfTheAtlasLastRowAreInkedToTheirCellsFoot) {
  // The last character is placed last, in the lowest row of glyphs; its
  // descender reaches the lower half of its cell.
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  float lowest = 0.0f;
  for (const auto& [c, g] : f->glyphs()) lowest = std::max(lowest, g.bottom);
  const Font2::Glyph& last = f->GlyphOf(u'\u00FF');
  // Confirms that the chosen character really lies in the lowest row; the rest of the test depends
  // on it.
  ASSERT_EQ(last.bottom, lowest);
  const std::vector<uint16_t> texels = Texels16(f->texture());
  ASSERT_EQ(texels.size(), 1024u * 1024u);
  // Adding a half rounds to the nearest texel, so a product slightly under a whole number does not
  // lose one.
  const auto at = [](float v) { return static_cast<int32_t>(v * 1024.0f + 0.5f); };
  const int32_t middle = (at(last.top) + at(last.bottom)) / 2;
  int32_t lowerLit = 0;
  for (int32_t y = middle; y < at(last.bottom); ++y) {
    for (int32_t x = at(last.left); x < at(last.right); ++x) lowerLit += texels[y * 1024 + x] != 0 ? 1 : 0;
  }
  EXPECT_GT(lowerLit, 0);
  // Below the lowest row the atlas is clear.
  for (int32_t y = at(lowest); y < 1024; ++y) {
    // Every seventh column is sampled, which keeps the scan of the empty area short.
    for (int32_t x = 0; x < 1024; x += 7) ASSERT_EQ(texels[y * 1024 + x], 0) << x << "," << y;
  }
}

TEST_F(Font2Test, TheAtlasIsTheSameEveryTime) {
  // A copy, since the font and its own glyph table are gone after the block.
  std::map<char16_t, Font2::Glyph> first;
  {
    // Held locally and not in held_, so the font dies at the end of the block. Otherwise the
    // second Get would return the shared one and nothing would be built again.
    ObjectRef f(Font2::Get("Tahoma", 5, TQ_Util::Font2StyleBold));
    ASSERT_TRUE(f);
    first = static_cast<Font2*>(f.Get())->glyphs();
  }
  ObjectRef again(Font2::Get("Tahoma", 5, TQ_Util::Font2StyleBold));
  ASSERT_TRUE(again);
  const auto& second = static_cast<Font2*>(again.Get())->glyphs();
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [c, g] : first) {
    const Font2::Glyph& h = second.at(c);
    // Compares bits, not nearly equal values: building the atlas twice must give identical
    // coordinates.
    EXPECT_EQ(std::memcmp(&g, &h, sizeof g), 0) << static_cast<int>(c);
  }
}

TEST_F(Font2Test, MeasuringTakesTheWidestLineAndCountsLines) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  const Font2::Glyph& space = f->GlyphOf(u' ');
  // The space's cell height serves as the line height, for measuring here and for line feeds when
  // drawing.
  const int32_t lineHeight = static_cast<int32_t>((space.bottom - space.top) * 1024.0f);
  EXPECT_GT(lineHeight, 30);
  int32_t w = -1, h = -1;
  f->MeasureText("A\nBC", w, h);
  EXPECT_EQ(h, 2 * lineHeight);
  EXPECT_EQ(w, static_cast<int32_t>(Advance(*f, u'B') + Advance(*f, u'C')));
  // Both results still hold the previous measurement, so the zeros show that empty text writes
  // them too.
  f->MeasureText("", w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  f->MeasureText("A\tB\rC", w, h);  // characters below 32 add nothing
  EXPECT_EQ(w, static_cast<int32_t>(Advance(*f, u'A') + Advance(*f, u'B') + Advance(*f, u'C')));
  EXPECT_EQ(h, lineHeight);
}

TEST_F(Font2Test, SplitLineCutsBetweenWordsAndInsideOverlongOnes) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  // Digits share one advance.
  const int32_t digit = static_cast<int32_t>(Advance(*f, u'1'));
  const int32_t space = static_cast<int32_t>(Advance(*f, u' '));
  // The widths in the table are counted in digits, so a face whose digits differ would make the
  // cases meaningless.
  ASSERT_EQ(static_cast<int32_t>(Advance(*f, u'2')), digit);
  // sx scales the text, not the field: "111 222" at 2.0 needs 12 digits and 2 spaces, so 7 digits
  // and 2 spaces hold only "111". Spaces at a cut between words are dropped, while spaces between
  // words kept on the line stay. A cut inside a word or inside leading spaces loses nothing: "  "
  // and " 11" together are all five characters.
  struct Case {
    const char* text;
    float sx;
    int32_t width;
    const char* line;
    const char* rest;
  } cases[] = {
      // Room for four letters and a space.
      {"111 222", 1.0f, 4 * digit + space, "111", "222"},
      {"111 222", 1.0f, 6 * digit + space, "111 222", ""},
      {"111 222", 2.0f, 7 * digit + 2 * space, "111", "222"},
      {"111   222 333", 1.0f, 6 * digit + 3 * space, "111   222", "333"},
      // A word too wide on its own is cut inside.
      {"1234567", 1.0f, 3 * digit, "123", "4567"},
      {"1234567 8", 1.0f, 3 * digit + 1, "123", "4567 8"},
      // Narrower than one character: one character all the same.
      {"12 3", 1.0f, 1, "1", "2 3"},
      {"12", 1.0f, -5, "1", "2"},
      {"", 1.0f, 100, "", ""},
      {"   11", 1.0f, 2 * digit + 3 * space, "   11", ""},
      // Leading spaces too wide with the first word: cut inside them.
      {"   11", 1.0f, 2 * space, "  ", " 11"},
  };
  for (const Case& c : cases) {
    String line, rest;
    f->SplitLine(c.text, c.sx, c.width, line, rest);
    EXPECT_EQ(line, String(c.line)) << c.text << " in " << c.width;
    EXPECT_EQ(rest, String(c.rest)) << c.text << " in " << c.width;
  }
  // Cutting any text into lines always ends, every line taking something.
  String rest = "1 22 333 4444 55555";
  for (int32_t width : {0, 1, digit, 2 * digit + space}) {
    String text = rest;
    int32_t lines = 0;
    // The text has 19 characters and each line takes at least one, so 100 lines can be reached
    // only if a cut makes no progress.
    while (!text.IsEmpty() && lines < 100) {
      String line, next;
      f->SplitLine(text, 1.0f, width, line, next);
      EXPECT_FALSE(line.IsEmpty());
      // The rest must shrink on every call; a caller that loops until the text is empty relies on
      // this to finish.
      EXPECT_LT(next.GetLength(), text.GetLength());
      text = next;
      ++lines;
    }
    EXPECT_TRUE(text.IsEmpty()) << width;
  }
}

TEST_F(Font2Test, DrawingBatchesFiftyCharactersADrawAndSkipsSpaces) {
  Font2* f = Hold(Font2::Get("Tahoma", 5, 0));
  ASSERT_NE(f, nullptr);
  // Empty text answers false and makes no draw call.
  EXPECT_FALSE(f->DrawText("", 0, 0, 1, 1, 0));
  EXPECT_TRUE(Draws().empty());
  std::string text(51, 'x');
  // The three spaces fall inside the first batch. If they took up quads, the draws would hold 50
  // and 4 characters, not 50 and 1.
  text.insert(10, "   ");
  ASSERT_TRUE(f->DrawText(text.c_str(), 100, 100, 1, 1, 0));
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Six vertices, two triangles, for each character: 50 * 6 = 300, then 6 for the one left over.
  EXPECT_EQ(draws[0]->numVertices, 300u);
  EXPECT_EQ(draws[1]->numVertices, 6u);
  for (const d3d::RecordedCall* call : draws) {
    EXPECT_EQ(call->primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(call->fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
    EXPECT_EQ(call->textures[0], f->texture());
    EXPECT_EQ(call->renderStates[D3DRENDERSTATE_ALPHATESTENABLE], static_cast<DWORD>(TRUE));
    // Together with the comparison below, texels with an alpha under 8 are thrown away, so the
    // blank part of a cell leaves no mark.
    EXPECT_EQ(call->renderStates[D3DRENDERSTATE_ALPHAREF], 8u);
    EXPECT_EQ(call->renderStates[D3DRENDERSTATE_ALPHAFUNC], static_cast<DWORD>(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(call->renderStates[D3DRENDERSTATE_CULLMODE], static_cast<DWORD>(D3DCULL_CCW));
    EXPECT_EQ(call->renderStates[D3DRENDERSTATE_ZENABLE], static_cast<DWORD>(FALSE));
    // Point sampling is what a draw gets when the linear flag is not passed.
    EXPECT_EQ(call->stageStates[0][D3DTSS_MINFILTER], static_cast<DWORD>(D3DTFN_POINT));
    EXPECT_EQ(call->stageStates[1][D3DTSS_COLOROP], static_cast<DWORD>(D3DTOP_DISABLE));
  }
}

TEST_F(Font2Test, AQuadCoversItsGlyphAtThePenWoundClockwise) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  f->colour = 0xFF000000;
  ASSERT_TRUE(f->DrawText("AB", 10, 20, 2.0f, 1.0f, 0));
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  std::vector<TextVertex> v = Vertices(*draws[0]);
  ASSERT_EQ(v.size(), 12u);
  const Font2::Glyph& a = f->GlyphOf(u'A');
  const float aw = 2.0f * Advance(*f, u'A');
  // Direct3D 7 puts pixel centres on whole coordinates, so the quad is moved by half a pixel to
  // match texels to pixels: 10 becomes 9.5.
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);
  EXPECT_FLOAT_EQ(v[0].y, 19.5f);
  // The horizontal scale stretches the glyph but not the half-pixel shift, which is taken off
  // afterwards.
  EXPECT_FLOAT_EQ(v[1].x, 10.0f + aw - 0.5f);
  // Vertex 4 is on the quad's lower edge, vertices 0 and 1 are the upper corners, and vertex 6
  // starts the next character.
  EXPECT_FLOAT_EQ(v[4].y, 20.0f + (a.bottom - a.top) * 1024.0f - 0.5f);
  EXPECT_FLOAT_EQ(v[0].u, a.left);
  EXPECT_FLOAT_EQ(v[4].v, a.bottom);
  EXPECT_FLOAT_EQ(v[0].z, 0.9f);
  EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
  EXPECT_EQ(v[0].colour, 0xFF000000u);
  EXPECT_FLOAT_EQ(v[6].x, 10.0f + aw - 0.5f);  // B starts where A ends
  // Clockwise on the screen (y down): positive cross product.
  for (int tri = 0; tri < 4; ++tri) {
    const TextVertex& p = v[tri * 3];
    const TextVertex& q = v[tri * 3 + 1];
    const TextVertex& r = v[tri * 3 + 2];
    EXPECT_GT((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x), 0.0f) << tri;
  }
}

TEST_F(Font2Test, CentredAndRightAlignedText) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  int32_t w = 0, h = 0;
  f->MeasureText("Hello", w, h);
  ASSERT_TRUE(f->DrawText("Hello", 500, 300, 1, 1, TQ_Util::Font2DrawCentre));
  Box box = Covered();
  // The added half undoes the vertex shift. Half a pixel of slack is allowed across, but almost
  // none down.
  EXPECT_NEAR((box.left + box.right) * 0.5f + 0.5f, 500.0f, 0.51f);
  // Centring works on both axes: the given y is the middle of the text, not its top.
  EXPECT_NEAR(box.top + 0.5f, 300.0f - h * 0.5f, 0.01f);
  // Covered() takes in every recorded draw, so the centred text has to be forgotten first.
  scope_.recorder().calls.clear();
  // Right alignment must use the scaled width, or the text would end short of 500. It leaves y as
  // the top.
  ASSERT_TRUE(f->DrawText("Hello", 500, 300, 0.5f, 1, TQ_Util::Font2DrawRight));
  box = Covered();
  EXPECT_NEAR(box.right + 0.5f, 500.0f, 0.01f);
  EXPECT_NEAR(box.top + 0.5f, 300.0f, 0.01f);
}

TEST_F(Font2Test, LineFeedsStartANewLineAtTheLineStart) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->DrawText("A\nA", 40, 10, 1.0f, 2.0f, 0));
  std::vector<TextVertex> v = Vertices(*Draws()[0]);
  // Only the two letters make quads; the line feed makes none.
  ASSERT_EQ(v.size(), 12u);
  const Font2::Glyph& space = f->GlyphOf(u' ');
  EXPECT_FLOAT_EQ(v[6].x, v[0].x);
  // The step down is scaled by the vertical factor, here twice the space's cell height.
  EXPECT_FLOAT_EQ(v[6].y, v[0].y + 2.0f * (space.bottom - space.top) * 1024.0f);
}

TEST_F(Font2Test, DrawingRestoresTheStateAndLinearFiltersOnRequest) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, TQ_Util::Font2StyleZEnable));
  ASSERT_NE(f, nullptr);
  IDirect3DDevice7* device = scope_.device();
  // Each state is set to something other than what this draw needs, so a state left unrestored
  // shows up below.
  device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  device->SetTexture(0, nullptr);
  ASSERT_TRUE(f->DrawText("Linear", 0, 0, 1, 1, TQ_Util::Font2DrawLinear));
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MINFILTER], static_cast<DWORD>(D3DTFN_LINEAR));
  EXPECT_EQ(draws[0]->stageStates[0][D3DTSS_MAGFILTER], static_cast<DWORD>(D3DTFG_LINEAR));
  // The depth test comes from the font's style, although the device had it off.
  EXPECT_EQ(draws[0]->renderStates[D3DRENDERSTATE_ZENABLE], static_cast<DWORD>(TRUE));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_ALPHATESTENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(device->renderState(D3DRENDERSTATE_ZENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device->stageState(0, D3DTSS_MINFILTER), static_cast<DWORD>(D3DTFN_POINT));
  // The texture goes back to null too, so no font atlas stays bound for the next drawer.
  EXPECT_EQ(device->texture(0), nullptr);
}

TEST_F(Font2Test, WrappedTextDrawsTheAskedLinesAStepApart) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  const int32_t digit = static_cast<int32_t>(Advance(*f, u'1'));
  // Six lines of one word each.
  f->DrawWrappedText("11 22 33 44 55 66", 50, 100, 1.0f, 0.5f, 2 * digit + 1, 3, 2, 0);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  // The step is 35 pixels, from the font's size alone: the vertical scale of 0.5 does not shorten
  // it, so the lines start at 100, 135 and 170.
  const int32_t step = static_cast<int32_t>(20 * 1.75);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(Vertices(*draws[i])[0].y, 100.0f + static_cast<float>(step * static_cast<int32_t>(i)) - 0.5f) << i;
  }
  // Lines 2, 3 and 4: "33", "44", "55".
  const Font2::Glyph& three = f->GlyphOf(u'3');
  // Each line is its own draw, so the texture coordinate of its first vertex tells which character
  // it begins with.
  EXPECT_FLOAT_EQ(Vertices(*draws[0])[0].u, three.left);
  const Font2::Glyph& five = f->GlyphOf(u'5');
  EXPECT_FLOAT_EQ(Vertices(*draws[2])[0].u, five.left);
  // A field narrower than a character still ends.
  scope_.recorder().calls.clear();
  f->DrawWrappedText("12345", 0, 0, 1.0f, 1.0f, 0, 100, 0, 0);
  // A width of 0 still takes one character a line, so five characters end after five draws, well
  // under the limit of 100.
  EXPECT_EQ(Draws().size(), 5u);
}

TEST_F(Font2Test, AFontDrawsOnlyOnTheDeviceItWasMadeOn) {
  Font2* f = Hold(Font2::Get("Tahoma", 20, 0));
  ASSERT_NE(f, nullptr);
  d3d::RecordingDevice other;
  interface_device_testing::SetDevice(other.device());
  // Drawing on a foreign device counts as success and simply records nothing, so the return value
  // does not prove that text appeared.
  EXPECT_TRUE(f->DrawText("Elsewhere", 0, 0, 1, 1, 0));
  EXPECT_TRUE(other.recorder().Draws().empty());
  // Put back before the local device is destroyed, and so that the fixture ends with its own
  // device in place.
  interface_device_testing::SetDevice(scope_.device());
}

// A plain TEST, so no recording scope sets up a device first.
TEST(Font2NoDevice, GetWithoutADeviceGivesNull) {
  testing_support::CapturedLog log;
  EXPECT_EQ(Font2::Get("Tahoma", 20, 0), nullptr);
  EXPECT_TRUE(log.Saw("Font2 Error: Failed to get render target during load.\n"));
  EXPECT_EQ(font2_testing::LiveFontCount(), 0);
  // Shutting down must also work when no font was ever made.
  Font2::ShutdownManager();
}

TEST(Font2Class, ClassRecordNamesFont2) {
  EXPECT_EQ(Font2::StaticClassInfo()->GetClassName(), String("Font2"));
  EXPECT_EQ(Font2::StaticClassInfo()->GetParent(), TQ_Util::Object::StaticClassInfo());
}

}  // namespace
