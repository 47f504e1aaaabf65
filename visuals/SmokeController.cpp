/*
 * Runs a fixed pool of smoke and fire emitters and keeps the terrain grid's smoke and burning
 * marks in step with them. AddSmoke starts an emitter; Update passes each running one to
 * UpdateEmitter, which ages its particles, emits new ones and calls End once nothing is left;
 * Render draws the live particles as billboards. A change to the set of running emitters goes
 * between ClearAllMarks and MarkAll, and count_ must match the number running.
 */
#include "visuals/SmokeController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "platform/crt/Random.h"
#include "world/Buildings.h"
#include "world/EnvironmentSystem.h"
#include "world/SessionFlagHooks.h"

namespace {

constexpr const char* kSmokeName = "Smokes";
// Smoke rises by half a unit from its emitter and drifts apart sideways.
constexpr float kSmokeLift = 0.5f;
constexpr float kSpread = 0.02f;
constexpr float kRiseSpeed = 0.35f;
constexpr float kDriftPerHeight = 0.04f;
constexpr float kDriftHeightLimit = 60.0f;
constexpr float kScreenRise = 0.006f;
constexpr float kFlameSway = 0.0291f;
// A fire hurts the nearest building by its size and sets it on fire.
constexpr int32_t kSetsOnFire = 1;

struct RowNames {
  const char* name;
  const char* mask;
};
// "%d%d": the frame's two digits. Type 4 loads none and draws with row 1.
constexpr RowNames kRows[SmokeController::kTypes] = {
    {"tq_us_brownsmoke_vqz00%d%d", "tq_us_greysmokenew_vqz00%d%dmask"},
    {"tq_us_whitesmoke_vqz00%d%d", "tq_us_greysmokenew_vqz00%d%dmask"},
    {"tq_us_brownsmoke_vqz00%d%d", "tq_us_greysmokenew_vqz00%d%dmask"},
    {"fire_co00%d%d", "fire_co00%d%dmask"},
    {nullptr, nullptr},
};

// Casting a float outside the int range is undefined, so such sizes give 0, as does NaN, which
// fails both tests. Otherwise the fraction is cut: 7.9 becomes 7.
int32_t Radius(float size) {
  return (size > -2147483648.0f && size < 2147483648.0f) ? static_cast<int32_t>(size) : 0;
}

}  // namespace

int32_t SmokeController::FrameCount(int32_t type) { return (type == kBrownSmoke || type == kBrownSmokeTall) ? 8 : 16; }

SmokeController::SmokeController() : Renderable(kRenderPriority, kSmokeName), Updateable(kUpdatePriority, kSmokeName) {
  // Centred; v 0 at the bottom, 1 at the top.
  MakeUprightQuad(quad_, -0.5f, 0.5f, -0.5f, 0.5f, 0.0f, 1.0f);
  for (int32_t type = 0; type < kTypes; ++type) {
    if (!kRows[type].name) continue;
    for (int32_t f = 0; f < FrameCount(type); ++f) {
      char name[64];
      char mask[64];
      // Frame 12 of type 1 reads tq_us_whitesmoke_vqz0012 and the mask
      // tq_us_greysmokenew_vqz0012mask.
      std::snprintf(name, sizeof name, kRows[type].name, f / 10, f % 10);
      std::snprintf(mask, sizeof mask, kRows[type].mask, f / 10, f % 10);
      textures_[type][f] = ReadEffectTexture(name, mask);
    }
  }
}

SmokeController::~SmokeController() {
  for (auto& row : textures_) {
    for (RwTexture*& texture : row) ReleaseEffectTexture(texture);
  }
}

// Works from the stored positions and sizes, so it has to run before an emitter is moved, resized
// or stopped; otherwise its old marks would be missed.
void SmokeController::ClearAllMarks() {
  TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return;
  for (const Emitter& e : emitters_) {
    if (e.running) grid->ClearSmoke(e.position, Radius(e.end_size));
  }
}

void SmokeController::MarkAll() {
  TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return;
  for (const Emitter& e : emitters_) {
    if (e.running) grid->AddSmoke(e.position, Radius(e.end_size));
  }
}

int32_t SmokeController::AddSmoke(int32_t n, float x, float y, float z, float lifetime, int32_t total,
                                  float startSize, float endSize, int32_t type) {
  ClearAllMarks();
  int32_t slot = 0;
  if (count_ < kEmitters) {
    for (int32_t i = 0; i < kEmitters; ++i) {
      if (!emitters_[i].running) {
        slot = i;
        break;
      }
    }
  }
  Emitter& e = emitters_[slot];
  // A full pool replaces slot 0: that emitter ends first, so that its
  // burning cells go out and the running count stays true.
  if (e.running) {
    if (e.type == kFire && TheTerrainCellGrid) TheTerrainCellGrid->SetBurning(e.position, Radius(e.end_size), false);
    e.running = false;
    --count_;
  }
  // Without a particle place the emitter would never finish; an unbounded
  // count would take memory without end.
  const int32_t places = std::clamp(n, 1, kMaxParticles);
  e.type = (type >= 0 && type < kTypes) ? type : kBrownSmoke;
  e.particles.assign(static_cast<size_t>(places), Particle{});
  // UpdateParticle sees only the particle, so each carries its emitter's type.
  for (Particle& p : e.particles) p.type = e.type;
  e.position = {x, y, z};
  e.lifetime = lifetime;
  e.remaining = total;
  e.start_size = startSize;
  e.end_size = endSize;
  // Ten places and a lifetime of 5 give one particle each 0.5 seconds, so a place comes free about
  // as often as one is needed.
  e.emit_interval = lifetime / static_cast<float>(places);
  e.emit_timer = 0.0f;
  if (e.type == kFire) {
    DamageNearestBuilding(e.position, endSize, kSetsOnFire);
    ApplyFireDamageInRadius(e.position, endSize);
    if (TheTerrainCellGrid) TheTerrainCellGrid->SetBurning(e.position, Radius(endSize), true);
  }
  e.running = true;
  e.finished = false;
  ++count_;
  MarkAll();
  return slot;
}

void SmokeController::End(Emitter& e) {
  ClearAllMarks();
  if (e.type == kFire && TheTerrainCellGrid) TheTerrainCellGrid->SetBurning(e.position, Radius(e.end_size), false);
  e.remaining = 0;
  e.running = false;
  e.finished = false;
  --count_;
  MarkAll();
}

void SmokeController::ClearAll() {
  for (Emitter& e : emitters_) {
    if (e.running) End(e);
  }
}

void SmokeController::UpdateParticle(Particle& p, float seconds) const {
  p.frame_timer += seconds;
  p.age += seconds;
  if (p.age > p.lifetime) {
    p.free = true;
  } else if (p.type == kFire) {
    while (p.frame_timer >= kFrameSeconds) {
      p.frame_timer -= kFrameSeconds;
      ++p.frame;
      if (p.frame >= kRowTextures) p.frame -= kRowTextures;
    }
    // True after a full round of 16 frames, but also in updates before the first frame change, so
    // the number of random draws depends on how many updates run.
    if (p.frame == p.start_frame) {
      p.start_frame = platform::Rand() % kRowTextures;
      p.frame = p.start_frame;
    }
  } else {
    const int32_t frames = FrameCount(p.type);
    while (p.frame_timer >= kFrameSeconds) {
      p.frame_timer -= kFrameSeconds;
      ++p.frame;
      // Counting up from a negative number plays the row backwards: with 8 frames, 7 is followed
      // by -6, -5 and so on to 0, and Render takes the magnitude. Neither end frame is shown twice
      // in a row.
      if (p.frame == frames) p.frame = 2 - p.frame;
    }
  }
  switch (p.type) {
    case kWhiteSmoke:
      p.position.x += kRiseSpeed * seconds;
      p.position.y += kScreenRise;
      break;
    case kFire: {
      const float apart = p.anchor.x - p.position.x;
      // Turns the flame round once it is a whole unit from its anchor. The step back is as long as
      // the step out, so the next test is below one unit again.
      if (std::fabs(std::trunc(apart)) >= 1.0f) p.sway = -p.sway;
      p.position.x += kRiseSpeed * p.sway;
      break;
    }
    default:
      p.position.y += kRiseSpeed * seconds;
      // Drift grows with the world height, not the height above the emitter: 0.14 units per second
      // at y 10, and 0.84 from y 60 upward.
      p.position.x += kRiseSpeed * kDriftPerHeight * std::min(p.position.y, kDriftHeightLimit) * seconds;
      break;
  }
}

void SmokeController::Emit(Emitter& e, Particle& p) {
  if (e.type == kFire) {
    p.position = e.position;
    p.anchor = e.position;
    p.frame = p.start_frame = platform::Rand() % kRowTextures;
    p.frame_timer = 0.0f;
    p.sway = kFlameSway;
    DamageNearestBuilding(p.position, e.end_size, kSetsOnFire);
  } else {
    p.position = e.position;
    if (e.type != kWhiteSmoke) p.position.y += kSmokeLift;
    p.position.x += static_cast<float>(platform::Rand() % 100) * kSpread;
    p.frame = p.start_frame = platform::Rand() % FrameCount(e.type);
    // Starting a random part of the way into a frame keeps particles from changing frames
    // together.
    p.frame_timer = static_cast<float>(platform::Rand() % 100) * 0.01f / 15.0f;
  }
  p.free = false;
  p.age = 0.0f;
  p.lifetime = e.lifetime;
}

void SmokeController::UpdateEmitter(Emitter& e, float seconds) {
  int32_t alive = 0;
  for (Particle& p : e.particles) {
    UpdateParticle(p, seconds);
    if (!p.free) ++alive;
  }
  if (e.remaining > 0) {
    e.emit_timer += seconds;
    // A long update can emit several: a timer of 1.2 and an interval of 0.5 give two and leave
    // 0.2. Testing remaining as well ends the loop when the interval is 0.
    while (e.emit_timer > e.emit_interval && e.remaining > 0) {
      --e.remaining;
      e.emit_timer -= e.emit_interval;
      // With no free place the emission is spent unseen.
      auto place = std::find_if(e.particles.begin(), e.particles.end(), [](const Particle& p) { return p.free; });
      // A fire's skipped flame does no building damage either, since that happens in Emit.
      if (place == e.particles.end()) continue;
      Emit(e, *place);
      ++alive;
    }
  }
  // alive includes the particles emitted just above, so the emitter lasts until the last of them
  // has aged out.
  if (e.remaining <= 0 && alive == 0) {
    e.finished = true;
    End(e);
  }
}

void SmokeController::Update(float seconds) {
  if (SessionStalledOrPaused()) return;
  for (Emitter& e : emitters_) {
    if (e.running && !e.finished) UpdateEmitter(e, seconds);
  }
}

void SmokeController::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  EffectStateBracket bracket(device);
  ApplySceneLightsAndFog();
  bracket.SetSpriteStates(false);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (const Emitter& e : emitters_) {
    if (!e.running || e.finished) continue;
    const int32_t row = e.type == kWhiteSmokeTall ? kWhiteSmoke : e.type;
    for (const Particle& p : e.particles) {
      if (p.free) continue;
      const float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
      float opacity = 1.0f;
      if (e.type == kFire) {
        opacity = 0.5f;
      } else if (e.type != kWhiteSmoke) {
        // Fades in over the first quarter of life and out over the rest: t 0.125 gives 0.5, 0.25
        // gives 1, 0.625 gives 0.5 and 1 gives 0.
        opacity = t <= 0.25f ? 4.0f * t : 1.0f - (t - 0.25f) * 1.3333334f;
      }
      const float s = e.start_size + t * (e.end_size - e.start_size);
      RwV3d scale{s, s, s};
      if (e.type == kBrownSmoke) scale.y = 1.5f * s + 5.0f * t;
      if (e.type == kWhiteSmoke) {
        scale.x = 3.0f * s + 4.0f * t;
        scale.y = s;
      }
      // With s at 4 and t at 0.5, the tall types get a height of 1.5 * 4 + 25 = 31, against 8.5
      // for kBrownSmoke.
      if (e.type == kBrownSmokeTall || e.type == kWhiteSmokeTall) scale.y = 1.5f * s + 50.0f * t;
      SetEffectMaterial(device, opacity);
      float world[16];
      BillboardMatrix(world, p.position, scale);
      SetWorldMatrix(device, world);
      const int32_t column = std::abs(p.frame) % kRowTextures;
      SetDeviceTexture(textures_[row][column]);
      DrawEffectTriangles(device, quad_, 4, kQuadIndices, 6);
    }
  }
  RestoreSceneLights();
}
