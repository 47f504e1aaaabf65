// What movement calls of the soldier animation before it is built, each the
// simplest answer that keeps a soldier walking.
#include "battle/SoldierAnimState.h"
#include "battle/soldier.h"

// Stand-in until the animation clock is built with the soldier animation:
// the clock stands still.
void soldier::advance_animation(float) {}

// Stand-in until the stance change is built with the soldier animation:
// the stance is taken at once, where the soldier may take it.
void StanceState::ChangeStance(soldier& s, int32_t wanted) {
  SoldierAnimState& a = s.anim;
  a.pending_stance = -1;
  if (s.is_vehicle_unit() || wanted == a.stance || wanted < 0 || wanted > 2) return;
  a.previous_stance = a.stance;
  a.stance = wanted;
}
