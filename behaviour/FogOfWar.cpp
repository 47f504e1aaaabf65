// The fog of war: whether a soldier is drawn on this machine. Own units are
// always drawn, enemies only while spotted or lingering after it, and within
// the view distance from the camera; nothing of the enemy before the battle
// has started. It is the one place that decides: binding a new model or
// animation shows the model as the fog last left it. It reads this
// machine's side and switches, so it writes only what the drawing reads,
// never what the simulation decides by.
#include <cmath>

#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/FogOfWarHooks.h"
#include "behaviour/ModelAtomicFlags.h"
#include "core/AppStep.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Clump.h"
#include "world/CameraControllerClass.h"
#include "world/ClumpWrapperClass.h"
#include "world/DeferredAtomics.h"

namespace {

// An atomic's render flags: drawn and collidable, or neither.
constexpr RwUInt32 kAtomicShown = 5;
constexpr RwUInt32 kAtomicHidden = 0;
constexpr int32_t kShownLevel = 3;
// Collidable but not drawn: a turreted vehicle's crew with the hatches shut.
constexpr RwUInt32 kAtomicCollideOnly = 1;
// The one vehicle whose figures keep whatever flags its model gave them.
constexpr int32_t kVehicleKeepsFigures = 12018;

// Switches the atomics of the soldier's current model on or off.
void ShowModel(const soldier& s, bool on) {
  if (s.current_model < 0 || s.current_model >= kSoldierModels) return;
  const ClumpWrapperClass* model = s.models[s.current_model];
  if (!model || !model->Clump()) return;
  RpClumpForAllAtomics(model->Clump(), ShowWhenVisible, &on);
}

void SetFigureFlags(const VehicleModelLinks& links, RwUInt32 flags) {
  for (int32_t i = 0; i < links.figure_count && i < VehicleModelLinks::kFigures; ++i)
    if (links.figures[i]) RpAtomicSetFlags(links.figures[i], flags);
}

// A vehicle's crew figures follow its hatches and its fate; its two special
// parts (tags 2000 and 3000) are never drawn, the second only while the
// see-through sort is off, since the sorted draw takes care of it.
void ShowVehicleParts(const soldier& s, bool drawn) {
  const vehicle* v = s.get_vehicle();
  if (!v) return;
  const VehicleModelLinks& links = v->model_links;
  if (s.unit_kind == 2) {
    if (drawn && v->facts.words[kVehicleId] != kVehicleKeepsFigures) {
      const bool crewShows = s.shown_condition > 2 || v->figures_shown;
      SetFigureFlags(links, crewShows ? kAtomicShown : kAtomicCollideOnly);
    }
    if (links.special_parts[0]) RpAtomicSetFlags(links.special_parts[0], kAtomicHidden);
    if (links.special_parts[1] && !SeeThroughSortEnabled) RpAtomicSetFlags(links.special_parts[1], kAtomicHidden);
  } else if (s.unit_kind == 1) {
    if (drawn && (v->knocked_out || v->is_abandoned())) SetFigureFlags(links, kAtomicHidden);
  }
}

}  // namespace

RpAtomic* ShowWhenVisible(RpAtomic* atomic, void* data) {
  const bool on = data && *static_cast<const bool*>(data);
  RpAtomicSetFlags(atomic, on ? kAtomicShown : kAtomicHidden);
  return atomic;
}

RpAtomic* ShowWhenFlag(RpAtomic* atomic, void* data) {
  RpAtomicSetFlags(atomic, data ? *static_cast<const RwUInt32*>(data) : kAtomicHidden);
  return atomic;
}

bool soldier::in_view_distance() {
  anim.sort_key = kSortKeyOutOfView;
  const RwV3d* camera = TheCamera.GetPosition();
  const float dx = position.x - camera->x;
  const float dy = position.y - camera->y;
  const float dz = position.z - camera->z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (d > GetFogOfWarHooks().viewDistance()) return false;
  anim.sort_key = d;
  return true;
}

void soldier::update_visibility() {
  if (crew_role == 1) return;
  const FogOfWarHooks& hooks = GetFogOfWarHooks();
  const bool freeDeployment = hooks.freeDeployment();
  const bool revealAll = hooks.revealAll();
  const bool own = side == hooks.playerSide() || freeDeployment || revealAll;
  if (linger_time > 0) linger_time -= App_StepMs;
  const bool seen = spotted || linger_time > 0;
  if (own) {
    shown = true;
    seen_by_enemy_state = seen ? 1 : 0;
  } else {
    shown = seen;
  }
  shown_state = shown ? kShownLevel : 0;
  bool drawn = shown;
  if (drawn && !freeDeployment && !in_view_distance()) drawn = false;
  const scenario* battle = GetCurrentScenario();
  const bool hiddenBeforeStart =
      !own && !(battle && battle->started) && !freeDeployment && !revealAll && ConsoleLosTesting == 0;
  if (hiddenBeforeStart) {
    drawn = false;
    shown = false;
    shown_state = 0;
  }
  if (drawn != model_shown) ShowModel(*this, drawn);
  model_shown = drawn;
  if (is_vehicle_unit()) ShowVehicleParts(*this, drawn);
}

void soldier::show_model_as_drawn() {
  ShowModel(*this, model_shown);
  if (is_vehicle_unit()) ShowVehicleParts(*this, model_shown);
}
