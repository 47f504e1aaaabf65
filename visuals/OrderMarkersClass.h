#pragma once
// The group order display: every frame, before the kit's world, the
// markers of what each shown group of the player's side is doing (an arrow
// on a move's destination, a reticle on a fire or smoke target, a fan in
// front of a group that defends, ambushes or hides), rebuilt from the
// groups' current orders, plus the ground shadows under visible vehicles and
// the marks of the fallen. Selected groups are shown; holding the show-all
// key shows every group of the player's side with a blue line to its
// order's point. The markers live one frame; the fans and lines are
// borrowed from the soldier marks' one-frame element pool. One per loaded
// battle world.
#include <cstdint>
#include <vector>

#include "core/ObjectRef.h"
#include "core/Renderable.h"

class full_group;
class soldier;
class Marker;

class OrderMarkersClass : public Renderable {
 public:
  static constexpr int32_t kPriority = -890;

  OrderMarkersClass();
  ~OrderMarkersClass() override;

  void Render() override;
  int32_t Query() override { return 0; }

  // Drops every marker of the frame.
  void ReleaseMarkers();
  // The markers of the group's current order, from the centre of the
  // soldier's group; onWorld is false while the overlay map is shown.
  void BuildGroupMarkers(soldier& unit, full_group& group, bool onWorld);
  // One shadow square under a vehicle.
  void DrawVehicleShadow(soldier& unit, int32_t textureIndex, float lift);

  int32_t MarkerCount() const { return static_cast<int32_t>(markers_.size()); }
  Marker* MarkerAt(int32_t i) const;

 private:
  std::vector<ObjectRef> markers_;
};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern OrderMarkersClass* TheOrderMarkers;
