#pragma once
// One segment of a divider's strip: a box-shaped stretch of about equal
// length whose triangles segment queries can hit (type mask 2). The
// triangles are indices into its divider's vertices.
#include <cstdint>

#include "world/Collideable.h"

class DividerClass;

class DividerSegment : public Collideable {
 public:
  static constexpr int32_t kIndexRoom = 30;
  // Six body triangles; each cap adds two.
  static constexpr int32_t kBodyIndices = 18;
  static constexpr int32_t kCapIndices = 6;

  DividerSegment();

  // Every triangle the segment meets is recorded (tag: this segment).
  bool FindAgainstLine(const RwV3d& from, const RwV3d& to) override;
  bool HitsLine(const RwV3d& from, const RwV3d& to) override;
  // The sphere around the segment's triangles.
  void UpdateBoundingSphere() override;

  bool startCap = false;
  bool endCap = false;
  DividerClass* owner = nullptr;
  uint16_t indices[kIndexRoom] = {};
  int32_t indexCount = 0;
  int32_t segmentIndex = -1;
};
