/*
 * Measures three animation files once, so that later code can look up their lengths without
 * keeping the animations loaded.
 */
#include "visuals/RifleAnimations.h"

#include "platform/kit/HAnimAnimation.h"

float RifleAnimationDurations[3] = {0.0f, 0.0f, 0.0f};

namespace {
constexpr const char* kRifleDurationFiles[3] = {"models\\rifle\\031.anm", "models\\rifle\\004.anm",
                                                "models\\rifle\\050.anm"};
}  // namespace

void LoadRifleAnimationDurations() {
  for (int32_t stance = 0; stance < 3; ++stance) {
    RpHAnimAnimation* animation = RpHAnimAnimationRead(kRifleDurationFiles[stance]);
    // Copied before the destroy below frees the animation that holds it.
    RifleAnimationDurations[stance] = animation ? animation->duration : 0.0f;
    if (animation) RpHAnimAnimationDestroy(animation);
  }
}
