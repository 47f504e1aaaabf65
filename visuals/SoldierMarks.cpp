// The soldier marks drawn each frame: which mark a soldier shows, its size,
// lift and orientation.
#include <cstring>

#include "battle/BattleOptionsHooks.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "core/AppBattleState.h"
#include "core/Geometry.h"
#include "interface/DirectInputClass.h"
#include "interface/InputHooks.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Frame.h"
#include "platform/kit/RenderState.h"
#include "visuals/Marker.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/CameraControllerClass.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"

namespace {

// Until the program sets its own hooks, the defaults apply: the mark switches all answer true and
// the monitor call does nothing.
MarkOptionHooks g_markOptions;
SoldierMonitorHooks g_soldierMonitors;

constexpr int32_t kFirstPersonControl = 2;
constexpr int32_t kFallenCondition = 3;
constexpr int32_t kCommandValueWord = 7;
constexpr int32_t kVehicleLengthWord = 26;
constexpr int32_t kSelectedCommandArea = 6;
constexpr int32_t kCommandArea = 7;
// Each pointer has three frames, and the soldier's mark frame (0 to 2) is added to its first: blue
// runs 44, 45, 46, and 47 is already red.
constexpr int32_t kPointerYellow = 41;
constexpr int32_t kPointerBlue = 44;
constexpr int32_t kPointerRed = 47;
constexpr float kInfantryLift = 3.0f;
constexpr float kVehicleLift = 5.5f;
constexpr float kPointerLift = 1.5f;
constexpr float kPointerScale = 1.1f;
constexpr float kInfantryOffset = 0.7f;
constexpr float kUprightTilt = 1.1780974f;  // 67.5 degrees
constexpr float kThirtyDegrees = 0.5235988f;
constexpr float kFortyFiveDegrees = 0.7853982f;

// Where each nation's block of five marks starts: United States, British,
// Canadian, French, German.
constexpr int32_t kNationBlock[5] = {16, 26, 31, 36, 21};

void* StateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

full_group* GroupOfSoldier(const soldier& s) { return IsUnitIndex(s.group) ? group_table[s.group] : nullptr; }

bool IsStanding(const soldier& s) { return s.is_able() && !s.surrendered && !s.captured; }

}  // namespace

// The class record stores its words as integers, so the bits are copied into a float rather than
// converted. A word outside the record gives 0 as well.
float VehicleSizeValue(const soldier& s, int32_t word) {
  const vehicle* v = IsUnitIndex(s.vehicle) ? vehicle_table[s.vehicle] : nullptr;
  if (!v || word < 0 || word >= kVehicleFactsWords) return 0.0f;
  float value = 0.0f;
  std::memcpy(&value, &v->facts.words[word], sizeof(value));
  return value;
}

void SetMarkOptionHooks(const MarkOptionHooks& hooks) { g_markOptions = hooks; }
const MarkOptionHooks& GetMarkOptionHooks() { return g_markOptions; }
void SetSoldierMonitorHooks(const SoldierMonitorHooks& hooks) { g_soldierMonitors = hooks; }
const SoldierMonitorHooks& GetSoldierMonitorHooks() { return g_soldierMonitors; }

void SoldierDataGraphicsController::AdvanceGroupCounter(soldier& /*unit*/, int32_t group) {
  full_group* g = IsUnitIndex(group) ? group_table[group] : nullptr;
  if (!g) return;
  // Any value outside 0 to 3 starts over: 4 becomes 0 and then 1, while 3 goes on to 4.
  if (g->mark_counter < 0 || g->mark_counter > 3) g->mark_counter = 0;
  ++g->mark_counter;
}

// Besides choosing, this moves the soldier's mark frame on, so a second call for the same man in
// one frame makes his animation run faster. The two early returns come before that step and leave
// the frame as it was.
SoldierMarkLayout SoldierDataGraphicsController::ChooseSoldierMark(soldier& s, int32_t mark, float lift) {
  SoldierMarkLayout out;
  const bool showAll = ShowAllOrderMarkers != 0;
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  const full_group* group = GroupOfSoldier(s);
  if (mark != kOwnMark) {
    // The surrendered test hangs on the else, so in first-person view only the current soldier and
    // his team's vehicle are skipped.
    if (TheCamera.GetControlStateType() == kFirstPersonControl) {
      // Looking through the current soldier's eyes: no mark of his own in
      // the way, nor of the vehicle his team rides.
      if (current && (&s == current || (s.is_vehicle_unit() && s.team == current->team))) return out;
    } else if (group && group->state == kGroupSurrendered) {
      return out;
    }
  }
  int32_t frame = s.mark_frame + 1;
  if (frame > 2) frame = 0;
  s.mark_frame = frame;

  const bool standing = IsStanding(s);
  // While the show-all key is held the local side's standing men show their
  // command areas, at the lift they were asked for (a man whose command
  // value is 0 too); every other mark but a man's own floats above him.
  float command = 0.0f;
  // A command value other than 0 also decides the size and turns off the zoom scaling further
  // down; with 0 the man keeps his requested lift but gets the ordinary size.
  if (showAll && standing && s.side == GetBattleOptionsHooks().localSide()) {
    command = static_cast<float>(s.facts.words[kCommandValueWord]);
  } else if (mark != kOwnMark) {
    lift = s.is_vehicle_unit() ? kVehicleLift : kInfantryLift;
  }

  if (standing && (mark == kSelectedMark || mark == kOtherSideMark || mark == kViewerSideMark)) {
    int32_t offset = 2;
    // Frames 0, 1 and 2 give offsets 0, 3 and 4, because offsets 1 and 2 are the marks of the
    // other side and the viewer's side. A selected German soldier (block 21) thus runs through 21,
    // 24 and 25.
    if (mark == kSelectedMark) offset = frame == 0 ? 0 : frame + 2;
    if (mark == kOtherSideMark) offset = 1;
    const int32_t nation = group ? group->nationality : -1;
    mark = offset + (nation >= 0 && nation <= 4 ? kNationBlock[nation] : 0);
  }
  if (mark == kOwnMark) {
    mark = s.anim.mark_pick_b;
  } else if (!showAll) {
    const soldier* viewer = MarkerCurrentSoldier();
    const soldier* hovered = MarkerSoldierUnderMouse();
    // A pointer replaces the nation mark chosen above. The current soldier is tested first, so he
    // stays yellow under the mouse too; a hovered man is blue on the viewer's side, else red.
    if (&s == current) {
      mark = kPointerYellow + frame;
    } else if (&s == hovered) {
      mark = (viewer && s.side == viewer->side ? kPointerBlue : kPointerRed) + frame;
    }
  }
  // This goes by the condition shown, which for a dying man changes only when his death animation
  // ends.
  out.fallen = s.shown_condition >= kFallenCondition;

  if (command != 0.0f) {
    // With a command value of 3 the scale is 30, which makes the 2.2 unit square 66 units wide on
    // the ground.
    out.scale = {10.0f * command, 1.0f, 10.0f * command};
  } else if (s.is_vehicle_unit()) {
    out.scale = {1.1f, 1.1f, 1.1f};
  } else if (out.fallen) {
    out.scale = {0.7f, 1.0f, 0.7f};
  } else {
    const int32_t v = s.facts.words[kCommandValueWord];
    // A value of 4 gives 0.5, a square 1.1 units wide before the zoom.
    const float side = v == 0 ? 0.3f : 0.3f + 0.05f * static_cast<float>(v);
    out.scale = {side, 1.0f, side};
  }
  // This comes after the size choice because a pointer has one size for men and vehicles alike.
  // Its extra lift puts it at 4.5 over a man and 7.0 over a vehicle.
  if (mark >= kFirstPointer) {
    out.scale = {kPointerScale, kPointerScale, kPointerScale};
    lift += kPointerLift;
  }
  // Command areas keep their size on the ground; the other marks are scaled with the camera's
  // zoom.
  if (command == 0.0f) {
    out.scale.x *= TheCamera.GetZoom();
    out.scale.z *= TheCamera.GetZoom();
  }
  out.upright = !showAll && !out.fallen;
  out.texture = mark;
  out.lift = lift;
  out.drawn = true;
  return out;
}

// Relies on the effect states and material DrawMarks sets before its loop. The layout is chosen
// before the device is checked, so the mark frame advances even when nothing can be drawn.
void SoldierDataGraphicsController::DrawSoldierMark(soldier& s, int32_t mark, float lift) {
  const SoldierMarkLayout layout = ChooseSoldierMark(s, mark, lift);
  IDirect3DDevice7* device = EnvLib_Device;
  if (!layout.drawn || !device) return;
  RwTexture* texture = GetTexture(layout.texture);
  if (!texture) return;

  // The model's place and forward axis (the record's when it has no model).
  RwV3d p = s.position;
  RwV3d forward{0.0f, 0.0f, 1.0f};
  const ClumpWrapperClass* model =
      s.current_model >= 0 && s.current_model < kSoldierModels ? s.models[s.current_model] : nullptr;
  RwFrame* frame = model && model->Clump() ? RpClumpGetFrame(model->Clump()) : nullptr;
  if (model) p = model->GetPosition();
  if (frame) {
    forward = RwFrameGetLTM(frame)->at;
  } else {
    // Without a model frame the forward axis is worked out from the soldier's facing, so the
    // offsets below still turn with him.
    RotateVectorHeading(&forward, forward, s.facing);
  }
  RwV3d offset;
  if (layout.fallen) {
    // With depth test and depth write off, the body cannot hide the mark. Only the upright branch
    // turns them on again here; a flat mark that is not fallen takes the depth states as it finds
    // them.
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(0));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(0));
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The pick counts steps of 30 degrees from the forward axis, so 3 puts the mark a quarter turn
    // round. mark_scale is then the distance from the body, not a size.
    RotateVectorHeading(&offset, forward, static_cast<float>(s.anim.mark_pick_a) * kThirtyDegrees);
    const float k = s.anim.mark_scale;
    p = {p.x + k * offset.x, p.y + k * offset.y, p.z + k * offset.z};
  } else {
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    RotateVectorHeading(&offset, forward, kFortyFiveDegrees);
    // A vehicle's offset grows with its length: 6 units long gives (6 + 1) / 2 = 3.5 units,
    // against 0.7 for a man on foot.
    const float k = s.is_vehicle_unit() ? (VehicleSizeValue(s, kVehicleLengthWord) + 1.0f) * 0.5f : kInfantryOffset;
    p = {p.x + k * offset.x, p.y + k * offset.y, p.z + k * offset.z};
  }

  float world[16];
  float step[16];
  // The order matters: scale, tilt, turn, then move. Each step is multiplied onto the end of
  // world, so the mark is sized and turned about its own centre before it is carried to its place.
  Matrix4Scaling(world, layout.scale);
  if (layout.upright) {
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));
    Matrix4RotationX(step, kUprightTilt);
    Matrix4Multiply(world, world, step);
    const RwV3d& eye = *TheCamera.GetPosition();
    // The heading runs from the soldier to the camera, so the tilted square turns to face the
    // viewer wherever the man himself looks.
    Matrix4RotationY(step, VectorHeading(RwV3d{eye.x - s.position.x, eye.y - s.position.y, eye.z - s.position.z}));
  } else {
    Matrix4RotationY(step, s.facing);
  }
  Matrix4Multiply(world, world, step);
  // The lift is added here, to the height alone, after the turns, so it stays vertical.
  Matrix4Translation(step, RwV3d{p.x, p.y + layout.lift, p.z});
  Matrix4Multiply(world, world, step);
  SetWorldMatrix(device, world);
  SetDeviceTexture(texture);
  DrawEffectTriangles(device, square_, 4, kQuadIndices, 6);
}

void SoldierDataGraphicsController::DrawMarks() {
  // Cleared before the early returns below, so no monitor stays highlighted when there is no
  // battle or no current soldier.
  GetSoldierMonitorHooks().refreshSoldierMonitors(-1);
  scenario* battle = GetCurrentScenario();
  if (!App_BattleActive || !battle) return;
  EffectStateBracket bracket(EnvLib_Device);
  bracket.SetSpriteStates(false);
  SetEffectMaterial(EnvLib_Device, 1.0f);
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, StateValue(1));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));

  const soldier* viewer = MarkerCurrentSoldier();
  if (!viewer) return;
  const bool showAll = ShowAllOrderMarkers != 0;
  const UnitSelectionHooks& entry = GetUnitSelectionHooks();
  // The group counters run while nobody places an order, and only in the
  // battlefield's own view.
  const bool counting = entry.orderEntryControllerExists() && !entry.orderModeActive();
  const bool countersShown = GetMarkOptionHooks().groupCounter() && !GetBattleScreenHooks().overlayMapShown() &&
                             TheCamera.GetControlStateType() != kFirstPersonControl;
  // Keeps a group's counter to one step for a run of its men in the draw list. It remembers just
  // the last group counted, so men of groups 5, 5, 8, 5 would step group 5 twice; the list has to
  // keep a group's men together.
  int32_t lastGroup = -1;
  for (soldier* s = battle->draw_list; s; s = s->next_drawn) {
    // A man still playing his death animation passes this test, as his shown condition has not
    // changed yet.
    if (s->shown_condition >= kFallenCondition) continue;
    const full_group* group = GroupOfSoldier(*s);
    if (PlayerSelection.ContainsGroupOf(s->index)) {
      DrawSoldierMark(*s, showAll ? kSelectedCommandArea : kSelectedMark, 0.0f);
      // For a selected group the show-all key lets the other side's counter run too; for groups
      // not selected, below, it is the viewer's side only.
      if (counting && group && s->group != lastGroup && (group->side == viewer->side || showAll)) {
        if (countersShown) AdvanceGroupCounter(*s, s->group);
        lastGroup = s->group;
      }
    } else if (showAll) {
      if (s->side == viewer->side) DrawSoldierMark(*s, kCommandArea, 0.0f);
      if (counting && group && s->group != lastGroup && group->side == viewer->side) {
        if (countersShown) AdvanceGroupCounter(*s, s->group);
        lastGroup = s->group;
      }
    } else if (GetMarkOptionHooks().allSoldierMarks()) {
      // With the option off, a man outside the selected groups gets no mark here, and so no
      // pointer under the mouse either.
      DrawSoldierMark(*s, s->side == viewer->side ? kViewerSideMark : kOtherSideMark, 0.0f);
    }
  }
  if (const soldier* hovered = MarkerSoldierUnderMouse()) {
    // A group already selected is not highlighted again.
    if (!PlayerSelection.Contains(hovered->group)) GetSoldierMonitorHooks().refreshSoldierMonitors(hovered->group);
  }
}
