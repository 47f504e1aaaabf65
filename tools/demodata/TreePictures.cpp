// The tree kinds' pictures and card sizes: every kind is drawn as crossed
// cards showing its picture, black where the card is see-through (the tree
// renderer loads the pictures with black as the see-through colour). Oaks,
// maples and apple trees have round crowns on trunks, firs and spruces
// tiers, poplars a narrow column; bushes and shrubs are low blobs, the
// damaged trees bare branches, the wire a fence of posts and barbed
// strands, the grass and flower kinds tufts of blades.
#include <cmath>
#include <string>

#include "core/Geometry.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelPictures.h"

namespace demodata {

namespace {

constexpr int32_t kTreePictureSize = 64;
const Rgba kClear{0, 0, 0, 255};

uint8_t Clamp(float v) { return static_cast<uint8_t>(v < 16.0f ? 16.0f : (v > 255.0f ? 255.0f : v)); }

Rgba Shade(Rgba base, int32_t x, int32_t y, uint32_t seed, float spread) {
  const float s = static_cast<float>(DemoHash(x, y, seed) % 64u) / 63.0f - 0.5f;
  return Rgba{Clamp(base.r * (1 + spread * s)), Clamp(base.g * (1 + spread * s)), Clamp(base.b * (1 + spread * s)),
              255};
}

struct Crown {
  enum Shape { kRound, kTiers, kColumn, kBlob, kNone } shape;
  float cx, cy, rx, ry;  // pixels: the crown's middle and half sizes
  Rgba leaves;
  Rgba fruit;  // alpha 0: none
  bool gaps;   // see-through holes among the leaves
};

struct Trunk {
  float top, halfWidth;  // from row `top` down to the bottom
  Rgba bark;
  int32_t branches;  // bare branches for the damaged kinds
};

bool InCrown(const Crown& c, float x, float y, uint32_t seed) {
  const float dx = (x - c.cx) / c.rx, dy = (y - c.cy) / c.ry;
  switch (c.shape) {
    case Crown::kRound:
    case Crown::kBlob: {
      const float angle = std::atan2(dy, dx);
      const float edge =
          1.0f + 0.1f * std::sin(5.0f * angle + static_cast<float>(seed)) + 0.05f * std::sin(11.0f * angle);
      const float r = std::sqrt(dx * dx + dy * dy);
      return r < edge && !(c.shape == Crown::kBlob && y > c.cy + c.ry * 0.8f);
    }
    case Crown::kTiers: {
      // Four tiers, each wider at its foot.
      const float t = (y - (c.cy - c.ry)) / (2 * c.ry);
      if (t < 0 || t > 1) return false;
      const float tier = t * 4 - std::floor(t * 4);
      const float half = c.rx * (0.25f + 0.75f * t) * (0.65f + 0.35f * tier);
      return std::fabs(x - c.cx) < half;
    }
    case Crown::kColumn:
      return dx * dx + dy * dy * (dy > 0 ? 1.0f : 0.7f) < 1.0f;
    case Crown::kNone:
      return false;
  }
  return false;
}

PixelFunction TreePicture(const Crown& crown, const Trunk& trunk, uint32_t seed) {
  return [crown, trunk, seed](int32_t px, int32_t py) {
    const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
    if (InCrown(crown, x, y, seed)) {
      if (crown.gaps && DemoHash(px / 3, py / 3, seed + 7) % 11u == 0) return kClear;
      if (crown.fruit.a && DemoHash(px / 2, py / 2, seed + 3) % 29u == 0) return crown.fruit;
      // Light from above: the upper leaves are brighter.
      Rgba leaf = Shade(crown.leaves, px / 2, py / 2, seed, 0.5f);
      const float lift = 1.15f - 0.3f * (y - (crown.cy - crown.ry)) / (2 * crown.ry);
      return Rgba{Clamp(leaf.r * lift), Clamp(leaf.g * lift), Clamp(leaf.b * lift), 255};
    }
    // The trunk narrows toward its top.
    if (y >= trunk.top) {
      const float t = (y - trunk.top) / (kTreePictureSize - trunk.top);
      if (std::fabs(x - kTreePictureSize / 2.0f) < trunk.halfWidth * (0.6f + 0.4f * t))
        return Shade(trunk.bark, px, py, seed, 0.4f);
    }
    // Bare branches: lines rising from the trunk.
    for (int32_t b = 0; b < trunk.branches; ++b) {
      const float startY = trunk.top + 4.0f + 6.0f * static_cast<float>(b);
      const float dir = b % 2 == 0 ? 1.0f : -1.0f;
      const float slope = 0.8f + 0.15f * static_cast<float>(b);
      const float along = (x - kTreePictureSize / 2.0f) * dir;
      if (along > 0 && along < 20 - 2 * b && std::fabs(y - (startY - along * slope)) < 1.2f) {
        return Shade(trunk.bark, px, py, seed, 0.3f);
      }
    }
    return kClear;
  };
}

// Tufts of blades from the bottom edge; flower heads of `flower` at the
// blade tips when it is not see-through.
PixelFunction Tuft(Rgba blade, Rgba flower, float height, uint32_t seed) {
  return [blade, flower, height, seed](int32_t px, int32_t py) {
    const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
    for (int32_t i = 0; i < 18; ++i) {
      const float base = 4.0f + 56.0f * static_cast<float>(DemoHash(i, 1, seed) % 1000u) / 1000.0f;
      const float lean = (static_cast<float>(DemoHash(i, 2, seed) % 1000u) / 1000.0f - 0.5f) * 24.0f;
      const float tall = height * (0.5f + 0.5f * static_cast<float>(DemoHash(i, 3, seed) % 1000u) / 1000.0f);
      const float t = (kTreePictureSize - y) / tall;
      if (t < 0 || t > 1) continue;
      const float bx = base + lean * t * t;
      if (flower.a && t > 0.9f && std::fabs(x - bx) < 2.5f) return flower;
      if (std::fabs(x - bx) < 1.6f * (1.0f - 0.7f * t)) {
        const float shade = 0.7f + 0.5f * t;
        return Rgba{Clamp(blade.r * shade), Clamp(blade.g * shade), Clamp(blade.b * shade), 255};
      }
    }
    return kClear;
  };
}

PixelFunction Wire() {
  return [](int32_t px, int32_t py) {
    const bool post = (px < 5 || px >= 59) && py >= 14;
    if (post) return Rgba{110, 80, 50, 255};
    for (int32_t strand : {22, 36, 50}) {
      const int32_t sag = static_cast<int32_t>(2.0f * std::sin(kPi * static_cast<float>(px) / 64.0f));
      const int32_t d = py - strand - sag;
      if (d == 0) return Rgba{120, 120, 125, 255};
      // A barb every eight pixels.
      if ((px % 8 == 4) && (d == -1 || d == 1)) return Rgba{140, 140, 145, 255};
    }
    return kClear;
  };
}

}  // namespace

PixelFunction TreeKindPicture(int32_t kind) {
  const auto seed = static_cast<uint32_t>(kind + 1);
  const Rgba oak{52, 96, 38, 255}, maple{88, 120, 40, 255}, apple{70, 118, 44, 255};
  const Rgba fir{30, 70, 40, 255}, spruce{34, 76, 66, 255}, poplar{64, 104, 44, 255};
  const Rgba bark{96, 72, 50, 255}, greyBark{104, 96, 86, 255};
  const Rgba none{0, 0, 0, 0};
  // clang-format off
  switch (kind) {
    case 0: case 1: case 2:
      return TreePicture({Crown::kRound, 32, 23, 29, 21, oak, none, true}, {36, 4, bark, 0}, seed);
    case 3: case 4:
      return TreePicture({Crown::kRound, 32, 24, 27, 22, maple, none, true}, {38, 3.5f, bark, 0}, seed);
    case 5: case 6:
      return TreePicture({Crown::kRound, 32, 28, 28, 17, apple, {170, 40, 30, 255}, true}, {40, 3.5f, bark, 0}, seed);
    case 7: case 8:
      return TreePicture({Crown::kTiers, 32, 28, 28, 27, fir, none, false}, {54, 3, bark, 0}, seed);
    case 9: case 10:
      return TreePicture({Crown::kTiers, 32, 29, 22, 28, spruce, none, false}, {56, 2.5f, bark, 0}, seed);
    case 11: case 12:
      return TreePicture({Crown::kColumn, 32, 30, 13, 30, poplar, none, true}, {56, 2.5f, bark, 0}, seed);
    case 13: case 14: case 15: case 16: case 17:
      return TreePicture({Crown::kBlob, 32, 38, 31, 25, {60, 100, 40, 255}, none, true}, {70, 0, bark, 0}, seed);
    case 18:
      return TreePicture({Crown::kRound, 32, 26, 24, 18, {76, 108, 46, 255}, none, true}, {40, 2.5f, bark, 0}, seed);
    case 19: case 20: case 21: case 22: case 23:
      // Shattered trees: a broken trunk with bare branches, a few leaves left
      // on some.
      return TreePicture({kind == 21 ? Crown::kRound : Crown::kNone, 36, 18, 12, 8, maple, none, true},
                         {static_cast<float>(8 + 4 * (kind % 3)), 3.5f, greyBark, 4}, seed);
    case 24:
      return Wire();
    case 25:
      return TreePicture({Crown::kBlob, 32, 46, 30, 17, {84, 104, 52, 255}, none, true}, {70, 0, bark, 0}, seed);
    case 26: case 27: case 28: case 29:
      return Tuft({86, 128, 52, 255}, none, 60, seed);
    case 30:
      return Tuft({80, 124, 50, 255}, {200, 40, 40, 255}, 56, seed);
    case 31:
      return Tuft({80, 124, 50, 255}, {230, 210, 60, 255}, 56, seed);
    case 32:
      return Tuft({80, 124, 50, 255}, {235, 235, 235, 255}, 56, seed);
    case 33:
      return Tuft({80, 124, 50, 255}, {90, 90, 200, 255}, 56, seed);
    case 34: case 35:
      // Reeds: tall, thin and brownish.
      return Tuft({110, 116, 60, 255}, none, 64, seed);
    default:
      return [](int32_t, int32_t) { return kClear; };
  }
  // clang-format on
}

TreeKindSize TreeKindSizeOf(int32_t kind) {
  // clang-format off
  switch (kind) {
    case 0: return {9.0f, 4.2f};
    case 1: return {8.0f, 3.8f};
    case 2: return {7.0f, 3.4f};
    case 3: return {8.5f, 3.8f};
    case 4: return {7.5f, 3.4f};
    case 5: return {5.0f, 2.8f};
    case 6: return {4.5f, 2.5f};
    case 7: return {11.0f, 3.6f};
    case 8: return {9.5f, 3.2f};
    case 9: return {12.0f, 3.0f};
    case 10: return {10.0f, 2.6f};
    case 11: return {13.0f, 2.6f};
    case 12: return {11.0f, 2.2f};
    case 18: return {3.5f, 1.8f};
    case 19: case 20: case 21: case 22: case 23: return {7.0f, 3.0f};
    case 24: return {1.1f, 2.4f};
    case 25: return {1.2f, 1.5f};
    default: break;
  }
  // clang-format on
  if (kind >= 13 && kind <= 17) return {1.6f + 0.15f * static_cast<float>(kind - 13), 1.7f};
  if (kind >= 34) return {1.3f, 0.8f};
  return {0.6f + 0.05f * static_cast<float>(kind % 4), 0.7f};
}

bool WriteTreePictures(const InstallDir& dir) {
  bool ok = true;
  for (int32_t kind = 0; kind < 36; ++kind) {
    ok = WriteTexturePair(dir, "Trees", TreeKindName(kind) + ".bmp", kTreePictureSize, TreeKindPicture(kind)) && ok;
  }
  return ok;
}

}  // namespace demodata
