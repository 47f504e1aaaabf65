/*
 * Turns the player's order mode and mouse clicks into orders for the selected groups, and draws
 * the markers that preview them. Setting a mode starts a marker; Update then picks the ground
 * under the mouse in each frame, moves the newest marker's end there and builds an order on a left
 * click. Built orders wait in a queue, so that Shift can chain several moves, and go to the
 * session and the replay once Shift is up. Markers and queue are separate: ending the mode clears
 * the markers but leaves the queued orders to be sent, while Cancel drops both.
 */
#include "battleui/OrderEntryController.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGamePanel.h"
#include "battleui/MapScreens.h"
#include "interface/ConsoleCommands.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputControllerClass.h"
#include "interface/InputHooks.h"
#include "net/Order.h"
#include "net/Replay.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "visuals/MarkerFactory.h"
#include "world/Buildings.h"
#include "world/ClumpWrapperClass.h"
#include "world/ElementMapClass.h"
#include "world/GameWorldHandles.h"

OrderEntryController* TheOrderEntryController = nullptr;

namespace {

constexpr int32_t kGroupSelectionLevel = 2;
// Each search asks for one kind of hit; the model value is also compared with the type of the hit
// found.
constexpr int32_t kTerrainMask = 1;
constexpr int32_t kModelMask = 8;
// In world units: things farther than this along the ray cannot be picked.
constexpr float kPickLength = 1000.0f;
constexpr int32_t kMouseLeft = 0;
constexpr int32_t kMouseRight = 1;

// The marker type each mode draws (index: the mode).
constexpr int32_t kMarkerTypeOfMode[13] = {-1, 0, 1, 2, 4, 5, 6, 7, 8, 3, 9, 9, 9};

// The range tests here and the subtractions that give an order its kind rely on the order modes
// having consecutive values in this order.
bool IsMoveMode(int32_t mode) { return mode >= kOrderModeAssault && mode <= kOrderModeCaution; }
bool IsGroupMode(int32_t mode) { return mode >= kOrderModeAssault && mode <= kOrderModeDeploy; }

// Without a session the code acts as in the battle phase, with due turn 0.
int32_t SessionPhase() { return Net_Session ? Net_Session->phase : TQ_Net::kPhaseBattle; }
int64_t DueTurn() { return Net_Session ? Net_Session->dueTurn : 0; }

// The turn an order of that tag is stamped with when it is made: the due
// turn while the session is in that phase, else 0.
int64_t MadeTurn(int32_t phaseTag) { return SessionPhase() == phaseTag ? DueTurn() : 0; }

// No scenario gives -1, which cannot equal the group level, so no order is built then.
int32_t SelectionLevel() {
  const scenario* battle = GetCurrentScenario();
  return battle ? battle->inspect_mode : -1;
}

bool TrainingBattle() {
  const scenario* battle = GetCurrentScenario();
  return battle && battle->training;
}

// The camera's ray through the pixel, kPickLength long.
bool MakeMouseRay(int32_t x, int32_t y, RwV3d* start, RwV3d* end) {
  RwCamera* camera = GetWorldPickHooks().battleCamera();
  if (!camera) return false;
  RwLine ray;
  const RwV2d pixel{static_cast<RwReal>(x), static_cast<RwReal>(y)};
  if (!RwCameraCalcPixelRay(camera, &ray, &pixel)) return false;
  RwV3d direction{ray.end.x - ray.start.x, ray.end.y - ray.start.y, ray.end.z - ray.start.z};
  // Written as a negated comparison so that a length that is not a number is refused along with
  // zero.
  if (!(RwV3dNormalize(&direction, &direction) > 0.0f)) return false;
  *start = ray.start;
  *end = RwV3d{start->x + kPickLength * direction.x, start->y + kPickLength * direction.y,
               start->z + kPickLength * direction.z};
  return true;
}

float DistanceToHit(const RwV3d& from, const RwV3d& point) {
  const RwV3d d{point.x - from.x, point.y - from.y, point.z - from.z};
  return RwV3dLength(&d);
}

// The hit nearest the ray's start; on a tie the earlier one.
const PickHit* NearestHit(const std::vector<PickHit>& hits, const RwV3d& start) {
  // The result points into the caller's vector, so it is good only as long as that vector lives
  // unchanged.
  const PickHit* best = nullptr;
  float bestDistance = 0.0f;
  for (const PickHit& hit : hits) {
    const float distance = DistanceToHit(start, hit.point);
    if (!best || distance < bestDistance) {
      best = &hit;
      bestDistance = distance;
    }
  }
  return best;
}

// The element-grid cell under a world point, as its four bytes; 0 off the
// grid or without a world.
uint32_t ElementCellWordAt(const RwV3d& point) {
  constexpr float kCellSize = 2.5f;
  if (!GameElementMap) return 0;
  // Rounding down, not toward zero, keeps points just before the origin off the grid: 1 unit
  // before it gives -0.4 and so column -1, which is refused. A point 6 units past it gives 2.4,
  // column 2.
  const float column = std::floor((point.x - GameElementMap->origin[0]) / kCellSize);
  const float row = std::floor((point.z - GameElementMap->origin[2]) / kCellSize);
  // The limits are tested before the conversion to integers, since converting a float that is too
  // large or not a number is undefined. The negated form catches the latter.
  if (!(column >= 0.0f && row >= 0.0f && column < 1.0e6f && row < 1.0e6f)) return 0;
  const ElementCell* cell = GameElementMap->GetCell(static_cast<int32_t>(column), static_cast<int32_t>(row));
  if (!cell) return 0;
  uint32_t word = 0;
  // Copies the raw bytes, so the word's value depends on the cell's layout in memory and on the
  // byte order.
  std::memcpy(&word, cell, sizeof(word));
  return word;
}

bool IsFinite(const RwV3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// ---- Picking ----

bool PickGroundPointByRay(RwV3d* point, int32_t x, int32_t y) {
  RwV3d start;
  RwV3d end;
  if (!point || !MakeMouseRay(x, y, &start, &end)) return false;
  std::vector<PickHit> hits;
  if (!GetWorldPickHooks().findAgainstLineAll(start, end, kTerrainMask, hits)) return false;
  const PickHit* nearest = NearestHit(hits, start);
  // A point that is not a number is never sent to the other machine.
  if (!nearest || !IsFinite(nearest->point)) return false;
  *point = nearest->point;
  return true;
}

bool PickGroundPointOnOverlay(RwV3d* point, int32_t x, int32_t y) {
  // Fails when the mouse is beside the map, so a click there gives no order.
  if (!point || !OverlayMapScreen::IsShown() || !OverlayMapScreen::IsOverMap(x, y)) return false;
  RwV3d world{static_cast<float>(x), 0.0f, static_cast<float>(y)};
  OverlayMapScreen::MapToWorld(&world);
  if (!IsFinite(world)) return false;
  *point = world;
  return true;
}

bool PickGroundPoint(RwV3d* point, int32_t x, int32_t y) {
  // While the option shows the overlay map, the ground behind it is not tried as a second choice.
  if (GetBattleScreenOptionHooks().overlayMapShown()) return PickGroundPointOnOverlay(point, x, y);
  return PickGroundPointByRay(point, x, y);
}

soldier* SoldierOfHit(const void* object) {
  const scenario* battle = GetCurrentScenario();
  if (!battle || !object) return nullptr;
  for (soldier* s = battle->soldier_list; s; s = s->next_in_battle) {
    // Just the model the soldier shows at the moment is compared; a hit on another of his models
    // finds nobody. The index is checked before it is used on the array.
    const int32_t shown = s->current_model;
    if (shown >= 0 && shown < kSoldierModels && s->models[shown] &&
        static_cast<const void*>(s->models[shown]) == object) {
      return s;
    }
  }
  return nullptr;
}

full_group* PickGroupByRay(int32_t x, int32_t y) {
  RwV3d start;
  RwV3d end;
  if (!MakeMouseRay(x, y, &start, &end)) return nullptr;
  std::vector<PickHit> hits;
  if (!GetWorldPickHooks().findAgainstLineAll(start, end, kModelMask, hits)) return nullptr;
  const PickHit* nearest = NearestHit(hits, start);
  // The nearest hit alone decides: a model in front that belongs to no soldier ends the search
  // without a group, even with a soldier behind it.
  if (!nearest || nearest->type != kModelMask) return nullptr;
  const soldier* owner = SoldierOfHit(nearest->object);
  return owner ? battleui::BattleGroup(owner->group) : nullptr;
}

full_group* PickGroup(int32_t x, int32_t y) {
  if (GetBattleScreenOptionHooks().overlayMapShown()) return OverlayMapScreen::EnemyGroupAt(x, y);
  return PickGroupByRay(x, y);
}

// ---- The controller ----

OrderEntryController::OrderEntryController() = default;

OrderEntryController::~OrderEntryController() {
  DropQueuedOrders();
  for (ObjectRef& marker : markers) marker.Release();
}

TQ_Net::Order* OrderEntryController::QueuedOrder(int32_t i) const {
  if (i < 0 || i >= QueuedCount()) return nullptr;
  // The cast holds because QueueOrder is where the queue is filled, and it takes orders only.
  return static_cast<TQ_Net::Order*>(queuedOrders[static_cast<size_t>(i)].Get());
}

Marker* OrderEntryController::MarkerAt(int32_t i) const {
  // Callers ask for markerCount - 1 without checking for an empty chain; the index -1 then gives
  // null.
  if (i < 0 || i >= kMaxMarkers) return nullptr;
  return static_cast<Marker*>(markers[i].Get());
}

void OrderEntryController::SetPickedPoint(const RwV3d& point) {
  pickedPoint = point;
  pickValid = true;
}

void OrderEntryController::PickUnderMouse(int32_t x, int32_t y) {
  RwV3d point;
  if (!PickGroundPoint(&point, x, y)) {
    // The last point stays for nothing but the chain's end, which is hidden.
    pickValid = false;
    return;
  }
  SetPickedPoint(point);
  // The newest marker ends where a click now sends its order, so that a
  // marker a Shift click chains on starts there.
  if (Marker* newest = MarkerAt(markerCount - 1)) newest->SetEnd(pickedPoint);
}

bool OrderEntryController::SetMode(int32_t newMode, soldier* anchor) {
  // A selection box still being dragged is finished first, so the drag does not run on into the
  // order mode.
  if (TheInputController && TheInputController->IsDragging()) TheInputController->FinishBoxSelect();
  if (anchor) anchorSoldier = anchor;
  // The mode must be set before the chain starts, because AnchorFirstMarker reads it to choose the
  // starting point.
  mode = newMode;
  return StartMarkerChain(newMode);
}

// The newest marker is replaced by one of the new mode, so changing the mode by key does not
// lengthen the chain. Earlier markers and orders already queued stay.
bool OrderEntryController::SetModeFromKey(int32_t newMode) {
  if (markerCount > 0) {
    markers[markerCount - 1].Release();
    --markerCount;
  }
  mode = newMode;
  return StartMarkerChain(newMode);
}

// The queue is left alone on purpose of the callers that have just built an order: it still has to
// be sent after the mode ends.
void OrderEntryController::ClearMode() {
  for (ObjectRef& marker : markers) marker.Release();
  markerCount = 0;
  mode = kOrderModeNone;
}

// Moves already chained with Shift are dropped too; none of them has been sent yet.
void OrderEntryController::Cancel() {
  InGamePanel::HideDistance();
  ClearMode();
  DropQueuedOrders();
}

void OrderEntryController::DropQueuedOrders() { queuedOrders.clear(); }

void OrderEntryController::QueueOrder(TQ_Net::Order* order) {
  if (order) queuedOrders.emplace_back(order);
}

bool OrderEntryController::StartMarkerChain(int32_t newMode) {
  // With no free slot left the mode ends. Orders queued so far stay and go out when Shift is
  // released.
  if (markerCount > kMaxMarkers - 1) {
    ClearMode();
    return false;
  }
  // Also keeps the index into the marker type table in range.
  if (newMode < kOrderModeAssault || newMode > kOrderModeNaval) return false;
  // A group order needs a soldier whose group gives the line its start; with none set, the unit
  // picked through the input controller is used.
  if (IsGroupMode(newMode) && !anchorSoldier && TheInputController) {
    anchorSoldier = TheInputController->GetPickedUnit();
  }
  Marker* marker = TheMarkerFactory ? TheMarkerFactory->CreateMarker(kMarkerTypeOfMode[newMode]) : nullptr;
  if (!marker) return false;
  markers[markerCount].AssignPointer(marker);
  ++markerCount;
  if (markerCount == 1) {
    AnchorFirstMarker();
  } else if (const Marker* before = MarkerAt(markerCount - 2)) {
    // A chained marker begins where the one before it ends, so the markers form one path.
    marker->SetStart(before->GetEnd());
  }
  // A new marker must match the hidden state, because HideMarkers returns early while the flag is
  // set and would not reach it.
  if (markersHidden) marker->Hide();
  return true;
}

// Called again in every frame of an active mode, so the start of the line keeps up with a group on
// the move.
void OrderEntryController::AnchorFirstMarker() {
  Marker* first = MarkerAt(0);
  if (!anchorSoldier || !first) return;
  const bool rifleman = anchorSoldier->unit_kind == kUnitKindInfantry && anchorSoldier->crew_role == 0;
  if (mode == kOrderModeFire && rifleman) {
    // The line starts where he is drawn, at his model, whose place the
    // record's point need not match.
    const ClumpWrapperClass* model = anchorSoldier->current_model >= 0 && anchorSoldier->current_model < kSoldierModels
                                         ? anchorSoldier->models[anchorSoldier->current_model]
                                         : nullptr;
    first->SetStart(model ? model->GetPosition() : anchorSoldier->position);
    return;
  }
  full_group* group = battleui::BattleGroup(anchorSoldier->group);
  if (!group) return;
  // The centre is brought up to date before it is read.
  group->update_centre();
  first->SetStart(group->centre);
}

void OrderEntryController::HideMarkers() {
  // The flag makes repeated calls cheap: the markers are touched only when the state changes.
  if (markersHidden) return;
  for (int32_t i = 0; i < kMaxMarkers; ++i) {
    if (Marker* marker = MarkerAt(i)) marker->Hide();
  }
  markersHidden = true;
}

void OrderEntryController::ShowMarkers() {
  if (!markersHidden) return;
  for (int32_t i = 0; i < kMaxMarkers; ++i) {
    if (Marker* marker = MarkerAt(i)) marker->Show();
  }
  markersHidden = false;
}

bool OrderEntryController::Update(float seconds) {
  bool consumed = false;
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  // The frame-rate line tells the ground under the mouse.
  if (ConsoleFpsShown && !GetBattleScreenOptionHooks().overlayMapShown()) {
    // This pick serves the debug line alone and does not touch the point that orders use.
    RwV3d ground;
    if (PickGroundPointByRay(&ground, x, y)) {
      debugHeight = ground.y;
      debugCell = ElementCellWordAt(ground);
    }
  }
  // Outside the group selection level an active mode stays set, but clicks are not read here and
  // the markers do not move.
  if (IsModeActive() && SelectionLevel() == kGroupSelectionLevel) {
    AnchorFirstMarker();
    // The ground is picked before the click is handled: an order goes to the
    // point under the mouse at its click, whatever frame the click comes in
    // (the first one over the overlay map too), and with nothing under the
    // mouse no order is given, never one to an earlier frame's point.
    PickUnderMouse(x, y);
    if (battleui::MousePressed(kMouseRight)) {
      Cancel();
      consumed = true;
    } else if (battleui::MousePressed(kMouseLeft)) {
      IssueOrder();
      consumed = true;
    }
    // Asked again because the click may have ended the mode. After a Shift click it is still
    // active, and the newest marker is then the one just chained on.
    if (IsModeActive()) {
      if (pickValid) {
        if (Marker* newest = MarkerAt(markerCount - 1)) {
          newest->SetEnd(pickedPoint);
          newest->Update(seconds);
          if (IsGroupMode(mode) && CurrentScreenId == kBattleScreenId) {
            // The distance is that of the newest leg, not of the whole chain.
            InGamePanel::ShowDistance(DistanceToHit(newest->GetStart(), newest->GetEnd()));
            SetHoveredBuildingAt(pickedPoint);
          }
        }
        ShowMarkers();
      } else {
        HideMarkers();
      }
    }
  }
  // Stands outside the mode's block because building an order without Shift has already ended the
  // mode. Such an order is sent in this same call; one built with Shift down waits for the
  // release.
  shiftHeld = battleui::ShiftDown();
  if (!shiftHeld && !queuedOrders.empty()) {
    // The announcement reads the first queued order, so it has to come before the flush empties
    // the queue.
    AnnounceOrder();
    InGamePanel::HideDistance();
    ClearMode();
    FlushOrders();
  }
  return consumed;
}

bool OrderEntryController::IssueOrder() {
  switch (mode) {
    case kOrderModeFire: {
      const full_group* target = PickGroup(battleui::MouseX(), battleui::MouseY());
      // In a training battle a group under the mouse is not taken as the target; the order goes to
      // the ground point instead.
      if (target && !TrainingBattle()) return MakeAttackGroupOrder(target->own_index);
      return MakeAttackLocationOrder();
    }
    case kOrderModeSmoke:
      return MakeAttackLocationOrder();
    case kOrderModeDefend:
    case kOrderModeAmbush:
    case kOrderModeHide:
      return MakeDefendOrder();
    case kOrderModeDeploy:
      // A refused place returns without clearing the mode, so the player can click somewhere else.
      if (!pickValid || !TheMapManager || !TheMapManager->CanDeployAt(pickedPoint)) return false;
      return MakeMoveOrder();
    case kOrderModeAssault:
    case kOrderModeMarch:
    case kOrderModeCaution:
      return MakeMoveOrder();
    case kOrderModeArtillery:
    case kOrderModeAir:
    case kOrderModeNaval:
      return MakeSupportOrder();
    default:
      return false;
  }
}

bool OrderEntryController::CanBuild() const {
  // No ground point under the mouse: the order would go to a point nobody
  // chose.
  return SelectionLevel() == kGroupSelectionLevel && pickValid && IsFinite(pickedPoint);
}

void OrderEntryController::QueueWithDeploymentCopy(TQ_Net::Order* order, bool copyForDeployment) {
  // Holds a reference of its own while the order is queued and then copied.
  ObjectRef hold(order);
  QueueOrder(order);
  if (!copyForDeployment || SessionPhase() != TQ_Net::kPhaseDeployment) return;
  // The same order again for the deployment, so it acts before the battle
  // starts and again at its first turn.
  TQ_Util::Object* copy = nullptr;
  // The copy needs the order's real type, so a new type of order must be added to this list;
  // otherwise it is queued without a deployment copy.
  if (auto* move = dynamic_cast<TQ_Net::OrderMove*>(order)) {
    copy = new TQ_Net::OrderMove(*move);
  } else if (auto* defend = dynamic_cast<TQ_Net::OrderDefend*>(order)) {
    copy = new TQ_Net::OrderDefend(*defend);
  } else if (auto* location = dynamic_cast<TQ_Net::OrderAttackLocation*>(order)) {
    copy = new TQ_Net::OrderAttackLocation(*location);
  } else if (auto* group = dynamic_cast<TQ_Net::OrderAttackGroup*>(order)) {
    copy = new TQ_Net::OrderAttackGroup(*group);
  } else if (auto* support = dynamic_cast<TQ_Net::OrderSupport*>(order)) {
    copy = new TQ_Net::OrderSupport(*support);
  }
  if (auto* deployment = dynamic_cast<TQ_Net::Order*>(copy)) {
    // Apart from the phase tag the copy equals the order, and it stands behind it in the queue.
    deployment->phase_tag = TQ_Net::kPhaseDeployment;
    QueueOrder(deployment);
  }
}

// Ends the mode but not the order: the queue is kept for the flush in Update.
void OrderEntryController::FinishBuiltOrder() {
  shiftHeld = false;
  InGamePanel::HideDistance();
  ClearMode();
}

bool OrderEntryController::MakeMoveOrder() {
  if (!CanBuild() || !(IsMoveMode(mode) || mode == kOrderModeDeploy)) return false;
  // The kinds 0 to 2 follow the move modes from assault to caution, and deploying is kind 3.
  const int32_t kind = mode == kOrderModeDeploy ? 3 : mode - kOrderModeAssault;
  auto* order = new TQ_Net::OrderMove(battleui::LocalSlot(), PlayerSelection, kind, false, pickedPoint);
  // A deploy order is queued once, without a second copy for the deployment phase.
  QueueWithDeploymentCopy(order, kind != 3);
  if (battleui::ShiftDown()) {
    shiftHeld = true;
    // The mode goes on with a new marker, so the next click adds another leg. When the chain is
    // full this call ends the mode, yet the order just built stays queued.
    StartMarkerChain(mode);
  } else {
    FinishBuiltOrder();
  }
  return true;
}

bool OrderEntryController::MakeDefendOrder() {
  if (!CanBuild() || mode < kOrderModeDefend || mode > kOrderModeHide) return false;
  auto* order = new TQ_Net::OrderDefend(battleui::LocalSlot(), PlayerSelection);
  // Defend, ambush and hide become the kinds 0, 1 and 2.
  order->kind = mode - kOrderModeDefend;
  order->point = pickedPoint;
  order->turn = MadeTurn(TQ_Net::kPhaseBattle);
  QueueWithDeploymentCopy(order, true);
  FinishBuiltOrder();
  return true;
}

bool OrderEntryController::MakeAttackLocationOrder() {
  if (!CanBuild() || (mode != kOrderModeFire && mode != kOrderModeSmoke)) return false;
  const int32_t kind = mode == kOrderModeSmoke ? 1 : 0;
  QueueWithDeploymentCopy(
      new TQ_Net::OrderAttackLocation(battleui::LocalSlot(), PlayerSelection, kind, false, pickedPoint), true);
  FinishBuiltOrder();
  return true;
}

bool OrderEntryController::MakeAttackGroupOrder(int32_t targetGroup) {
  // The order names the group, not a point: it needs no ground under the
  // mouse.
  if (SelectionLevel() != kGroupSelectionLevel || (mode != kOrderModeFire && mode != kOrderModeSmoke)) return false;
  const int32_t kind = mode == kOrderModeSmoke ? 1 : 0;
  QueueWithDeploymentCopy(
      new TQ_Net::OrderAttackGroup(battleui::LocalSlot(), PlayerSelection, kind, false, targetGroup), true);
  FinishBuiltOrder();
  return true;
}

bool OrderEntryController::MakeSupportOrder() {
  if (!CanBuild() || mode < kOrderModeArtillery || mode > kOrderModeNaval) return false;
  const int32_t kind = mode - kOrderModeArtillery;
  // No selection is passed, unlike with the other orders: support is asked for by the player, not
  // by a group.
  QueueWithDeploymentCopy(new TQ_Net::OrderSupport(battleui::LocalSlot(), kind, false, pickedPoint), true);
  FinishBuiltOrder();
  return true;
}

// Each phase counts its own orders: the first is sent with append 0 and later ones with 1. Two
// legs given during the deployment are queued as battle, deployment, battle, deployment; both
// pairs get 0 and 1, the battle pair with turn 1 and the deployment pair with the due turn.
void OrderEntryController::FlushOrders() {
  int32_t deploymentOrders = 0;
  int32_t battleOrders = 0;
  while (!queuedOrders.empty()) {
    // This reference keeps the order alive after it leaves the queue, until it has been handed on.
    ObjectRef held = queuedOrders.front();
    queuedOrders.pop_front();
    auto* order = static_cast<TQ_Net::Order*>(held.Get());
    // An order meant for another phase (a battle order given during the
    // deployment) runs at the first turn of its phase.
    order->turn = order->phase_tag == SessionPhase() ? DueTurn() : 1;
    if (order->phase_tag == TQ_Net::kPhaseDeployment) {
      order->append = deploymentOrders++ == 0 ? 0 : 1;
    } else if (order->phase_tag == TQ_Net::kPhaseBattle) {
      order->append = battleOrders++ == 0 ? 0 : 1;
    }
    // Without a session the order still goes to the replay.
    if (Net_Session) Net_Session->Enqueue(order);
    TQ_Net::Replay::Add(order);
  }
}

void OrderEntryController::AnnounceOrder() {
  // One message stands for the whole queue: a chain of moves is announced by its first order.
  const TQ_Net::Order* order = QueuedOrder(0);
  BattleMessageLog* log = CurrentBattleMessageLog();
  if (!order || !log) return;
  const ClassInfo* cls = order->GetClassInfo();
  // The class is compared exactly, which makes the plain cast in each branch valid.
  if (cls == TQ_Net::OrderSupport::StaticClassInfo()) {
    const int32_t kind = static_cast<const TQ_Net::OrderSupport*>(order)->kind;
    const int32_t side = ThePlayerManager ? ThePlayerManager->SideOfPlayer(order->sender_slot) : -1;
    // The message codes of one family are consecutive, so the kind is added to the first: kind 2
    // posts the code two after it. The range test keeps other kinds from posting an unrelated
    // message.
    if (kind >= 0 && kind <= 2) log->PostBattleEvent(kBattleMessageArtilleryCalled + kind, side);
    return;
  }
  const int32_t group = order->selection.GetCurrentGroupIndex();
  // The messages below name a group, so nothing is posted when the order's selection leads to
  // none.
  if (!battleui::BattleGroup(group)) return;
  if (cls == TQ_Net::OrderMove::StaticClassInfo()) {
    const int32_t kind = static_cast<const TQ_Net::OrderMove*>(order)->kind;
    if (kind >= 0 && kind <= 3) log->PostGroupEvent(kBattleMessageOrderedAssault + kind, group);
  } else if (cls == TQ_Net::OrderDefend::StaticClassInfo()) {
    const int32_t kind = static_cast<const TQ_Net::OrderDefend*>(order)->kind;
    if (kind >= 0 && kind <= 2) log->PostGroupEvent(kBattleMessageOrderedDefend + kind, group);
  } else if (cls == TQ_Net::OrderAttackGroup::StaticClassInfo() ||
             cls == TQ_Net::OrderAttackLocation::StaticClassInfo()) {
    const int32_t kind = cls == TQ_Net::OrderAttackGroup::StaticClassInfo()
                             ? static_cast<const TQ_Net::OrderAttackGroup*>(order)->kind
                             : static_cast<const TQ_Net::OrderAttackLocation*>(order)->kind;
    if (kind == 0 || kind == 1) log->PostGroupEvent(kBattleMessageOrderedAttack + kind, group);
  }
}
