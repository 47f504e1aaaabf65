/*
 * Cuts an image into a grid of textures and draws it as quads in screen pixels. The constructor
 * fixes the grid once; after that, changes to the rectangles or the angle only make the geometry
 * stale, and Draw lays it out again before it sends two triangles for each visible tile. The
 * pictures share one vertex template, which Draw overwrites tile by tile, so two draws must not
 * overlap. Draw and DrawVeil both borrow the device's states through a QuadStates object, whose
 * destructor puts them back when the function returns.
 */
#include "interface/Bitmap.h"

#include <algorithm>
#include <cmath>

#include "interface/ScreenVertex.h"
#include "interface/Texture.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/RenderState.h"

namespace TQ_Util {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The one vertex template every picture fills anew for each tile: corners
// top-left, top-right, bottom-left, bottom-right.
ScreenVertex g_template[4] = {
    {0, 0, 0.0f, 2.0f, 0, 0, 0}, {0, 0, 0.0f, 2.0f, 0, 0, 0}, {0, 0, 0.0f, 2.0f, 0, 0, 0}, {0, 0, 0.0f, 2.0f, 0, 0, 0}};
// Both triangles share the diagonal from top-left to bottom-right and wind clockwise on the
// screen. DrawVeil uses the same list, so its corners must keep the template's order.
WORD g_indices[6] = {0, 3, 2, 0, 1, 3};

// The smallest power of two at least `n` (n >= 1).
int32_t PowerOfTwoAtLeast(int32_t n) {
  // Doubles from 1 until n fits: 44 gives 64, 128 stays 128, and 1 gives 1.
  int32_t p = 1;
  while (p < n) p <<= 1;
  return p;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Each early return leaves loaded and tileCount at 0, which is what makes Draw and CoversOpaquely
// turn the picture down.
Bitmap::Bitmap(const String& file, int32_t textureFlags, const String& mask) : fileName(file), flags(textureFlags) {
  int32_t width = 0;
  int32_t height = 0;
  if (!Texture::GetImageSize(file, width, height) || width <= 0 || height <= 0) return;
  // Rounds up, so a partly filled column or row still gets a tile: 640 x 480 gives (640 + 255) /
  // 256 = 3 across and (480 + 255) / 256 = 2 down, six tiles.
  const int32_t across = (width + kBitmapTileSide - 1) / kBitmapTileSide;
  const int32_t down = (height + kBitmapTileSide - 1) / kBitmapTileSide;
  // The per-tile arrays have kBitmapMaxTiles entries, so a larger grid must stop here. The limit
  // is on the product, not on either side.
  if (across * down > kBitmapMaxTiles) return;
  // Says that the size was read and the grid fits, not that every tile has its texture. Draw skips
  // a tile without one, and CoversOpaquely answers false if such a tile would be shown.
  loaded = 1;
  sourceRect = positionRect = RECT{0, 0, width, height};
  clipRect = RECT{-1, -1, -1, -1};
  tilesAcross = across;
  tilesDown = down;
  tileCount = across * down;
  // A remainder of 0 means that the last column is full, not empty: 640 leaves 128, but 512 leaves
  // 0 and so takes 256.
  const int32_t lastColumn = width % kBitmapTileSide == 0 ? kBitmapTileSide : width % kBitmapTileSide;
  const int32_t lastRow = height % kBitmapTileSide == 0 ? kBitmapTileSide : height % kBitmapTileSide;
  for (int32_t r = 0; r < tilesDown; ++r) {
    for (int32_t c = 0; c < tilesAcross; ++c) {
      const int32_t i = c + r * tilesAcross;
      const int32_t columnWidth = c == tilesAcross - 1 ? lastColumn : kBitmapTileSide;
      const int32_t rowHeight = r == tilesDown - 1 ? lastRow : kBitmapTileSide;
      tileSource[i] = RECT{kBitmapTileSide * c, kBitmapTileSide * r, kBitmapTileSide * c + columnWidth,
                           kBitmapTileSide * r + rowHeight};
      // The last column's texture may be wider than the image part in it: a 300-pixel width leaves
      // 44 pixels in a texture 64 wide. RebuildGeometry therefore needs this size as well as
      // tileSource.
      tileTextureSize[i].width = c == tilesAcross - 1 ? PowerOfTwoAtLeast(columnWidth) : kBitmapTileSide;
      tileTextureSize[i].height = r == tilesDown - 1 ? PowerOfTwoAtLeast(rowHeight) : kBitmapTileSide;
      tiles[i].AssignPointer(Texture::LoadTile(file, tileTextureSize[i].width, tileTextureSize[i].height, tileSource[i],
                                               flags | TextureFlagTile, mask));
    }
  }
}

Bitmap::~Bitmap() {
  for (ObjectRef& tile : tiles) tile.Release();
}

const ClassInfo* Bitmap::GetClassInfo() const { return StaticClassInfo(); }

// The record is made on the first call, and the parent's is asked for first, so neither depends on
// the order in which source files are initialised.
const ClassInfo* Bitmap::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Bitmap");
  return &info;
}

void Bitmap::SetPositionRect(const RECT& rect) {
  positionRect = rect;
  dirty = 1;
}
void Bitmap::SetSourceRect(const RECT& rect) {
  sourceRect = rect;
  dirty = 1;
}
// Four edges of -1 turn clipping off. Draw applies any other rectangle as the device's viewport,
// so clipping moves no vertex and changes no texture coordinate.
void Bitmap::SetClipRect(const RECT& rect) {
  clipRect = rect;
  dirty = 1;
}
void Bitmap::SetAlpha(float value) {
  alpha = value;
  dirty = 1;
}
void Bitmap::SetAngle(int32_t degrees) {
  angle = degrees;
  dirty = 1;
}
void Bitmap::SetTint(int32_t r, int32_t g, int32_t b) {
  red = r;
  green = g;
  blue = b;
}

bool Bitmap::CoversOpaquely(const RECT& area) const {
  constexpr int32_t kSeeThrough = TextureFlagMask | TextureFlagColourKey | TextureFlagAlphaFromRed;
  // Written as a negated comparison so that an alpha that is not a number also counts as
  // see-through.
  if (!loaded || (flags & kSeeThrough) != 0 || !(alpha >= 1.0f) || angle != 0) return false;
  if (!(clipRect.left == -1 && clipRect.top == -1 && clipRect.right == -1 && clipRect.bottom == -1)) return false;
  if (positionRect.left > area.left || positionRect.top > area.top || positionRect.right < area.right ||
      positionRect.bottom < area.bottom) {
    return false;
  }
  if (sourceRect.right <= sourceRect.left || sourceRect.bottom <= sourceRect.top) return false;
  // The source must lie on the picture, and every tile it touches be there
  // to draw.
  bool onPicture = false;
  for (int32_t i = 0; i < tileCount && i < kBitmapMaxTiles; ++i) {
    const RECT& tile = tileSource[i];
    // Edges are half open: a source that ends at 256 does not touch the tile that starts there, so
    // that tile's texture may be absent.
    const bool touched = sourceRect.left < tile.right && sourceRect.right > tile.left && sourceRect.top < tile.bottom &&
                         sourceRect.bottom > tile.top;
    if (!touched) continue;
    if (!tiles[i]) return false;
    onPicture = true;
  }
  // The last tile ends at the picture's right and bottom edges, so its rectangle gives the full
  // width and height. The max keeps the index at 0 or above when there are no tiles.
  const RECT& last = tileSource[std::max(tileCount - 1, 0)];
  return onPicture && sourceRect.left >= 0 && sourceRect.top >= 0 && sourceRect.right <= last.right &&
         sourceRect.bottom <= last.bottom;
}

// Since dirty starts at 1, the first draw builds the geometry even when the rectangles equal the
// recorded ones.
bool Bitmap::GeometryStale() const {
  return dirty || !SameRect(builtPosition_, positionRect) || !SameRect(builtSource_, sourceRect) ||
         builtAngle_ != angle;
}

// Each tile shows the part of sourceRect that lies on it. With a source from x = 200 to 328 drawn
// at x = 0 to 256, the first tile gives 200 to 256, placed at 0 to 112, and the second gives 256
// to 328, placed at 112 to 256. Both map their common edge through the same formula, so they meet
// without a gap.
void Bitmap::RebuildGeometry() {
  dirty = 0;
  builtPosition_ = positionRect;
  builtSource_ = sourceRect;
  builtAngle_ = angle;
  const float sourceWidth = static_cast<float>(sourceRect.right - sourceRect.left);
  const float sourceHeight = static_cast<float>(sourceRect.bottom - sourceRect.top);
  const float positionWidth = static_cast<float>(positionRect.right - positionRect.left);
  const float positionHeight = static_cast<float>(positionRect.bottom - positionRect.top);
  // A point of the image mapped from sourceRect to positionRect; an empty
  // source maps everything to (0, 0).
  auto map = [&](int32_t x, int32_t y) {
    Corner p;
    if (sourceWidth == 0.0f || sourceHeight == 0.0f) return p;
    p.x = static_cast<float>(x - sourceRect.left) / sourceWidth * positionWidth + static_cast<float>(positionRect.left);
    p.y = static_cast<float>(y - sourceRect.top) / sourceHeight * positionHeight + static_cast<float>(positionRect.top);
    return p;
  };
  const float cx = static_cast<float>(positionRect.left + positionRect.right) * 0.5f;
  const float cy = static_cast<float>(positionRect.top + positionRect.bottom) * 0.5f;
  const float theta = static_cast<float>(angle) * kDegreesToRadians;
  const float cosine = std::cos(theta);
  const float sine = std::sin(theta);
  for (int32_t i = 0; i < tileCount && i < kBitmapMaxTiles; ++i) {
    const RECT& tile = tileSource[i];
    // Clamping the source to the tile gives their overlap. A source wholly to one side puts both
    // edges on the same tile border, so the width becomes 0 and the tile is hidden.
    const int32_t a = std::clamp(sourceRect.left, tile.left, tile.right);
    const int32_t b = std::clamp(sourceRect.top, tile.top, tile.bottom);
    const int32_t c = std::clamp(sourceRect.right, tile.left, tile.right);
    const int32_t d = std::clamp(sourceRect.bottom, tile.top, tile.bottom);
    tileVisible[i] = (c - a > 0 && d - b > 0) ? 1 : 0;
    // A hidden tile keeps its old coordinates and corners; Draw tests tileVisible before it reads
    // them.
    if (!tileVisible[i]) continue;
    // Coordinates are fractions of the texture, not of the image part in it: 44 pixels in a
    // 64-wide texture end at u = 0.6875, which keeps the unused remainder out of the picture.
    const float textureWidth = static_cast<float>(tileTextureSize[i].width);
    const float textureHeight = static_cast<float>(tileTextureSize[i].height);
    tileULeft[i] = static_cast<float>(a - tile.left) / textureWidth;
    tileVTop[i] = static_cast<float>(b - tile.top) / textureHeight;
    tileURight[i] = static_cast<float>(c - tile.left) / textureWidth;
    tileVBottom[i] = static_cast<float>(d - tile.top) / textureHeight;
    Corner corners[4] = {map(a, b), map(c, b), map(a, d), map(c, d)};
    for (int32_t k = 0; k < 4; ++k) {
      // Turns the corner about the centre of positionRect. Screen y grows downwards, so a positive
      // angle turns clockwise: at 90 degrees a point right of the centre moves below it. At angle
      // 0 the corners skip the arithmetic and its rounding.
      if (angle != 0) {
        const float dx = corners[k].x - cx;
        const float dy = corners[k].y - cy;
        corners[k].x = cx + dx * cosine - dy * sine;
        corners[k].y = cy + dx * sine + dy * cosine;
      }
      tileCorners[i][k] = corners[k];
    }
  }
}

namespace {

// The device's states a screen-space quad of the interface sets, kept as they
// were found and put back when it is drawn: alpha blending on, stage 0's
// alpha the diffuse times the texture's, no z, no culling, and the filter
// asked for.
class QuadStates {
 public:
  // Reads each state before the first change, since the destructor can only put back what was
  // stored here.
  QuadStates(IDirect3DDevice7* device, bool linear) : device_(device) {
    device->GetTextureStageState(0, D3DTSS_MINFILTER, &minFilter_);
    device->GetTextureStageState(0, D3DTSS_MAGFILTER, &magFilter_);
    RwRenderStateGet(rwRENDERSTATEZWRITEENABLE, &zWrite_);
    RwRenderStateGet(rwRENDERSTATEZTESTENABLE, &zTest_);
    device->GetRenderState(D3DRENDERSTATE_SRCBLEND, &srcBlend_);
    device->GetRenderState(D3DRENDERSTATE_DESTBLEND, &destBlend_);
    device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &blendEnable_);
    device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg1_);
    device->GetTextureStageState(0, D3DTSS_ALPHAARG2, &alphaArg2_);
    device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp_);

    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, linear ? D3DTFN_LINEAR : D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, linear ? D3DTFG_LINEAR : D3DTFG_POINT);
    // This call takes the value itself in its pointer argument, hence the cast through uintptr_t;
    // nothing is pointed to.
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(FALSE)));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(FALSE)));
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  }
  ~QuadStates() {
    // The cull mode is not read beforehand, so it ends as clockwise whatever it was before.
    device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, minFilter_);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, magFilter_);
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zWrite_)));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(zTest_)));
    device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, srcBlend_);
    device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, destBlend_);
    device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blendEnable_);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, alphaArg1_);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, alphaArg2_);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp_);
  }
  // A copy would put the states back a second time, perhaps over changes made since.
  QuadStates(const QuadStates&) = delete;
  QuadStates& operator=(const QuadStates&) = delete;

 private:
  IDirect3DDevice7* device_;
  DWORD minFilter_ = 0, magFilter_ = 0, srcBlend_ = 0, destBlend_ = 0, blendEnable_ = 0;
  DWORD alphaArg1_ = 0, alphaArg2_ = 0, alphaOp_ = 0;
  RwInt32 zWrite_ = 0;
  RwInt32 zTest_ = 0;
};

}  // namespace

void Bitmap::Draw(int32_t filter) {
  if (!loaded) return;
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!device) return;
  const QuadStates states(device, (filter & 1) != 0);

  // The alpha product is truncated (an alpha outside 0-1 is held inside).
  const float opacity = alpha >= 0.0f ? std::min(alpha, 1.0f) : 0.0f;
  // An alpha of 0.5 gives 127.5, cut to 127. The tints are not clamped: only the low byte counts,
  // so 256 acts as 0 and 300 as 44.
  const D3DCOLOR colour = (static_cast<DWORD>(static_cast<int32_t>(opacity * 255.0f)) << 24) |
                          ((static_cast<DWORD>(red) & 0xFF) << 16) | ((static_cast<DWORD>(green) & 0xFF) << 8) |
                          (static_cast<DWORD>(blue) & 0xFF);
  for (ScreenVertex& v : g_template) v.colour = colour;
  if (GeometryStale()) RebuildGeometry();

  const bool clipping = !(clipRect.left == -1 && clipRect.top == -1 && clipRect.right == -1 && clipRect.bottom == -1);
  D3DVIEWPORT7 savedViewport{};
  if (clipping) {
    device->GetViewport(&savedViewport);
    // A viewport cannot start left of or above the screen.
    const LONG left = std::max<LONG>(0, clipRect.left);
    const LONG top = std::max<LONG>(0, clipRect.top);
    // The size is measured from the held corner, so the right edge stays in place: left -10 and
    // right 100 give a start of 0 and a width of 100. A reversed rectangle gives 0, not a huge
    // unsigned number.
    D3DVIEWPORT7 clip{static_cast<DWORD>(left),
                      static_cast<DWORD>(top),
                      static_cast<DWORD>(std::max<LONG>(0, clipRect.right - left)),
                      static_cast<DWORD>(std::max<LONG>(0, clipRect.bottom - top)),
                      0.0f,
                      1.0f};
    device->SetViewport(&clip);
  }

  for (int32_t i = 0; i < tileCount && i < kBitmapMaxTiles; ++i) {
    auto* texture = static_cast<Texture*>(tiles[i].Get());
    if (!tileVisible[i] || !texture) continue;
    // The texture coordinates follow the corner order of tileCorners: left, right, left, right
    // across and top, top, bottom, bottom down.
    const float u[4] = {tileULeft[i], tileURight[i], tileULeft[i], tileURight[i]};
    const float v[4] = {tileVTop[i], tileVTop[i], tileVBottom[i], tileVBottom[i]};
    for (int32_t k = 0; k < 4; ++k) {
      // Texel centres on pixel centres.
      g_template[k].x = tileCorners[i][k].x - 0.5f;
      g_template[k].y = tileCorners[i][k].y - 0.5f;
      g_template[k].u = u[k];
      g_template[k].v = v[k];
    }
    device->SetTexture(0, texture->surface());
    // The vertices are read during the call, so the template can be refilled for the next tile.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenVertexFormat, g_template, 4, g_indices, 6, 0);
  }

  if (clipping) device->SetViewport(&savedViewport);
}

void DrawVeil(const RECT& area, uint32_t colour) {
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!device || area.right <= area.left || area.bottom <= area.top) return;
  const QuadStates states(device, false);
  // The fill's colour and opacity are the vertices' own, whatever texture
  // the stage holds.
  DWORD colourOp = 0, colourArg = 0, alphaOp = 0;
  device->GetTextureStageState(0, D3DTSS_COLOROP, &colourOp);
  device->GetTextureStageState(0, D3DTSS_COLORARG1, &colourArg);
  // QuadStates has already set this to modulate, so modulate is what gets saved and put back
  // below; the caller's own value returns when states is destroyed.
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &alphaOp);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  // The first alpha argument is the diffuse colour, as set by QuadStates, so selecting it leaves
  // the texture's alpha out.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  ScreenVertex quad[4] = {};
  // The same half-pixel shift as in Bitmap::Draw, so a veil and an unturned picture with equal
  // rectangles cover the same pixels: 10 to 20 becomes 9.5 to 19.5, which holds the centres of
  // pixels 10 to 19.
  const float left = static_cast<float>(area.left) - 0.5f;
  const float top = static_cast<float>(area.top) - 0.5f;
  const float right = static_cast<float>(area.right) - 0.5f;
  const float bottom = static_cast<float>(area.bottom) - 0.5f;
  const float xs[4] = {left, right, left, right};
  const float ys[4] = {top, top, bottom, bottom};
  for (int32_t k = 0; k < 4; ++k) quad[k] = ScreenVertex{xs[k], ys[k], 0.0f, 2.0f, colour, 0.0f, 0.0f};
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenVertexFormat, quad, 4, g_indices, 6, 0);
  device->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, colourArg);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
}

}  // namespace TQ_Util
