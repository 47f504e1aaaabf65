#include "interface/Texture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/FileHelpers.h"
#include "core/GameHeaderStatics.h"
#include "platform/d3d/KitDevice.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"

namespace {
IDirect3DDevice7* g_testDevice = nullptr;
EnvironmentDeviceHooks g_deviceHooks;
}  // namespace

void SetEnvironmentDeviceHooks(const EnvironmentDeviceHooks& hooks) { g_deviceHooks = hooks; }

namespace interface_device_testing {
void SetDevice(IDirect3DDevice7* device) { g_testDevice = device; }
}  // namespace interface_device_testing

namespace TQ_Util {

IDirect3DDevice7* EnvironmentDevice() {
  if (g_testDevice) return g_testDevice;
  return g_deviceHooks.device();
}

namespace {

constexpr int32_t kMaxMipFiles = 16;
constexpr int32_t kMaxTileSide = 4096;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

enum class Severity { kRemark, kWarning, kError };

// The utility layer's class-prefixed diagnostics. Errors and warnings reach
// the debugger output, so that a refused file says why; remarks (loading,
// sharing, start-up) are built and dropped.
void Diagnostic(Severity severity, const String& text) {
  if (severity == Severity::kRemark) return;
  std::string line = text.GetNarrow();
  line += '\n';
  OutputDebugStringA(line.c_str());
}

// One staging image: the pixels of the last file read and its name and size.
// The buffer is made on first use and not cleared: a read fills the first
// width x height entries, and only those are looked at (clearing the whole
// buffer would touch megabytes that a small picture never uses).
struct Staging {
  std::unique_ptr<uint32_t[]> pixels;
  String name;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* Buffer() {
    if (!pixels) pixels.reset(new uint32_t[kStagingPixels]);
    return pixels.get();
  }
  size_t Count() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

struct ImageSize {
  String name;
  int32_t width;
  int32_t height;
  bool readable;
};

struct ManagerState {
  bool initialised = false;
  Texture* head = nullptr;
  DDPIXELFORMAT opaqueFormat{};
  DDPIXELFORMAT oneBitAlphaFormat{};
  DDPIXELFORMAT alphaFormat{};
  Staging stagingImage;
  Staging stagingMask;
  std::vector<ImageSize> imageSizes;
};

ManagerState& State() {
  static ManagerState state;
  return state;
}

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// What a bitmap header says the file is, for a refusal: "an 8-bit bitmap,
// run-length coded (RLE8)", "a 32-bit bitmap with colour masks" ...
std::string DescribeBitmap(uint32_t infoSize, uint16_t planes, uint16_t bitCount, uint32_t compression) {
  if (infoSize < kInfoHeaderSize) return "a bitmap with an old " + std::to_string(infoSize) + "-byte header";
  if (planes != 1) return "a bitmap of " + std::to_string(planes) + " planes";
  const std::string depth = std::to_string(bitCount) + "-bit bitmap";
  const std::string article = bitCount == 8 || bitCount == 11 || bitCount == 18 ? "an " : "a ";
  switch (compression) {
    case 0:
      return "an uncompressed " + depth;
    case 1:
      return article + depth + ", run-length coded (RLE8)";
    case 2:
      return article + depth + ", run-length coded (RLE4)";
    case 3:
      return article + depth + " with colour masks";
    case 4:
      return article + depth + " holding a JPEG picture";
    case 5:
      return article + depth + " holding a PNG picture";
    default:
      return article + depth + " of compression type " + std::to_string(compression);
  }
}

bool OpensForReading(const String& name) {
  std::string host = platform::ResolveGamePath(name.GetNarrow());
  std::error_code error;
  if (!std::filesystem::is_regular_file(host, error)) return false;
  FILE* file = std::fopen(host.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

HRESULT CollectFormat(DDPIXELFORMAT* format, void* context) {
  auto* state = static_cast<ManagerState*>(context);
  constexpr DWORD kLuminanceOrBump = 0xE0000;
  if ((format->dwFlags & DDPF_FOURCC) || (format->dwFlags & kLuminanceOrBump) || format->dwRGBBitCount != 16) {
    return D3DENUMRET_OK;
  }
  if (!(format->dwFlags & DDPF_ALPHAPIXELS)) {
    state->opaqueFormat = *format;
  } else if (std::popcount(format->dwRGBAlphaBitMask) == 1) {
    state->oneBitAlphaFormat = *format;
  } else {
    state->alphaFormat = *format;
  }
  return D3DENUMRET_OK;
}

// Takes the device's formats on first use. Without a device the manager stays
// uninitialised and the load fails when it needs the device.
void Initialise() {
  ManagerState& state = State();
  if (state.initialised) return;
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!device) return;
  Diagnostic(Severity::kRemark, "Texture Remark: Initializing Texture manager.");
  device->EnumTextureFormats(CollectFormat, &state);
  state.initialised = true;
}

// Reads `file` into a staging image unless it is the file staged last. The
// staged name is forgotten before reading, so a failed read never leaves
// half-overwritten pixels under the old name.
bool LoadStaging(Staging& staging, const String& file, int32_t& width, int32_t& height) {
  if (!staging.name.IsEmpty() && staging.name == file) {
    width = staging.width;
    height = staging.height;
    return true;
  }
  staging.name = String();
  staging.width = staging.height = 0;
  if (!Texture::ReadBmpFile(file, staging.Buffer(), width, height)) return false;
  staging.name = file;
  staging.width = width;
  staging.height = height;
  return true;
}

// Stages the mask for an image of width x height. A mask that cannot be read
// or is not the image's size is dropped: its pixels would not pair up.
bool StageMask(const String& mask, int32_t width, int32_t height) {
  int32_t w = 0;
  int32_t h = 0;
  if (!LoadStaging(State().stagingMask, mask, w, h)) {
    Diagnostic(Severity::kError, "Texture Error: Failed to load mask file " + mask + ".");
    return false;
  }
  if (w != width || h != height) {
    Diagnostic(Severity::kError, "Texture Error: Mask file " + mask + " is not the size of its image.");
    return false;
  }
  return true;
}

// Resolves the mask of a request, as a load does before reading: the file's MASK
// companion for an empty name; a mask that cannot be found is dropped along
// with the mask flag.
void ResolveMask(const String& file, const String& mask, int32_t& flags, String& resolved) {
  resolved = String();
  if (!(flags & TextureFlagMask)) return;
  String requested = mask.IsEmpty() ? Texture::MakeMaskFileName(file) : mask;
  resolved = requested;
  if (!Texture::FindTextureFile(resolved)) {
    Diagnostic(Severity::kError, "Texture Error: Failed to locate mask file " + requested + ".");
    resolved = String();
    flags &= ~TextureFlagMask;
  }
}

// Makes the surface of a texture or tile in the format its flags call for.
IDirectDrawSurface7* CreateTextureSurface(int32_t width, int32_t height, int32_t flags, int32_t mipFiles,
                                          bool offscreenAllowed) {
  const ManagerState& state = State();
  IDirect3DDevice7* device = EnvironmentDevice();
  IDirectDrawSurface7* target = nullptr;
  if (!state.initialised || !device || device->GetRenderTarget(&target) != D3D_OK || !target) {
    Diagnostic(Severity::kError, "Texture Error: Failed to get render target during load.");
    return nullptr;
  }
  IDirectDraw7* directDraw = nullptr;
  HRESULT result = target->GetDDInterface(reinterpret_cast<void**>(&directDraw));
  target->Release();
  if (result != DD_OK || !directDraw) {
    Diagnostic(Severity::kError, "Texture Error: Failed to get target surface during load.");
    return nullptr;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
  if (offscreenAllowed && (flags & TextureFlagOffscreen)) {
    desc.dwFlags &= ~DDSD_TEXTURESTAGE;
    desc.ddsCaps.dwCaps = 0;
    desc.ddsCaps.dwCaps2 = 0;
  }
  if ((flags & TextureFlagMipmaps) && mipFiles > 0) {
    desc.dwFlags |= DDSD_MIPMAPCOUNT;
    desc.dwMipMapCount = static_cast<DWORD>(mipFiles + 1);
    desc.ddsCaps.dwCaps |= DDSCAPS_MIPMAP | DDSCAPS_COMPLEX;
  }
  if (flags & TextureFlagColourKey) {
    desc.ddpfPixelFormat = state.oneBitAlphaFormat;
  } else if (flags & (TextureFlagMask | TextureFlagAlphaFromRed)) {
    desc.ddpfPixelFormat = state.alphaFormat;
  } else {
    desc.ddpfPixelFormat = state.opaqueFormat;
  }
  desc.dwTextureStage = (flags & TextureFlagStage1) ? 1 : (flags & TextureFlagStage2) ? 2 : 0;
  IDirectDrawSurface7* surface = nullptr;
  result = directDraw->CreateSurface(&desc, &surface, nullptr);
  directDraw->Release();
  if (result != DD_OK || !surface) {
    Diagnostic(Severity::kError, "Texture Error: Failed to create surface during load.");
    return nullptr;
  }
  return surface;
}

// Fills a surface from the staging image. `source` (right/bottom -1: the
// surface's size) is the staged rectangle copied to the surface's top-left
// corner, `rowLength` (-1: the surface width) the staged row length; every
// other texel is 0. Only staged pixels inside the staged image are read.
// A mip level (`level` > 0) takes its alpha from the top level's mask at
// the texel's place on the top level.
bool WriteSurfacePixels(IDirectDrawSurface7* surface, int32_t flags, const RECT& source, int32_t rowLength,
                        int32_t level) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  if (surface->GetSurfaceDesc(&desc) != DD_OK) return false;
  const Texture::PixelLayout layout = Texture::LayoutOf(desc.ddpfPixelFormat);
  if (layout.bitCount != 16 && layout.bitCount != 32) return false;
  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof locked;
  if (surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) != DD_OK || !locked.lpSurface) {
    Diagnostic(Severity::kError, "Texture Error: Failed to lock surface for write.");
    return false;
  }
  const ManagerState& state = State();
  const Staging& image = state.stagingImage;
  const Staging& mask = state.stagingMask;
  const int64_t surfaceWidth = locked.dwWidth;
  const int64_t surfaceHeight = locked.dwHeight;
  const int64_t left = source.left;
  const int64_t top = source.top;
  const int64_t right = source.right == -1 ? surfaceWidth : source.right;
  const int64_t bottom = source.bottom == -1 ? surfaceHeight : source.bottom;
  const int64_t stride = rowLength == -1 ? surfaceWidth : rowLength;
  // The copy area, kept inside the staged image.
  int64_t copyWidth = std::min(right - left, static_cast<int64_t>(image.width) - left);
  int64_t copyHeight = std::min(bottom - top, static_cast<int64_t>(image.height) - top);
  if (left < 0 || top < 0 || !image.pixels) copyWidth = copyHeight = 0;
  const int64_t base = top * image.width + left;
  const int64_t imageCount = static_cast<int64_t>(image.Count());
  const int64_t maskCount = static_cast<int64_t>(!mask.pixels ? 0 : mask.Count());
  const int32_t shift = std::clamp(level, 0, 30);
  auto* bytes = static_cast<uint8_t*>(locked.lpSurface);
  for (int64_t y = 0; y < surfaceHeight; ++y) {
    uint8_t* row = bytes + y * locked.lPitch;
    for (int64_t x = 0; x < surfaceWidth; ++x) {
      uint32_t rgb = 0;
      uint32_t maskRed = 0;
      if (x < copyWidth && y < copyHeight) {
        const int64_t index = base + y * stride + x;
        if (index >= 0 && index < imageCount) rgb = image.pixels[static_cast<size_t>(index)];
        if (flags & TextureFlagMask) {
          const int64_t maskIndex = level == 0 ? index : (y << shift) * mask.width + (x << shift);
          if (maskIndex >= 0 && maskIndex < maskCount)
            maskRed = (mask.pixels[static_cast<size_t>(maskIndex)] >> 16) & 0xFF;
        }
      }
      const uint32_t texel = Texture::ConvertPixel(layout, flags, rgb, maskRed);
      if (layout.bitCount == 16) {
        const uint16_t value = static_cast<uint16_t>(texel);
        std::memcpy(row + x * 2, &value, 2);
      } else {
        std::memcpy(row + x * 4, &texel, 4);
      }
    }
  }
  surface->Unlock(nullptr);
  return true;
}

// Fills the levels below the top from the files tree_MIP2.bmp ... A file
// that cannot be read, or is not the size of the next level to fill, is
// skipped; the next file goes to that level.
void FillMipLevels(IDirectDrawSurface7* top, int32_t flags, const String& file, int32_t mipFiles, int32_t topWidth,
                   int32_t topHeight) {
  IDirectDrawSurface7* current = nullptr;  // the last level fetched here
  int32_t filled = 0;
  for (int32_t level = 2; level <= mipFiles + 1; ++level) {
    String name = Texture::MakeMipFileName(file, level);
    int32_t w = 0;
    int32_t h = 0;
    if (!LoadStaging(State().stagingImage, name, w, h)) {
      Diagnostic(Severity::kError, "Texture Error: Failed to load mipmap file " + name + ".");
      continue;
    }
    const int32_t wantWidth = std::max(1, topWidth >> (filled + 1));
    const int32_t wantHeight = std::max(1, topHeight >> (filled + 1));
    if (w != wantWidth || h != wantHeight) {
      Diagnostic(Severity::kError, "Texture Error: Mipmap file " + name + " is not the size of its level.");
      continue;
    }
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_MIPMAP;
    IDirectDrawSurface7* next = nullptr;
    if ((current ? current : top)->GetAttachedSurface(&caps, &next) != DD_OK || !next) break;
    if (current) current->Release();
    current = next;
    ++filled;
    WriteSurfacePixels(current, flags, RECT{0, 0, -1, -1}, -1, filled);
  }
  if (current) current->Release();
}

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace

// The loader's list and its look-up, with access to the textures' fields.
class TextureManager {
 public:
  static Texture* Find(const String& file, int32_t flags, const String& mask) {
    for (Texture* t = State().head; t; t = t->next_) {
      if (t->fileName_ == file && t->flags_ == flags && t->maskName_ == mask) {
        Diagnostic(Severity::kRemark, "Texture Remark: Returning reference to existing texture " + file + ".");
        return t;
      }
    }
    return nullptr;
  }
  static Texture* Make(const String& file, const String& mask, int32_t width, int32_t height,
                       IDirectDrawSurface7* surface, int32_t flags) {
    Texture* t = new Texture;
    t->fileName_ = file;
    t->maskName_ = mask;
    t->width_ = width;
    t->height_ = height;
    t->surface_ = surface;
    t->flags_ = flags;
    ManagerState& state = State();
    t->next_ = state.head;
    if (state.head) state.head->prev_ = t;
    state.head = t;
    return t;
  }
  static int32_t CountLive() {
    int32_t count = 0;
    for (Texture* t = State().head; t; t = t->next_) ++count;
    return count;
  }
  static void Unlink(Texture* t) {
    if (t->prev_) t->prev_->next_ = t->next_;
    if (t->next_) t->next_->prev_ = t->prev_;
    if (State().head == t) State().head = t->next_;
    t->prev_ = t->next_ = nullptr;
  }
};

Texture::~Texture() {
  TextureManager::Unlink(this);
  if (surface_) surface_->Release();
  surface_ = nullptr;
}

const ClassInfo* Texture::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Texture::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "Texture");
  return &info;
}

bool Texture::FindTextureFile(String& name) {
  if (name.IsEmpty()) return false;
  // Names come from data files too: nothing outside the install directory.
  if (!platform::IsSafeRelativeGamePath(name.GetNarrow())) return false;
  if (OpensForReading(name)) return true;
  // Both settings of the options' texture detail search TexturePathsHigh,
  // so the search does not ask the options.
  for (const String& folder : TexturePathsHigh) {
    String candidate = folder + name;
    if (OpensForReading(candidate)) {
      name = candidate;
      return true;
    }
  }
  return false;
}

String Texture::MakeMaskFileName(const String& file) {
  String stem;
  StripExtension(file, stem);
  return stem + "MASK" + ".bmp";
}

String Texture::MakeMipFileName(const String& file, int32_t level) {
  String stem;
  StripExtension(file, stem);
  return stem + "_MIP" + String(level) + ".bmp";
}

int32_t Texture::CountMipFiles(const String& file) {
  int32_t count = 0;
  while (count < kMaxMipFiles && OpensForReading(MakeMipFileName(file, count + 2))) ++count;
  return count;
}

bool Texture::ReadBmpFile(const String& file, uint32_t* pixels, int32_t& width, int32_t& height) {
  Diagnostic(Severity::kRemark, "Texture Remark: Loading file " + file);
  FILE* f = platform::OpenGameFile(file.GetNarrow(), "rb");
  if (!f) {
    Diagnostic(Severity::kError, "Texture Error: Failed to open file " + file + ".");
    return false;
  }
  struct Closer {
    FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{f};

  uint8_t header[kFileHeaderSize + kInfoHeaderSize];
  const size_t got = std::fread(header, 1, sizeof header, f);
  if (got != sizeof header || header[0] != 'B' || header[1] != 'M') {
    const bool png = got >= 4 && std::memcmp(header, "\x89PNG", 4) == 0;
    const char* what = png ? " is a PNG picture, not a bitmap" : " is not a bitmap";
    Diagnostic(Severity::kError, "Texture Error: File " + file + what + "; it needs an uncompressed 24-bit bitmap.");
    return false;
  }
  const uint32_t pixelOffset = Get32(header + 10);
  const uint32_t infoSize = Get32(header + 14);
  const auto w = static_cast<int32_t>(Get32(header + 18));
  const auto h = static_cast<int32_t>(Get32(header + 22));
  const uint16_t planes = Get16(header + 26);
  const uint16_t bitCount = Get16(header + 28);
  const uint32_t compression = Get32(header + 30);
  if (infoSize < kInfoHeaderSize || planes != 1 || bitCount != 24 || compression != 0) {
    const std::string what = DescribeBitmap(infoSize, planes, bitCount, compression);
    Diagnostic(Severity::kError,
               "Texture Error: File " + file + " is " + what.c_str() + "; it needs an uncompressed 24-bit bitmap.");
    return false;
  }
  if (w <= 0 || h == 0 || h == INT32_MIN) {
    Diagnostic(Severity::kError, "Texture Error: File " + file + " has no valid size.");
    return false;
  }
  const bool topDown = h < 0;
  const int32_t rows = topDown ? -h : h;
  if (w > kStagingWidth || rows > kStagingHeight) {
    Diagnostic(Severity::kError, "Texture Error: Texture " + file + "is too large for buffer.");
    return false;
  }
  if (pixelOffset < kFileHeaderSize + infoSize || std::fseek(f, static_cast<long>(pixelOffset), SEEK_SET) != 0) {
    Diagnostic(Severity::kError, "Texture Error: File " + file + " has no valid pixel offset.");
    return false;
  }
  // One file row: blue, green, red per pixel, padded to a multiple of 4.
  std::array<uint8_t, kStagingWidth * 3 + 3> scanLine;
  const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  for (int32_t r = 0; r < rows; ++r) {
    if (std::fread(scanLine.data(), 1, rowBytes, f) != rowBytes) {
      Diagnostic(Severity::kError, "Texture Error: File " + file + " is shorter than its pixels.");
      return false;
    }
    // The first row of a bottom-up file is the picture's last.
    const int32_t y = topDown ? r : rows - 1 - r;
    uint32_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = &scanLine[static_cast<size_t>(x) * 3];
      out[x] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
    }
  }
  width = w;
  height = rows;
  return true;
}

Texture::PixelLayout Texture::LayoutOf(const DDPIXELFORMAT& format) {
  auto channel = [](DWORD mask) {
    Channel c;
    if (mask != 0) {
      c.shift = std::countr_zero(mask);
      c.bits = std::popcount(mask);
    }
    return c;
  };
  PixelLayout layout;
  layout.red = channel(format.dwRBitMask);
  layout.green = channel(format.dwGBitMask);
  layout.blue = channel(format.dwBBitMask);
  layout.alpha = channel((format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0);
  layout.bitCount = static_cast<int32_t>(format.dwRGBBitCount);
  return layout;
}

uint32_t Texture::ConvertPixel(const PixelLayout& layout, int32_t flags, uint32_t rgb, uint32_t maskRed) {
  // A channel value 0-255 keeps its top bits (truncation).
  auto put = [](const Channel& c, uint32_t v) -> uint32_t {
    if (c.bits <= 0) return 0;
    const uint32_t q = c.bits >= 8 ? v << (c.bits - 8) : v >> (8 - c.bits);
    return q << c.shift;
  };
  const uint32_t r = (rgb >> 16) & 0xFF;
  const uint32_t g = (rgb >> 8) & 0xFF;
  const uint32_t b = rgb & 0xFF;
  if (flags & TextureFlagAlphaFromRed) {
    return put(layout.red, 255) | put(layout.green, 255) | put(layout.blue, 255) | put(layout.alpha, r);
  }
  if (flags & TextureFlagMask) {
    return put(layout.red, r) | put(layout.green, g) | put(layout.blue, b) | put(layout.alpha, maskRed & 0xFF);
  }
  uint32_t colour = put(layout.red, r) | put(layout.green, g) | put(layout.blue, b);
  // Pure black after the reduction stays transparent.
  if ((flags & TextureFlagColourKey) && colour != 0 && layout.alpha.bits > 0) colour |= 1u << layout.alpha.shift;
  return colour;
}

namespace {

// The picture file as found on disk; false (and why) when it is not found.
bool FindPicture(const String& file, String& resolved) {
  resolved = file;
  if (Texture::FindTextureFile(resolved)) return true;
  Diagnostic(Severity::kError, "Texture Error: Failed to locate file " + file + ".");
  return false;
}

// The picture file and its mask's name (a mask that is not found drops the
// mask flag); false when the picture is not found.
bool Locate(const String& file, const String& mask, int32_t& flags, String& resolved, String& resolvedMask) {
  Initialise();
  if (!FindPicture(file, resolved)) return false;
  ResolveMask(file, mask, flags, resolvedMask);
  return true;
}

// Stages the picture and, when asked for, its mask; a mask that cannot be
// staged is dropped with its flag. False (and why) when the picture cannot
// be read.
bool StageImageAndMask(const String& resolved, String& resolvedMask, int32_t& flags, int32_t& width, int32_t& height) {
  if (!LoadStaging(State().stagingImage, resolved, width, height)) {
    Diagnostic(Severity::kError, "Texture Error: Failed to load file " + resolved + ".");
    return false;
  }
  if ((flags & TextureFlagMask) && !StageMask(resolvedMask, width, height)) {
    resolvedMask = String();
    flags &= ~TextureFlagMask;
  }
  return true;
}

}  // namespace

Texture* Texture::Load(const String& file, int32_t flags, const String& mask) {
  String resolved;
  String resolvedMask;
  if (!Locate(file, mask, flags, resolved, resolvedMask)) return nullptr;
  if (Texture* existing = TextureManager::Find(resolved, flags, resolvedMask)) return existing;

  int32_t mipFiles = 0;
  if (flags & TextureFlagMipmaps) {
    mipFiles = CountMipFiles(resolved);
    if (mipFiles == 0) {
      // Mip files are optional: a texture without them is drawn from its
      // one level, which is no fault worth a line per texture.
      Diagnostic(Severity::kRemark, "Texture Warning: No mipmap files were found for " + resolved + ".");
      flags &= ~TextureFlagMipmaps;
    }
  }
  int32_t width = 0;
  int32_t height = 0;
  if (!StageImageAndMask(resolved, resolvedMask, flags, width, height)) return nullptr;
  // A request whose mip or mask bit was dropped above shares the texture an
  // earlier such request made, instead of loading another copy.
  if (Texture* existing = TextureManager::Find(resolved, flags, resolvedMask)) return existing;

  IDirectDrawSurface7* surface = CreateTextureSurface(width, height, flags, mipFiles, true);
  if (!surface) return nullptr;
  Texture* texture = TextureManager::Make(resolved, resolvedMask, width, height, surface, flags);
  WriteSurfacePixels(surface, flags, RECT{0, 0, -1, -1}, -1, 0);
  if (flags & TextureFlagMipmaps) FillMipLevels(surface, flags, resolved, mipFiles, width, height);
  return texture;
}

Texture* Texture::LoadTile(const String& file, int32_t textureWidth, int32_t textureHeight, const RECT& source,
                           int32_t flags, const String& mask) {
  String resolved;
  String resolvedMask;
  if (!Locate(file, mask, flags, resolved, resolvedMask)) return nullptr;
  if (!IsPowerOfTwo(textureWidth) || !IsPowerOfTwo(textureHeight) || textureWidth > kMaxTileSide ||
      textureHeight > kMaxTileSide) {
    Diagnostic(Severity::kError, "Texture Error: Tile size of " + resolved + " is not a power of two.");
    return nullptr;
  }
  const String tileName = resolved + " Tile(" + String(source.left) + "," + String(source.top) + "," +
                          String(source.right) + "," + String(source.bottom) + ")";
  if (Texture* existing = TextureManager::Find(tileName, flags, resolvedMask)) return existing;
  if (flags & TextureFlagMipmaps) {
    Diagnostic(Severity::kWarning,
               "Texture Warning: Mipmapping is not supported with tiled textures " + resolved + ".");
    flags &= ~TextureFlagMipmaps;
  }
  int32_t width = 0;
  int32_t height = 0;
  if (!StageImageAndMask(resolved, resolvedMask, flags, width, height)) return nullptr;
  if (Texture* existing = TextureManager::Find(tileName, flags, resolvedMask)) return existing;

  IDirectDrawSurface7* surface = CreateTextureSurface(textureWidth, textureHeight, flags, 0, false);
  if (!surface) return nullptr;
  Texture* texture = TextureManager::Make(tileName, resolvedMask, textureWidth, textureHeight, surface, flags);
  WriteSurfacePixels(surface, flags, source, width, 0);
  return texture;
}

bool Texture::GetImageSize(const String& file, int32_t& width, int32_t& height) {
  String resolved;
  if (!FindPicture(file, resolved)) return false;
  ManagerState& state = State();
  for (const ImageSize& known : state.imageSizes) {
    if (known.name == resolved) {
      width = known.width;
      height = known.height;
      return known.readable;
    }
  }
  int32_t w = 0;
  int32_t h = 0;
  const bool read = LoadStaging(state.stagingImage, resolved, w, h);
  if (!read) {
    w = h = 0;
    Diagnostic(Severity::kError, "Texture Error: Failed to load file " + resolved + ".");
  }
  // A file that cannot be read is remembered as such: it stays unreadable.
  state.imageSizes.push_back({resolved, w, h, read});
  width = w;
  height = h;
  return read;
}

void Texture::EvictManagedTextures() {
  IDirect3DDevice7* device = EnvironmentDevice();
  if (!device) return;
  IDirect3D7* direct3D = nullptr;
  if (device->GetDirect3D(&direct3D) == D3D_OK && direct3D) {
    direct3D->EvictManagedTextures();
    direct3D->Release();
  }
}

}  // namespace TQ_Util

namespace texture_testing {
void ResetManager() {
  auto& state = TQ_Util::State();
  state.initialised = false;
  state.opaqueFormat = state.oneBitAlphaFormat = state.alphaFormat = DDPIXELFORMAT{};
  state.stagingImage = TQ_Util::Staging{};
  state.stagingMask = TQ_Util::Staging{};
  state.imageSizes.clear();
}
int32_t LiveTextureCount() { return TQ_Util::TextureManager::CountLive(); }
}  // namespace texture_testing
