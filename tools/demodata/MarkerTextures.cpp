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

// Side in pixels of the pictures and masks written here. The shapes scale with it through Uv, but
// thin parts need enough pixels: at 32 the reticle's cross is four pixels wide, while at 8 no
// pixel centre would lie within 0.05 of the middle and the cross would vanish.
constexpr int32_t kMarkSize = 32;

using Shape = float (*)(float u, float v);

// Samples at the pixel's centre: pixel 0 gives 0.5 / 32, about 0.016, and pixel 31 about 0.984, so
// both halves of a shape come out alike.
float Uv(int32_t p) { return (static_cast<float>(p) + 0.5f) / static_cast<float>(kMarkSize); }

// Ribbons: solid along u, soft toward both edges across v.
float Ribbon(float, float v) { return std::clamp(1.6f * (1.0f - std::abs(2.0f * v - 1.0f)), 0.0f, 1.0f); }
// An arrow head pointing along +u (the arrow runs start to end along u).
float ArrowHead(float u, float v) { return std::abs(v - 0.5f) < 0.5f * u ? 1.0f : 0.0f; }
// A ring with a cross: the reticles.
float Reticle(float u, float v) {
  const float r = CentreDistance(u, v);
  const bool ring = r > 0.7f && r < 0.95f;
  const bool cross = (std::abs(u - 0.5f) < 0.05f || std::abs(v - 0.5f) < 0.05f) && r < 0.95f;
  return ring || cross ? 1.0f : 0.0f;
}
float Ring(float u, float v) {
  const float r = CentreDistance(u, v);
  return r > 0.6f && r < 0.95f ? 1.0f : 0.0f;
}
// The alpha of 0.85 becomes the mask byte 216, so a little of what lies below shows through.
float Disc(float u, float v) { return CentreDistance(u, v) < 0.9f ? 0.85f : 0.0f; }
float Splash(float u, float v) {
  // The waves move the edge by at most 0.15 either way, so it lies between 0.65 and 0.95 from the
  // centre. They depend on u and v alone, so the masks made with Splash are identical.
  const float r = CentreDistance(u, v) + 0.15f * std::sin(9.0f * u) * std::cos(7.0f * v);
  return r < 0.8f ? 0.9f : 0.0f;
}
// A pointer pointing down the picture (v grows downward).
float Pointer(float u, float v) { return std::abs(u - 0.5f) < 0.5f * (1.0f - v) ? 1.0f : 0.0f; }
// A box of even alpha 0.6, stored as 153; the limits 0.42 and 0.45 cover 26 by 28 of the 32 pixels
// and leave a clear border.
float Shadow(float u, float v) { return std::abs(u - 0.5f) < 0.42f && std::abs(v - 0.5f) < 0.45f ? 0.6f : 0.0f; }

// The length test comes first because size() - 4 would wrap round for a shorter name. The ending
// is matched with its letter case, so X.BMP would become X.BMP.bmp.
std::string Bmp(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0 ? name : name + ".bmp";
}

// Writes the colour and the shape as two separate pictures, so that one mask can serve several
// colours. True means that both files reached both texture sets.
bool WriteMarkPair(const InstallDir& dir, const std::string& name, Rgba colour, const std::string& mask, Shape shape) {
  const PixelFunction picture = [colour](int32_t x, int32_t y) {
    // Darkens the colour toward the top: row 0 gets a factor of about 0.803 and row 31 about
    // 0.997, so a red of 120 runs from 96 to 119. The whole square is filled, since the mask alone
    // cuts the shape out.
    const float shade = 0.8f + 0.2f * Uv(y);
    auto c = [shade](uint8_t v) { return static_cast<uint8_t>(std::clamp(v * shade, 0.0f, 255.0f)); };
    (void)x;
    return Rgba{c(colour.r), c(colour.g), c(colour.b), 255};
  };
  const PixelFunction alpha = [shape](int32_t x, int32_t y) {
    // The clamp keeps the product within a byte, as converting a larger or negative float to
    // uint8_t is undefined. Ribbon's first row gives 0.05, stored as 12.
    const auto a = static_cast<uint8_t>(255.0f * std::clamp(shape(Uv(x), Uv(y)), 0.0f, 1.0f));
    return Rgba{a, a, a, 255};
  };
  const bool ok = WriteTexturePair(dir, "effects", Bmp(name), kMarkSize, picture);
  // The mask call stands before && so that it runs even when the picture failed.
  return WriteTexturePair(dir, "effects", Bmp(mask), kMarkSize, alpha) && ok;
}

// One table row; name and mask are file names without their ending, which Bmp adds.
struct MarkPicture {
  const char* name;
  Rgba colour;
  const char* mask;
  Shape shape;
};

// WriteMarkPair writes 255 for alpha itself, so the fourth value of these colours has no effect.
constexpr Rgba kMarkerBlue{40, 90, 255, 255};
constexpr Rgba kMarkerRed{235, 30, 30, 255};
constexpr Rgba kMarkerYellow{250, 230, 40, 255};
constexpr Rgba kMarkerGreen{30, 200, 40, 255};
constexpr Rgba kMarkerLtGreen{150, 250, 120, 255};
constexpr Rgba kMarkerOrange{255, 140, 20, 255};
constexpr Rgba kMarkerBlack{10, 10, 10, 255};
constexpr Rgba kMarkerGrey{150, 150, 150, 255};
constexpr Rgba kMarkerPurple{170, 50, 220, 255};
constexpr Rgba kMarkerWhite{240, 240, 240, 255};
constexpr Rgba kBlood{120, 10, 10, 255};
constexpr Rgba kMarkerOlive{110, 140, 60, 255};
constexpr Rgba kFieldGrey{110, 120, 130, 255};
constexpr Rgba kMarkerKhaki{170, 150, 90, 255};
constexpr Rgba kMaple{200, 40, 40, 255};
constexpr Rgba kTricolour{60, 80, 200, 255};

// Rows may share a mask, as the two with MKFire do. Each writes it again, so they must also share
// the shape, or the last one written decides it.
const MarkPicture kMarkers[] = {
    {"ArrowTextureBlue_1", kMarkerBlue, "Test_Mask", Ribbon},
    {"ArrowTextureRed_1", kMarkerRed, "Test_mask1", Ribbon},
    {"ArrowTextureYellow_1", kMarkerYellow, "Test_mask2", Ribbon},
    {"ArrowTextureGreen_1", kMarkerGreen, "Test_mask3", Ribbon},
    {"ArrowTextureLtGreen_1", kMarkerLtGreen, "Test_mask4", Ribbon},
    {"ArrowTextureOrange_1", kMarkerOrange, "Test_mask5", Ribbon},
    {"ArrowTextureBlack_1", kMarkerBlack, "Test_mask6", Ribbon},
    {"ArrowTextureGrey_1", kMarkerGrey, "Test_mask7", Ribbon},
    {"ArrowTexturePurple_1", kMarkerPurple, "Test_mask9", Ribbon},
    {"ArrowTextureGroupRing", kMarkerWhite, "Test_mask10", Ring},
    {"ArrowTextureTargetRing", kMarkerRed, "Test_mask11", Ring},
    {"Arti_Target", kMarkerOrange, "Test_mask8", Reticle},
    {"ArrowTextureRed", kMarkerRed, "MKAssualt", ArrowHead},
    {"ArrowTextureOrange", kMarkerOrange, "MKMarch", ArrowHead},
    {"ArrowTextureYellow", kMarkerYellow, "MKCaution", ArrowHead},
    {"AttackArrowTextureYellow", kMarkerYellow, "MKFire", Reticle},
    {"AttackArrowTextureRed", kMarkerRed, "MKFire", Reticle},
    {"ArrowTextureGrey", kMarkerGrey, "MKSmoke", Reticle},
};

// The soldier marks' own pictures. The arrow copies they also load are the
// markers' pictures above: names are found whatever their letter case.
const MarkPicture kMarks[] = {
    {"BMark1", kBlood, "Blood01", Splash},
    {"BMark2", kBlood, "Blood02", Splash},
    {"BMark3", kBlood, "Blood03", Splash},
    {"BMark4", kBlood, "Blood04", Splash},
    {"BMark5", kBlood, "Blood05", Splash},
    {"BMark6", kBlood, "Blood06", Splash},
    {"Mark7", kMarkerYellow, "com_0", Ring},
    {"Mark8", kMarkerWhite, "com_0", Ring},
    {"veh_shadow2", kMarkerBlack, "veh_shadow2mask", Shadow},
    {"Mark0", kMarkerOlive, "US_M_0", Disc},
    {"Mark1", kMarkerRed, "US_M_0", Disc},
    {"Mark2", kMarkerGreen, "US_M_0", Disc},
    {"Mark0A", kMarkerOlive, "US_M_1", Ring},
    {"Mark0B", kMarkerOlive, "US_M_2", Disc},
    {"Mark3", kFieldGrey, "GE_M_0", Disc},
    {"Mark4", kMarkerRed, "GE_M_0", Disc},
    {"Mark5", kMarkerGreen, "GE_M_0", Disc},
    {"Mark3A", kFieldGrey, "GE_M_1", Ring},
    {"Mark3B", kFieldGrey, "GE_M_2", Disc},
    {"MarkBR0", kMarkerKhaki, "BR_M_0", Disc},
    {"MarkBR1", kMarkerRed, "BR_M_0", Disc},
    {"MarkBR2", kMarkerGreen, "BR_M_0", Disc},
    {"MarkBR0A", kMarkerKhaki, "BR_M_1", Ring},
    {"MarkBR0B", kMarkerKhaki, "BR_M_2", Disc},
    {"MarkCA0", kMaple, "CA_M_0", Disc},
    {"MarkCA1", kMarkerRed, "CA_M_0", Disc},
    {"MarkCA2", kMarkerGreen, "CA_M_0", Disc},
    {"MarkCA0A", kMaple, "CA_M_1", Ring},
    {"MarkCA0B", kMaple, "CA_M_2", Disc},
    {"MarkFR0", kTricolour, "FR_M_0", Disc},
    {"MarkFR1", kMarkerRed, "FR_M_0", Disc},
    {"MarkFR2", kMarkerGreen, "FR_M_0", Disc},
    {"MarkFR0A", kTricolour, "FR_M_1", Ring},
    {"MarkFR0B", kTricolour, "FR_M_2", Disc},
    {"POINTERYELLOW_0", kMarkerYellow, "ARROW_M_0", Pointer},
    {"POINTERYELLOW_1", kMarkerYellow, "ARROW_M_1", Pointer},
    {"POINTERYELLOW_2", kMarkerYellow, "ARROW_M_2", Pointer},
    {"POINTERBLUE_0", kMarkerBlue, "ARROW_M_0", Pointer},
    {"POINTERBLUE_1", kMarkerBlue, "ARROW_M_1", Pointer},
    {"POINTERBLUE_2", kMarkerBlue, "ARROW_M_2", Pointer},
    {"POINTERRED_0", kMarkerRed, "ARROW_M_0", Pointer},
    {"POINTERRED_1", kMarkerRed, "ARROW_M_1", Pointer},
    {"POINTERRED_2", kMarkerRed, "ARROW_M_2", Pointer},
};

}  // namespace

bool WriteMarkerTextures(const InstallDir& dir) {
  bool ok = true;
  // A failed row clears ok, yet the remaining rows are still written.
  for (const MarkPicture& e : kMarkers) ok = WriteMarkPair(dir, e.name, e.colour, e.mask, e.shape) && ok;
  for (const MarkPicture& e : kMarks) ok = WriteMarkPair(dir, e.name, e.colour, e.mask, e.shape) && ok;
  return ok;
}

}  // namespace demodata
