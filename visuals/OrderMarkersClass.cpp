/*
 * Shows the orders of groups as lines, fans and end markers, and draws vehicle shadows and
 * fallen-soldier marks on the same walk over the battle's visible units. Nothing is updated in
 * place: each pass that gets beyond the first checks in Render releases the previous markers and
 * builds new ones from the current orders. Shadows go straight to the device, while lines and fans
 * are ribbons borrowed from TheSoldierMarkers. Only the end markers are held here, in markers_,
 * until the next rebuild or destruction.
 */
#include "visuals/OrderMarkersClass.h"

#include <cmath>

#include "battle/AIGroupOrder.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/AppBattleState.h"
#include "core/Geometry.h"
#include "interface/DirectInputClass.h"
#include "interface/InputHooks.h"
#include "platform/kit/RenderState.h"
#include "visuals/Marker.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/ClumpWrapperClass.h"
#include "world/DeferredAtomics.h"
#include "world/EnvironmentSystem.h"

OrderMarkersClass* TheOrderMarkers = nullptr;

namespace {

constexpr const char* kOrderMarkersName = "OrdersMarkers";
constexpr int32_t kMarkerFallenCondition = 3;
constexpr int32_t kTankKind = 2;
constexpr int32_t kMarkerWaterTypeA = 11;
constexpr int32_t kMarkerWaterTypeB = 12;
constexpr int32_t kVehicleWidthWord = 25;
constexpr int32_t kMarkerVehicleLengthWord = 26;
constexpr int32_t kOrderLineTexture = 0;  // blue
constexpr float kMarkerDegreesToRadians = 0.017453292f;

// Packs a plain number into the pointer-sized argument that RwRenderStateSet takes.
void* MarkerStateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

// The marker type an order kind shows at its end; -1 for the kinds that
// show a fan or nothing.
int32_t MarkerTypeOfOrder(const AIGroupOrder& order, RwV3d* end) {
  *end = order.arrival_point;
  switch (order.kind) {
    case 0:
      return 11;
    case 1:
      return 12;
    case 2:
      return 13;
    case 6:
      return 16;
    case 7: {
      // An order against a group ends at that group's present centre, so the marker follows it as
      // it moves. Without such a group the end stays at the arrival point and the type is the one
      // kind 8 uses.
      const full_group* target = IsUnitIndex(order.target_group) ? group_table[order.target_group] : nullptr;
      if (!target) return 14;
      *end = target->centre;
      return 15;
    }
    case 8:
      return 14;
    default:
      return -1;
  }
}

// The fan's texture by defend kind: defend blue, ambush purple, hide green.
int32_t FanTexture(int32_t kind) { return kind == 3 ? 0 : kind == 4 ? 8 : 3; }

}  // namespace

OrderMarkersClass::OrderMarkersClass() : Renderable(kPriority, kOrderMarkersName) {}

OrderMarkersClass::~OrderMarkersClass() { ReleaseMarkers(); }

Marker* OrderMarkersClass::MarkerAt(int32_t i) const {
  return i >= 0 && i < MarkerCount() ? static_cast<Marker*>(markers_[static_cast<size_t>(i)].Get()) : nullptr;
}

void OrderMarkersClass::ReleaseMarkers() {
  for (ObjectRef& slot : markers_) {
    if (!slot) continue;
    // The factory is told while the reference is still held, because Release may destroy the
    // marker.
    if (TheMarkerFactory) TheMarkerFactory->ReleaseMarker(static_cast<Marker*>(slot.Get()));
    slot.Release();
  }
  markers_.clear();
}

void OrderMarkersClass::Render() {
  scenario* battle = GetCurrentScenario();
  if (!App_BattleActive || !battle) return;
  // Must come before the loop below, which follows the draw_list and next_drawn links.
  battle->build_sorted_visible_list();
  // Done before the viewer is looked up, so a frame without a viewer leaves no old markers behind.
  ReleaseMarkers();

  IDirect3DDevice7* device = EnvLib_Device;
  EffectStateBracket bracket(device);
  bracket.SetSpriteStates(true);
  SetEffectMaterial(device, 1.0f);

  const soldier* viewer = MarkerCurrentSoldier();
  if (!viewer) return;
  const bool showAll = ShowAllOrderMarkers != 0;
  const UnitSelectionHooks& entry = GetUnitSelectionHooks();
  const bool onWorld = !GetBattleScreenHooks().overlayMapShown();
  int32_t lastGroup = -1;
  for (soldier* s = battle->draw_list; s; s = s->next_drawn) {
    // Tested before the fallen check, so a knocked-out tank that is spotted and in view keeps its
    // shadow.
    if (s->unit_kind == kTankKind && s->spotted && s->in_view_distance())
      DrawVehicleShadow(*s, SoldierDataGraphicsController::kVehicleShadow, 0.0f);
    if (s->shown_condition >= kMarkerFallenCondition) {
      if (GetMarkOptionHooks().fallenMarks() && s->unit_kind != kTankKind && s->terrain_type != kMarkerWaterTypeA &&
          s->terrain_type != kMarkerWaterTypeB && TheSoldierMarkers)
        TheSoldierMarkers->DrawSoldierMark(*s, SoldierDataGraphicsController::kOwnMark, 0.0f);
      // Fallen units never lead to group markers; a group's orders are shown through a unit still
      // below the fallen condition.
      continue;
    }
    full_group* group = IsUnitIndex(s->group) ? group_table[s->group] : nullptr;
    // lastGroup holds the last group built, so neighbouring units of one group in the list give
    // one set of markers.
    if (!group || s->group == lastGroup || !entry.orderEntryControllerExists() || entry.orderModeActive()) continue;
    // A selected group shows if it is on the viewer's side, or on either side when showAll is set.
    // An unselected group shows only with showAll and only on the viewer's side.
    const bool shown = PlayerSelection.ContainsGroupOf(s->index) ? group->side == viewer->side || showAll
                                                                 : showAll && group->side == viewer->side;
    if (!shown) continue;
    BuildGroupMarkers(*s, *group, onWorld);
    lastGroup = s->group;
  }
}

void OrderMarkersClass::BuildGroupMarkers(soldier& /*unit*/, full_group& group, bool onWorld) {
  // Read without making a standing order: the display must not change the
  // battle both machines run.
  AIGroupOrder order;
  // A kind of -1 counts as no order.
  if (!group.peek_current_order(order) || order.kind == -1 || !App_WorldLoaded) return;
  const RwV3d g = group.centre;
  const bool showAll = ShowAllOrderMarkers != 0;
  SoldierDataGraphicsController* pool = TheSoldierMarkers;

  if (order.kind >= 3 && order.kind <= 5) {
    // The order's facing is in degrees. Facing 0 points along -z and 90 along +x: with radius 100,
    // facing 90 puts p at g.x + 100 with z unchanged, and facing 0 puts it at g.z - 100.
    const float facing = static_cast<float>(order.facing) * kMarkerDegreesToRadians;
    const float radius = static_cast<float>(order.radius);
    const RwV3d p{g.x + radius * std::sin(facing), g.y, g.z - radius * std::cos(facing)};
    if (!pool) return;
    if (showAll) pool->BorrowElement(kOrderLineTexture, g, p);
    const int32_t texture = FanTexture(order.kind);
    // LayFan takes the centre and the offset to the middle of the reach, not two points. It hands
    // back the end points of each piece, and each piece borrows one ribbon.
    LayFan(g, RwV3d{p.x - g.x, p.y - g.y, p.z - g.z},
           [&](int32_t, const RwV3d& a, const RwV3d& b) { pool->BorrowElement(texture, a, b); });
    return;
  }
  RwV3d end;
  const int32_t type = MarkerTypeOfOrder(order, &end);
  if (type < 0) return;
  // Unlike the line of a fan order above, this one is left out while the overlay map is shown.
  if (onWorld && showAll && pool) pool->BorrowElement(kOrderLineTexture, g, end);
  Marker* marker = TheMarkerFactory ? TheMarkerFactory->CreateMarker(type) : nullptr;
  if (!marker) return;
  // The list's reference keeps the marker until ReleaseMarkers drops it.
  markers_.emplace_back(marker);
  marker->SetStart(g);
  marker->SetEnd(end);
  // Called after both end points are set, so the marker is laid out from them in this same pass;
  // zero seconds means no time passes for it.
  marker->Update(0.0f);
}

void OrderMarkersClass::DrawVehicleShadow(soldier& s, int32_t textureIndex, float lift) {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device || !TheSoldierMarkers || s.terrain_type == kMarkerWaterTypeA || SeeThroughSortEnabled) return;
  // Depth writing and testing are off because the shadow is one flat square, which rising ground
  // would otherwise cut into.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, MarkerStateValue(0));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, MarkerStateValue(0));
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  const ClumpWrapperClass* model =
      s.current_model >= 0 && s.current_model < kSoldierModels ? s.models[s.current_model] : nullptr;
  // The shown model's position is preferred; the unit's own position is used when the model index
  // is out of range or its slot is empty.
  const RwV3d p = model ? model->GetPosition() : s.position;
  float world[16];
  float step[16];
  // Half the width scales x and half the length scales z, so a vehicle 3 wide and 6 long gets 1.5
  // and 3. Scaling precedes the turn by facing, which keeps the square's sides in line with the
  // hull.
  Matrix4Scaling(world, RwV3d{0.5f * VehicleSizeValue(s, kVehicleWidthWord), 1.0f,
                              0.5f * VehicleSizeValue(s, kMarkerVehicleLengthWord)});
  Matrix4RotationY(step, s.facing);
  Matrix4Multiply(world, world, step);
  // The lift raises only the height, and moving last keeps it clear of the scale and the turn.
  Matrix4Translation(step, RwV3d{p.x, p.y + lift, p.z});
  Matrix4Multiply(world, world, step);
  SetWorldMatrix(device, world);
  SetDeviceTexture(TheSoldierMarkers->GetTexture(textureIndex));
  DrawEffectTriangles(device, TheSoldierMarkers->Square(), 4, kQuadIndices, 6);
}
