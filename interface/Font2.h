#pragma once
// TQ_Util::Font2: interface text. A font is made once per face, size and
// style: the font engine renders the characters of code page 1252 from 32 to
// 255 into one 16-bit texture with four bits of alpha (the glyph atlas), and
// every string is then drawn as screen-space textured quads through
// Direct3D 7: scaled, tinted, left-aligned, centred or right-aligned, and
// optionally cut into lines that fit a width.
//
// Fonts are shared through a process-wide list keyed by face, size and
// style; the list holds no reference, so a font lives while its users hold
// counted references (ObjectRef). A font owns its atlas texture, its vertex
// buffer, its two recorded state blocks and a reference to the device they
// belong to. Its colour is shared by all its users: each sets it before
// drawing. Main thread only.
#include <cstdint>
#include <map>

#include "core/Object.h"
#include "core/String.h"
#include "platform/d3d/Direct3DDevice.h"

namespace TQ_Util {

enum Font2Style : int32_t {
  Font2StyleBold = 0x1,
  Font2StyleItalic = 0x2,
  Font2StyleZEnable = 0x4,  // depth test on while drawing
};

enum Font2DrawFlag : int32_t {
  Font2DrawCentre = 0x1,  // the text's measured box centred on (x, y)
  Font2DrawRight = 0x2,   // the text ends at x
  Font2DrawLinear = 0x8,  // linear filtering instead of point sampling
};

class Font2 : public Object {
 public:
  // A glyph's place in the atlas, as fractions of the texture's size.
  struct Glyph {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
  };

  // The atlas the font gets on a device whose largest texture is
  // `maxTextureWidth` wide: 1024 square at scale 1, or that width square
  // and scale width / 1024 when it is smaller.
  struct AtlasSize {
    int32_t width = 1024;
    int32_t height = 1024;
    float scale = 1.0f;
  };

  static constexpr int32_t kAtlasSide = 1024;
  static constexpr int32_t kVertexCount = 300;  // 50 characters a draw
  static constexpr int32_t kFirstCode = 32;
  static constexpr int32_t kLastCode = 255;

  ~Font2() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // The font of that face, size (points) and style, made on first use; null
  // when it cannot be made. The caller takes its own counted reference.
  static Font2* Get(const String& face, int32_t size, int32_t styleFlags);
  // Forgets the device and the initialised flag (the utility layer's
  // shutdown). Fonts still held keep working on the device they were made on.
  static void ShutdownManager();
  // face + size + " Bold" / " Italic" / " Z-Enable" for the style bits set.
  static String MakeKey(const String& face, int32_t size, int32_t styleFlags);
  static AtlasSize AtlasFor(DWORD maxTextureWidth);
  // The font engine's character height in pixels for `size` points at the
  // atlas scale: MulDiv(size, (int)(scale * 120), 72).
  static int32_t PixelHeight(int32_t size, float scale);
  // Places a cx x cy glyph at the pen (x, y) of the atlas: on a new row
  // (x = 0, y += cy + 1) when it would pass the width. Writes where it goes
  // and moves the pen past it (+1 pixel gap). False when it does not fit
  // the atlas at all; the pen is then left as it was.
  static bool PlaceGlyph(int32_t& penX, int32_t& penY, int32_t cx, int32_t cy, int32_t atlasWidth, int32_t atlasHeight,
                         int32_t& glyphX, int32_t& glyphY);
  // True for the run-time library's white space: space, tab, line feed,
  // vertical tab, form feed, carriage return.
  static bool IsSpace(char16_t c);

  // Draws the text at (x, y) (screen pixels) scaled by (sx, sy); false for
  // an empty text.
  bool DrawText(const String& text, int32_t x, int32_t y, float sx, float sy, int32_t drawFlags);
  // Cuts the text into lines that fit `width` pixels and draws `lineCount`
  // of them from line `firstLine` on, (int)(size * 1.75) pixels apart.
  void DrawWrappedText(const String& text, int32_t x, int32_t y, float sx, float sy, int32_t width, int32_t lineCount,
                       int32_t firstLine, int32_t drawFlags);
  // Width (the widest line) and height (line height x lines) at scale 1.
  void MeasureText(const String& text, int32_t& width, int32_t& height) const;
  // The first line of `text` that fits `width` pixels at scale sx, and the
  // rest. A line takes at least one character, so cutting a text into lines
  // always ends.
  void SplitLine(const String& text, float sx, int32_t width, String& line, String& rest) const;

  // The glyph of a character; characters without one have zero size.
  const Glyph& GlyphOf(char16_t c) const;
  const std::map<char16_t, Glyph>& glyphs() const { return glyphs_; }

  const String& key() const { return key_; }
  int32_t size() const { return size_; }
  int32_t styleFlags() const { return styleFlags_; }
  const String& faceName() const { return faceName_; }
  int32_t textureWidth() const { return textureWidth_; }
  int32_t textureHeight() const { return textureHeight_; }
  float scale() const { return scale_; }
  IDirectDrawSurface7* texture() const { return texture_; }

  // Text colour and opacity of every glyph vertex (0xAARRGGBB).
  D3DCOLOR colour = 0xFFFFFFFF;

 private:
  Font2() = default;
  friend class Font2Manager;

  String key_;
  int32_t size_ = 0;
  int32_t styleFlags_ = 0;
  String faceName_;
  IDirectDrawSurface7* texture_ = nullptr;
  IDirect3DVertexBuffer7* vertexBuffer_ = nullptr;
  int32_t textureWidth_ = kAtlasSide;
  int32_t textureHeight_ = kAtlasSide;
  float scale_ = 1.0f;
  std::map<char16_t, Glyph> glyphs_;
  DWORD saveBlock_ = 0;
  DWORD drawBlock_ = 0;
  IDirect3DDevice7* device_ = nullptr;  // the device of the blocks and the buffer (one reference)
  Font2* prev_ = nullptr;
  Font2* next_ = nullptr;
};

}  // namespace TQ_Util

namespace font2_testing {
// The number of live fonts in the list.
int32_t LiveFontCount();
}  // namespace font2_testing
