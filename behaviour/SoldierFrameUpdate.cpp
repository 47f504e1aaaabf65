// Parts of the soldier's per-step life that the battle model calls: the
// model-word blocks, surrender and the weapon class codes. The frame update
// itself comes with soldier behaviour.
#include "battle/WeaponTable.h"
#include "battle/soldier.h"

void soldier::clear_block_a() {
  for (int32_t w = 3; w <= 6; ++w) model_words[w] = 0;
}

void soldier::clear_block_b() {
  for (int32_t w = 7; w <= 10; ++w) model_words[w] = 0;
}

// Stand-in until the forced changes are built with soldier behaviour: the
// soldier is captured and, unless it is a crewman or a kind-1 vehicle,
// queues the surrender action; stopping it comes with the frame update.
void soldier::surrender() {
  captured = true;
  if (crew_role != 0 || unit_kind == 1) return;
  queue_action(14, -1, 0, 0);
}

void soldier::init_weapon_model() {
  if (unit_kind != kUnitKindInfantry) return;
  for (int32_t slot = 0; slot < 3; ++slot) {
    int32_t row = weapon_index(slot);
    if (row < 0 || !Weapon_data_base || row >= Weapon_data_base->count) continue;
    anim_set = Weapon_data_base->rows[row].words[kWeaponKindCode];
    model_number = Weapon_data_base->rows[row].words[kWeaponClassCode];
    return;
  }
  anim_set = 0;
  model_number = side == 1 ? 12001 : 1001;
}
