#include "battle/SoldierAnimState.h"

void SoldierAnimState::Init() {
  // The four appearance picks are drawn by the animation code, which owns
  // the face-texture count they depend on.
  *this = SoldierAnimState();
}
