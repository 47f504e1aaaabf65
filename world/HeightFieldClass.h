#pragma once
// The terrain's height field: the ground height at any point of the land.
class HeightFieldClass {
 public:
  // The ground height at (x, z).
  float GetHeight(float x, float z);
};
