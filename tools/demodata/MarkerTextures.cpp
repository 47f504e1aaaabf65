// The pictures of the order markers and the soldier marks: the coloured
// ribbons, arrow heads and reticles of the markers, and the nation marks,
// command areas, pointers, blood marks and the vehicle shadow drawn under
// and above the soldiers. Each is a 24-bit .bmp with a mask .bmp whose red
// channel is the picture's alpha, in the effects folder of both texture sets.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/demodata/DemoData.h"
#include "tools/demodata/ModelPictures.h"

namespace demodata {
namespace {

constexpr int32_t kSize = 32;

using Shape = float (*)(float u, float v);

float Uv(int32_t p) { return (static_cast<float>(p) + 0.5f) / static_cast<float>(kSize); }
float Radius(float u, float v) { return 2.0f * std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)); }

// Ribbons: solid along u, soft toward both edges across v.
float Ribbon(float, float v) { return std::clamp(1.6f * (1.0f - std::abs(2.0f * v - 1.0f)), 0.0f, 1.0f); }
// An arrow head pointing along +u (the arrow runs start to end along u).
float ArrowHead(float u, float v) { return std::abs(v - 0.5f) < 0.5f * u ? 1.0f : 0.0f; }
// A ring with a cross: the reticles.
float Reticle(float u, float v) {
  const float r = Radius(u, v);
  const bool ring = r > 0.7f && r < 0.95f;
  const bool cross = (std::abs(u - 0.5f) < 0.05f || std::abs(v - 0.5f) < 0.05f) && r < 0.95f;
  return ring || cross ? 1.0f : 0.0f;
}
float Ring(float u, float v) {
  const float r = Radius(u, v);
  return r > 0.6f && r < 0.95f ? 1.0f : 0.0f;
}
float Disc(float u, float v) { return Radius(u, v) < 0.9f ? 0.85f : 0.0f; }
float Blob(float u, float v) {
  const float r = Radius(u, v) + 0.15f * std::sin(9.0f * u) * std::cos(7.0f * v);
  return r < 0.8f ? 0.9f : 0.0f;
}
// A pointer pointing down the picture (v grows downward).
float Pointer(float u, float v) { return std::abs(u - 0.5f) < 0.5f * (1.0f - v) ? 1.0f : 0.0f; }
float Shadow(float u, float v) { return std::abs(u - 0.5f) < 0.42f && std::abs(v - 0.5f) < 0.45f ? 0.6f : 0.0f; }

std::string Bmp(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0 ? name : name + ".bmp";
}

bool WriteMarkPair(const InstallDir& dir, const std::string& name, Rgba colour, const std::string& mask, Shape shape) {
  const PixelFunction picture = [colour](int32_t x, int32_t y) {
    const float shade = 0.8f + 0.2f * Uv(y);
    auto c = [shade](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * shade, 0.0f, 255.0f)); };
    (void)x;
    return Rgba{c(colour.r), c(colour.g), c(colour.b), 255};
  };
  const PixelFunction alpha = [shape](int32_t x, int32_t y) {
    const auto a = static_cast<uint8_t>(255.0f * std::clamp(shape(Uv(x), Uv(y)), 0.0f, 1.0f));
    return Rgba{a, a, a, 255};
  };
  const bool ok = WriteTexturePair(dir, "effects", Bmp(name), kSize, picture);
  return WriteTexturePair(dir, "effects", Bmp(mask), kSize, alpha) && ok;
}

struct Entry {
  const char* name;
  Rgba colour;
  const char* mask;
  Shape shape;
};

constexpr Rgba kBlue{40, 90, 255, 255};
constexpr Rgba kRed{235, 30, 30, 255};
constexpr Rgba kYellow{250, 230, 40, 255};
constexpr Rgba kGreen{30, 200, 40, 255};
constexpr Rgba kLtGreen{150, 250, 120, 255};
constexpr Rgba kOrange{255, 140, 20, 255};
constexpr Rgba kBlack{10, 10, 10, 255};
constexpr Rgba kGrey{150, 150, 150, 255};
constexpr Rgba kPurple{170, 50, 220, 255};
constexpr Rgba kWhite{240, 240, 240, 255};
constexpr Rgba kBlood{120, 10, 10, 255};
constexpr Rgba kOlive{110, 140, 60, 255};
constexpr Rgba kFieldGrey{110, 120, 130, 255};
constexpr Rgba kKhaki{170, 150, 90, 255};
constexpr Rgba kMaple{200, 40, 40, 255};
constexpr Rgba kTricolour{60, 80, 200, 255};

const Entry kMarkers[] = {
    {"ArrowTextureBlue_1", kBlue, "Test_Mask", Ribbon},        {"ArrowTextureRed_1", kRed, "Test_mask1", Ribbon},
    {"ArrowTextureYellow_1", kYellow, "Test_mask2", Ribbon},   {"ArrowTextureGreen_1", kGreen, "Test_mask3", Ribbon},
    {"ArrowTextureLtGreen_1", kLtGreen, "Test_mask4", Ribbon}, {"ArrowTextureOrange_1", kOrange, "Test_mask5", Ribbon},
    {"ArrowTextureBlack_1", kBlack, "Test_mask6", Ribbon},     {"ArrowTextureGrey_1", kGrey, "Test_mask7", Ribbon},
    {"ArrowTexturePurple_1", kPurple, "Test_mask9", Ribbon},   {"ArrowTextureGroupRing", kWhite, "Test_mask10", Ring},
    {"ArrowTextureTargetRing", kRed, "Test_mask11", Ring},     {"Arti_Target", kOrange, "Test_mask8", Reticle},
    {"ArrowTextureRed", kRed, "MKAssualt", ArrowHead},         {"ArrowTextureOrange", kOrange, "MKMarch", ArrowHead},
    {"ArrowTextureYellow", kYellow, "MKCaution", ArrowHead},   {"AttackArrowTextureYellow", kYellow, "MKFire", Reticle},
    {"AttackArrowTextureRed", kRed, "MKFire", Reticle},        {"ArrowTextureGrey", kGrey, "MKSmoke", Reticle},
};

// The soldier marks' own pictures. The arrow copies they also load are the
// markers' pictures above: names are found whatever their letter case.
const Entry kMarks[] = {
    {"BMark1", kBlood, "Blood01", Blob},
    {"BMark2", kBlood, "Blood02", Blob},
    {"BMark3", kBlood, "Blood03", Blob},
    {"BMark4", kBlood, "Blood04", Blob},
    {"BMark5", kBlood, "Blood05", Blob},
    {"BMark6", kBlood, "Blood06", Blob},
    {"Mark7", kYellow, "com_0", Ring},
    {"Mark8", kWhite, "com_0", Ring},
    {"veh_shadow2", kBlack, "veh_shadow2mask", Shadow},
    {"Mark0", kOlive, "US_M_0", Disc},
    {"Mark1", kRed, "US_M_0", Disc},
    {"Mark2", kGreen, "US_M_0", Disc},
    {"Mark0A", kOlive, "US_M_1", Ring},
    {"Mark0B", kOlive, "US_M_2", Disc},
    {"Mark3", kFieldGrey, "GE_M_0", Disc},
    {"Mark4", kRed, "GE_M_0", Disc},
    {"Mark5", kGreen, "GE_M_0", Disc},
    {"Mark3A", kFieldGrey, "GE_M_1", Ring},
    {"Mark3B", kFieldGrey, "GE_M_2", Disc},
    {"MarkBR0", kKhaki, "BR_M_0", Disc},
    {"MarkBR1", kRed, "BR_M_0", Disc},
    {"MarkBR2", kGreen, "BR_M_0", Disc},
    {"MarkBR0A", kKhaki, "BR_M_1", Ring},
    {"MarkBR0B", kKhaki, "BR_M_2", Disc},
    {"MarkCA0", kMaple, "CA_M_0", Disc},
    {"MarkCA1", kRed, "CA_M_0", Disc},
    {"MarkCA2", kGreen, "CA_M_0", Disc},
    {"MarkCA0A", kMaple, "CA_M_1", Ring},
    {"MarkCA0B", kMaple, "CA_M_2", Disc},
    {"MarkFR0", kTricolour, "FR_M_0", Disc},
    {"MarkFR1", kRed, "FR_M_0", Disc},
    {"MarkFR2", kGreen, "FR_M_0", Disc},
    {"MarkFR0A", kTricolour, "FR_M_1", Ring},
    {"MarkFR0B", kTricolour, "FR_M_2", Disc},
    {"POINTERYELLOW_0", kYellow, "ARROW_M_0", Pointer},
    {"POINTERYELLOW_1", kYellow, "ARROW_M_1", Pointer},
    {"POINTERYELLOW_2", kYellow, "ARROW_M_2", Pointer},
    {"POINTERBLUE_0", kBlue, "ARROW_M_0", Pointer},
    {"POINTERBLUE_1", kBlue, "ARROW_M_1", Pointer},
    {"POINTERBLUE_2", kBlue, "ARROW_M_2", Pointer},
    {"POINTERRED_0", kRed, "ARROW_M_0", Pointer},
    {"POINTERRED_1", kRed, "ARROW_M_1", Pointer},
    {"POINTERRED_2", kRed, "ARROW_M_2", Pointer},
};

}  // namespace

bool WriteMarkerTextures(const InstallDir& dir) {
  bool ok = true;
  for (const Entry& e : kMarkers) ok = WriteMarkPair(dir, e.name, e.colour, e.mask, e.shape) && ok;
  for (const Entry& e : kMarks) ok = WriteMarkPair(dir, e.name, e.colour, e.mask, e.shape) && ok;
  return ok;
}

}  // namespace demodata
