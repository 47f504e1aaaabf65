#pragma once
// Platform-internal: what the GL drawing needs of anything that can be a
// texture (a DirectDraw surface, a kit raster), without GL's own headers, so
// the DirectX stand-ins that game code includes stay free of SDL and GL.
#include <cstdint>
#include <vector>

namespace kitgl {

// What a GL texture name belongs to; kept by every texture source (surfaces,
// rasters) so a name from a closed context is never used or deleted.
struct GlTextureName {
  uint32_t name = 0;  // GL's texture name
  uint32_t epoch = 0;
  uint32_t generation = 0;  // the source's pixel generation last uploaded
  bool uploaded = false;
  bool mipmapped = false;
  // Every texel of every level uploaded has alpha 255.
  bool opaque = false;
  // Sampler parameters last set on the texture object.
  int32_t minFilter = -1;
  int32_t magFilter = -1;
  int32_t wrapS = -1;
  int32_t wrapT = -1;
  uint32_t border = 0;
};

// Deletes the name when it belongs to the live context; clears it either way.
void ReleaseTextureName(GlTextureName* name);

// Called before a texture source's pixels are written: drawing the renderer
// holds back (see GlRenderer.h) is done first, with the pixels it was given.
void BeforeTexturePixelsChange();

// Something that can be a texture: a DirectDraw surface or a kit raster.
class GlTextureSource {
 public:
  virtual ~GlTextureSource() = default;
  // Changes whenever the pixels change; a new value means upload again.
  virtual uint32_t PixelGeneration() const = 0;
  // Levels stored (1 without mip levels).
  virtual int32_t LevelCount() const = 0;
  // Level `level` as RGBA bytes, rows from the top; false when it cannot be
  // read (drawn untextured).
  virtual bool LevelRgba(int32_t level, int32_t* width, int32_t* height, std::vector<uint8_t>* rgba) const = 0;
  // GL makes the lower levels itself (the kit's automatic mip levels).
  virtual bool AutoMipmaps() const { return false; }

  GlTextureName glName;
};

}  // namespace kitgl
