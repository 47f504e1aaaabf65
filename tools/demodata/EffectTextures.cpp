// The pictures of the battle's effects: tracer streaks, muzzle flashes, dirt
// kick-ups, explosion and smoke-puff sequences, craters and scorch marks,
// and the smoke and fire rows. Each is a 24-bit .bmp with a mask .bmp whose
// red channel is the picture's alpha, in the effects folder of both texture
// sets, under the names the effect controllers read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/demodata/DemoData.h"
#include "tools/demodata/ModelPictures.h"

namespace demodata {
namespace {

constexpr int32_t kEffectSize = 32;

// Colour and alpha (0-1) at (u, v), both 0-1 across the picture.
struct Look {
  Rgba colour;
  std::function<float(float u, float v)> alpha;
  // Colour multiplier by position (1 keeps the colour).
  std::function<float(float u, float v)> shade = [](float, float) { return 1.0f; };
};

std::string Slashed(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

std::string WithBmp(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0 ? name : name + ".bmp";
}

uint8_t Channel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)); }

bool WriteMasked(const InstallDir& dir, const std::string& name, const std::string& mask, const Look& look) {
  auto uv = [](int32_t p) { return (static_cast<float>(p) + 0.5f) / static_cast<float>(kEffectSize); };
  const PixelFunction picture = [&](int32_t x, int32_t y) {
    const float s = look.shade(uv(x), uv(y));
    return Rgba{Channel(look.colour.r * s), Channel(look.colour.g * s), Channel(look.colour.b * s), 255};
  };
  const PixelFunction alpha = [&](int32_t x, int32_t y) {
    const uint8_t a = Channel(255.0f * std::clamp(look.alpha(uv(x), uv(y)), 0.0f, 1.0f));
    return Rgba{a, a, a, 255};
  };
  const bool pictureOk = WriteTexturePair(dir, "effects", WithBmp(Slashed(name)), kEffectSize, picture);
  // Some pictures share another's mask: an empty name writes none.
  return pictureOk && (mask.empty() || WriteTexturePair(dir, "effects", WithBmp(Slashed(mask)), kEffectSize, alpha));
}

// A round blob of radius r (0-1 of the half side), soft at its edge.
std::function<float(float, float)> Blob(float r, float strength) {
  return [r, strength](float u, float v) {
    const float d = CentreDistance(u, v) / std::max(r, 0.01f);
    return d >= 1.0f ? 0.0f : strength * (1.0f - d * d);
  };
}

// Puffs on a ring: a cloud with a ragged edge.
std::function<float(float, float)> Cloud(float r, float strength, int32_t seed) {
  return [r, strength, seed](float u, float v) {
    const float angle = std::atan2(v - 0.5f, u - 0.5f);
    const float ragged = r * (0.8f + 0.2f * std::sin(angle * 5.0f + static_cast<float>(seed)));
    const float d = CentreDistance(u, v) / std::max(ragged, 0.01f);
    return d >= 1.0f ? 0.0f : strength * (1.0f - d);
  };
}

bool WriteTracers(const InstallDir& dir) {
  struct Tracer {
    const char* name;
    const char* mask;
    Rgba colour;
  };
  const Tracer tracers[] = {
      {"Tracer0", "Tracer0Mask", {255, 220, 120, 255}},
      {"Tracer0_rifle", "Tracer0Mask_rifle", {255, 230, 140, 255}},
      {"Tracer0_sub", "Tracer0Mask_sub", {255, 210, 110, 255}},
      {"Tracer0_AT", "Tracer0Mask_AT", {255, 140, 60, 255}},
      {"Tracer0_flame", "Tracer0Mask_flame", {255, 120, 30, 255}},
      {"Tracer0_mg", "Tracer0Mask_mg", {255, 90, 60, 255}},
      {"Tracer0_Tank", "Tracer0Mask_tank", {255, 180, 90, 255}},
      {"Tracer0_pistol", "Tracer0Mask_pistol", {255, 240, 180, 255}},
      {"Tracer0_light_mg", "Tracer0Mask_light_mg", {255, 110, 70, 255}},
  };
  bool ok = true;
  for (const Tracer& t : tracers) {
    // A thin bright line along the middle of u, fading toward the tail (v 1).
    Look look{t.colour, [](float u, float v) {
                return std::max(0.0f, 1.0f - std::fabs(u - 0.5f) * 10.0f) * (1.0f - v * 0.9f);
              }};
    ok = WriteMasked(dir, t.name, t.mask, look) && ok;
  }
  return ok;
}

bool WriteFlashes(const InstallDir& dir) {
  const Look side{{255, 200, 90, 255}, [](float u, float v) { return (1.0f - std::fabs(u - 0.5f) * 2.0f) * (1.0f - v); }};
  const Look front{{255, 230, 150, 255}, Blob(1.0f, 1.0f)};
  return WriteMasked(dir, "tq_us_muzzleflashsmall_vqz.bmp", "tq_us_muzzleflashsmall_vqzmask.bmp", side) &&
         WriteMasked(dir, "tq_us_muzzleflash_vqz.bmp", "tq_us_muzzleflash_vqzmask.bmp", side) &&
         WriteMasked(dir, "tq_us_muzzleflashfront_vqz.bmp", "tq_us_muzzleflashfront_vqzmask.bmp", front);
}

bool WriteDirt(const InstallDir& dir) {
  bool ok = true;
  for (int32_t f = 0; f < 15; ++f) {
    char name[64];
    char mask[64];
    std::snprintf(name, sizeof name, "DirtKick\\Dirt_a_00%d%d", f / 10, f % 10);
    std::snprintf(mask, sizeof mask, "DirtKick\\Dirt_a_00%d%dmask", f / 10, f % 10);
    const float grow = 0.4f + 0.04f * static_cast<float>(f);
    const float fade = 1.0f - static_cast<float>(f) / 15.0f;
    // A spray standing on its base (v 1 is the bottom of the sprite).
    Look look{{120, 95, 60, 255}, [grow, fade](float u, float v) {
                const float width = grow * (0.3f + 0.7f * (1.0f - v));
                const float across = std::fabs(u - 0.5f) * 2.0f;
                return across >= width ? 0.0f : fade * (1.0f - across / width) * std::min(1.0f, (1.0f - v) * 4.0f + 0.3f);
              }};
    ok = WriteMasked(dir, name, mask, look) && ok;
  }
  return ok;
}

bool WriteExplosions(const InstallDir& dir) {
  const char* explosion[] = {"AP_exp\\exp_ap", "HE_exp\\exp_he", "fire_exp\\exp_fe", "SM_exp\\exp_he"};
  const char* smoke[] = {"AP_exp\\smk_ap1_", "HE_exp\\smk_he1_", "fire_exp\\smk_fe2_", "SM_exp\\smk_he1_"};
  const Rgba fireball[] = {{255, 240, 200, 255}, {255, 170, 60, 255}, {255, 110, 30, 255}, {210, 210, 200, 255}};
  const Rgba puff[] = {{110, 105, 100, 255}, {90, 85, 80, 255}, {60, 50, 45, 255}, {200, 200, 195, 255}};
  bool ok = true;
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (int32_t s = 1; s <= 2; ++s) {
      for (int32_t f = 0; f < 45; ++f) {
        char name[64];
        char mask[64];
        std::snprintf(name, sizeof name, "%s%d_00%d%d", explosion[kind], s, f / 10, f % 10);
        std::snprintf(mask, sizeof mask, "%s%d_00%d%dMask", explosion[kind], s, f / 10, f % 10);
        // A fireball that swells over the first third and fades afterwards.
        const float t = static_cast<float>(f) / 44.0f;
        const float r = t < 0.33f ? 0.3f + 2.1f * t : 1.0f;
        const float strength = t < 0.33f ? 1.0f : 1.0f - (t - 0.33f) * 1.4f;
        Look look{fireball[kind], Cloud(r, strength, s * 7 + f),
                  [t](float u, float v) { return 1.0f - 0.5f * t * CentreDistance(u, v); }};
        ok = WriteMasked(dir, name, mask, look) && ok;
      }
    }
    for (int32_t f = 0; f < 16; ++f) {
      char name[64];
      char mask[64];
      std::snprintf(name, sizeof name, "%s00%d%d", smoke[kind], f / 10, f % 10);
      std::snprintf(mask, sizeof mask, "%s00%d%dMask", smoke[kind], f / 10, f % 10);
      Look look{puff[kind], Cloud(0.9f, 0.7f, f)};
      ok = WriteMasked(dir, name, mask, look) && ok;
    }
  }
  return ok;
}

bool WriteCraters(const InstallDir& dir) {
  const Look blastA{{45, 38, 30, 255}, Cloud(0.95f, 0.9f, 1)};
  const Look blastB{{55, 45, 35, 255}, Cloud(0.9f, 0.9f, 4)};
  const Look blastC{{35, 30, 25, 255}, Cloud(1.0f, 1.0f, 2)};
  const Look burn{{20, 18, 16, 255}, Cloud(1.0f, 0.85f, 3)};
  return WriteMasked(dir, "Blast_A", "Blast_A_Mask", blastA) && WriteMasked(dir, "Blast_B", "Blast_B_Mask", blastB) &&
         WriteMasked(dir, "Blast_C", "Blast_C_Mask", blastC) && WriteMasked(dir, "Burn_a", "burn_a_Mask", burn);
}

bool WriteSmokeRows(const InstallDir& dir) {
  bool ok = true;
  for (int32_t f = 0; f < 16; ++f) {
    char name[64];
    char mask[64];
    const float swell = 0.75f + 0.015f * static_cast<float>(f);
    if (f < 8) {
      std::snprintf(name, sizeof name, "tq_us_brownsmoke_vqz00%d%d", f / 10, f % 10);
      // Brown smoke takes the grey smoke's masks, written below.
      ok = WriteMasked(dir, name, "", Look{{105, 90, 70, 255}, Cloud(swell, 0.8f, f)}) && ok;
    }
    std::snprintf(name, sizeof name, "tq_us_whitesmoke_vqz00%d%d", f / 10, f % 10);
    std::snprintf(mask, sizeof mask, "tq_us_greysmokenew_vqz00%d%dmask", f / 10, f % 10);
    ok = WriteMasked(dir, name, mask, Look{{225, 225, 220, 255}, Cloud(swell, 0.8f, f)}) && ok;
    std::snprintf(name, sizeof name, "fire_co00%d%d", f / 10, f % 10);
    std::snprintf(mask, sizeof mask, "fire_co00%d%dmask", f / 10, f % 10);
    // A flame: wide at the bottom (v 0), pointed at the top.
    Look flame{{255, 140, 40, 255}, [f](float u, float v) {
                 const float width = 0.9f * (1.0f - v) + 0.05f * std::sin(static_cast<float>(f) + v * 6.0f);
                 const float across = std::fabs(u - 0.5f) * 2.0f;
                 return across >= width ? 0.0f : 1.0f - across / std::max(width, 0.01f);
               },
               [](float, float v) { return 1.0f - 0.4f * v; }};
    ok = WriteMasked(dir, name, mask, flame) && ok;
  }
  return ok;
}

}  // namespace

bool WriteEffectTextures(const InstallDir& dir) {
  bool ok = WriteTracers(dir);
  ok = WriteFlashes(dir) && ok;
  ok = WriteDirt(dir) && ok;
  ok = WriteExplosions(dir) && ok;
  ok = WriteCraters(dir) && ok;
  ok = WriteSmokeRows(dir) && ok;
  return ok;
}

}  // namespace demodata
