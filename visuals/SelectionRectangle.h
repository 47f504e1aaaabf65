#pragma once
// The selection rectangle: the box the player drags over the ground to
// select groups, drawn as four yellow selection edges laid on the terrain.
// The input controller sets its corners while the left button drags and
// hands the corners to the battle's box selection when the button is
// released. One static object for the whole program; its edges are made on
// first use and kept until it is hidden.
#include <cstdint>

#include "core/ObjectRef.h"
#include "platform/kit/Math.h"

class Marker;

class SelectionRectangle {
 public:
  static constexpr int32_t kEdges = 4;

  bool IsHidden() const { return hidden_; }
  // Stored (and dirty set) only when the point differs bit for bit.
  void SetFirstCorner(const RwV3d& point);
  void SetSecondCorner(const RwV3d& point);
  const RwV3d& GetFirstCorner() const { return first_; }
  const RwV3d& GetSecondCorner() const { return second_; }
  // Hidden: shown and dirty.
  void Show();
  // Shown: the edges dropped, then hidden.
  void Hide();
  // Shown and dirty: the four edges laid between the corners, each at the
  // terrain's height.
  void Update(float seconds);

  bool IsDirty() const { return dirty_; }
  // Edge i (0-3); null before it is made or once hidden.
  Marker* Edge(int32_t i) const;

 private:
  bool hidden_ = true;
  bool dirty_ = true;
  RwV3d first_{0.0f, 0.0f, 0.0f};
  RwV3d second_{0.0f, 0.0f, 0.0f};
  ObjectRef edges_[kEdges];
};

extern SelectionRectangle TheSelectionRectangle;
