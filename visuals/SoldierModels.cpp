// A soldier's models: binding the model and animation of an animation id
// into its slots, the weapon bone of the bound skeleton, and the release of
// the three models with the soldier.
#include "battle/AnimationDatabase.h"
#include "battle/UnitTables.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Frame.h"
#include "platform/kit/HAnimAnimation.h"
#include "platform/kit/HAnimHierarchy.h"
#include "visuals/UnitModels.h"
#include "world/ClumpWrapperClass.h"

namespace {

constexpr int32_t kModelKindTurreted = 2;
// The death animation of a vehicle's set: played as it is even when the
// vehicle is immobilised.
constexpr int32_t kVehicleDeathNumber = 12;
constexpr int32_t kMaxBones = 35;
constexpr int32_t kExtraSlot = 2;

int32_t RecordOfId(int32_t id) { return (id >= 0 && id < kAnimRecordCount) ? AnimIdIndex[id] : -1; }

}  // namespace

// The weapon's bone and its flash bone, by animation set.
int32_t MuzzleBone(int32_t animSet) { return (animSet == 0 || animSet == 4 || animSet == 10) ? 13 : 21; }

bool soldier::bind_animation(int32_t id) {
  if (id == anim.current_anim_id) return true;
  int32_t record = RecordOfId(id);
  if (unit_kind == kModelKindTurreted) {
    const struct vehicle* v = get_vehicle();
    if (v && v->destroyed && v->model_state != 0) {
      record = v->model_state;
    } else if (v && v->immobilised && v->model_state != 0 && id - base_anim_index() != kVehicleDeathNumber) {
      record = v->model_state;
    }
  }
  const anim_record* r = AnimRecordAt(record);
  // An id outside the table has no record: nothing is bound, and the
  // caller reports it.
  if (!r) return false;
  anim.forward = r->words[kAnimForward];
  int32_t model = -1;
  if (r->words[kAnimChained] == -1) {
    model = AnimationModelNumber(index, record, unit_kind);
  } else {
    if (r->words[kAnimModelValue] > 1000) model = AnimationModelNumber(index, record, unit_kind);
    // The chain is followed to its last record (a loop ends it).
    int32_t last = record;
    for (int32_t steps = 0; steps < kAnimRecordCount; ++steps) {
      const anim_record* next = AnimRecordAt(anim_data_base[last].words[kAnimChained]);
      if (!next) break;
      last = anim_data_base[last].words[kAnimChained];
    }
    if (model == -1) model = AnimationModelNumber(index, last, unit_kind);
  }
  LoadUnitModelAndAnimation(record, index, model);
  if (r->words[kAnimModelValue] == 2) {
    LoadExtraModel(record, index, kExtraModel);
  } else if (models[kExtraSlot] && models[kExtraSlot]->Clump()) {
    models[kExtraSlot]->UnloadClump();
    model_slots[kExtraSlot] = SoldierModelSlot{};
  }
  return true;
}

void soldier::bind_model_slot(int32_t slot) {
  if (slot < 0 || slot >= kSoldierModels || !models[slot]) return;
  SoldierModelSlot& m = model_slots[slot];
  m.clump = models[slot]->Clump();
  m.frame = m.clump ? RpClumpGetFrame(m.clump) : nullptr;
  m.matrix = m.frame ? RwFrameGetMatrix(m.frame) : nullptr;
}

void soldier::bind_weapon_bone(RpHAnimHierarchy* hierarchy) {
  const int32_t nodes = hierarchy ? hierarchy->numNodes : 0;
  anim.bone_count = nodes < kMaxBones ? nodes : kMaxBones;
  anim.weapon_bone = nullptr;
  // A skeleton without the weapon's bone (a small or fallback model) has no
  // weapon to show.
  const int32_t bone = MuzzleBone(anim_set) - 1;
  if (unit_kind == kUnitKindInfantry && !inactive && hierarchy && hierarchy->pMatrixArray && bone < nodes) {
    anim.weapon_bone = &hierarchy->pMatrixArray[bone];
  }
}

void soldier::release_models() {
  for (int32_t slot = 0; slot < kSoldierModels; ++slot) {
    if (models[slot]) {
      models[slot]->UnloadClump();
      delete models[slot];
      models[slot] = nullptr;
    }
    // The slot's animation is the shared copy of its file: it stays.
    model_slots[slot] = SoldierModelSlot{};
  }
  if (previous_animation) RpHAnimAnimationDestroy(previous_animation);
  previous_animation = nullptr;
  anim.weapon_bone = nullptr;
  current_model_number = -1;
  current_anim_record = -1;
  models_created = false;
}
