/*
 * Turns 565 pixels from the world file into textures in the device's own 16-bit opaque format, and
 * tracks them in a doubly linked list with a count and a byte total. SetDevice has to come before
 * LoadTexture16: surfaces are made through the device, and the channel masks come from the format
 * it reports. Each load starts with one reference, and Release undoes the list entry and the
 * totals when the last is given up.
 */
#include "world/TextureManager.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/win32/Debug.h"
#include "world/TexturePathTable.h"
#include "world/WorldFileStream.h"

namespace {

constexpr const char* kGeneratedName = "Load16GeneratedTexture";
// Pixel-format flags of formats the manager never takes.
constexpr DWORD kLuminanceOrBump = DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV;

// The one buffer texture data is read into before conversion.
uint16_t g_source[TextureManager::kMaxTexturePixels];

struct Channel {
  int32_t shift = 0;
  int32_t bits = 0;
};

// Assumes the mask's bits are adjacent, as in 0xF800: 11 trailing zeros and 5 set bits give shift
// 11, bits 5. An empty mask gives 0 bits, and Convert then leaves that channel out.
Channel ChannelOf(DWORD mask) {
  if (mask == 0) return {};
  return Channel{std::countr_zero(mask), std::popcount(mask)};
}

// One 565 source pixel in the target format.
uint32_t Convert(uint16_t pixel, const Channel& red, const Channel& green, const Channel& blue) {
  // Each channel is first widened to an 8-bit scale, so full red becomes 31 x 8 = 248 and full
  // green 63 x 4 = 252.
  const uint32_t r = ((pixel >> 11) & 0x1F) * 8;
  const uint32_t g = ((pixel >> 5) & 0x3F) * 4;
  const uint32_t b = (pixel & 0x1F) * 8;
  // Keeps the top bits the target has room for, then moves them into place. Full green on a 5-bit
  // channel at shift 5 is 252 >> 3 = 31, giving 0x3E0. Capping the bits at 8 keeps the right shift
  // from going negative.
  auto place = [](uint32_t value, const Channel& c) {
    if (c.bits <= 0) return 0u;
    return (value >> (8 - (c.bits > 8 ? 8 : c.bits))) << c.shift;
  };
  return place(r, red) | place(g, green) | place(b, blue);
}

}  // namespace

// The kit looks for images on the high-detail folders from here on: the
// sky, the thrown grenades and the effect controllers, made right after the
// manager as the environment starts, read their pictures from those folders.
TextureManager::TextureManager() {
  ResetTexturePaths();
  ApplyTextureSearchPath();
}

TextureManager::~TextureManager() {
  // Release drops one reference per round, so a texture still held three times is reported three
  // times before it goes.
  while (textures_) {
    char text[160];
    std::snprintf(text, sizeof text, "TextureManager Destructor: Warning, cleaning up unreleased texture: %s\n",
                  textures_->name);
    OutputDebugStringA(text);
    Release(textures_);
  }
}

// Direct3D calls this once per texture format, with the manager as context. Returning
// D3DENUMRET_OK asks for the next format, so when several fit one kind, the last one listed is
// kept.
HRESULT TextureManager::CollectFormat(DDPIXELFORMAT* format, void* context) {
  auto* manager = static_cast<TextureManager*>(context);
  if (!format || (format->dwFlags & kLuminanceOrBump) || (format->dwFlags & DDPF_FOURCC) ||
      format->dwRGBBitCount != 16) {
    return D3DENUMRET_OK;
  }
  if (!(format->dwFlags & DDPF_ALPHAPIXELS)) {
    manager->opaqueFormat_ = *format;
  } else if (std::popcount(format->dwRGBAlphaBitMask) == 1) {
    // A mask of 0x8000 has one set bit and lands here; 0xF000 has four and goes to the branch
    // below.
    manager->oneAlphaBitFormat_ = *format;
  } else {
    manager->alphaBitsFormat_ = *format;
  }
  return D3DENUMRET_OK;
}

void TextureManager::SetDevice(IDirect3DDevice7* device) {
  // Stored without AddRef, so the caller must keep the device alive while the manager uses it.
  device_ = device;
  if (device_) device_->EnumTextureFormats(CollectFormat, this);
  formatsFound_ = true;
}

// Reaches DirectDraw through the current render target. Both getters add a COM reference, which is
// released here on each path; the returned surface carries one reference that passes to the
// caller.
IDirectDrawSurface7* TextureManager::CreateSurface(int32_t width, int32_t height) {
  if (!device_) return nullptr;
  IDirectDrawSurface7* target = nullptr;
  if (device_->GetRenderTarget(&target) != D3D_OK || !target) return nullptr;
  IDirectDraw7* directDraw = nullptr;
  const HRESULT got = target->GetDDInterface(reinterpret_cast<void**>(&directDraw));
  target->Release();
  if (got != DD_OK || !directDraw) return nullptr;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
  desc.dwTextureStage = 1;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddpfPixelFormat = opaqueFormat_;
  IDirectDrawSurface7* surface = nullptr;
  if (directDraw->CreateSurface(&desc, &surface, nullptr) != DD_OK) surface = nullptr;
  directDraw->Release();
  return surface;
}

ManagedTexture* TextureManager::LoadTexture16(WorldFileStream* stream, bool* dataRead) {
  if (dataRead) *dataRead = false;
  int32_t width = 0, height = 0;
  if (!stream || !stream->ReadInt32(&width) || !stream->ReadInt32(&height)) {
    OutputDebugStringA("TextureManager::LoadTexture16() - The texture is cut short.\n");
    return nullptr;
  }
  // Dividing avoids the overflow that width * height could cause: a width of 256 allows a height
  // up to 32768 / 256 = 128. The width is tested first, so the divisor is never zero.
  if (width < 1 || height < 1 || width > kMaxTexturePixels || height > kMaxTexturePixels / width) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "TextureManager::LoadTexture16() - Refused a texture of %d x %d pixels (32768 at most).\n", width,
                  height);
    OutputDebugStringA(text);
    return nullptr;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The buffer is shared by all loads, so its pixels must be converted before the next load
  // begins.
  if (!stream->Read(g_source, pixels * sizeof(uint16_t))) {
    OutputDebugStringA("TextureManager::LoadTexture16() - The texture's pixels are cut short.\n");
    return nullptr;
  }
  // The stream now stands just past the pixels, so a caller can go on reading even if no surface
  // can be made below.
  if (dataRead) *dataRead = true;

  const Channel red = ChannelOf(opaqueFormat_.dwRBitMask);
  const Channel green = ChannelOf(opaqueFormat_.dwGBitMask);
  const Channel blue = ChannelOf(opaqueFormat_.dwBBitMask);
  IDirectDrawSurface7* surface = CreateSurface(width, height);
  if (!surface) return nullptr;

  auto texture = new ManagedTexture;
  texture->surface = surface;
  texture->width = width;
  texture->height = height;
  if (uint16_t* target = texture->Lock()) {
    for (int32_t row = 0; row < height; ++row) {
      // The pitch is added to a uint16_t pointer, so it counts pixels, not bytes. Surface rows may
      // be longer than the picture, while the source rows are packed.
      uint16_t* out = target + static_cast<size_t>(row) * static_cast<size_t>(texture->pitch);
      const uint16_t* in = g_source + static_cast<size_t>(row) * static_cast<size_t>(width);
      for (int32_t x = 0; x < width; ++x) out[x] = static_cast<uint16_t>(Convert(in[x], red, green, blue));
    }
    texture->Unlock();
  }
  ++count_;
  // Release subtracts the same product, so width and height must not change while the texture is
  // listed.
  bytes_ += width * height * 2;
  std::strncpy(texture->name, kGeneratedName, ManagedTexture::kNameSize - 1);
  texture->references = 1;
  texture->kind = ManagedTexture::kGenerated;
  texture->memory = std::make_unique<uint16_t[]>(pixels);
  texture->CopyToMemory();
  texture->redShift = red.shift;
  texture->redBits = red.bits;
  texture->greenShift = green.shift;
  texture->greenBits = green.bits;
  texture->blueShift = blue.shift;
  texture->blueBits = blue.bits;
  texture->next = textures_;
  if (textures_) textures_->previous = texture;
  textures_ = texture;
  return texture;
}

bool TextureManager::Release(ManagedTexture* texture) {
  if (!texture) return false;
  if (--texture->references > 0) return true;
  if (texture->previous) texture->previous->next = texture->next;
  if (texture->next) texture->next->previous = texture->previous;
  // When the head leaves, the list start moves on; the destructor's loop relies on this to end.
  if (textures_ == texture) textures_ = texture->next;
  --count_;
  bytes_ -= texture->width * texture->height * 2;
  delete texture;  // releases the surface and the memory copy
  return true;
}
