#pragma once
// A pool of 10,000 coloured 3-D lines drawn into the battlefield for the
// computer opponent. One instance (EnvLib_Lines).
#include "world/LinePool.h"

class LineClass : public LinePool {
 public:
  static constexpr int32_t kCapacity = 10000;
  LineClass() : LinePool(kCapacity, "LineClass") {}
};
