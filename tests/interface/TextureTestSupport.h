#pragma once
// Helpers for the texture, bitmap and font tests: .bmp files made in memory
// (through the kit's encoder, or byte by byte for broken ones), a recording
// Direct3D device handed to the interface's drawing for the test's
// lifetime, and texel reads from surfaces.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "interface/Bitmap.h"
#include "interface/ScreenVertex.h"
#include "interface/Texture.h"
#include "platform/d3d/RecordingDevice.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"

namespace texture_test {

// A 24-bit .bmp whose pixel (x, y) from the top left is rgb(x, y) (0xRRGGBB).
inline std::string BmpFile(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb) {
  RwImage* image = RwImageCreate(width, height, 32);
  RwImageAllocatePixels(image);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t c = rgb(x, y);
      uint8_t* p = image->cpPixels + static_cast<size_t>(y) * static_cast<size_t>(image->stride) + x * 4;
      p[0] = static_cast<uint8_t>(c >> 16);
      p[1] = static_cast<uint8_t>(c >> 8);
      p[2] = static_cast<uint8_t>(c);
      p[3] = 255;
    }
  }
  std::vector<uint8_t> bytes;
  kit::EncodeBMP(image, bytes);
  RwImageDestroy(image);
  return std::string(bytes.begin(), bytes.end());
}

inline std::string SolidBmp(int32_t width, int32_t height, uint32_t rgb) {
  return BmpFile(width, height, [rgb](int32_t, int32_t) { return rgb; });
}

// The 54 header bytes of a .bmp, for files made by hand.
inline std::string BmpHeader(int32_t width, int32_t height, uint16_t bitCount = 24, uint32_t compression = 0,
                             uint32_t pixelOffset = 54, uint32_t infoSize = 40) {
  std::string h(54, '\0');
  auto put32 = [&h](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  h[0] = 'B';
  h[1] = 'M';
  put32(10, pixelOffset);
  put32(14, infoSize);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  h[26] = 1;
  h[28] = static_cast<char>(bitCount & 0xFF);
  h[29] = static_cast<char>(bitCount >> 8);
  put32(30, compression);
  return h;
}

// Hands a recording device to the interface's drawing and starts the texture
// manager afresh; undoes both at the end. Also collects the diagnostics.
class RecordingScope {
 public:
  RecordingScope() {
    texture_testing::ResetManager();
    interface_device_testing::SetDevice(device_.device());
  }
  ~RecordingScope() {
    interface_device_testing::SetDevice(nullptr);
    texture_testing::ResetManager();
  }
  RecordingScope(const RecordingScope&) = delete;
  RecordingScope& operator=(const RecordingScope&) = delete;

  IDirect3DDevice7* device() const { return device_.device(); }
  d3d::RecordingRenderer& recorder() { return device_.recorder(); }
  bool Logged(const std::string& text) const { return capture_.text().find(text) != std::string::npos; }

  testing_support::CapturedLog capture_;

 private:
  d3d::RecordingDevice device_;
};

// The vertices of every draw the recorder holds, in order; the record is
// emptied, so the next call sees only what is drawn after this one.
inline std::vector<uint8_t> TakeDrawnVertices(d3d::RecordingRenderer& recorder) {
  std::vector<uint8_t> out;
  for (const d3d::RecordedCall* call : recorder.Draws()) {
    out.insert(out.end(), call->vertices.begin(), call->vertices.end());
  }
  recorder.calls.clear();
  return out;
}

// Where each draw with `texture` put it, in the order drawn: the screen
// rectangle whose pixel edges its vertices mark. A picture's corners lie half
// a pixel above and left of its edges (texel centres on pixel centres).
inline std::vector<RECT> PlacesDrawnWith(const d3d::RecordingRenderer& recorder, IDirectDrawSurface7* texture) {
  std::vector<RECT> places;
  for (const d3d::RecordedCall* call : recorder.Draws()) {
    if (!texture || call->textures[0] != texture || call->fvf != kScreenVertexFormat || call->numVertices == 0 ||
        call->vertices.size() < call->numVertices * sizeof(ScreenVertex)) {
      continue;
    }
    std::vector<ScreenVertex> vertices(call->numVertices);
    std::memcpy(vertices.data(), call->vertices.data(), vertices.size() * sizeof(ScreenVertex));
    float left = vertices[0].x, top = vertices[0].y, right = left, bottom = top;
    for (const ScreenVertex& v : vertices) {
      left = std::min(left, v.x);
      right = std::max(right, v.x);
      top = std::min(top, v.y);
      bottom = std::max(bottom, v.y);
    }
    const auto edge = [](float corner) { return static_cast<LONG>(std::lround(corner + 0.5f)); };
    places.push_back(RECT{edge(left), edge(top), edge(right), edge(bottom)});
  }
  return places;
}

// The texture a loaded one-tile picture draws with; null for none.
inline IDirectDrawSurface7* SurfaceOf(const TQ_Util::Bitmap* picture) {
  const auto* texture =
      picture && picture->loaded ? static_cast<const TQ_Util::Texture*>(picture->tiles[0].Get()) : nullptr;
  return texture ? texture->surface() : nullptr;
}

// The surface's description.
inline DDSURFACEDESC2 DescOf(IDirectDrawSurface7* surface) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  surface->GetSurfaceDesc(&desc);
  return desc;
}

// Every texel of a 16-bit surface, rows from the top.
inline std::vector<uint16_t> Texels16(IDirectDrawSurface7* surface) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  std::vector<uint16_t> out;
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return out;
  out.resize(static_cast<size_t>(desc.dwWidth) * desc.dwHeight);
  for (DWORD y = 0; y < desc.dwHeight; ++y) {
    std::memcpy(&out[static_cast<size_t>(y) * desc.dwWidth],
                static_cast<const uint8_t*>(desc.lpSurface) + static_cast<size_t>(y) * static_cast<size_t>(desc.lPitch),
                desc.dwWidth * 2);
  }
  surface->Unlock(nullptr);
  return out;
}

// 16-bit texels of the formats the device offers.
constexpr uint16_t Rgb565(uint32_t rgb) {
  return static_cast<uint16_t>((((rgb >> 16) & 0xFF) >> 3) << 11 | (((rgb >> 8) & 0xFF) >> 2) << 5 |
                               ((rgb & 0xFF) >> 3));
}
constexpr uint16_t Argb1555(uint32_t rgb, bool alpha) {
  return static_cast<uint16_t>((alpha ? 0x8000 : 0) | (((rgb >> 16) & 0xFF) >> 3) << 10 |
                               (((rgb >> 8) & 0xFF) >> 3) << 5 | ((rgb & 0xFF) >> 3));
}
constexpr uint16_t Argb4444(uint32_t rgb, uint32_t alpha) {
  return static_cast<uint16_t>((alpha >> 4) << 12 | (((rgb >> 16) & 0xFF) >> 4) << 8 | (((rgb >> 8) & 0xFF) >> 4) << 4 |
                               ((rgb & 0xFF) >> 4));
}

}  // namespace texture_test
