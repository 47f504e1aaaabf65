/*
 * Keeps a box between two ground corners and lays four marker edges round it. The setters and Show
 * only record a change and raise the dirty flag; Update does the work when the box is shown and
 * dirty, making missing edges through TheMarkerFactory, and Hide gives them back.
 */
#include "visuals/SelectionRectangle.h"

#include <algorithm>
#include <cstring>

#include "visuals/Marker.h"
#include "visuals/MarkerElement.h"

SelectionRectangle TheSelectionRectangle;

namespace {

constexpr int32_t kSelectionEdgeType = 10;

// Comparing bits makes a repeated NaN count as unchanged, while 0.0 and -0.0 count as different.
bool SameCornerBits(const RwV3d& a, const RwV3d& b) { return std::memcmp(&a, &b, sizeof(RwV3d)) == 0; }

}  // namespace

void SelectionRectangle::SetFirstCorner(const RwV3d& point) {
  if (SameCornerBits(first_, point)) return;
  first_ = point;
  dirty_ = true;
}

void SelectionRectangle::SetSecondCorner(const RwV3d& point) {
  if (SameCornerBits(second_, point)) return;
  second_ = point;
  dirty_ = true;
}

void SelectionRectangle::Show() {
  if (!hidden_) return;
  hidden_ = false;
  // Hide gave the edges back, so they must be laid again even if the corners have not moved.
  dirty_ = true;
}

void SelectionRectangle::Hide() {
  if (hidden_) return;
  for (ObjectRef& edge : edges_) {
    if (!edge) continue;
    if (TheMarkerFactory) TheMarkerFactory->ReleaseMarker(static_cast<Marker*>(edge.Get()));
    edge.Release();
  }
  hidden_ = true;
}

Marker* SelectionRectangle::Edge(int32_t i) const {
  return i >= 0 && i < kEdges ? static_cast<Marker*>(edges_[i].Get()) : nullptr;
}

void SelectionRectangle::Update(float seconds) {
  if (hidden_ || !dirty_) return;
  // Sorting makes the drag direction irrelevant: corners (8, 2) and (3, 6) in x and z give x 3..8
  // and z 2..6.
  const float x0 = std::min(first_.x, second_.x);
  const float x1 = std::max(first_.x, second_.x);
  const float z0 = std::min(first_.z, second_.z);
  const float z1 = std::max(first_.z, second_.z);
  const auto corner = [](float x, float z) { return RwV3d{x, MarkerTerrainHeight(x, z), z}; };
  const RwV3d a = corner(x0, z0);
  const RwV3d b = corner(x0, z1);
  const RwV3d c = corner(x1, z0);
  const RwV3d d = corner(x1, z1);
  const RwV3d ends[kEdges][2] = {{a, b}, {a, c}, {c, d}, {b, d}};
  for (int32_t i = 0; i < kEdges; ++i) {
    if (!edges_[i] && TheMarkerFactory) edges_[i].AssignPointer(TheMarkerFactory->CreateMarker(kSelectionEdgeType));
    auto* edge = static_cast<Marker*>(edges_[i].Get());
    if (!edge) continue;
    edge->SetStart(ends[i][0]);
    edge->SetEnd(ends[i][1]);
    edge->Update(seconds);
  }
  dirty_ = false;
}
