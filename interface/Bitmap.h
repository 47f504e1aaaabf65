#pragma once
// TQ_Util::Bitmap: a 2-D picture of the interface. A .bmp of at most
// 1024 x 768 pixels is cut into at most twelve tile textures of 256 x 256
// (smaller powers of two for the last column and row), and drawn as
// pre-transformed textured quads straight through Direct3D 7 in screen
// pixels: placed and stretched (positionRect), showing part of the image
// (sourceRect), tinted and faded (red, green, blue, alpha), clipped
// (clipRect) and turned by whole degrees about its centre (angle).
//
// A picture owns counted references to its tiles, which are shared with
// every other picture of the same file through the texture list. Its users
// write the fields directly (or through the setters); the tile geometry is
// rebuilt at the next draw whenever a rectangle or the angle changed.
#include <cstdint>

#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/String.h"
#include "platform/win32/Types.h"

namespace TQ_Util {

inline constexpr int32_t kBitmapMaxTiles = 12;
inline constexpr int32_t kBitmapTileSide = 256;

class Bitmap : public Object {
 public:
  struct Size {
    int32_t width = 0;
    int32_t height = 0;
  };
  struct Corner {
    float x = 0.0f;
    float y = 0.0f;
  };

  // Loads the picture's size and tiles. Users pass flags 0 or
  // TextureFlagColourKey and an empty mask. A missing or unreadable file
  // leaves the picture unloaded: it draws nothing.
  Bitmap(const String& file, int32_t flags, const String& mask);
  ~Bitmap() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // Draws the picture; an odd selector filters linearly, an even one samples
  // the nearest texel. Restores every state it changes (culling ends
  // clockwise).
  void Draw(int32_t filter);

  void SetPositionRect(const RECT& rect);
  void SetSourceRect(const RECT& rect);
  void SetClipRect(const RECT& rect);
  void SetAlpha(float value);
  void SetAngle(int32_t degrees);
  // Applied at every draw; the geometry stays.
  void SetTint(int32_t r, int32_t g, int32_t b);

  // Whether a draw paints every pixel of `area` with the picture's own
  // pixels: a picture without transparency (no mask, colour key or alpha
  // from red), fully opaque, unturned and unclipped, every tile it shows
  // loaded, placed over the whole area. Whatever lies under it then never
  // shows.
  bool CoversOpaquely(const RECT& area) const;

  // Lays out every tile's texture coordinates and screen corners from the
  // rectangles and the angle (done by Draw when needed).
  void RebuildGeometry();

  String fileName;
  int32_t flags = 0;
  uint8_t dirty = 1;
  uint8_t loaded = 0;
  int32_t tilesAcross = 0;
  int32_t tilesDown = 0;
  int32_t tileCount = 0;
  float alpha = 1.0f;
  int32_t red = 255;
  int32_t green = 255;
  int32_t blue = 255;
  RECT positionRect{0, 0, 0, 0};
  RECT sourceRect{0, 0, 0, 0};
  RECT clipRect{-1, -1, -1, -1};
  Size tileTextureSize[kBitmapMaxTiles];
  RECT tileSource[kBitmapMaxTiles] = {};
  ObjectRef tiles[kBitmapMaxTiles];
  uint8_t tileVisible[kBitmapMaxTiles] = {};
  float tileULeft[kBitmapMaxTiles] = {};
  float tileVTop[kBitmapMaxTiles] = {};
  float tileURight[kBitmapMaxTiles] = {};
  float tileVBottom[kBitmapMaxTiles] = {};
  Corner tileCorners[kBitmapMaxTiles][4];  // top-left, top-right, bottom-left, bottom-right
  int32_t angle = 0;

 private:
  bool GeometryStale() const;

  // What the geometry was last built from, so that a field written directly
  // without setting `dirty` still shows.
  RECT builtPosition_{0, 0, 0, 0};
  RECT builtSource_{0, 0, 0, 0};
  int32_t builtAngle_ = 0;
};

// Draws a translucent fill of `colour` (alpha, red, green, blue from the top
// byte down) over `area` of the screen, in screen pixels; restores every
// state it changes.
void DrawVeil(const RECT& area, uint32_t colour);

}  // namespace TQ_Util
