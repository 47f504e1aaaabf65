#pragma once
// TQ_Util::Texture: the program's own loader for every picture drawn straight
// through Direct3D 7 (interface bitmaps through their tiles, marker ribbons,
// weather, trees, terrain, effects). It reads uncompressed 24-bit .bmp files
// into one staging image (and one staging mask), combines them with a
// "MASK" alpha companion and "_MIP" level companions, converts the pixels into
// one of three 16-bit formats the device offers and keeps every live texture
// in one process-wide list, so that a second request for the same file, flags
// and mask shares the texture already loaded.
//
// A texture owns its surface; it lives as long as counted references
// (ObjectRef) hold it: the loader and the list hold none. Main thread only.
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "platform/d3d/Direct3DDevice.h"

namespace TQ_Util {

// Load flags; a texture's flags are part of its identity in the list.
enum TextureFlag : int32_t {
  TextureFlagTile = 0x2,             // no effect on loading; keeps tiles apart from plain requests
  TextureFlagMask = 0x4,             // alpha from the MASK companion; multi-bit-alpha format
  TextureFlagColourKey = 0x8,        // black is transparent; one-bit-alpha format
  TextureFlagMipmaps = 0x40,         // mip levels from the _MIP companions
  TextureFlagStage1 = 0x80,          // made for texture stage 1
  TextureFlagStage2 = 0x100,         // made for texture stage 2 (not with stage 1)
  TextureFlagOffscreen = 0x400,      // plain off-screen surface
  TextureFlagAlphaFromRed = 0x1000,  // red becomes alpha, colour white; multi-bit-alpha format
};

// The staging images hold at most this many pixels.
inline constexpr int32_t kStagingWidth = 1024;
inline constexpr int32_t kStagingHeight = 768;
inline constexpr size_t kStagingPixels = static_cast<size_t>(kStagingWidth) * kStagingHeight;

class Texture : public Object {
 public:
  ~Texture() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // The texture for (file, flags, mask), loaded unless such a texture is
  // live; null when the file cannot be found or read or no surface can be
  // made. An empty mask with TextureFlagMask stands for the file's MASK
  // companion. The caller takes its own counted reference.
  static Texture* Load(const String& file, int32_t flags, const String& mask);
  // A texture of textureWidth x textureHeight (powers of two) holding the
  // `source` rectangle of the image at its top-left corner; the rest is 0.
  static Texture* LoadTile(const String& file, int32_t textureWidth, int32_t textureHeight, const RECT& source,
                           int32_t flags, const String& mask);
  // The pixel size of an image file, remembered once found. False when the
  // file is missing or cannot be read (also when asked again).
  static bool GetImageSize(const String& file, int32_t& width, int32_t& height);
  // Asks Direct3D to evict all managed textures (only video memory is freed).
  static void EvictManagedTextures();

  IDirectDrawSurface7* surface() const { return surface_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t flags() const { return flags_; }
  const String& fileName() const { return fileName_; }
  const String& maskName() const { return maskName_; }

  // ---- The loader's steps (used by the loader; open for tests) ----

  // Finds an image: the name itself when it opens for reading, else the
  // first of the texture folders that holds it; `name` becomes what was
  // found. False for an empty or unsafe name and when nothing is found.
  static bool FindTextureFile(String& name);
  // tree.bmp -> treeMASK.bmp; tree.bmp, 2 -> tree_MIP2.bmp.
  static String MakeMaskFileName(const String& file);
  static String MakeMipFileName(const String& file, int32_t level);
  // The number of consecutive mip files from level 2 on.
  static int32_t CountMipFiles(const String& file);
  // Reads an uncompressed 24-bit .bmp of at most 1024 x 768 into `pixels`
  // (kStagingPixels entries, 0x00RRGGBB, rows of the image's width from the
  // top). False, with a diagnostic, for anything else or a short file; the
  // diagnostic says what the file is ("an 8-bit bitmap, run-length coded
  // (RLE8)", "a PNG picture") and what the reader needs.
  static bool ReadBmpFile(const String& file, uint32_t* pixels, int32_t& width, int32_t& height);

  // A channel of a surface's pixel format: lowest set bit and bit count.
  struct Channel {
    int32_t shift = 0;
    int32_t bits = 0;
  };
  struct PixelLayout {
    Channel red, green, blue, alpha;
    int32_t bitCount = 0;
  };
  static PixelLayout LayoutOf(const DDPIXELFORMAT& format);
  // One texel from an image pixel (0x00RRGGBB) and the red byte of its mask
  // pixel, by the load flags.
  static uint32_t ConvertPixel(const PixelLayout& layout, int32_t flags, uint32_t rgb, uint32_t maskRed);

 private:
  Texture() = default;
  friend class TextureManager;

  String fileName_;
  String maskName_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  IDirectDrawSurface7* surface_ = nullptr;
  int32_t flags_ = 0;
  Texture* prev_ = nullptr;
  Texture* next_ = nullptr;
};

// The rendering kit's Direct3D 7 device as the environment system keeps it
// for the texture and font managers and the bitmaps (EnvLib_Device); null
// before the environment system starts and after it stops, unless a test
// set its own device.
IDirect3DDevice7* EnvironmentDevice();

}  // namespace TQ_Util

// The environment system owns the device and sits above the interface: the
// program (app/) fills this hook set at start-up. Stand-in: no device.
struct EnvironmentDeviceHooks {
  IDirect3DDevice7* (*device)() = [] { return static_cast<IDirect3DDevice7*>(nullptr); };
};
void SetEnvironmentDeviceHooks(const EnvironmentDeviceHooks& hooks);

namespace interface_device_testing {
// Makes EnvironmentDevice answer `device` (null: back to the kit's).
void SetDevice(IDirect3DDevice7* device);
}  // namespace interface_device_testing

namespace texture_testing {
// Forgets the staged images, the image size list and the formats, so that
// files rewritten under the same name are read again. Live textures stay.
void ResetManager();
// The number of live textures in the list.
int32_t LiveTextureCount();
}  // namespace texture_testing
