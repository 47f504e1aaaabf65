/*
 * Gives access to the pixels of a 16-bit surface and copies them into ordinary memory. Each
 * successful Lock needs an Unlock, as CopyToMemory shows, and the object gives up its surface
 * reference when destroyed.
 */
#include "world/ManagedTexture.h"

#include <cstring>

ManagedTexture::~ManagedTexture() {
  if (surface) surface->Release();
}

uint16_t* ManagedTexture::Lock() {
  if (!surface) return nullptr;
  description = DDSURFACEDESC2{};
  description.dwSize = sizeof description;
  if (surface->Lock(nullptr, &description, DDLOCK_WAIT, nullptr) != DD_OK || !description.lpSurface) return nullptr;
  // DirectDraw reports the pitch in bytes; at two bytes per pixel, 512 becomes 256.
  pitch = description.lPitch / 2;
  return static_cast<uint16_t*>(description.lpSurface);
}

void ManagedTexture::Unlock() {
  if (surface) surface->Unlock(nullptr);
}

void ManagedTexture::CopyToMemory() {
  const uint16_t* pixels = Lock();
  if (pixels && width > 0 && height > 0) {
    if (!memory) memory = std::make_unique<uint16_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Rows are copied one by one because the surface's pitch may exceed its width, while the
    // memory copy has no padding.
    for (int32_t row = 0; row < height; ++row) {
      std::memcpy(&memory[static_cast<size_t>(row) * static_cast<size_t>(width)],
                  pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch), static_cast<size_t>(width) * 2);
    }
  }
  if (pixels) Unlock();
  copied = true;
}
