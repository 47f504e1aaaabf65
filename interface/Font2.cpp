/*
 * Draws screen text from glyph atlases. A font is rasterised once with GDI into a texture, and
 * strings then become textured quads written to a vertex buffer. Font2::Get returns the listed
 * font with the same key or links a new one and has Font2Manager build it: texture, glyphs, vertex
 * buffer, then state blocks. The glyph records hold texture coordinates, and measuring, drawing
 * and wrapping turn them back into pixels with the atlas size. The list head and the chosen
 * texture format are shared state, and the format has to be enumerated before the first font is
 * built.
 */
#include "interface/Font2.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "interface/ScreenVertex.h"
#include "interface/Texture.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/Debug.h"

namespace TQ_Util {

namespace {

// Written to every vertex; it affects visibility only for fonts made with Font2StyleZEnable,
// because the depth test is off for the others.
constexpr float kGlyphDepth = 0.9f;
constexpr float kPixelsPerInch = 120.0f;
constexpr int32_t kPointsPerInch = 72;
constexpr float kWrappedLineStep = 1.75f;  // line step of wrapped text, in multiples of the point size

enum class FontSeverity { kRemark, kError };

// The utility layer's class-prefixed diagnostics: errors reach the debugger
// output; remarks are built and dropped.
void FontDiagnostic(FontSeverity severity, const String& text) {
  if (severity == FontSeverity::kRemark) return;
  std::string line = text.GetNarrow();
  line += '\n';
  OutputDebugStringA(line.c_str());
}

// Shared by all fonts. `head` starts a doubly linked list, newest first, and `fontFormat` stays
// zeroed until the enumeration finds a format it accepts.
struct FontManagerState {
  bool initialised = false;
  IDirect3DDevice7* device = nullptr;  // not referenced: fonts hold their own
  Font2* head = nullptr;
  DDPIXELFORMAT fontFormat{};
};

// A function-local static is constructed on first use, so the state is ready however early a font
// is asked for.
FontManagerState& FontState() {
  static FontManagerState state;
  return state;
}

// Called once for each texture format the device offers. It takes uncompressed 16-bit formats with
// alpha and refuses an alpha mask of exactly one bit, which could not hold smooth glyph edges:
// mask 0xF000 has four bits and passes, 0x8000 has one and fails.
HRESULT CollectFontFormat(DDPIXELFORMAT* format, void* context) {
  constexpr DWORD kLuminanceOrBump = 0xE0000;
  if (format->dwRGBBitCount == 16 && (format->dwFlags & DDPF_ALPHAPIXELS) && !(format->dwFlags & DDPF_FOURCC) &&
      !(format->dwFlags & kLuminanceOrBump) && std::popcount(format->dwRGBAlphaBitMask) != 1) {
    // The enumeration goes on after a match, so the last format accepted is the one kept.
    static_cast<FontManagerState*>(context)->fontFormat = *format;
  }
  return D3DENUMRET_OK;
}

// GlyphOf returns this for a character without a record, which spares its callers a null check.
const Font2::Glyph kNoGlyph{};

// The GDI objects of one rasterising pass, freed in reverse order.
struct GlyphCanvas {
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HFONT font = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HGDIOBJ oldFont = nullptr;
  // Memory owned by `dib`; it is gone once the bitmap is deleted.
  uint8_t* bits = nullptr;
  // GDI does not properly delete an object that is still selected into a device context, so the
  // old objects go back first. The null tests let Rasterise return after any step.
  ~GlyphCanvas() {
    if (dc && oldFont) SelectObject(dc, oldFont);
    if (dc && oldBitmap) SelectObject(dc, oldBitmap);
    if (font) DeleteObject(font);
    if (dib) DeleteObject(dib);
    if (dc) DeleteDC(dc);
  }
};

}  // namespace

// The font list and the steps of making a font, with access to its fields.
class Font2Manager {
 public:
  static Font2* Find(const String& key) {
    for (Font2* f = FontState().head; f; f = f->next_) {
      if (f->key_ == key) {
        FontDiagnostic(FontSeverity::kRemark, "Font2 Remark: Returning reference to existing font " + key + ".");
        return f;
      }
    }
    return nullptr;
  }
  // Puts the font at the front. Its own `prev_` is not written, so it must arrive null, as in a
  // font that is not in the list.
  static void Link(Font2* font) {
    FontManagerState& state = FontState();
    font->next_ = state.head;
    if (state.head) state.head->prev_ = font;
    state.head = font;
  }
  // Does nothing to a font that was never linked or is already unlinked: its links are null and it
  // is not the head.
  static void Unlink(Font2* font) {
    if (font->prev_) font->prev_->next_ = font->next_;
    if (font->next_) font->next_->prev_ = font->prev_;
    if (FontState().head == font) FontState().head = font->next_;
    font->prev_ = font->next_ = nullptr;
  }
  static int32_t CountLive() {
    int32_t count = 0;
    for (Font2* f = FontState().head; f; f = f->next_) ++count;
    return count;
  }

  // The making of a font once its entry exists: the glyph texture, the
  // rasterised glyphs and the vertex buffer; false (with the diagnostic) on
  // failure.
  static bool Build(Font2* font, IDirect3DDevice7* device);

 private:
  static bool CreateTexture(Font2* font, IDirect3DDevice7* device);
  static bool Rasterise(Font2* font);
  static bool CreateVertexBuffer(Font2* font, IDirect3DDevice7* device);
  static void RecordStates(Font2* font, IDirect3DDevice7* device);
};

// The surface has to be created through DirectDraw, which is reached by way of the device's render
// target. Both interfaces obtained on the way carry a reference, released here as soon as it has
// served.
bool Font2Manager::CreateTexture(Font2* font, IDirect3DDevice7* device) {
  IDirectDrawSurface7* target = nullptr;
  if (device->GetRenderTarget(&target) != D3D_OK || !target) {
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to get render target during load.");
    return false;
  }
  IDirectDraw7* directDraw = nullptr;
  HRESULT result = target->GetDDInterface(reinterpret_cast<void**>(&directDraw));
  target->Release();
  if (result != DD_OK || !directDraw) {
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to get target surface during load.");
    return false;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(font->textureWidth_);
  desc.dwHeight = static_cast<DWORD>(font->textureHeight_);
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  // A managed texture: the runtime keeps the master copy and brings it into video memory when
  // needed, so the glyphs need not be drawn again after video memory is lost.
  desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
  desc.ddpfPixelFormat = FontState().fontFormat;
  result = directDraw->CreateSurface(&desc, &font->texture_, nullptr);
  directDraw->Release();
  if (result != DD_OK || !font->texture_) {
    // The destructor releases whatever is not null, so a failed creation must leave null behind.
    font->texture_ = nullptr;
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to create surface during load.");
    return false;
  }
  return true;
}

// Works in two passes. The first measures and places every character; the second draws them on a
// bitmap just high enough for the result and copies that into the texture. The texture must
// already exist, and the font must be selected before anything is measured.
bool Font2Manager::Rasterise(Font2* font) {
  const int32_t width = font->textureWidth_;
  const int32_t height = font->textureHeight_;
  GlyphCanvas canvas;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  canvas.dc = CreateCompatibleDC(nullptr);
  if (!canvas.dc) return false;
  SetMapMode(canvas.dc, MM_TEXT);
  const int32_t pixelHeight = Font2::PixelHeight(font->size_, font->scale_);
  // A negative height asks GDI for that character height, without the internal leading a positive
  // cell height would include. Antialiased quality gives the grey edge values that later become
  // alpha.
  canvas.font = CreateFontW(-pixelHeight, 0, 0, 0, (font->styleFlags_ & Font2StyleBold) ? FW_BOLD : FW_NORMAL,
                            (font->styleFlags_ & Font2StyleItalic) ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH,
                            font->faceName_.GetWide());
  if (!canvas.font) return false;
  canvas.oldFont = SelectObject(canvas.dc, canvas.font);
  // White on black makes each colour byte of a pixel equal to the glyph's coverage there, so
  // reading one byte is enough.
  SetTextColor(canvas.dc, RGB(255, 255, 255));
  SetBkColor(canvas.dc, RGB(0, 0, 0));
  // With this alignment the position given to ExtTextOutW is the top-left corner of the cell,
  // matching the rectangles from PlaceGlyph.
  SetTextAlign(canvas.dc, TA_LEFT | TA_TOP);
  TEXTMETRICW metrics{};
  GetTextMetricsW(canvas.dc, &metrics);

  // Pack the glyphs row by row, one pixel apart. Glyphs that would pass the
  // atlas's bottom get no record (they measure and draw as nothing).
  struct Placed {
    WCHAR c;
    RECT cell;
  };
  std::vector<Placed> placed;
  placed.reserve(Font2::kLastCode - Font2::kFirstCode + 1);
  int32_t penX = 0;
  int32_t penY = 0;
  int32_t usedRows = 0;
  for (int32_t code = Font2::kFirstCode; code <= Font2::kLastCode; ++code) {
    const WCHAR c = cp1252::ToUnicode(static_cast<uint8_t>(code));
    SIZE extent{};
    if (!GetTextExtentPoint32W(canvas.dc, &c, 1, &extent)) continue;
    int32_t x = 0;
    int32_t y = 0;
    // A refused glyph leaves the pen where it was, so a narrower one after it may still find room.
    if (!Font2::PlaceGlyph(penX, penY, extent.cx, extent.cy, width, height, x, y)) continue;
    placed.push_back({c, RECT{x, y, x + extent.cx, y + extent.cy}});
    usedRows = std::max(usedRows, std::min(height, y + extent.cy));
  }

  // The glyphs fill the atlas's top rows only: the canvas is drawn as high
  // as they reach, and the texels below stay clear (a full-sized canvas
  // costs a large cleared allocation per font at start-up).
  info.bmiHeader.biHeight = -std::max(usedRows, 1);  // top-down
  void* bits = nullptr;
  // The height is at least one row even when no glyph was placed, because a bitmap of height zero
  // cannot be created.
  canvas.dib = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!canvas.dib || !bits) return false;
  canvas.bits = static_cast<uint8_t*>(bits);
  canvas.oldBitmap = SelectObject(canvas.dc, canvas.dib);
  for (const Placed& p : placed) {
    // The opaque fill covers the whole cell, and the clipping keeps overhanging strokes out of the
    // neighbouring cells, where they would show as specks beside other letters.
    ExtTextOutW(canvas.dc, p.cell.left, p.cell.top, ETO_OPAQUE | ETO_CLIPPED, &p.cell, &p.c, 1, nullptr);
    // Keyed by the character itself, so that the code page's letters and
    // signs at 0x80-0x9F (euro, quotes, dashes ...) find their glyphs.
    Font2::Glyph& g = font->glyphs_[p.c];
    // Stored as fractions of the atlas: a left edge at pixel 64 of a 512-pixel atlas is 0.125.
    // MeasureText and DrawText multiply by the atlas size to get pixels back.
    g.left = static_cast<float>(p.cell.left) / static_cast<float>(width);
    g.top = static_cast<float>(p.cell.top) / static_cast<float>(height);
    g.right = static_cast<float>(p.cell.right) / static_cast<float>(width);
    g.bottom = static_cast<float>(p.cell.bottom) / static_cast<float>(height);
  }

  // White texels whose alpha is the coverage's top four bits.
  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof locked;
  if (font->texture_->Lock(nullptr, &locked, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr) != DD_OK || !locked.lpSurface) {
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to lock surface for write.");
    return false;
  }
  // Taken from the locked surface, so the texels follow the format the texture really has.
  const Texture::PixelLayout layout = Texture::LayoutOf(locked.ddpfPixelFormat);
  // The texture is new, so clear: the rows below the glyphs are left as they are.
  const int32_t rows = std::min<int32_t>(usedRows, static_cast<int32_t>(locked.dwHeight));
  // Rows and columns are limited to the size the surface reports, which keeps the writes inside
  // the locked memory.
  const int32_t columns = std::min<int32_t>(width, static_cast<int32_t>(locked.dwWidth));
  for (int32_t y = 0; y < rows; ++y) {
    // The texture's rows are `lPitch` bytes apart, which can be more than their texels need; the
    // bitmap's 32-bit rows are exactly width * 4 bytes.
    auto* out = static_cast<uint8_t*>(locked.lpSurface) + static_cast<ptrdiff_t>(y) * locked.lPitch;
    const uint8_t* in = canvas.bits + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int32_t x = 0; x < columns; ++x) {
      // Coverage 200 gives 200 >> 4 = 12. Multiplying by 17 spreads that over a full byte, 204,
      // which is passed in the red position as the source of alpha; with four alpha bits the texel
      // becomes 0xCFFF.
      const uint32_t g = (in[x * 4] >> 4) & 0xF;  // the blue byte
      // On an alpha-4 red-green-blue-4 format this is (g << 12) | 0xFFF.
      const uint32_t texel = g == 0 ? 0 : Texture::ConvertPixel(layout, TextureFlagAlphaFromRed, (g * 17) << 16, 0);
      const uint16_t value = static_cast<uint16_t>(texel);
      std::memcpy(out + x * 2, &value, 2);
    }
  }
  font->texture_->Unlock(nullptr);
  return true;
}

bool Font2Manager::CreateVertexBuffer(Font2* font, IDirect3DDevice7* device) {
  IDirect3D7* direct3D = nullptr;
  if (device->GetDirect3D(&direct3D) != D3D_OK || !direct3D) {
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to get D3D interface.");
    return false;
  }
  D3DVERTEXBUFFERDESC desc{};
  desc.dwSize = sizeof desc;
  desc.dwCaps = D3DVBCAPS_WRITEONLY;
  // Must describe the layout of ScreenVertex, since DrawText casts the locked memory to that type.
  desc.dwFVF = kScreenVertexFormat;
  // The count has to be a multiple of six: DrawText adds six vertices per glyph and flushes only
  // when its count equals this number exactly.
  desc.dwNumVertices = Font2::kVertexCount;
  HRESULT result = direct3D->CreateVertexBuffer(&desc, &font->vertexBuffer_, 0);
  direct3D->Release();
  if (result != D3D_OK || !font->vertexBuffer_) {
    font->vertexBuffer_ = nullptr;
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to create vertex buffer.");
    return false;
  }
  return true;
}

// The drawing state, recorded twice: `drawBlock` applies it, `saveBlock`
// captures what it changes so it can be put back.
void Font2Manager::RecordStates(Font2* font, IDirect3DDevice7* device) {
  // Between BeginStateBlock and EndStateBlock the calls are recorded, not applied.
  // CaptureStateBlock later refreshes just the states named in a block, so whatever DrawText
  // changes must be in this list or it would leak into the rendering that follows.
  for (DWORD* block : {&font->saveBlock_, &font->drawBlock_}) {
    device->BeginStateBlock();
    device->SetTexture(0, font->texture_);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, (font->styleFlags_ & Font2StyleZEnable) ? TRUE : FALSE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
    // Skips pixels whose final alpha is below 8 of 255. The faintest coverage step, 1 of 15, is 17
    // and still passes when the text colour is opaque.
    device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 8);
    device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
    // Counter-clockwise triangles are culled, so the quads in DrawText have to stay clockwise.
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRENDERSTATE_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_CLIPPING, TRUE);
    device->SetRenderState(D3DRENDERSTATE_EDGEANTIALIAS, FALSE);
    device->SetRenderState(D3DRENDERSTATE_CLIPPLANEENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_VERTEXBLEND, 0);
    device->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
    // The texels are white, so multiplying by the vertex colour tints the text, and the alpha
    // product lets the colour's alpha fade it.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTFP_NONE);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    // Disabling stage 1 ends the texture cascade, so multitexture settings left by other drawing
    // cannot affect the text.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->EndStateBlock(block);
  }
}

// The order matters: the atlas size is needed by every later step, Rasterise writes into the
// texture, and the state blocks record the texture pointer. When the caps cannot be read the full
// atlas side is assumed. A failure leaves the finished parts on the font for its destructor.
bool Font2Manager::Build(Font2* font, IDirect3DDevice7* device) {
  D3DDEVICEDESC7 caps{};
  const Font2::AtlasSize atlas =
      Font2::AtlasFor(device->GetCaps(&caps) == D3D_OK ? caps.dwMaxTextureWidth : Font2::kAtlasSide);
  font->textureWidth_ = atlas.width;
  font->textureHeight_ = atlas.height;
  font->scale_ = atlas.scale;
  if (!CreateTexture(font, device)) return false;
  if (!Rasterise(font)) return false;
  if (!CreateVertexBuffer(font, device)) return false;
  RecordStates(font, device);
  return true;
}

// Also cleans up a half-built font, hence the test on each member. The state blocks are deleted
// through the device, so the font's device reference is released last.
Font2::~Font2() {
  Font2Manager::Unlink(this);
  if (device_) {
    if (saveBlock_) device_->DeleteStateBlock(saveBlock_);
    if (drawBlock_) device_->DeleteStateBlock(drawBlock_);
  }
  if (vertexBuffer_) vertexBuffer_->Release();
  if (texture_) texture_->Release();
  if (device_) device_->Release();
  glyphs_.clear();
}

const ClassInfo* Font2::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Font2::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Font2");
  return &info;
}

// The key is what makes two requests the same font: face Sans, size 12, bold and italic gives
// "Sans12 Bold Italic". A style bit without a suffix here would not tell fonts apart, and Get
// would return the one made first.
String Font2::MakeKey(const String& face, int32_t size, int32_t styleFlags) {
  String key = face + String(size);
  if (styleFlags & Font2StyleBold) key = key + " Bold";
  if (styleFlags & Font2StyleItalic) key = key + " Italic";
  if (styleFlags & Font2StyleZEnable) key = key + " Z-Enable";
  return key;
}

// Shrinks the square atlas to the device's limit and the glyphs with it: a limit of half
// kAtlasSide gives scale 0.5. A limit of 0 counts as unknown and leaves the defaults.
Font2::AtlasSize Font2::AtlasFor(DWORD maxTextureWidth) {
  AtlasSize atlas;
  if (maxTextureWidth > 0 && maxTextureWidth < static_cast<DWORD>(kAtlasSide)) {
    atlas.width = atlas.height = static_cast<int32_t>(maxTextureWidth);
    atlas.scale = static_cast<float>(maxTextureWidth) / static_cast<float>(kAtlasSide);
  }
  return atlas;
}

// Size 12 at scale 1 is 12 * 120 / 72 = 20 pixels, and at scale 0.5 it is 10. MulDiv rounds to the
// nearest integer, so size 10 gives 17, not 16.
int32_t Font2::PixelHeight(int32_t size, float scale) {
  return MulDiv(size, static_cast<int32_t>(scale * kPixelsPerInch), kPointsPerInch);
}

// Places one cell at the pen, or at the start of the next row, and moves the pen past it. The
// outputs and the pen are written only on success. The row step is the height of the glyph that
// wraps, which suits the equal cell heights of a single font.
bool Font2::PlaceGlyph(int32_t& penX, int32_t& penY, int32_t cx, int32_t cy, int32_t atlasWidth, int32_t atlasHeight,
                       int32_t& glyphX, int32_t& glyphY) {
  if (cx < 0 || cy < 0 || cx > atlasWidth) return false;
  int32_t x = penX;
  int32_t y = penY;
  // The one-pixel gap counts as part of the width: in a 256-pixel atlas a 10-pixel glyph still
  // fits at x 245, while at 246 it needs 257 and wraps.
  if (atlasWidth < x + cx + 1) {
    x = 0;
    y = y + cy + 1;
  }
  if (y + cy > atlasHeight) return false;
  glyphX = x;
  glyphY = y;
  penX = x + cx + 1;
  penY = y;
  return true;
}

// Covers the space and the controls from tab to carriage return, line feed included. The no-break
// space is not among them, so SplitLine keeps words joined by it together.
bool Font2::IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// An existing font is returned even when there is no device; only making a new one needs it. Null
// means that the font could not be made.
Font2* Font2::Get(const String& face, int32_t size, int32_t styleFlags) {
  FontManagerState& state = FontState();
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!state.initialised && device) {
    FontDiagnostic(FontSeverity::kRemark, "Font2 Remark: Initializing Font2 manager.");
    state.device = device;
    // The callback has run for every format by the time this returns, so `fontFormat` is set
    // before CreateTexture reads it.
    device->EnumTextureFormats(CollectFontFormat, &state);
    state.initialised = true;
  }
  const String key = MakeKey(face, size, styleFlags);
  if (Font2* existing = Font2Manager::Find(key)) return existing;
  if (!device) {
    FontDiagnostic(FontSeverity::kError, "Font2 Error: Failed to get render target during load.");
    return nullptr;
  }

  Font2* font = new Font2;
  font->key_ = key;
  font->size_ = size;
  font->styleFlags_ = styleFlags;
  font->faceName_ = face;
  font->colour = 0xFFFFFFFF;
  font->device_ = device;
  // The font keeps its own reference, released in its destructor, so the device outlives the
  // objects made on it.
  device->AddRef();
  Font2Manager::Link(font);
  if (!Font2Manager::Build(font, device)) {
    delete font;  // unlinks it, so a later Get tries again
    return nullptr;
  }
  return font;
}

// Deletes no font: those in the list stay there with their device references. The next Get that
// has a device enumerates the formats again.
void Font2::ShutdownManager() {
  FontDiagnostic(FontSeverity::kRemark, "Font2 Remark: Shutting down Font2 manager.");
  FontManagerState& state = FontState();
  state.device = nullptr;
  state.initialised = false;
}

const Font2::Glyph& Font2::GlyphOf(char16_t c) const {
  auto it = glyphs_.find(c);
  return it == glyphs_.end() ? kNoGlyph : it->second;
}

// Gives the unscaled pixel size of the whole block: the widest line by the number of lines, each
// as high as the space glyph. Lines of 20 and 8 pixels at a line height of 20 give 20 by 40. A
// trailing line feed counts as one more line.
void Font2::MeasureText(const String& text, int32_t& width, int32_t& height) const {
  width = height = 0;
  if (text.IsEmpty()) return;
  const Glyph& space = GlyphOf(u' ');
  const float lineHeight = (space.bottom - space.top) * static_cast<float>(textureHeight_);
  float widest = 0.0f;
  float line = 0.0f;
  int32_t lines = 1;
  for (char16_t c : text.View()) {
    if (c == u'\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      ++lines;
      continue;
    }
    // Other control characters take no width. DrawText makes the same test, and the two must agree
    // or aligned text would shift.
    if (c < kFirstCode) continue;
    const Glyph& g = GlyphOf(c);
    line += (g.right - g.left) * static_cast<float>(textureWidth_);
  }
  widest = std::max(widest, line);
  width = static_cast<int32_t>(widest);
  height = static_cast<int32_t>(lineHeight * static_cast<float>(lines));
}

// False is returned only for empty text; true does not promise that anything was drawn. The
// caller's render states are captured first and put back at the end, also when the buffer cannot
// be locked.
bool Font2::DrawText(const String& text, int32_t x, int32_t y, float sx, float sy, int32_t drawFlags) {
  if (text.IsEmpty()) return false;
  IDirect3DDevice7* device = EnvironmentDevice();
  // The blocks and the buffer belong to the device the font was made on.
  if (!device || device != device_ || !vertexBuffer_) return true;

  device->CaptureStateBlock(saveBlock_);
  device->ApplyStateBlock(drawBlock_);
  // Has to come after the draw block, which sets point filtering. The save block covers both
  // filters, so this change is undone too.
  if (drawFlags & Font2DrawLinear) {
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  }

  float penX = static_cast<float>(x);
  float penY = static_cast<float>(y);
  // Centring wins when both alignment flags are set. The block moves as a whole, so each of its
  // lines starts at the same left edge: x 400 with a width of 100 and sx 1 starts every line at
  // 350.
  if (drawFlags & Font2DrawCentre) {
    int32_t w = 0;
    int32_t h = 0;
    MeasureText(text, w, h);
    penX -= sx * static_cast<float>(w) * 0.5f;
    penY -= static_cast<float>(h) * sy * 0.5f;
  } else if (drawFlags & Font2DrawRight) {
    int32_t w = 0;
    int32_t h = 0;
    MeasureText(text, w, h);
    penX -= sx * static_cast<float>(w);
  }
  const float lineStart = penX;
  const Glyph& space = GlyphOf(u' ');
  const float lineHeight = (space.bottom - space.top) * static_cast<float>(textureHeight_);
  const float atlasWidth = static_cast<float>(textureWidth_);
  const float atlasHeight = static_cast<float>(textureHeight_);

  void* memory = nullptr;
  DWORD bytes = 0;
  // Discarding the old contents lets the driver hand out fresh memory instead of waiting for the
  // previous batch to be drawn.
  constexpr DWORD kLockFlags = DDLOCK_WAIT | DDLOCK_WRITEONLY | DDLOCK_DISCARDCONTENTS;
  if (vertexBuffer_->Lock(kLockFlags, &memory, &bytes) == D3D_OK && memory) {
    auto* vertices = static_cast<ScreenVertex*>(memory);
    DWORD count = 0;
    // Tells whether the buffer is still locked after the loop; a failed relock clears it, so the
    // final unlock and draw are skipped.
    bool locked = true;
    for (char16_t c : text.View()) {
      if (c == u'\n') {
        penX = lineStart;
        penY += sy * lineHeight;
        continue;
      }
      if (c < kFirstCode) continue;
      const Glyph& g = GlyphOf(c);
      const float w = sx * (g.right - g.left) * atlasWidth;
      const float h = sy * (g.bottom - g.top) * atlasHeight;
      // A space draws no quad but still moves the pen below.
      if (c != u' ') {
        // Direct3D 7 puts pixel centres at whole coordinates, so the half-pixel shift lines texels
        // up with pixels and keeps unscaled text sharp.
        const float left = penX - 0.5f;
        const float top = penY - 0.5f;
        const float right = penX + w - 0.5f;
        const float bottom = penY + h - 0.5f;
        // Two triangles wound clockwise on the screen.
        const ScreenVertex quad[6] = {
            {left, top, kGlyphDepth, 1.0f, colour, g.left, g.top},
            {right, top, kGlyphDepth, 1.0f, colour, g.right, g.top},
            {left, bottom, kGlyphDepth, 1.0f, colour, g.left, g.bottom},
            {right, top, kGlyphDepth, 1.0f, colour, g.right, g.top},
            {right, bottom, kGlyphDepth, 1.0f, colour, g.right, g.bottom},
            {left, bottom, kGlyphDepth, 1.0f, colour, g.left, g.bottom},
        };
        std::memcpy(vertices + count, quad, sizeof quad);
        count += 6;
        // A full buffer is drawn and locked again, so the length of the text is not limited by the
        // buffer. It must be unlocked before the draw.
        if (count == static_cast<DWORD>(kVertexCount)) {
          vertexBuffer_->Unlock();
          device->DrawPrimitiveVB(D3DPT_TRIANGLELIST, vertexBuffer_, 0, count, 0);
          count = 0;
          memory = nullptr;
          locked = vertexBuffer_->Lock(kLockFlags, &memory, &bytes) == D3D_OK && memory;
          if (!locked) break;
          vertices = static_cast<ScreenVertex*>(memory);
        }
      }
      penX += w;
    }
    if (locked) {
      vertexBuffer_->Unlock();
      if (count > 0) device->DrawPrimitiveVB(D3DPT_TRIANGLELIST, vertexBuffer_, 0, count, 0);
    }
  }
  device->ApplyStateBlock(saveBlock_);
  return true;
}

// Puts the longest run of whole words that fits into `line` and what follows into `rest`: if "one
// two" fits and "one two three" does not, they become "one two" and "three". `line` must not be
// the same String as `text`, which is read again after `line` is written.
void Font2::SplitLine(const String& text, float sx, int32_t width, String& line, String& rest) const {
  const std::u16string_view all = text.View();
  const uint32_t length = static_cast<uint32_t>(all.size());
  if (length == 0) {
    line = rest = String();
    return;
  }
  // The scaled width is truncated before the comparison, and a width equal to the limit fits.
  auto fits = [&](uint32_t prefixLength) {
    int32_t w = 0;
    int32_t h = 0;
    MeasureText(text.Substring(0, static_cast<int32_t>(prefixLength)), w, h);
    return static_cast<int32_t>(static_cast<float>(w) * sx) <= width;
  };
  // Candidates are prefixes of the text that end after a word.
  uint32_t lastFitting = 0;
  uint32_t position = 0;
  bool candidateFits = true;
  while (candidateFits) {
    // Keeps the end of the last prefix that fitted; 0 after the loop means that not even the first
    // word did. Each round moves at least one character on, so the loop ends.
    lastFitting = position;
    uint32_t end = position;
    while (end < length && IsSpace(all[end])) ++end;
    while (end < length && !IsSpace(all[end])) ++end;
    position = end;
    candidateFits = fits(position);
    if (position == length && candidateFits) {
      line = text;
      rest = String();
      return;
    }
  }
  if (lastFitting > 0) {
    // The rest starts with the word that did not fit, without the spaces
    // before it.
    uint32_t next = lastFitting;
    while (next < length && IsSpace(all[next])) ++next;
    line = text.Substring(0, static_cast<int32_t>(lastFitting));
    // Empty when only spaces follow, which ends the wrapping instead of adding a blank line.
    rest = text.Substring(static_cast<int32_t>(next), static_cast<int32_t>(length - next));
    return;
  }
  // Even the first word is too wide: cut inside it, keeping at least one
  // character so that cutting a text into lines always moves on.
  uint32_t cut = position;
  while (cut > 1 && !fits(cut)) --cut;
  cut = std::max<uint32_t>(cut, 1);
  // With 10-pixel characters and a width of 30, "abcdef" is cut into "abc" and "def".
  line = text.Substring(0, static_cast<int32_t>(cut));
  rest = text.Substring(static_cast<int32_t>(cut), static_cast<int32_t>(length - cut));
}

void Font2::DrawWrappedText(const String& text, int32_t x, int32_t y, float sx, float sy, int32_t width,
                            int32_t lineCount, int32_t firstLine, int32_t drawFlags) {
  String rest = text;
  for (int32_t i = 0; !rest.IsEmpty() && i < firstLine + lineCount; ++i) {
    String line;
    String next;
    SplitLine(rest, sx, width, line, next);
    if (i >= firstLine) {
      // Size 10 steps by 17.5 pixels and the fraction is dropped at every line: 100, 117, 134.
      DrawText(line, x, y, sx, sy, drawFlags);
      // The step follows the point size alone, not sy.
      y = static_cast<int32_t>(static_cast<float>(size_) * kWrappedLineStep + static_cast<float>(y));
    }
    // SplitLine takes at least one character from a text that is not empty, so the rest shrinks
    // each round.
    rest = next;
  }
}

}  // namespace TQ_Util

namespace font2_testing {
// Counts the linked fonts, which shows a test whether deleted or failed fonts have left the list.
int32_t LiveFontCount() { return TQ_Util::Font2Manager::CountLive(); }
}  // namespace font2_testing
