#pragma once
// The victory flags that stand on the battle's victory locations.
#include <cstdint>

class VictoryFlags {
 public:
  // Once per step of a running battle; `side` is the local player's side.
  static void Update(int32_t side);
};
