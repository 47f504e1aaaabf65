#pragma once
// The order entry of a loaded battle world: turns the player's keys and
// clicks into the order events of the lock-step session. A key, a menu or a
// panel button sets an order mode; while it is set, a chain of order
// markers stretches from the selected group to the ground under the mouse;
// a left click builds the mode's order and queues it, a right click
// cancels. Once per frame in which no Shift key is held the queued orders
// are announced in the battle message log, stamped with their turn and
// append flags and handed to the session and its replay list.
#include <cstdint>
#include <deque>

#include "core/ObjectRef.h"
#include "platform/kit/Math.h"

class soldier;
class full_group;
class Marker;
namespace TQ_Net {
class Order;
}

// The order modes.
enum OrderMode : int32_t {
  kOrderModeNone = 0,
  kOrderModeAssault = 1,
  kOrderModeMarch = 2,
  kOrderModeCaution = 3,
  kOrderModeFire = 4,
  kOrderModeDefend = 5,
  kOrderModeAmbush = 6,
  kOrderModeHide = 7,
  kOrderModeSmoke = 8,
  kOrderModeDeploy = 9,
  kOrderModeArtillery = 10,
  kOrderModeAir = 11,
  kOrderModeNaval = 12,
};

class OrderEntryController {
 public:
  static constexpr int32_t kMaxMarkers = 40;

  OrderEntryController();
  ~OrderEntryController();
  OrderEntryController(const OrderEntryController&) = delete;
  OrderEntryController& operator=(const OrderEntryController&) = delete;

  // The keys, the orders menu and the panel: the mode with its anchor
  // soldier (null keeps the anchor). A selection drag ends first.
  bool SetMode(int32_t newMode, soldier* anchor);
  // A second order key while placing: the newest marker becomes one of the
  // new mode's type, the chain keeps its start.
  bool SetModeFromKey(int32_t newMode);
  // The chain released and the mode ended; queued orders stay.
  void ClearMode();
  bool IsModeActive() const { return mode != kOrderModeNone; }
  // Right click: the mode ends and the queued orders are dropped unsent.
  void Cancel();
  void DropQueuedOrders();
  // Once per frame; true when it consumed a mouse click.
  bool Update(float seconds);

  bool IssueOrder();
  bool MakeMoveOrder();
  bool MakeDefendOrder();
  bool MakeAttackLocationOrder();
  bool MakeAttackGroupOrder(int32_t targetGroup);
  bool MakeSupportOrder();
  void QueueOrder(TQ_Net::Order* order);
  void FlushOrders();
  void AnnounceOrder();
  bool StartMarkerChain(int32_t newMode);
  void AnchorFirstMarker();
  void HideMarkers();
  void ShowMarkers();
  bool AreMarkersHidden() const { return markersHidden; }

  int32_t QueuedCount() const { return static_cast<int32_t>(queuedOrders.size()); }
  TQ_Net::Order* QueuedOrder(int32_t i) const;
  Marker* MarkerAt(int32_t i) const;
  // A ground point lay under the mouse at the last pick.
  bool HasPickedPoint() const { return pickValid; }
  // Sets the picked point as a pick would (tests).
  void SetPickedPoint(const RwV3d& point);

  uint32_t debugCell = 0;    // terrain cell word of the ground under the mouse
  float debugHeight = 0.0f;  // height of that point
  ObjectRef markers[kMaxMarkers];
  int32_t markerCount = 0;
  std::deque<ObjectRef> queuedOrders;
  bool shiftHeld = false;
  int32_t mode = kOrderModeNone;
  RwV3d pickedPoint{0.0f, 0.0f, 0.0f};
  soldier* anchorSoldier = nullptr;
  bool markersHidden = false;

 private:
  // Picks the ground under the mouse into pickedPoint; with nothing there
  // pickValid is cleared.
  void PickUnderMouse(int32_t x, int32_t y);
  // Shared steps of the builders.
  bool CanBuild() const;
  void QueueWithDeploymentCopy(TQ_Net::Order* order, bool copyForDeployment);
  void FinishBuiltOrder();

  // A ground point lay under the mouse at the last pick: a click without
  // one builds no order at a point, neither at an undefined point nor at an
  // earlier frame's.
  bool pickValid = false;
};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern OrderEntryController* TheOrderEntryController;

// Picking under the mouse (interface pixels).
bool PickGroundPoint(RwV3d* point, int32_t x, int32_t y);
bool PickGroundPointOnOverlay(RwV3d* point, int32_t x, int32_t y);
bool PickGroundPointByRay(RwV3d* point, int32_t x, int32_t y);
full_group* PickGroup(int32_t x, int32_t y);
full_group* PickGroupByRay(int32_t x, int32_t y);
// The soldier of the battle whose shown model is `object`; null none.
soldier* SoldierOfHit(const void* object);
