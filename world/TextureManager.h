#pragma once
// TextureManager: owns the 16-bit Direct3D texture surfaces the world file's
// land textures are made into, in a reference-counted list, and picks the
// device's 16-bit texture formats once. One instance (EnvLib_TextureManager)
// lives from InitEnvironmentSystem to ShutdownEnvironmentSystem; its
// constructor also resets the texture search paths (TexturePathTable.h) and
// hands them to the kit.
// Main thread only.
#include <cstdint>

#include "platform/d3d/Direct3DDevice.h"
#include "world/ManagedTexture.h"

class WorldFileStream;

class TextureManager {
 public:
  // The source buffer holds 32,768 pixels: no texture may have more.
  static constexpr int32_t kMaxTexturePixels = 32768;

  TextureManager();
  // Releases every texture still listed, saying which.
  ~TextureManager();
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  // Keeps the device and picks its 16-bit formats: without alpha (the one
  // textures are made in), with one alpha bit, with more alpha bits.
  void SetDevice(IDirect3DDevice7* device);

  // Reads int32 width, int32 height and width x height 16-bit 565 pixels
  // and makes a texture of them, listed with one reference. Null when no
  // surface could be made (the data was still read: `dataRead` true), or
  // when the data is cut short or its size is refused (not 1 or more pixels
  // a side, or more than 32,768 pixels): then `dataRead` is false and the
  // stream is somewhere inside the data.
  ManagedTexture* LoadTexture16(WorldFileStream* stream, bool* dataRead = nullptr);
  // One reference less; at none the texture is unlisted and freed. False for null.
  bool Release(ManagedTexture* texture);

  IDirect3DDevice7* Device() const { return device_; }
  ManagedTexture* Textures() const { return textures_; }
  int32_t TextureCount() const { return count_; }
  int32_t TextureBytes() const { return bytes_; }
  bool FormatsFound() const { return formatsFound_; }
  const DDPIXELFORMAT& OpaqueFormat() const { return opaqueFormat_; }
  const DDPIXELFORMAT& OneAlphaBitFormat() const { return oneAlphaBitFormat_; }
  const DDPIXELFORMAT& AlphaBitsFormat() const { return alphaBitsFormat_; }

 private:
  static HRESULT CollectFormat(DDPIXELFORMAT* format, void* context);
  IDirectDrawSurface7* CreateSurface(int32_t width, int32_t height);

  ManagedTexture* textures_ = nullptr;
  IDirect3DDevice7* device_ = nullptr;
  DDPIXELFORMAT alphaBitsFormat_{};
  DDPIXELFORMAT oneAlphaBitFormat_{};
  DDPIXELFORMAT opaqueFormat_{};
  int32_t count_ = 0;
  int32_t bytes_ = 0;
  bool formatsFound_ = false;
};
