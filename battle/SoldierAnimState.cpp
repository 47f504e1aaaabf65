/*
 * Resets a soldier's animation state, then draws the picks that vary its looks.
 */
#include "battle/SoldierAnimState.h"

#include "platform/kit/Random.h"
#include "visuals/UnitModels.h"

namespace {
constexpr uint32_t kMarkPicks = 35;
constexpr uint32_t kMarkScales = 40;
constexpr uint32_t kMarkPicksB = 6;
constexpr float kMarkScaleBase = 0.45f;
constexpr float kMarkScaleStep = 0.01f;
}  // namespace

void SoldierAnimState::Init() {
  *this = SoldierAnimState();
  // At least 1, so the remainder below cannot divide by zero and the draw still takes place.
  const uint32_t faces = FaceTextureCount > 0 ? static_cast<uint32_t>(FaceTextureCount) : 1u;
  face_variant = static_cast<int32_t>(RpRandom() % faces);
  mark_pick_a = static_cast<int32_t>(RpRandom() % kMarkPicks);
  // Remainders 0 to 39 give scales from 0.45 to 0.84.
  mark_scale = kMarkScaleBase + kMarkScaleStep * static_cast<float>(RpRandom() % kMarkScales);
  mark_pick_b = static_cast<int32_t>(RpRandom() % kMarkPicksB);
}
