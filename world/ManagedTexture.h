#pragma once
// One 16-bit texture surface of the texture manager, made from the world
// file's land texture data, with a copy of its pixels in memory.
// Reference-counted by the manager (TextureManager::Release); main thread only.
#include <cstdint>
#include <memory>

#include "platform/d3d/DirectDraw.h"

class ManagedTexture {
 public:
  // Made from 16-bit data read from a world file.
  static constexpr uint8_t kGenerated = 1;
  static constexpr int32_t kNameSize = 64;

  ManagedTexture() = default;
  ~ManagedTexture();
  ManagedTexture(const ManagedTexture&) = delete;
  ManagedTexture& operator=(const ManagedTexture&) = delete;

  // Locks the whole surface (waiting) and returns its pixels, with `pitch`
  // set to the row pitch in pixels; null without a surface or when the lock
  // fails.
  uint16_t* Lock();
  void Unlock();
  // Copies the surface's rows into the memory copy; `copied` is set in any case.
  void CopyToMemory();

  uint8_t kind = 0;
  bool copied = false;
  std::unique_ptr<uint16_t[]> memory;  // width x height pixels
  ManagedTexture* next = nullptr;
  ManagedTexture* previous = nullptr;
  DDSURFACEDESC2 description{};  // filled when locked
  IDirectDrawSurface7* surface = nullptr;
  int32_t references = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = -1;  // in pixels, once locked
  char name[kNameSize] = {};
  // Bit shift and bit count of the surface's red, green and blue channels.
  int32_t redShift = 0, redBits = 0;
  int32_t greenShift = 0, greenBits = 0;
  int32_t blueShift = 0, blueBits = 0;
};
