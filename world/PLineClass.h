#pragma once
// A pool of 5,000 coloured 3-D lines drawn into the battlefield for the
// soldier behaviour. One instance (EnvLib_PLines).
#include "world/LinePool.h"

class PLineClass : public LinePool {
 public:
  static constexpr int32_t kCapacity = 5000;
  PLineClass() : LinePool(kCapacity, "PLineClass") {}
};
