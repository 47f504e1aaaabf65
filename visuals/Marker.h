#pragma once
// Order markers: the graphic of an order between a start point (the
// ordering group's centre) and an end point (the order's ground point or
// target), drawn through the ribbons (MarkerElement) each marker owns. A
// marker only places its elements when its points change; the
// marker-element controller draws them every frame. MarkerFactory makes a
// marker of each of the seventeen types.
#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "platform/kit/Math.h"
#include "visuals/MarkerElement.h"

// The fan of a defend arc: pieces of 7.5 degrees at the distance and in the
// direction of d from g, 30 degrees to each side; place(2i, ...) turns one
// way and place(2i + 1, ...) the other, for i = 0..3.
template <class Place>
void LayFan(const RwV3d& g, const RwV3d& d, Place place) {
  constexpr float kStep = 0.13089969f;  // 7.5 degrees
  const auto at = [&](float angle) {
    RwV3d turned;
    RotateVectorHeading(&turned, d, angle);
    return RwV3d{g.x + turned.x, g.y + turned.y, g.z + turned.z};
  };
  // The nine points of the fan, each turned once.
  RwV3d left[5];
  RwV3d right[5];
  left[0] = right[0] = at(0.0f);
  for (int32_t k = 1; k <= 4; ++k) {
    left[k] = at(static_cast<float>(k) * kStep);
    right[k] = at(-static_cast<float>(k) * kStep);
  }
  for (int32_t i = 0; i < 4; ++i) {
    place(2 * i, left[i], left[i + 1]);
    place(2 * i + 1, right[i], right[i + 1]);
  }
}

class Marker : public TQ_Util::Object {
 public:
  static constexpr int32_t kTypeCount = 17;

  explicit Marker(int32_t type);
  ~Marker() override;
  Marker(const Marker&) = delete;
  Marker& operator=(const Marker&) = delete;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  // Lays out the elements from the two points; the base clears dirty.
  virtual void Update(float seconds);
  // Draws every element present and not hidden; sets no render state.
  virtual void Draw();
  // The first element's render states, when it has one.
  virtual void PrepareDraw();

  // Stored (and dirty set) only when the point differs bit for bit.
  void SetStart(const RwV3d& point);
  void SetEnd(const RwV3d& point);
  const RwV3d& GetStart() const { return start_; }
  const RwV3d& GetEnd() const { return end_; }
  void Hide();
  void Show();
  bool IsHidden() const { return hidden_; }
  bool IsDirty() const { return dirty_; }
  int32_t GetType() const { return type_; }
  int32_t ElementCount() const { return static_cast<int32_t>(elements_.size()); }
  // The element in slot i; null for an empty or missing slot.
  MarkerElement* Element(int32_t i) const;

 protected:
  // A new element of the texture from the controller into the next slot.
  void AddElement(int32_t textureIndex);
  // Element i from a to b (an empty slot is skipped).
  void Place(int32_t i, const RwV3d& a, const RwV3d& b);

  RwV3d start_{0.0f, 0.0f, 0.0f};
  RwV3d end_{0.0f, 0.0f, 0.0f};
  int32_t type_;
  std::vector<ObjectRef> elements_;
  bool hidden_ = false;
  bool dirty_ = true;
};

// Types 0-3: one line, red, orange, yellow or blue.
class MoveOrderLine : public Marker {
 public:
  explicit MoveOrderLine(int32_t type);
  const ClassInfo* GetClassInfo() const override;
  void Update(float seconds) override;
};

// Type 10: one yellow edge of the selection rectangle.
class SelectionBorder : public MoveOrderLine {
 public:
  explicit SelectionBorder(int32_t type);
  const ClassInfo* GetClassInfo() const override;
};

// Types 11-13: a square arrow head on the move's destination.
class MoveTargetArrow : public Marker {
 public:
  explicit MoveTargetArrow(int32_t type);
  const ClassInfo* GetClassInfo() const override;
  void Update(float seconds) override;
};

// Types 14-16: a square reticle on the target, along z.
class FireTargetReticle : public Marker {
 public:
  explicit FireTargetReticle(int32_t type);
  const ClassInfo* GetClassInfo() const override;
  void Update(float seconds) override;
};

// Type 9: the support-fire reticle.
class SupportOrderReticle : public FireTargetReticle {
 public:
  explicit SupportOrderReticle(int32_t type);
  const ClassInfo* GetClassInfo() const override;
};

// Types 5-7: eight pieces of 7.5 degrees, 30 degrees to each side of S->E.
class DefendOrderArc : public Marker {
 public:
  static constexpr int32_t kPieces = 8;
  explicit DefendOrderArc(int32_t type);
  const ClassInfo* GetClassInfo() const override;
  void Update(float seconds) override;
};

// Type 8: grey up to the smoke weapons' reach, black for what is missing.
class SmokeOrderLine : public Marker {
 public:
  explicit SmokeOrderLine(int32_t type);
  const ClassInfo* GetClassInfo() const override;
  void Update(float seconds) override;
  const RwV3d& SplitPoint() const { return split_; }

 private:
  RwV3d split_{0.0f, 0.0f, 0.0f};
  bool splitKnown_ = false;
};

// What the fire line needs of its shooter.
struct FireLineShooter {
  bool areaMode = false;
  bool infantry = true;
  float minRange = 0.0f;
  float maxRange = 0.0f;
  int32_t ownStance = 2;
  int32_t targetStance = 2;
};

// The line-of-sight walk the fire line reads: true when clear; d1-d3 the
// distances (cells) where the obscuration first reached 200, 500, 750, d4
// where the line is blocked.
using FireLineWalk = bool (*)(const RwV3d& from, const RwV3d& to, int32_t fromStance, int32_t toStance, float* d1,
                              float* d2, float* d3, float* d4);

// The five band ends P1..P5 of a fire line from s to e for the shooter.
void LayFireBands(const RwV3d& s, const RwV3d& e, const FireLineShooter& shooter, FireLineWalk walk, RwV3d out[5]);

// Type 4: five bands, green, light green, yellow, orange, black.
class FireOrderLine : public Marker {
 public:
  static constexpr int32_t kBands = 5;
  explicit FireOrderLine(int32_t type);
  const ClassInfo* GetClassInfo() const override;
  void Update(float seconds) override;
  const RwV3d& BandEnd(int32_t k) const { return bands_[k]; }

 private:
  RwV3d bands_[kBands] = {};
};

class MarkerFactory {
 public:
  // A new marker of the type (its maker takes the reference); null for a
  // type outside 0-16.
  Marker* CreateMarker(int32_t type);
  // The hook a maker calls before dropping a marker: nothing to do.
  void ReleaseMarker(Marker* marker);
};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern MarkerFactory* TheMarkerFactory;

// The fire and smoke lines' shooter: the input controller's picked soldier.
class soldier;
soldier* MarkerCurrentSoldier();
// The soldier under the mouse the marks point at; null when none.
soldier* MarkerSoldierUnderMouse();
// The walk the fire line uses (LineOfSight with 200, 500, 750, 1000).
bool FireLineSightWalk(const RwV3d& from, const RwV3d& to, int32_t fromStance, int32_t toStance, float* d1, float* d2,
                       float* d3, float* d4);
// The shooter's ranges and mode from its weapons (infantry or vehicle), his
// stance, and the target's: that of an enemy under the mouse, else standing.
FireLineShooter FireLineShooterOf(const soldier& shooter);
